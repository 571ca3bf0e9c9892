// The agent day bill's hand-kept panels: the expense lines' account type-ahead and amount
// format, the round-off Enter, the agent's own charge rates ("Expense Settings") and the
// SMS that tells the agent his bill is wrong.
#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/form_keys.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_sms.h"
#include "screens/common/sms_boxes.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/purchase/day_bill/agent_bill_form.h"
#include "engine/purchase/day_bill/mdl_show_bill_expenses.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <functional>

namespace {

// Builds and fills the panels beside the bill: account lists for the four expense lines, the
// agent's own rates, and the SMS about a wrong bill. build_expense_panels creates the controls
// once, and load_expense_panels then resets them for the agent in key_, so it has to run after
// both the building and the loading of the bill. The Enter handlers check their boxes first and
// write afterwards; storing the rates loads the bill again through Form_Load.
const QString kNoSmsReply = "----------------";

// Runs a step when a watched text box gains or loses the focus. A box being destroyed
// loses the focus too: by then it is no longer a text box and the step does not run.
class ShowBillFocusWatch : public QObject {
public:
    ShowBillFocusWatch(QObject* parent, QEvent::Type type, std::function<void(QLineEdit*)> step)
        : QObject(parent), type_(type), step_(std::move(step))
    {
    }
    // One watcher can serve several boxes, as it does for the four amounts; the step is told which
    // box had the event.
    void watch(QLineEdit* w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == type_)
            if (auto* box = qobject_cast<QLineEdit*>(watched)) step_(box);
        // The event is passed on after the step, so the box still does its own focus handling.
        return QObject::eventFilter(watched, e);
    }

private:
    QEvent::Type type_;
    std::function<void(QLineEdit*)> step_;
};

// Puts each widget in column 1 of its own row. An empty caption leaves column 0 blank, which is
// how the SMS reply lines up under the boxes.
QGridLayout* captioned_grid(QGroupBox* frame, const std::vector<std::pair<QString, QWidget*>>& rows)
{
    auto* l = new QGridLayout(frame);
    int r = 0;
    for (const auto& [caption, w] : rows) {
        if (!caption.isEmpty()) l->addWidget(new QLabel(caption, frame), r, 0);
        l->addWidget(w, r++, 1);
    }
    return l;
}

}  // namespace

void agent_bill_form::build_expense_panels(QBoxLayout* column)
{
    // Expense lines: the name lists float under their boxes; an amount shows "0.00" once left.
    const std::array<QListWidget**, 4> lists{&lst_acnms, &lst_acnms2, &lst_acnms3, &lst_acnms4};
    // The text is replaced only when expense_amount_text returns one; otherwise the box keeps what
    // was typed.
    auto* amount_left = new ShowBillFocusWatch(this, QEvent::FocusOut, [](QLineEdit* box) {
        if (const auto text = expense_amount_text(box->text())) box->setText(*text);
    });
    for (size_t i = 0; i < 4; ++i) {
        QLineEdit* name = names()[i];
        QLineEdit* amount = amounts()[i];
        *lists[i] = new QListWidget(this);
        // A failed search is reported and leaves the list as it was; typing goes on.
        const TypeAheadBox::Filler heads = TypeAheadBox::filler_for(TypeAheadKind::heads);
        // The filler is captured by value because the type-ahead goes on calling it long after
        // this loop has ended.
        auto* ahead = new TypeAheadBox(
            name, *lists[i], [heads](const QString& p, QListWidget* n, QListWidget* pl, QListWidget* ids) {
                report_errors([&] { heads(p, n, pl, ids); });
            },
            this);
        ahead->set_search_blank_text(true);
        ahead->set_keep_empty_list(expense_line_keeps_empty_list(int(i) + 1));
        connect(ahead, &TypeAheadBox::accepted, this, [this, i] { expense_name_chosen(int(i) + 1); });
        amount_left->watch(amount);
    }

    // The agent's own rates.
    fram_gadag = new QGroupBox("Expense Settings", this);
    cmb_vatto = new QComboBox(fram_gadag);
    txt_commission = new QLineEdit(fram_gadag);
    txt_pk = new QLineEdit(fram_gadag);
    txth = new QLineEdit(fram_gadag);
    txtw = new QLineEdit(fram_gadag);
    make_number_box(txt_commission, NumberKind::Rate, "Commission");
    make_number_box(txt_pk, NumberKind::Rate, "Packing");
    make_number_box(txth, NumberKind::Rate, "Hamali");
    make_number_box(txtw, NumberKind::Rate, "Weighman Charge");
    captioned_grid(fram_gadag, {{"VAT To", cmb_vatto},
                                {"Commission", txt_commission},
                                {"Packing", txt_pk},
                                {"Hamali", txth},
                                {"Weighman Charge", txtw}});
    forms::set_own_enter(txtw);
    move_on_when_chosen(cmb_vatto, txt_commission);

    // The SMS to the agent.
    auto* sms = new QGroupBox("Send Mistake Message To Commission Agent", this);
    txt_from = new QLineEdit(sms);
    txt_sms_bill_no = new QLineEdit(sms);
    txt_wrong = new QLineEdit(sms);
    txt_cell_no = new QLineEdit(sms);
    lbl_sms = new QLabel(kNoSmsReply, sms);
    lbl_sms->setWordWrap(true);
    captioned_grid(sms, {{"Message From", txt_from},
                         {"Bill No", txt_sms_bill_no},
                         {"What is Wrong", txt_wrong},
                         {"Cell No", txt_cell_no},
                         {QString(), lbl_sms}});
    apply_key_filter(txt_sms_bill_no, "Num");
    forms::set_own_enter(txt_cell_no);
    auto* cell_entered = new ShowBillFocusWatch(this, QEvent::FocusIn, [](QLineEdit* box) { select_all_text(box); });
    cell_entered->watch(txt_cell_no);

    // Both panels go in before the column's last item: a column of A and a stretch becomes A,
    // rates, SMS, stretch.
    column->insertWidget(column->count() - 1, fram_gadag);
    column->insertWidget(column->count() - 1, sms);
}

void agent_bill_form::load_expense_panels()
{
    const Session& s = session();
    for (QListWidget* l : {lst_acnms, lst_acnms2, lst_acnms3, lst_acnms4}) l->hide();
    // Clearing first keeps the two entries from doubling when the bill is loaded again; index -1
    // then leaves nothing chosen.
    cmb_vatto->clear();
    cmb_vatto->addItems({"Standard", "Only Bastini"});
    cmb_vatto->setCurrentIndex(-1);
    // The rates are hidden only when the flag is set and the place is "Rerovo"; a variant that
    // clears the flag shows them there too.
    fram_gadag->setVisible(!rates_hidden_at_rerovo_ || place_ != "Rerovo");
    // A number that came with the bill saves a second read. Otherwise it is looked up by agent,
    // and a failed lookup is reported without stopping the load.
    if (bill_.agent_mobile) txt_cell_no->setText(*bill_.agent_mobile);
    else report_errors([&] { txt_cell_no->setText(agent_mobile(main_db(), key_.hd_id)); });
    txt_from->setText(strip_special_chars(s.firm_name));
    // Puts the cursor at the start, so a firm name longer than the box shows its beginning.
    txt_from->setCursorPosition(0);
    lbl_sms->setText(kNoSmsReply);
}

void agent_bill_form::txt_rndf_Enter()
{
    // With a grand total of zero or less, Enter does nothing and the focus stays where it is.
    if (read_leading_number(txt_grand->text()) <= Money()) return;
    // The expenses are added before the focus moves on, because Enter in "Bill No" saves the bill
    // with the figures the boxes then hold.
    add_other_expenses();
    txt_bill_no->setFocus();
}

void agent_bill_form::txtw_Enter()
{
    if (!check_number_boxes(fram_gadag)) return;
    const AgentOwnRates rates = rates_from_boxes(
        {txt_commission->text(), txt_pk->text(), txth->text(), txtw->text(), cmb_vatto->currentIndex()});
    // Two outcomes are kept apart: report_errors gives false when the write failed with an error,
    // while saved stays false when the call ended without storing. Either way the typed rates
    // remain and the bill is not loaded again.
    bool saved = false;
    if (!report_errors([&] { saved = save_agent_charge_rates(session_books(), key_.hd_id, rates); })) return;
    if (!saved) return;
    show_saved_message();
    Form_Load();
}

void agent_bill_form::txt_cell_no_Enter()
{
    // The checks stop at the first box that fails, so one missing entry is dealt with at a time.
    if (!check_required_field(txt_from, "Shop Name") || !check_required_field(txt_sms_bill_no, "Bill No") ||
        !check_required_field(txt_wrong, "What is Wrong") ||
        !check_required_field(txt_cell_no, "Mobile No of Commission Agent"))
        return;
    const QString mobile = txt_cell_no->text();
    if (!mobile_number_complete(mobile)) return;
    const QString message = wrong_bill_message(txt_from->text(), txt_wrong->text(), txt_sms_bill_no->text(), sms_bill_date());
    try {
        send_sms(message, mobile, lbl_sms);
        // The gateway's reply is read from the label send_sms was given; a text beginning
        // "Status=0" counts as sent.
        if (lbl_sms->text().left(8) == "Status=0") ui::msg_box("Message Successfully Sent ", ui::vbOKOnly);
        store_agent_mobile(main_db(), key_.hd_id, mobile);
    } catch (const std::exception& e) {
        // Database failures have their own message, and other errors show their text. Returning
        // here keeps the boxes filled, so the operator can try again without retyping.
        if (!show_if_database_failure(e)) ui::msg_box(QString::fromUtf8(e.what()), ui::vbOKOnly);
        return;
    }
    // The sender's name stays for the next message; only the entries about this bill and the
    // number are emptied.
    txt_sms_bill_no->clear();
    txt_wrong->clear();
    txt_cell_no->clear();
}

void agent_bill_form::expense_name_chosen(int line) { amounts()[size_t(line - 1)]->setFocus(); }
