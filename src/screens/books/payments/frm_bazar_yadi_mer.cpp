/*
 * Lists the parties to pay with their balances as on a typed date and feeds them to the payment
 * grid inherited from PaymentGridForm. Enter moves from the date box to the amount box, and Enter
 * there builds the payables; the two buttons build the other lists, and all three go through
 * fill(). A fill empties the grid, checks the date, reads the parties and then shows Frame1 and
 * the two check boxes, which narrow the rows already on screen. Later steps work from the cell
 * texts: the hd_id and amount columns are what remove_row reads back to take a party off the list
 * and out of txt_total.
 */
#include "screens/books/payments/frm_bazar_yadi_mer.h"
#include "engine/books/payments/mdl_purchase_bill_agents.h"
#include "engine/books/payments/mdl_payment_lists.h"
#include "engine/books/payments/mdl_payment_rows.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace payments;

// Frame1, Text2, msgflx_p and cmd_hide are used here without being created: the base constructor
// has run by then. The two check boxes start hidden because they act on a filled list, and fill()
// shows them once it succeeds.
frm_bazar_yadi_mer::frm_bazar_yadi_mer() : PaymentGridForm(ListKind::payables)
{
    Label_note = new QLabel("(Note :RUN TDS Before Taking Payment List)", this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    txt_date->setMaximumWidth(110);
    cmb_places = typing_combo(this);
    cmb_places->setMinimumContentsLength(14);
    txt_filter = new QLineEdit(this);
    make_number_box(txt_filter, NumberKind::Amount, "Amount Above", true);
    txt_filter->setMaximumWidth(110);
    cmd_stem_less_charges = new QPushButton("Stemless Charges", this);
    Command7 = new QPushButton("Account Balance", this);
    Command3 = new QPushButton("Set Commission Agents", Frame1);
    Command2 = new QPushButton("Remove Farmers", Frame1);
    Check1 = new QCheckBox("Show Over Payment", this);
    Check2 = new QCheckBox("Show Only Payables", this);
    Check1->hide();
    Check2->hide();

    auto* heading = new QHBoxLayout;
    heading->addWidget(Label_note);
    heading->addStretch(1);
    heading->addWidget(cmd_stem_less_charges);
    heading->addWidget(Command7);
    auto* criteria = new QHBoxLayout;
    auto caption = [&](const char* text, QWidget* w) {
        auto* l = new QLabel(text, this);
        l->setBuddy(w);
        criteria->addWidget(l);
        criteria->addWidget(w);
    };
    caption("Purchase up To ", txt_date);
    caption("Place", cmb_places);
    caption("Amount Above", txt_filter);
    caption("Search Name", Text2);
    criteria->addWidget(Check2);
    criteria->addWidget(Check1);
    criteria->addStretch(1);
    top_area()->addLayout(heading);
    top_area()->addLayout(criteria);
    auto* agents = new QHBoxLayout;
    agents->addWidget(Command3);
    agents->addWidget(Command2);
    agents->addStretch(1);
    // The cast is unchecked, so the base class must keep a QVBoxLayout on Frame1. Index 0 puts the
    // two agent buttons above everything else in the frame.
    static_cast<QVBoxLayout*>(Frame1->layout())->insertLayout(0, agents);

    forms::set_own_enter(txt_date);
    forms::set_own_enter(txt_filter);
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(cmd_stem_less_charges, &QPushButton::clicked, this, [this] { cmd_stem_less_charges_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    // Ticking only hides rows of the list on screen. Unticking needs a new read, because
    // apply_views never gives a hidden row its height back; that read is the payables fill.
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) { on ? apply_views() : build_payables_list(); });
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) { on ? apply_views() : build_payables_list(); });
    connect(msgflx_p, &Grid::double_clicked, this, [this](int r, int) { unnumber_purchase_bill(r); });
    connect(cmd_hide, &QPushButton::clicked, this, [this] { txt_date->setFocus(); });
}

void frm_bazar_yadi_mer::form_load()
{
    // The places with the load's reads: one wait.
    ReadsTogether reads;
    QStringList places;
    // places is handed over by reference and used only after load_styled has returned true, so it
    // must outlive that call.
    read_creditor_places_with(session_books(), reads, places);
    const bool read = load_styled(true, reads);
    setWindowState(windowState() | Qt::WindowMaximized);
    set_key_preview(true);
    Frame1->hide();
    Text4->setText("500");  // the payment list's threshold, after the styling empties boxes
    if (read) {
        cmb_places->clear();
        cmb_places->addItems(places);
        // Qt selects the first item when an empty combo box is filled. Index -1 undoes that, so no
        // place is chosen until the operator picks one.
        cmb_places->setCurrentIndex(-1);
    }
    txt_date->setFocus();
}

QDate frm_bazar_yadi_mer::list_date() const
{
    return date_in_box(txt_date);
}

// The old list is taken down before anything is checked, so a refused date or a failed read leaves
// just the header row and no payment frame, never rows that belong to other criteria.
bool frm_bazar_yadi_mer::fill(Fill kind)
{
    Frame1->hide();
    Check1->hide();
    Check2->hide();
    MSFlexGrid1->set_rows(1);
    // An amount that reads as zero is rewritten in the box itself. The threshold is read from the
    // box again further down, so the lists are asked for 0.01 and not 0.
    if (read_leading_number(txt_filter->text()).is_zero()) txt_filter->setText("0.01");
    // The blank mask is tested before the validity of the date so that an empty box and a mistyped
    // date get different messages.
    if (masked_date_is_blank(txt_date)) {
        ui::msg_box("Enter Date", ui::vbOKOnly, "Notice");
        txt_date->setFocus();
        return false;
    }
    const QDate as_on = date_in_box(txt_date);
    if (!as_on.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbOKOnly, "Notice");
        txt_date->setFocus();
        return false;
    }
    // Check1 keeps its tick while hidden, so a refill can start with it set. The balance heading
    // then reads "Over Payment", and the to-pay and cheque number columns are closed.
    const bool over = Check1->isChecked();
    reset_grid(over ? QString("Over Payment") : "Balance as On " + txt_date->text());
    if (over) {
        MSFlexGrid1->set_col_width(col::to_pay, 0);
        MSFlexGrid1->set_col_width(col::cheque_no, 0);
    }
    std::vector<PartyBalance> parties;
    try {
        // Override cursors stack in Qt, so each one set needs exactly one restore, on the failure
        // path too. There it comes before show_error, so the message does not appear under the
        // wait cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const Money at_least = read_leading_number(txt_filter->text());
        const QString place = cmb_places->currentText();
        // The stemless list is not given the place; the other two take whatever text the combo
        // holds.
        parties = kind == Fill::payables ? payables_list(session_books(), place, as_on, at_least)
                  : kind == Fill::balances ? account_balance_list(session_books(), place, as_on, at_least)
                                           : stemless_list(session_books(), as_on, at_least);
        QApplication::restoreOverrideCursor();
    } catch (const db::Error& e) {
        QApplication::restoreOverrideCursor();
        show_error(e);
        return false;
    }
    Grid* gr = MSFlexGrid1;
    gr->set_redraw(false);
    // Row 0 is the header, so party i goes to row i + 1: three parties make four rows, with data
    // in rows 1 to 3.
    gr->set_rows(1 + int(parties.size()));
    for (int i = 0; i < int(parties.size()); ++i) {
        const int r = i + 1;
        const QString balance = format_00_00(parties[i].balance);
        gr->set_text_matrix(r, col::hd_id, QString::number(parties[i].hd_id));
        gr->set_text_matrix(r, col::sno, QString::number(r));
        gr->set_text_matrix(r, col::name, parties[i].name);
        gr->set_text_matrix(r, col::balance, balance);
        // Every row starts as marked for payment with its whole balance as the amount. remove_row
        // later subtracts this amount cell from the total.
        gr->set_text_matrix(r, col::ac_pay, "True");
        gr->set_text_matrix(r, col::amount, balance);
    }
    // With no parties the pay column is closed, as there is nothing to mark.
    gr->set_col_width(col::ac_pay, parties.empty() ? 0 : 1000);
    gr->set_redraw(true);
    txt_total->setText(format_00_00(list_total(parties)));
    Frame1->show();
    Check1->show();
    Check2->show();
    gr->set_text_matrix(0, col::closing, "Closing Balance");
    stripe_grid(gr);
    cmd_print->setFocus();
    return true;
}

void frm_bazar_yadi_mer::build_payables_list()
{
    fill(Fill::payables);
}

void frm_bazar_yadi_mer::Command7_Click()
{
    // Only this fill insists on a place. build_payables_list passes an empty one through.
    if (!check_required_field(cmb_places, "Place")) return;
    fill(Fill::balances);
}

void frm_bazar_yadi_mer::cmd_stem_less_charges_Click()
{
    fill(Fill::stemless);
}

// Works on the balance texts in the grid, without a new read. With Check1 ticked, just the
// balances below -50 stay: -50.01 is kept, while -50.00 and 20.00 are hidden. With Check2 ticked,
// zero balances go. A hidden row stays in the grid at height 0, so row numbers still match the
// parties.
void frm_bazar_yadi_mer::apply_views()
{
    Grid* gr = MSFlexGrid1;
    for (int r = 1; r < gr->rows(); ++r) {
        const Money balance = read_leading_number(gr->text_matrix(r, col::balance));
        const bool hide_over = Check1->isChecked() && balance >= Money(-50);
        const bool hide_nil = Check2->isChecked() && balance.is_zero();
        if (hide_over || hide_nil) {
            gr->set_row_height(r, 0);
            gr->set_range_back_color(r, 0, r, col::count - 1, QColor(255, 255, 255));
        }
        if (hide_nil) gr->set_col_width(col::over_payment, 0);
    }
}

// The database is changed first and the screen after it, so a failed removal leaves the row and
// the total as they were.
void frm_bazar_yadi_mer::remove_row(int row)
{
    if (ui::msg_box("Want To Remove this Name from Payment List?", ui::vbYesNo, "Notice") == ui::vbNo) return;
    Grid* gr = MSFlexGrid1;
    try {
        take_off_list(session_books(), read_leading_whole_number(gr->text_matrix(row, col::hd_id)));
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // The amount must be read before remove_item, since afterwards the same index means the next
    // party. A total of 1500.00 less a row of 500.00 becomes 1000.00.
    txt_total->setText(
        format_00_00(read_leading_number(txt_total->text()) - read_leading_number(gr->text_matrix(row, col::amount))));
    gr->remove_item(row);
    // The rows below have moved up by one, so the stripes are laid again.
    stripe_grid(gr);
}

// Double-clicking a row of the cross-check grid comes here, whatever the column. Column 1 holds
// the bill date and column 3 the bill number. The call ends quietly when the row is out of range
// or no agent is found for the bill.
void frm_bazar_yadi_mer::unnumber_purchase_bill(int row)
{
    if (row < 1 || row >= msgflx_p->rows()) return;
    if (!check_right(Right::pur_ed)) return;
    const QDate date = QDate::fromString(msgflx_p->text_matrix(row, 1), "dd-MM-yyyy");
    const qint64 bill = read_leading_whole_number(msgflx_p->text_matrix(row, 3));
    // The grid shows the name; the agent is the one whose lots carry the bill on that date.
    try {
        const auto agent = agent_of_purchase_bill(session_books(), bill, date);
        if (!agent) return;
        // The payments:: prefix is needed: this method has the same name and would hide the
        // engine's function. A posted bill is only reported, and the form is not reloaded.
        if (payments::unnumber_purchase_bill(session_books(), *agent, bill, date) == UnnumberResult::posted) {
            ui::msg_box("This Bill is Posted.", ui::vbInformation, "Notice");
            return;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // Runs the whole load again, which also hides Frame1, so the payment list has to be filled
    // anew.
    form_load();
}

void frm_bazar_yadi_mer::Command2_Click()
{
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        remove_farmers(session_books());
        QApplication::restoreOverrideCursor();
    } catch (const db::Error& e) {
        QApplication::restoreOverrideCursor();
        show_error(e);
        return;
    }
    ui::msg_box("Details Saved", ui::vbInformation, "Success");
    // Goes back to the amount box without refilling; Enter there builds the list again.
    txt_date_Enter();
}

void frm_bazar_yadi_mer::txt_date_Enter()
{
    check_masked_date(txt_date);
    txt_filter->setFocus();
}

void frm_bazar_yadi_mer::Command3_Click()
{
    try {
        set_commission_agents(session_books());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    ui::msg_box("Details Saved", ui::vbInformation, "Success");
}

// Handles Enter in the two criteria boxes and F12 itself and returns true for them. Every other
// key goes on to the shared payment grid, so a key added here takes precedence over the base
// class.
bool frm_bazar_yadi_mer::form_key_down(QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    QWidget* focus = QApplication::focusWidget();
    if (enter && focus == txt_date) {
        txt_date_Enter();
        return true;
    }
    if (enter && focus == txt_filter) {
        build_payables_list();
        return true;
    }
    if (e->key() == Qt::Key_F12) {
        cmd_stem_less_charges_Click();
        // F12 works whether or not the button is visible, and makes it visible.
        cmd_stem_less_charges->setVisible(true);
        return true;
    }
    return PaymentGridForm::form_key_down(e);
}
