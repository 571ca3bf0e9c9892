/*
 * Loads a posted agent bill into the base form, then lets the operator save it again, print it or
 * hand its total to the cheque form. load_bill comes first: load_and_show fills key_, and printing
 * and the cheque button name the bill by that key together with p_bl_no_. The cheque amount
 * travels through the shared app_state, while the bill's keys go in the request.
 */
#include "screens/purchase/posted_bills/frm_display_checked_bill.h"
#include "engine/books/account_statement/mdl_statement.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

frm_display_checked_bill::frm_display_checked_bill() : posted_bill_form("Checked Purchase Bill")
{
    cmd_print = new QPushButton("&Print", this);
    Command1 = new QPushButton("&Issue Cheque", this);
    moves_row()->addWidget(cmd_print);
    moves_row()->addWidget(Command1);
    connect(cmd_print, &QPushButton::clicked, this, &frm_display_checked_bill::cmd_print_Click);
    connect(Command1, &QPushButton::clicked, this, &frm_display_checked_bill::Command1_Click);
    // Enter walks the expense lines amounts first, from the third line up and then the
    // fourth, then the names from the fourth up, and on to "Bill No".
    const QList<QWidget*> order{txt_amt3,    txt_amt2,     txt_amt1,       txt_amt4,
                                txt_prt4,    lst_acnms4,   txt_prt3,       lst_acnms3,
                                txt_prt2,    lst_acnms2,   txt_prt1,       lst_acnms,
                                txt_bill_no, txt_rndf,     cmb_tranType,   cmb_purpose,
                                txt_date,    txt_transfer_lot, txt_nm,     lst_transfer_nm,
                                cmd_transfer_bill, cmd_delete, cmd_print,  Command1,
                                msgflx_list->focusProxy(), cmb_vatto, txt_commission, txt_pk,
                                txth,        txtw,         txt_from,       txt_sms_bill_no,
                                txt_wrong,   txt_cell_no};
    // Each pass links a widget to the one before it, so a widget's place in the list is its place
    // in the walk. The two buttons must exist by now, which is why they are created above.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void frm_display_checked_bill::load_bill()
{
    // Drops an amount left in the shared state by an earlier cheque, so this bill starts without
    // one until Command1_Click sets it.
    app_state().cheque_amount = Money();
    const AgentBillRules rules = checked_bill_rules();
    const LoadedPostedBill bill = load_and_show(rules);
    prepare_bill(false, key_.lot_type);
    QString agent = bill.agent_name;
    // The place joins the heading only when lots were loaded: agent ABC at XYZ reads "ABC-XYZ",
    // and a bill without rows shows the name alone.
    if (!bill.rows.empty()) agent += "-" + bill.place;
    Label1->setText("Purchase Deatils of " + agent + " For the Date " + key_.date.toString("dd-MM-yyyy"));
    if (!bill.agents_bill_number.isEmpty()) txt_bill_no->setText(bill.agents_bill_number);
    show_bill();
    // Goes last, so that where both calls write a box, the figure stored with the bill stands and
    // not the one from show_bill.
    show_stored_figures(bill.stored, bill.stored_round_off, rules.unfigured);
}

DayBillSaveResult frm_display_checked_bill::save(const DayBillSave& bill)
{
    return save_checked_agent_bill(session_books(), opened(bill), p_bl_no_);
}

void frm_display_checked_bill::after_correction()
{
    ui::msg_box("Save The Changes By Pressing Enter Key in Bill No Column!!", ui::vbInformation, "Important");
    txt_bill_no->setFocus();
}

QString frm_display_checked_bill::transfer_question(bool) const { return "Are You sure to Transfer This Bill?"; }

void frm_display_checked_bill::expense_name_chosen(int line)
{
    const std::array<QWidget*, 4> next{txt_bill_no, txt_prt1, txt_prt2, txt_prt3};
    next[size_t(line - 1)]->setFocus();
}

void frm_display_checked_bill::cmd_print_Click()
{
    const Session& s = session();
    if (!check_number_boxes(this)) return;
    // The report opens only once the boxes have been written as the printed bill, so a failed
    // write ends here.
    if (!report_errors([&] { write_printed_bill(session_books(), bill_of_boxes(), p_bl_no_); })) return;
    print_report(session_books(), "Purchase_bill", false, false, 1, CrystalReport1, paid_bill_formula(key_.date, s.current_fid, key_.hd_id));
}

void frm_display_checked_bill::Command1_Click()
{
    AppState& s = app_state();
    // Set before the form opens, so the total as the box shows it is already in place when the
    // cheque form starts.
    s.cheque_amount = read_leading_number(txt_grand->text());
    open_form("frm_issue_cheque", ChequeRequest{key_.hd_id, p_bl_no_, key_.date});
}
