#include "screens/app/program_forms.h"
#include "screens/admin/frm_create_user.h"
#include "screens/admin/frm_edit_sp_Dtls.h"
#include "screens/admin/frm_get_from_old.h"
#include "screens/admin/frm_new_acc_mer.h"
#include "screens/admin/frm_save_debitors.h"
#include "screens/app/frm_bar_dashboard.h"
#include "screens/app/frm_edit_login.h"
#include "screens/app/frm_main_form_mer.h"
#include "screens/app/frm_select_Firm.h"
#include "screens/app/frm_trnct_yr.h"
#include "screens/books/account_statement/frm_all_hds.h"
#include "screens/books/final_accounts/frm_Cls_Account.h"
#include "screens/books/final_accounts/frm_balance_Sheet.h"
#include "screens/books/final_accounts/frm_grp.h"
#include "screens/books/final_accounts/frm_khate.h"
#include "screens/books/final_accounts/frm_new_trading.h"
#include "screens/books/final_accounts/frm_new_trial_balance.h"
#include "screens/books/final_accounts/frm_remunuration_to_parteners.h"
#include "screens/books/final_accounts/frm_trading.h"
#include "screens/books/page_numbers/frm_update_page_no.h"
#include "screens/books/payments/frm_bazar_yadi_mer.h"
#include "screens/books/payments/frm_cheque_edit.h"
#include "screens/books/payments/frm_ddl_cheque.h"
#include "screens/books/payments/frm_issue_cheque.h"
#include "screens/books/stock/frm_declare_shortage.h"
#include "screens/books/stock/frm_production.h"
#include "screens/books/stock/frm_stock_ledger.h"
#include "screens/books/vouchers/frm_cash_book_details.h"
#include "screens/books/vouchers/frm_cash_book_edit.h"
#include "screens/books/vouchers/frm_cash_entries.h"
#include "screens/books/vouchers/frm_edit_jrnl.h"
#include "screens/books/vouchers/frm_edit_opening_balance.h"
#include "screens/books/vouchers/frm_opening_balance.h"
#include "screens/books/vouchers/frm_rtgs.h"
#include "screens/books/vouchers/frm_voch_entry.h"
#include "screens/common/form_return.h"
#include "screens/common/frm_contact_us.h"
#include "screens/platform/forms/form_openers.h"
#include "screens/gst/cash_sales/frm_gst_cash_sales.h"
#include "screens/gst/debit_note/frm_gst_debit_note.h"
#include "screens/gst/frm_gst_help.h"
#include "screens/gst/other_purchase/frm_gst_other_purchase.h"
#include "screens/gst/purchase_bill/frm_GST_Purchase.h"
#include "screens/gst/qty_bill/frm_gst_sale_only_qty.h"
#include "screens/gst/qty_purchase/frm_gst_purchase_qty_only.h"
#include "screens/gst/sale_bill/frm_gst_sale_bill.h"
#include "screens/gst/service_bill/frm_gst_service_bill.h"
#include "screens/masters/account_forms.h"
#include "screens/masters/frmNewArrival.h"
#include "screens/masters/frm_Edit_other_Accounts.h"
#include "screens/masters/frm_chili_op.h"
#include "screens/masters/frm_edit_account_nm.h"
#include "screens/masters/frm_gst_item.h"
#include "screens/masters/frm_market_rates.h"
#include "screens/masters/frm_merge_items.h"
#include "screens/masters/frm_remove_special.h"
#include "screens/masters/frm_tds_rates.h"
#include "screens/masters/frm_trns.h"
#include "screens/masters/frm_unwanted.h"
#include "screens/masters/frmadditem.h"
#include "screens/platform/forms/form.h"
#include "screens/purchase/checking/frm_lot_details.h"
#include "screens/purchase/checking/frm_paisa.h"
#include "screens/purchase/day_bill/frm_show_bill.h"
#include "screens/purchase/entry/frm_purchase_entry_TRQM.h"
#include "screens/purchase/lists/frm_cancel_purchase.h"
#include "screens/purchase/lists/frm_commission_details.h"
#include "screens/purchase/lists/frm_purchase_breakup.h"
#include "screens/purchase/lists/frm_purchase_info.h"
#include "screens/purchase/lists/frm_purchase_list.h"
#include "screens/purchase/lists/frm_purchase_register.h"
#include "screens/purchase/lot_tools/frm_balance.h"
#include "screens/purchase/lot_tools/frm_download.h"
#include "screens/purchase/lot_tools/frm_non_checked_bills.h"
#include "screens/purchase/lot_tools/frm_qtwise.h"
#include "screens/purchase/lot_tools/frm_transfer.h"
#include "screens/purchase/padatal/FRM_PTAL.h"
#include "screens/purchase/padatal/frm_padatal_manual.h"
#include "screens/purchase/pca/frm_buying_bill.h"
#include "screens/purchase/posted_bills/frm_display_checked_bill.h"
#include "screens/purchase/posted_bills/frm_verified_gst_bill.h"
#include "screens/purchase/tds/frm_commission_master.h"
#include "screens/purchase/tds/frm_gin_bill.h"
#include "screens/purchase/tds/frm_new_tds.h"
#include "screens/purchase/verification/frm_list_diff_purchase_bills.h"
#include "screens/purchase/verification/frm_verify_bill.h"
#include "screens/reports/account_reports/frm_all_accounts.h"
#include "screens/reports/account_reports/frm_bal_sht_grpwise.h"
#include "screens/reports/account_reports/frm_dts.h"
#include "screens/reports/account_reports/frm_shrtg.h"
#include "screens/reports/account_reports/frm_sun_db.h"
#include "screens/reports/day_registers/frm_all_nonda_smry.h"
#include "screens/reports/day_registers/frm_dl_reg.h"
#include "screens/reports/day_registers/frm_new_nonda.h"
#include "screens/reports/day_registers/frm_nonda_final.h"
#include "screens/reports/day_registers/frm_sales_smry.h"
#include "screens/reports/sales_registers/frm_daily_statement.h"
#include "screens/reports/sales_registers/frm_sales_register.h"
#include "screens/reports/sales_registers/frm_stock_book.h"
#include "screens/returns/frm_grtr1.h"
#include "screens/returns/frm_tax_computation.h"
#include "screens/returns/vat/frm_edit_item.h"
#include "screens/returns/vat/frm_xml_returns.h"
#include "screens/sales/cons_bill/frm_cons_bill.h"
#include "screens/sales/dc/frm_dc.h"
#include "screens/sales/debit_note/frm_debit_note.h"
#include "screens/sales/export_bill/frm_export_bill.h"
#include "screens/sales/form_lists/frm_clist.h"
#include "screens/sales/pro_inv/frm_pro_inv.h"
#include "screens/sales/sale_bill/frm_sale_bill.h"
#include "screens/tools/frm_from_excel.h"
#include "screens/app/frmSplash.h"
#include "screens/app/frm_main_form_mer.h"
#include "screens/app/frm_select_Firm.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_menu_map.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_start_up.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/report/report_preview.h"
#include <QApplication>
#include <QSocketNotifier>
#include <map>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int quit_signal_pipe[2] = {-1, -1};

void on_quit_signal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(quit_signal_pipe[1], &c, 1);
}

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The desktop's request to end the program (SIGTERM at log-out or shut-down, SIGINT or
// SIGHUP from a terminal) ends it as its own way out does, whatever event loop runs (the
// main one, a message box's or a modal form's, before the main loop as after it): the
// open dialogs close, the loops return, the forms unload, the database connections close
// and the program exits with status 0. The signal only writes a byte; the loop does the
// rest. A second signal, should the way out hang, ends the program at once.
void end_on_quit_signals(QApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, quit_signal_pipe) != 0) return;
    auto* notifier = new QSocketNotifier(quit_signal_pipe[0], QSocketNotifier::Read, &app);
    forms::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        char c = 0;
        [[maybe_unused]] const auto n = ::read(quit_signal_pipe[0], &c, 1);
        notifier->setEnabled(false);
        for (int sig : kQuitSignals) std::signal(sig, SIG_DFL);
        ui::end_program();
    });
    struct sigaction sa = {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kQuitSignals) sigaction(sig, &sa, nullptr);
}

// The pooled connections close while Qt's database registry still exists: after the
// application object has gone, closing them crashes the program on its way out.
void close_database_connections()
{
    forms::unload_all();
    reset_connections();
}


template <typename T>
void show_form() { forms::get<T>()->show_modeless(); }
template <typename T>
void show_form_modal() { forms::get<T>()->show_modal(); }

// The working forms that exist, by the name the menu map gives them. Adding a form here
// enables every item and key that opens it.
const std::map<QString, FormOpener>& program_forms()
{
    static const std::map<QString, FormOpener> openers{
        {"frm_tds_rates", show_form<frm_tds_rates>},
        {"frm_purchase_entry_TRQM", show_form<frm_purchase_entry_TRQM>},
        {"frmadditem", show_form<frmadditem>},
        {"frm_gst_item", show_form<frm_gst_item>},
        {"frm_chili_op", show_form<frm_chili_op>},
        {"frm_market_rates", show_form<frm_market_rates>},
        {"frm_contact_us", show_form_modal<frm_contact_us>},
        {"frm_create_user", show_form_modal<frm_create_user>},
        {"frm_new_acc_mer", show_form<frm_new_acc_mer>},
        {"frm_edit_login", show_form<frm_edit_login>},
        {"frm_trnct_yr", show_form<frm_trnct_yr>},
        {"frm_select_Firm", show_form<frm_select_Firm>},
        {"frmNewArrival", show_form<frmNewArrival>},
        {"frm_unwanted", show_form<frm_unwanted>},
        {"frm_trns", show_form<frm_trns>},
        {"frm_Edit_other_Accounts", show_form<frm_Edit_other_Accounts>},
        {"frm_remove_special", show_form<frm_remove_special>},
        {"frm_edit_per_dtls", show_party_details_editor},
        {"frm_save_debitors", show_form_modal<frm_save_debitors>},
        {"frm_update_tin", show_update_tin},
        {"frm_edit_account_nm", show_form_modal<frm_edit_account_nm>},
        {"frm_verify_bill", show_form<frm_verify_bill>},
        {"frm_show_bill", show_form<frm_show_bill>},
        {"frm_list_diff_purchase_bills", show_form<frm_list_diff_purchase_bills>},
        // Day registers.
        {"frm_all_nonda_smry", show_form<frm_all_nonda_smry>},
        {"frm_dl_reg", show_form<frm_dl_reg>},
        {"frm_sales_smry", show_form<frm_sales_smry>},
        // Cash book and vouchers. The editors, the day book and the opening balance open
        // modal over a form that hands them a date or turns show_menu_on_close off.
        {"frm_voch_entry", show_form<frm_voch_entry>},
        {"frm_rtgs", show_form<frm_rtgs>},
        {"frm_cash_entries", show_form<frm_cash_entries>},
        {"frm_edit_jrnl", open_journal_editor},
        {"frm_cash_book_edit", open_cash_book_editor},
        {"frm_cash_book_details", open_day_book},
        {"frm_opening_balance", open_opening_balance},
        {"frm_edit_opening_balance", show_form<frm_edit_opening_balance>},
        {"frm_issue_cheque", show_form<frm_issue_cheque>},
        {"frm_issue_single_cheque", show_form<frm_issue_single_cheque>},
        {"frm_grtr1", show_form<frm_grtr1>},
        {"frm_gst_sale_bill", [] { show_gst_sale_bill(); }},
        {"frm_GST_Purchase", [] { show_gst_purchase_bill(); }},
        {"frm_all_hds", show_form<frm_all_hds>},
        {"frm_stock_ledger", show_form<frm_stock_ledger>},
        {"frm_tax_computation", show_form<frm_tax_computation>},
        {"frm_bazar_yadi_mer", show_form<frm_bazar_yadi_mer>},
        {"frm_ddl_cheque", show_form<frm_ddl_cheque>},
        {"frm_cheque_edit", show_form_modal<frm_cheque_edit>},
        {"frm_new_trial_balance", show_form<frm_new_trial_balance>},
        {"frm_balance_Sheet", show_form<frm_balance_Sheet>},
        {"frm_update_page_no", show_form<frm_update_page_no>},
        {"frm_grp", show_form<frm_grp>},
        {"frm_declare_shortage", show_form<frm_declare_shortage>},
        {"frm_Cls_Account", show_form<frm_Cls_Account>},
        {"frm_khate", show_form<frm_khate>},
        {"frm_production", show_form<frm_production>},
        {"frm_new_trading", show_form<frm_new_trading>},
        {"frm_trading", show_form<frm_trading>},
        {"frm_gst_debit_note", show_form<frm_gst_debit_note>},
        {"frm_gst_service_bill", show_form<frm_gst_service_bill>},
        {"frm_gst_help", show_form_modal<frm_gst_help>},
        {"FRM_PTAL", show_form<FRM_PTAL>},
        {"frm_padatal_manual", show_form<frm_padatal_manual>},
        {"frm_sale_bill", show_form<frm_sale_bill>},
        {"frm_lot_details", show_form<frm_lot_details>},
        {"frm_paisa", show_form<frm_paisa>},
        {"frm_gst_other_purchase", [] { show_gst_other_purchase(); }},
        {"frm_gst_purchase_qty_only", [] { show_gst_purchase_qty_only(); }},
        {"frm_pro_inv", show_form<frm_pro_inv>},
        {"frm_export_bill", show_form<frm_export_bill>},
        {"frm_cons_bill", show_form<frm_cons_bill>},
        {"frm_clist", show_form<frm_clist>},
        {"frm_flist", show_form<frm_flist>},
        // Modal over a bill that turned show_menu_on_close off, modeless from the menu.
        {"frm_dc", [] { show_over_opener(forms::get<frm_dc>()); }},
        {"frm_debit_note", [] { show_over_opener(forms::get<frm_debit_note>()); }},
        // TDS and ginning; the lot tools (the transfer opens over the checking form, the
        // balance bags over the padatal sheet).
        {"frm_new_tds", show_form<frm_new_tds>},
        {"frm_commission_master", show_form<frm_commission_master>},
        {"frm_gin_bill", show_form<frm_gin_bill>},
        {"frm_non_checked_bills", show_form<frm_non_checked_bills>},
        {"frm_qtwise", show_form<frm_qtwise>},
        {"frm_download", show_form<frm_download>},
        {"frm_transfer", show_form_modal<frm_transfer>},
        {"frm_balance", show_form_modal<frm_balance>},
        {"frm_verified_gst_bill", show_form<frm_verified_gst_bill>},
        {"frm_display_checked_bill", show_form<frm_display_checked_bill>},
        {"frm_get_from_old", show_form_modal<frm_get_from_old>},
        {"frm_from_excel", show_form<frm_from_excel>},
        {"frm_gst_sale_only_qty", show_quantity_bill},
        {"frm_gst_cash_sales", show_form<frm_gst_cash_sales>},
        {"frm_buying_bill", show_form<frm_buying_bill>},
        {"frm_purchase_list", show_form<frm_purchase_list>},
        {"frm_cancel_purchase", show_form_modal<frm_cancel_purchase>},
        {"frm_purchase_breakup", show_form<frm_purchase_breakup>},
        {"frm_commission_details", show_form<frm_commission_details>},
        {"frm_merge_items", show_form_modal<frm_merge_items>},
        {"frm_purchase_register", show_form<frm_purchase_register>},
        {"frm_purchase_info", show_form_modal<frm_purchase_info>},
        // Account reports.
        {"frm_sun_db", show_form<frm_sun_db>},
        {"frm_all_accounts", show_form<frm_all_accounts>},
        {"frm_dts", show_form<frm_dts>},
        {"frm_shrtg", show_form<frm_shrtg>},
        {"frm_bal_sht_grpwise", show_form<frm_bal_sht_grpwise>},
        // The monthly VAT e-returns.
        {"frm_xml_LS", show_form<frm_xml_LS>},
        {"frm_xml_LP", show_form<frm_xml_LP>},
        {"frm_xml_ISP", show_form<frm_xml_ISP>},
        {"frm_xml_ISS", show_form<frm_xml_ISS>},
        {"frm_XML_DirectExport", show_form<frm_XML_DirectExport>},
        {"frm_xml_ISDN", show_form<frm_xml_ISDN>},
        {"frm_xml_LDN", show_form<frm_xml_LDN>},
        {"frm_edit_item", show_form<frm_edit_item>},
        {"frm_new_nonda", show_form<frm_new_nonda>},
        {"frm_nonda_final", show_form<frm_nonda_final>},
        // The sales registers, the quantity-billing report panel and its stock book.
        {"frm_sales_register", show_form<frm_sales_register>},
        {"frm_sales_return_regesietr", show_form<frm_sales_return_regesietr>},
        {"frm_daily_statement", show_form<frm_daily_statement>},
        {"frm_stock_book", show_form<frm_stock_book>},
    };
    return openers;
}

// The forms other forms open on a request, by their names and the kinds of request.
void register_request_forms()
{
    register_request_opener<AgentBillRequest>("frm_show_bill", show_form_on<frm_show_bill, AgentBillRequest>);
    register_request_opener<DayBillsRequest>("frm_list_diff_purchase_bills",
                                             show_form_on<frm_list_diff_purchase_bills, DayBillsRequest>);
    register_request_opener<ChequeRequest>("frm_issue_cheque", show_form_on<frm_issue_cheque, ChequeRequest>);
    // The bills a line of an account's ledger opens.
    register_request_opener<GstSaleBillRequest>("frm_gst_sale_bill",
                                                [](const GstSaleBillRequest& r) { show_gst_sale_bill(r); });
    const std::pair<const char*, RequestOpener<LedgerRequest>> ledger_lines[] = {
        {"frm_GST_Purchase", [](const LedgerRequest& r) { show_gst_purchase_bill(r); }},
        {"frm_gst_other_purchase", [](const LedgerRequest& r) { show_gst_other_purchase(r); }},
        {"frm_gst_purchase_qty_only", [](const LedgerRequest& r) { show_gst_purchase_qty_only(r); }},
        {"frm_verified_gst_bill", show_form_on<frm_verified_gst_bill, LedgerRequest>},
        {"frm_display_checked_bill", show_form_on<frm_display_checked_bill, LedgerRequest>},
    };
    for (const auto& [name, open] : ledger_lines) register_request_opener<LedgerRequest>(name, open);
}

// The program's road links: the main menu form, the dashboard, the trading account (or the
// menu when it is not registered) and the firm details editor.
RoadLinks program_road_links()
{
    RoadLinks l;
    l.main_menu = [] { show_main_menu(); };
    l.dashboard = [] { forms::get<frm_bar_dashboard>()->show_modeless(); };
    // The trading account shows the main menu when it closes; should it not be
    // registered, the menu opens at once.
    l.trading = [] {
        if (!open_form("frm_trading")) show_main_menu();
    };
    l.firm_details_editor = [] { forms::get<frm_edit_sp_Dtls>()->show_modeless(); };
    return l;
}

}

void register_program_forms()
{
    for (const auto& [name, open] : program_forms()) register_form_opener(name, open);
    register_request_forms();
}

void wire_program()
{
    ui::use_windows();
    report::use_preview_windows();
    register_program_forms();
    install_road_links(program_road_links());
}

int run_startup(QApplication& app)
{
    return run_program(app, [] { frmSplash::start(); });
}

int run_program(QApplication& app, const std::function<void()>& open_first_form)
{
    // The program's windows come and go (hidden, not closed) along the road in; the
    // program ends where a form ends it, not when a window happens to be the last one.
    wire_program();
    app.setQuitOnLastWindowClosed(false);
    end_on_quit_signals(app);
    forms::connect(&app, &QCoreApplication::aboutToQuit, &app, close_database_connections);
    firm_chooser_opener() = [] { show_modeless_form<frm_select_Firm>(); };
    open_first_form();
    // Asked to end while the road in still waited in a dialog: the main loop never starts.
    const int status = ui::program_ending() ? 0 : app.exec();
    close_database_connections();
    return status;
}
