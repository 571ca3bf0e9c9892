/*
 * Holds the main menu as a table of entries and answers what an entry does, whether it is shown,
 * whether the user's rights allow it and whether it can open anything. The entries are stated once
 * in build_table and refer to their menus and to each other by name. resolved_menu_entry gives an
 * entry as it would act now, with any late choice of form made; apply_menu_values copies its
 * settings into the shared AppState, where forms can read them. register_program_forms has to run
 * before menu_entry_enabled is asked, since that looks for openers in the form registry.
 */
#include "app/mdl_menu_map.h"
#include "app/frm_edit_login.h"
#include "app/frm_select_Firm.h"
#include "app/frm_trnct_yr.h"
#include "admin/frm_create_user.h"
#include "admin/frm_get_from_old.h"
#include "admin/frm_new_acc_mer.h"
#include "books/account_statement/frm_all_hds.h"
#include "books/final_accounts/frm_balance_Sheet.h"
#include "books/final_accounts/frm_grp.h"
#include "books/final_accounts/frm_khate.h"
#include "books/payments/frm_bazar_yadi_mer.h"
#include "books/payments/frm_cheque_edit.h"
#include "books/payments/frm_ddl_cheque.h"
#include "books/final_accounts/frm_new_trial_balance.h"
#include "books/vouchers/frm_cash_book_details.h"
#include "books/vouchers/frm_cash_book_edit.h"
#include "books/vouchers/frm_cash_entries.h"
#include "books/vouchers/frm_edit_jrnl.h"
#include "books/vouchers/frm_edit_opening_balance.h"
#include "books/payments/frm_issue_cheque.h"
#include "books/vouchers/frm_opening_balance.h"
#include "books/vouchers/frm_rtgs.h"
#include "books/vouchers/frm_voch_entry.h"
#include "books/page_numbers/frm_update_page_no.h"
#include "books/stock/frm_stock_ledger.h"
#include "books/final_accounts/frm_Cls_Account.h"
#include "books/stock/frm_declare_shortage.h"
#include "books/stock/frm_production.h"
#include "books/final_accounts/frm_new_trading.h"
#include "books/final_accounts/frm_trading.h"
#include "books/final_accounts/frm_remunuration_to_parteners.h"
#include "common/app_state.h"
#include "common/frm_contact_us.h"
#include "common/mdl_connection.h"
#include "common/mdl_format.h"
#include "masters/frm_market_rates.h"
#include "masters/frm_chili_op.h"
#include "masters/frm_gst_item.h"
#include "masters/frmadditem.h"
#include "masters/frm_tds_rates.h"
#include "masters/frmNewArrival.h"
#include "masters/frm_Edit_other_Accounts.h"
#include "masters/frm_edit_account_nm.h"
#include "masters/frm_remove_special.h"
#include "masters/frm_trns.h"
#include "masters/frm_unwanted.h"
#include "masters/mdl_account_openers.h"
#include "purchase/entry/frm_purchase_entry_TRQM.h"
#include "returns/frm_grtr1.h"
#include "reports/day_registers/frm_all_nonda_smry.h"
#include "reports/day_registers/frm_dl_reg.h"
#include "reports/day_registers/frm_sales_smry.h"
#include "gst/purchase_bill/frm_GST_Purchase.h"
#include "gst/other_purchase/frm_gst_other_purchase.h"
#include "gst/qty_purchase/frm_gst_purchase_qty_only.h"
#include "gst/sale_bill/frm_gst_sale_bill.h"
#include "gst/debit_note/frm_gst_debit_note.h"
#include "gst/frm_gst_help.h"
#include "gst/service_bill/frm_gst_service_bill.h"
#include "gst/qty_bill/frm_gst_sale_only_qty.h"
#include "gst/cash_sales/frm_gst_cash_sales.h"
#include "platform/forms/form.h"
#include "platform/forms/ui_seam.h"
#include "purchase/verification/frm_list_diff_purchase_bills.h"
#include "purchase/checking/frm_lot_details.h"
#include "purchase/checking/frm_paisa.h"
#include "purchase/pca/frm_buying_bill.h"
#include "purchase/verification/frm_verify_bill.h"
#include "purchase/day_bill/frm_show_bill.h"
#include "purchase/posted_bills/frm_verified_gst_bill.h"
#include "purchase/posted_bills/frm_display_checked_bill.h"
#include "purchase/padatal/FRM_PTAL.h"
#include "purchase/padatal/frm_padatal_manual.h"
#include "purchase/lot_tools/frm_balance.h"
#include "purchase/lot_tools/frm_download.h"
#include "purchase/lot_tools/frm_non_checked_bills.h"
#include "purchase/lot_tools/frm_qtwise.h"
#include "purchase/lot_tools/frm_transfer.h"
#include "purchase/tds/frm_commission_master.h"
#include "purchase/tds/frm_gin_bill.h"
#include "purchase/tds/frm_new_tds.h"
#include "returns/frm_tax_computation.h"
#include "returns/vat/frm_edit_item.h"
#include "returns/vat/frm_xml_returns.h"
#include "sales/sale_bill/frm_sale_bill.h"
#include "sales/cons_bill/frm_cons_bill.h"
#include "sales/dc/frm_dc.h"
#include "sales/debit_note/frm_debit_note.h"
#include "sales/form_lists/frm_clist.h"
#include "sales/pro_inv/frm_pro_inv.h"
#include "sales/export_bill/frm_export_bill.h"
#include "common/mdl_form_return.h"
#include "tools/frm_from_excel.h"
#include "masters/frm_merge_items.h"
#include "purchase/lists/frm_cancel_purchase.h"
#include "purchase/lists/frm_commission_details.h"
#include "purchase/lists/frm_purchase_breakup.h"
#include "purchase/lists/frm_purchase_info.h"
#include "purchase/lists/frm_purchase_list.h"
#include "purchase/lists/frm_purchase_register.h"
#include "reports/account_reports/frm_all_accounts.h"
#include "reports/account_reports/frm_bal_sht_grpwise.h"
#include "reports/account_reports/frm_dts.h"
#include "reports/account_reports/frm_shrtg.h"
#include "reports/account_reports/frm_sun_db.h"
#include "reports/day_registers/frm_new_nonda.h"
#include "reports/day_registers/frm_nonda_final.h"
#include "reports/sales_registers/frm_daily_statement.h"
#include "reports/sales_registers/frm_sales_register.h"
#include "reports/sales_registers/frm_stock_book.h"
#include <map>

namespace {

// One ordinary function for each form class, so its bare name can stand in the map below as an
// opener. forms::get runs when the opener is called, not when the map is filled, so building the
// map asks for no form.
template <typename T>
void show_form() { forms::get<T>()->show_modeless(); }
// The modal twin. Which of the two a form gets is settled once, in the map, so it opens the same
// way for whoever asks the registry for it.
template <typename T>
void show_form_modal() { forms::get<T>()->show_modal(); }

// The working forms that exist, by the name the menu map gives them. Adding a form here
// enables every item and key that opens it.
const std::map<QString, FormOpener>& program_forms()
{
    // Built at the first call and kept for the rest of the run. The names are matched as exact
    // text, capitals included, with the targets in build_table and in the decide functions, so a
    // form renamed in one place must be renamed in the other. Where the two templates do not fit,
    // a named function or a lambda takes their place.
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
        {"frm_gst_sale_bill", show_gst_sale_bill},
        {"frm_GST_Purchase", show_gst_purchase_bill},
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
        {"frm_gst_other_purchase", show_gst_other_purchase},
        {"frm_gst_purchase_qty_only", show_gst_purchase_qty_only},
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

// Builds one entry of the table.
struct B {
    // The entry under construction. The setters change this one value and hand back the same
    // builder, so they can be chained in whatever order suits; when two of them write the same
    // field, the later one wins.
    MenuEntry e;
    B& key(const QKeySequence& k) { e.shortcut = k; return *this; }
    B& shown(MenuShow s) { e.shown = s; return *this; }
    // The entry keeps its name, shortcut and target in the table, so it can still be looked up
    // while it is off the menu.
    B& hidden() { e.shown = MenuShow::never; return *this; }
    B& guard(MenuGuard gd) { e.guard = gd; return *this; }
    B& stays() { e.menu_stays = true; return *this; }
    // Sets the kind alone. sales_return_mode stays without a value, so apply_menu_values leaves in
    // place whatever an earlier choice put there. Table entries whose target is frm_sale_bill use
    // the form with two arguments instead.
    B& bill(int kind) { e.values.sale_bill_type = kind; return *this; }
    // Both are set because AppState is shared between choices: after Sales Return VAT has written
    // 1 and true, Local Sales has to write false as well as 1, or its own values would not take
    // the true back.
    B& bill(int kind, bool sales_return) { bill(kind); e.values.sales_return_mode = sales_return; return *this; }
    // Can only turn the flag on. An entry without this call leaves show_menu_on_close as it finds
    // it, even if a form has turned it off.
    B& back_to_menu() { e.values.show_menu_on_close = true; return *this; }
    B& journal_print(bool journal) { e.values.journal_print_mode = journal; return *this; }
    B& voucher(int multi, bool special, std::optional<bool> ginning = std::nullopt)
    {
        e.values.voucher_multi_mode = multi;
        e.values.voucher_special_mode = special;
        // Assigned even when the caller gave nothing, and an empty optional means leave alone.
        // voucher(0, true, true) marks the ginning bill and voucher(0, true, false) the cold
        // storage bill, while voucher(0, false) for Other Entries does not touch voucher_ginning
        // in AppState.
        e.values.voucher_ginning = ginning;
        return *this;
    }
    B& clear_drill() { e.values.clear_drill_purchase_party = true; return *this; }
    B& same_as(const char* item) { e.same_as = item; return *this; }
    B& panel(const char* p) { e.panel = p; return *this; }
    B& run(std::function<void()> f) { e.run = std::move(f); return *this; }
    // The function receives the copy made by resolved_menu_entry, so it may rewrite target and
    // values without touching the table. It also runs when menu_entry_enabled merely asks, so it
    // must choose and not act: a form opened or a question asked in it would appear without the
    // user having chosen anything.
    B& decide(std::function<void(MenuEntry&)> f) { e.decide = std::move(f); return *this; }
    // Lets a builder stand directly in build_table's list of MenuEntry. The copy is taken while
    // the temporary builder is still alive; a B& kept from a chain of calls beyond its statement
    // would dangle.
    operator MenuEntry() const { return e; }
};

// No parent is set, so the climb in along_path ends at such an entry. A guard or show rule given
// to it holds for the entries below it as well.
B menu(const char* name, const char* caption)
{
    B b;
    b.e.name = name;
    b.e.kind = MenuKind::menu;
    b.e.caption = caption;
    return b;
}

// Starts as a top menu, then gets its own kind and its parent; its rules are added to those of the
// menu that holds it.
B sub(const char* parent, const char* name, const char* caption)
{
    B b = menu(name, caption);
    b.e.kind = MenuKind::submenu;
    b.e.parent = parent;
    return b;
}

// The kind stays at MenuEntry's default. An empty target is allowed: the entry is then disabled
// unless it has a run function, a panel, a same_as link to a usable entry or a decide function
// that fills the target in. With an empty parent, only the entry's own guard and show rule count.
B item(const char* parent, const char* name, const char* caption, const char* target = "")
{
    B b;
    b.e.name = name;
    b.e.parent = parent;
    b.e.caption = caption;
    b.e.target = target;
    return b;
}

// A key has no caption and no parent, so no menu's guard reaches it and it must carry its own. F5
// and F6 therefore repeat the sales right that the sale bill items get from their menu mnub. A key
// made with same_as needs none, as it is judged by the entry it names.
B key(const char* name, const QKeySequence& k, const char* target = "")
{
    B b;
    b.e.name = name;
    b.e.kind = MenuKind::key;
    b.e.shortcut = k;
    b.e.target = target;
    return b;
}

// The two "Local Sales" items read the IND/WT flag again when chosen. With the flag off
// they open the local (VAT) sale bill; with it on they stand for a sale bill of
// individually weighed goods that this program does not have: the kind is set as that
// form expected and nothing opens, so the main menu stays in view.
std::function<void(MenuEntry&)> local_sales(int kind_when_flagged)
{
    // Captured by value, because the returned function outlives this call and runs whenever the
    // entry is resolved. mnu_local_sales passes 1 and mnuiv passes 5; the number matters only
    // while the flag is on.
    return [kind_when_flagged](MenuEntry& e) {
        // Refreshes the flag tested next, which may have changed since the menu was last drawn.
        read_ind_wt_flag();
        if (g().ind_wt_flag) {
            // A blank set of values drops what the table gave, such as the false for
            // sales_return_mode on mnuiv, so in this branch the kind is the one value left to
            // apply.
            e.values = MenuValues{};
            e.values.sale_bill_type = kind_when_flagged;
            // With no target, menu_entry_enabled also answers false for the item while the flag is
            // on.
            e.target.clear();
            e.menu_stays = true;
        } else {
            // Stated in full because mnu_local_sales carries only a kind in the table. After this
            // branch both items give kind 1, sales_return_mode false and the same form.
            e.values = MenuValues{};
            e.values.sale_bill_type = 1;
            e.values.sales_return_mode = false;
            e.target = "frm_sale_bill";
        }
    };
}

// Ctrl with a key is a different sequence from the bare key, so F4 can open the padatal by lot
// code and Ctrl+F4 the manual one.
const QKeySequence ctrl(Qt::Key k) { return QKeySequence(Qt::CTRL | k); }

// Parents and same_as links are found by name, letter for letter, so they must match an entry's
// name exactly and names must not repeat. This runs inside the initialiser of the static table in
// menu_entries, so nothing here may call menu_entries or find_menu_entry; the body of a decide
// function runs later and is free to.
std::vector<MenuEntry> build_table()
{
    using G = MenuGuard;
    using S = MenuShow;
    // A menu's rules hold for what stands beneath it, so an item names only what it needs in
    // addition: Bank Transaction asks for the cash right on top of the Cash Book menu's cash or
    // reports. Its cash_old rule and the cash_new rule of Cash/Bank Transaction are opposites, so
    // one of the two passes for either kind of firm.
    return {
        menu("mnu_new_main", "Create").guard(G::party),
        item("mnu_new_main", "mnu_create_group", "Group").key(ctrl(Qt::Key_G)).hidden(),
        item("mnu_new_main", "Mnu_new_Aommission_agents", "Party Account", "frmNewArrival").key(ctrl(Qt::Key_P)),
        item("mnu_new_main", "mnu_agent", "Agents Account").key(ctrl(Qt::Key_A)).hidden(),
        item("mnu_new_main", "mno_other", "Other Accounts", "frm_new_acc_mer").key(ctrl(Qt::Key_O)),
        item("mnu_new_main", "mnu_trct", "Transaction Year", "frm_trnct_yr").hidden(),
        item("mnu_new_main", "mnu_order", "Order Groups").hidden(),
        item("mnu_new_main", "mnu_cmdty", "Commodity", "frmadditem").hidden(),

        menu("mnuen", "Purchase Bills").guard(G::pur),
        item("mnuen", "mnu_wiegt_entry", "Purchase Entry", "frm_purchase_entry_TRQM").key(Qt::Key_F2),
        item("mnuen", "mnu_builty", "Builty Purchase(Trading)", "frm_GST_Purchase").clear_drill(),
        item("mnuen", "mnu_Other_gst_bills", "Other GST Bills", "frm_gst_other_purchase").clear_drill(),
        item("mnuen", "mnu_gst_qty_purchase", "Purchase (Quantity Only)", "frm_gst_purchase_qty_only").clear_drill(),
        item("mnuen", "mnu_con", "Verify Purchase Bills", "frm_verify_bill").key(ctrl(Qt::Key_F1)),
        item("mnuen", "sls_ret_vat", "Sales Return VAT", "frm_sale_bill").bill(1, true),
        item("mnuen", "sal_ret", "Sales Return CST", "frm_sale_bill").bill(2, true),
        item("mnuen", "Mnu_H_return", "Sales Return H Form", "frm_sale_bill").bill(3, true),
        item("mnuen", "mnu_t_form", "Tender Form").hidden(),

        item("", "mnu_lot_details", "Check Purchase Bills", "frm_lot_details").guard(G::pur),

        menu("mnud", "Daily Reports"),
        sub("mnud", "mnu_padatal", "Padatal").guard(G::pdtl),
        item("mnu_padatal", "mnuu", "Padatal By Lot Code", "FRM_PTAL").key(Qt::Key_F4),
        item("mnu_padatal", "mnu_manual_entry", "Padatal By Manual Entry", "frm_padatal_manual").key(ctrl(Qt::Key_F4)),
        item("mnu_padatal", "mmdmd", "View A padatal").key(ctrl(Qt::Key_F5)).hidden(),
        item("mnu_padatal", "mnu_combine_padatal", "Combine Padatals").key(ctrl(Qt::Key_F6)).hidden(),
        item("mnud", "mnu_reg", "Purchase List (Summary)", "frm_purchase_list"),
        item("mnud", "mnu_breakeup", "Purchase List (Detailed)", "frm_purchase_breakup").back_to_menu(),
        item("mnud", "mnu_print_akada", "Print Akada", "frm_qtwise"),
        item("mnud", "dfdfdfss", "Transaction Dates", "frm_dts").key(ctrl(Qt::Key_F8)),
        item("mnud", "mnu_avg_details", "Bags For A Day").key(ctrl(Qt::Key_F9)).hidden(),
        item("mnud", "nmnmn", "Purchase Summary").hidden(),
        item("mnud", "mnu_bills_to_be_checked", "Bills To Be Checked", "frm_non_checked_bills"),
        item("mnud", "mnu_nonda", "Nonda", "frm_nonda_final"),
        item("mnud", "mnu_day_smry", "Day Summary", "frm_all_nonda_smry"),
        item("mnud", "mnu_dl_reg", "Day List Register", "frm_dl_reg"),
        item("mnud", "mnu_paisa", "Paisa Wise Purchase Report", "frm_paisa"),
        item("mnud", "mnu_shortage_weight", "Shortage Weight", "frm_shrtg").stays(),
        item("mnud", "mnu_new_nonda", "Purchase And Sales Register", "frm_new_nonda"),

        menu("mnua", "Stock Ledger"),
        item("mnua", "mnu_commission_agent", "Stock Ledger", "frm_stock_ledger"),

        menu("mnude", "Payment List").guard(G::pmt_lst),
        item("mnude", "mnu_bazar_yaadi", "Payables", "frm_bazar_yadi_mer"),
        item("mnude", "mnu_bank_account_details", "Receivables", "frm_sun_db"),
        item("mnude", "mnu_ddl", "DD Less Issue Cheque", "frm_ddl_cheque").hidden(),

        menu("mnucas", "Cash Book").guard(G::cash_or_rprts),
        item("mnucas", "mnu_cash_book_entries", "Cash Transaction", "frm_cash_entries")
            .shown(S::cash_old).guard(G::cash).back_to_menu(),
        item("mnucas", "mnu_multiple", "Bank Transaction", "frm_rtgs").shown(S::cash_old).guard(G::cash),
        item("mnucas", "mnu_cash_bank", "Cash/Bank Transaction", "frm_rtgs")
            .shown(S::cash_new).guard(G::cash).back_to_menu(),
        sub("mnucas", "mnu_jrnl", "Journal Entry").guard(G::cash),
        item("mnu_jrnl", "mnu_gining", "Ginning Bill", "frm_voch_entry").voucher(0, true, true),
        item("mnu_jrnl", "mnu_cold_storage_bill", "Cold Storage Bill", "frm_voch_entry").voucher(0, true, false),
        item("mnu_jrnl", "mnu_others", "Other Entries", "frm_voch_entry").voucher(0, false),
        item("mnucas", "mnu_cash_book_details", "Day Book Printing", "frm_cash_book_details")
            .guard(G::rprts).journal_print(false),
        item("mnucas", "mnu_jrnl_prnt", "Journal Book Printing", "frm_cash_book_details").journal_print(true),
        item("mnucas", "mnu_all_days", "Account Statement", "frm_all_hds").guard(G::rprts),
        item("mnucas", "dfdfdf", "Edit Cash Book Entries", "frm_cash_book_edit").guard(G::cash_ed),
        item("mnucas", "mnu_edit_jrnl", "Edit Journal Entry", "frm_edit_jrnl").guard(G::cash_ed),
        item("mnucas", "mnu_all_acc", "Ledger(Yearly)", "frm_all_accounts").guard(G::rprts),

        menu("mnu_gst_sale_bill", "GST Sale Bills"),
        item("mnu_gst_sale_bill", "mnu_gst_interstate", "Goods Invoice", "frm_gst_sale_bill").bill(6),
        item("mnu_gst_sale_bill", "mnu_gst_local", "Service Invoice", "frm_gst_service_bill"),
        item("mnu_gst_sale_bill", "mnu_debit_note", "Debit Note(Purchase Return)", "frm_gst_debit_note"),
        item("mnu_gst_sale_bill", "mnu_gst_cash_sales", "Cash Sales", "frm_gst_cash_sales"),

        // The sale bill of individually weighed goods is not part of this program: its
        // items keep the kinds they set for it and stay disabled.
        menu("mnu_karnool", "Sale Bill").shown(S::ind_wt_on).guard(G::sls),
        item("mnu_karnool", "mnu_local_sales", "Local Sales").bill(1).decide(local_sales(1)),
        sub("mnu_karnool", "mnu_interstate_sales", "Insterstate Sales"),
        item("mnu_interstate_sales", "mnu_without_c_form", "Without C Form").bill(6, false),
        item("mnu_interstate_sales", "mnu_with_cform", "With C Form").bill(2, false),

        menu("mnub", "Sale Bills").shown(S::ind_wt_off).guard(G::sls),
        item("mnub", "mnuiv", "Local Sales", "frm_sale_bill").bill(1, false).decide(local_sales(5)),
        sub("mnub", "mnu_IS", "Interstate Sales"),
        item("mnu_IS", "mnu_without_c", "Without C Form", "frm_sale_bill").bill(6, false),
        item("mnu_IS", "mnu_vat_Extr", "With C Form", "frm_sale_bill").bill(2, false),
        item("mnu_IS", "mnu_no_tax", "H Form Bill", "frm_sale_bill").bill(5, false),
        item("mnu_IS", "mnu_with_cst", "Consignment (F) Bill", "frm_cons_bill").bill(4),
        item("mnu_IS", "mnu_e_form", "E1 Form Sales", "frm_sale_bill").bill(9, false),
        item("mnu_IS", "mnu_tr_bl", "Transfer Bills").panel("Frame_update_sales").stays(),
        item("mnu_IS", "mnu_export", "Direct Export", "frm_export_bill").bill(10, false).stays(),
        item("mnu_IS", "mnu_purchase_return", "Purchase Return", "frm_sale_bill").bill(11, false).stays(),
        item("mnub", "mnu_cash_Sales", "Cash Sales", "frm_sale_bill").bill(7, false),
        item("mnub", "mnu_stk_trans", "Stock Transfer", "frm_sale_bill").bill(8, false),
        item("mnub", "mnu_comm_bill", "PCA  Bill", "frm_buying_bill").bill(3),
        item("mnub", "mnu_dn", "Debit Note", "frm_debit_note"),
        item("mnub", "mnu_dc", "Generate DC", "frm_dc"),
        item("mnub", "mnu_prcs", "Production", "frm_production").back_to_menu(),
        item("mnub", "mnu_pro_inv", "Profarma Invoice", "frm_pro_inv"),
        item("mnub", "mnu_sls_smry", "Sales Summary", "frm_sales_smry"),
        item("mnub", "mnu_ginning_bill", "Ginning Bill", "frm_gin_bill").bill(20, false),

        menu("mnue", "Edit"),
        sub("mnue", "mnu_personal_details", "Name and Address").hidden(),
        item("mnu_personal_details", "mnu_p_pers_De", "Party Personal_Details"),
        item("mnu_personal_details", "mnu_edit_others", "Other Accounts", "frm_Edit_other_Accounts"),
        item("mnue", "mnu_rem", "Remove Special Characters").hidden().guard(G::party_ed).stays()
            .run(remove_special_characters_asked),
        item("mnue", "mnu_edit_item", "Edit Item", "frm_gst_item"),
        item("mnue", "asfdsfdsf", "Market Rates", "frm_market_rates").stays(),
        item("mnue", "mnu_repo_accgrp", "Edit Accounting Group", "frm_Cls_Account")
            .hidden().guard(G::party_ed).back_to_menu(),
        item("mnue", "mnu_acc_trnsfer", "Account Transfer", "frm_trns").hidden().guard(G::party_ed),
        item("mnue", "mnu_no_transaction", "Account With No Transaction", "frm_unwanted").guard(G::administrator),
        item("mnue", "mnu_Edit_u_nm", "Login Password", "frm_edit_login"),

        menu("mnu_op", "Opening Balance").guard(G::cash),
        item("mnu_op", "mnu_op_entry", "Entry", "frm_opening_balance"),
        item("mnu_op", "mnu_edit_op", "Edit", "frm_edit_opening_balance").guard(G::cash_ed),
        item("mnu_op", "mnu_chi_op", "Openig Stock", "frm_chili_op"),
        item("mnu_op", "fdsfsf", "Account Transfer").hidden(),

        menu("mnu_repo_main", "Reports").guard(G::rprts),
        item("mnu_repo_main", "mnu_repo_preg", "Purchase Register", "frm_purchase_register").back_to_menu(),
        item("mnu_repo_main", "mnu_repo_frm", "Form 140").hidden(),
        item("mnu_repo_main", "mnu_repo_sls", "Sales Register", "frm_sales_register"),
        item("mnu_repo_main", "mnu_sales_return", "Sales Return Register", "frm_sales_return_regesietr"),
        item("mnu_repo_main", "Mnu_gstr1", "GSTR-1", "frm_grtr1"),
        item("mnu_repo_main", "mnu_tax", "Tax Computation", "frm_tax_computation"),
        sub("mnu_repo_main", "mnu_xml", "XML File"),
        item("mnu_xml", "mnu_repo_xml", "Local Purchase", "frm_xml_LP"),
        item("mnu_xml", "mnu_repo_slsx", "Local Sale", "frm_xml_LS"),
        item("mnu_xml", "mnu_xml_ISP", "Interstate Purchase", "frm_xml_ISP"),
        item("mnu_xml", "mnu_xml_ISS", "Interstate Sale", "frm_xml_ISS"),
        item("mnu_xml", "mnu_xml_LDN", "Local Debit Note (Sales Return)", "frm_xml_LDN"),
        item("mnu_xml", "mnu_xml_ISDN", "Interstate Debit Note (Sales Return)", "frm_xml_ISDN"),
        item("mnu_xml", "mnu_direct_export", "Direct Export", "frm_XML_DirectExport"),
        item("mnu_xml", "mnu_d_dbnt", "Direct Export Debit Note"),
        item("mnu_repo_main", "mnu_repo_c", "C Form List", "frm_clist").bill(2),
        item("mnu_repo_main", "mnu_repo_f", "F Form List", "frm_flist"),
        item("mnu_repo_main", "mnu_repo_h", "H Form List", "frm_clist").bill(5),
        item("mnu_repo_main", "mnu_repo_trial", "Trial Balance", "frm_khate").key(Qt::Key_F11),
        item("mnu_repo_main", "mnu_repo_trnd", "Trading Account", "frm_trading").key(Qt::Key_F12)
            .decide([](MenuEntry& e) {
                // The flag is read again before it is tested, and the target written in the table
                // is only the default. With trd_new_flag on, F12 and the menu item both lead to
                // frm_new_trading, otherwise to frm_trading.
                read_trd_flag();
                e.target = g().trd_new_flag ? "frm_new_trading" : "frm_trading";
            }),
        item("mnu_repo_main", "mnu_tds_details", "TDS Details", "frm_new_tds"),
        item("mnu_repo_main", "mnu_commission", "Commission Details", "frm_commission_details").stays(),
        item("mnu_repo_main", "mnu_grp_trial_balance", "Groupwise Trial Balance", "frm_bal_sht_grpwise"),

        item("", "mnu_user", "Create User", "frm_create_user").guard(G::user_administrator).stays(),
        item("", "mnu_CU", "Contact Us", "frm_contact_us").hidden().stays(),

        // Keys of the form itself (the menu shortcuts above are keys too).
        key("key_F1", Qt::Key_F1, "frm_tds_rates").stays(),
        key("key_F3", Qt::Key_F3).same_as("mnu_print_akada"),
        key("key_F5", Qt::Key_F5, "frm_sale_bill").guard(G::sls).bill(2, false),
        key("key_F6", Qt::Key_F6, "frm_sale_bill").guard(G::sls).bill(1, false),
        key("key_F7", Qt::Key_F7, "frm_buying_bill").guard(G::pur).bill(3),
        key("key_F8", Qt::Key_F8, "frm_rtgs").guard(G::cash)
            .decide([](MenuEntry& e) { e.target = g().firm_is_cash_old ? "frm_cash_entries" : "frm_rtgs"; }),
        key("key_F9", Qt::Key_F9, "frm_rtgs").guard(G::cash),
        key("key_F10", Qt::Key_F10).same_as("mnu_reg"),
        key("mouse_right", QKeySequence(), "frm_update_page_no").stays(),
    };
}

// Answers from the rights in AppState at the moment of the call, so a result must not be kept
// across a change of user. It judges a single guard; menu_entry_allowed puts the question to the
// whole path.
bool guard_allows(MenuGuard gd)
{
    const AppState& s = g();
    switch (gd) {
    case MenuGuard::none: return true;
    case MenuGuard::party: return s.right_party;
    case MenuGuard::party_ed: return s.right_party_ed;
    case MenuGuard::pur: return s.right_pur;
    case MenuGuard::sls: return s.right_sls;
    case MenuGuard::cash: return s.right_cash;
    case MenuGuard::cash_ed: return s.right_cash_ed;
    case MenuGuard::pdtl: return s.right_pdtl;
    case MenuGuard::rprts: return s.right_rprts;
    case MenuGuard::pmt_lst: return s.right_pmt_lst;
    // Either right is enough for the Cash Book menu, because it holds some entries guarded by cash
    // and others by rprts. The items' own guards then narrow the choice.
    case MenuGuard::cash_or_rprts: return s.right_cash || s.right_rprts;
    case MenuGuard::administrator: return s.user_type == 1;
    // Stricter than the case above: user_type 1 does not suffice without multi_user_mode. With
    // user_type 1 and that mode off, Account With No Transaction is allowed and Create User is
    // not.
    case MenuGuard::user_administrator: return s.multi_user_mode && s.user_type == 1;
    }
    // The switch has no default, so a guard value without a case ends here and is refused, not
    // granted.
    return false;
}

// Looks at settings and at the firm, not at rights. ind_wt_on and ind_wt_off are opposites, so
// exactly one of the two sale bill menus, mnu_karnool and mnub, passes at a time.
bool show_allows(MenuShow sh)
{
    const AppState& s = g();
    switch (sh) {
    case MenuShow::always: return true;
    case MenuShow::never: return false;
    case MenuShow::ind_wt_on: return s.ind_wt_flag;
    case MenuShow::ind_wt_off: return !s.ind_wt_flag;
    case MenuShow::cash_old: return s.firm_is_cash_old;
    case MenuShow::cash_new: return !s.firm_is_cash_old;
    }
    return false;
}

// Runs `test` on the entry and on each menu that holds it.
template <typename Test>
bool along_path(const QString& name, Test test)
{
    const MenuEntry* e = find_menu_entry(name);
    // An unknown name fails outright, so a misspelt entry is neither allowed nor shown.
    if (!e) return false;
    // The cap ends the climb should parents ever form a circle. The entry itself is depth 0, so it
    // and up to seven menus are tested; the table needs three steps at the deepest, as from mnuu
    // through mnu_padatal to mnud.
    for (int depth = 0; e && depth < 8; ++depth) {
        // One refusal on the way up settles the answer, whatever the entry's own rule says.
        if (!test(*e)) return false;
        e = e->parent.isEmpty() ? nullptr : find_menu_entry(e->parent);
    }
    return true;
}

// Takes a same_as link one step: key_F10 gives mnu_reg, and an entry without a link gives itself.
// A link must name a real entry and not another link, which would not be followed further. The
// result is null for an unknown name or link target, so callers test it before use.
const MenuEntry* followed(const QString& name)
{
    const MenuEntry* e = find_menu_entry(name);
    if (e && !e->same_as.isEmpty()) e = find_menu_entry(e->same_as);
    return e;
}

}

// Writes the values that are set and leaves the rest of AppState alone, which is how one form can
// serve several entries. Goods Invoice carries kind 6 and nothing else, so sale_bill_type becomes
// 6 while sales_return_mode and the voucher modes stay as they were. The optionals keep a given
// false apart from no value: journal_print(false) does write false.
void apply_menu_values(const MenuValues& v)
{
    AppState& s = g();
    if (v.sale_bill_type) s.sale_bill_type = *v.sale_bill_type;
    if (v.sales_return_mode) s.sales_return_mode = *v.sales_return_mode;
    if (v.show_menu_on_close) s.show_menu_on_close = *v.show_menu_on_close;
    if (v.journal_print_mode) s.journal_print_mode = *v.journal_print_mode;
    if (v.voucher_multi_mode) s.voucher_multi_mode = *v.voucher_multi_mode;
    if (v.voucher_special_mode) s.voucher_special_mode = *v.voucher_special_mode;
    if (v.voucher_ginning) s.voucher_ginning = *v.voucher_ginning;
    // Works one way: entries marked with clear_drill empty the party, and the others leave it as
    // it was.
    if (v.clear_drill_purchase_party) s.drill_purchase_party.clear();
}

const std::vector<MenuEntry>& menu_entries()
{
    // Built at the first call and constant from then on, so references and pointers to its entries
    // hold until the program ends; find_menu_entry relies on this.
    static const std::vector<MenuEntry> table = build_table();
    return table;
}

const MenuEntry* find_menu_entry(const QString& name)
{
    // Holds pointers into the table, not copies. Calling menu_entries while the index is being
    // built makes the table complete first, and so it is also destroyed after the index.
    static const std::map<QString, const MenuEntry*> index = [] {
        std::map<QString, const MenuEntry*> m;
        // A repeated name would overwrite the earlier pointer; the earlier entry would stay in the
        // list but could no longer be found by name.
        for (const MenuEntry& e : menu_entries()) m[e.name] = &e;
        return m;
    }();
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

// Follows a link first and then lets the entry decide. An unknown name gives a blank entry and no
// error, so a caller that must tell the two apart asks find_menu_entry. Some decide functions
// refresh flags in AppState, so even this query can change them.
MenuEntry resolved_menu_entry(const QString& name)
{
    const MenuEntry* e = followed(name);
    if (!e) return MenuEntry{};
    MenuEntry r = *e;
    // Works on the copy, so the table keeps its default and the next call decides afresh.
    if (r.decide) r.decide(r);
    return r;
}

void register_program_forms()
{
    for (const auto& [name, open] : program_forms()) register_form_opener(name, open);
}

// Tells whether choosing the entry would do anything, apart from rights and show rules.
// mnu_d_dbnt, for one, names no target and is disabled however many rights the user has.
bool menu_entry_enabled(const QString& name)
{
    const MenuEntry* e = followed(name);
    if (!e) return false;
    // Menus can be opened whatever they hold, even when none of their items can be used.
    if (e->kind == MenuKind::menu || e->kind == MenuKind::submenu) return true;
    // Such entries need no form, so no opener is looked for: mnu_rem calls a function and
    // mnu_tr_bl names a panel.
    if (e->run || !e->panel.isEmpty()) return true;
    // A choice made at the moment of use is judged by what it would choose now.
    const MenuEntry r = resolved_menu_entry(name);
    // With trd_new_flag on, mnu_repo_trnd is judged by the opener of frm_new_trading and not by
    // that of the frm_trading written in the table.
    return !r.target.isEmpty() && form_opener(r.target) != nullptr;
}

// The guards on the path add up: Edit Journal Entry needs the cash_ed right and also cash or
// rprts, which its menu mnucas asks for. key_F3 is judged by the path of mnu_print_akada.
bool menu_entry_allowed(const QString& name)
{
    const MenuEntry* e = followed(name);
    // The climb starts from e->name, not name, because a linked key has no parent and its own path
    // would skip the guards of the entry it stands for.
    return e && along_path(e->name, [](const MenuEntry& x) { return guard_allows(x.guard); });
}

// A hidden menu hides what it holds: Other Accounts under mnu_personal_details sets no show rule
// of its own, yet the answer is false because that submenu is hidden.
bool menu_entry_shown(const QString& name)
{
    const MenuEntry* e = followed(name);
    return e && along_path(e->name, [](const MenuEntry& x) { return show_allows(x.shown); });
}

// menu_entry_enabled is left out on purpose of the test: an entry that can do nothing at present
// still counts as visible.
bool menu_entry_visible(const QString& name) { return menu_entry_shown(name) && menu_entry_allowed(name); }

// Finds the entry a key belongs to and checks nothing else. Hidden entries are found too, as
// Ctrl+G finds mnu_create_group, so a caller has to ask about visibility, rights and enabled state
// before acting on the result.
const MenuEntry* menu_entry_for_key(const QKeySequence& key)
{
    // Entries without a shortcut hold an empty sequence, which an empty key would equal; the
    // search would then end at mouse_right, the key entry that has no key.
    if (key.isEmpty()) return nullptr;
    const MenuEntry* found = nullptr;
    for (const MenuEntry& e : menu_entries()) {
        if (e.shortcut != key) continue;
        // A key entry wins over a menu item with the same shortcut wherever the two stand in the
        // table, which is why an item is only remembered while the search goes on. Between two
        // items the earlier one wins.
        if (e.kind == MenuKind::key) return &e;
        if (!found) found = &e;
    }
    return found;
}

// Asks the same question up to three times and goes on only after three yeses. Another answer at
// the first, second or third box returns before clean_party_names has been called, so the names
// are then left as they were.
void remove_special_characters_asked()
{
    for (int i = 0; i < 3; ++i)
        if (ui::msg_box("Do You Want To Remove Special Charactors??", ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
            return;
    clean_party_names();
}
