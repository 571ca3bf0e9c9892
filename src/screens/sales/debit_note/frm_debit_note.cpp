/*
 * Runs the debit note screen: a party, goods lines and a set of expense lines, each with an
 * account, particulars and an amount. The number box steers it, since changing its text empties
 * the note and Enter in it recalls a stored one. Account ids sit in hidden boxes beside the
 * account names, are dropped when a name is typed over, and are found again on leaving the amount
 * or at the save. A save runs check, question, store, print and fresh load, in that order. While
 * filling_ is set, leaving an amount box is not acted on.
 */
#include "screens/sales/debit_note/frm_debit_note.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/sales/challan_grid.h"
#include "screens/sales/sales_screen_commands.h"
#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vdn = vat_debit_note;

namespace {

QLineEdit* dn_box(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// "0.00": two decimals, at least one digit before the point.
QString dn_0_00(Money m) { return m.round(2, Money::Rounding::HalfAwayFromZero).to_string(2); }

}

frm_debit_note::frm_debit_note() { build(); }

void frm_debit_note::build()
{
    setObjectName("frm_debit_note");
    txt_dn_cn_bill = dn_box(this, "txt_dn_cn_bill");
    make_number_box(txt_dn_cn_bill, NumberKind::Count, "Bill No");
    txt_date = dn_box(this, "txt_date");
    txt_party_nm = dn_box(this, "txt_party_nm");
    txt_pls = dn_box(this, "txt_pls");
    // The place comes from the chosen party or the recalled note and is not typed. It matters
    // beyond display, because the party's account is looked up by name and place together.
    txt_pls->setReadOnly(true);
    txt_pls->setFocusPolicy(Qt::NoFocus);
    lst_nms = new QListWidget(this);
    lst_nms->setObjectName("lst_nms");
    lst_nms->hide();
    goods = new ChallanGrid(this, DistinctSource::dn_cn_description, false);
    lbl_expenses = new QLabel(" Expences                               Particulars", this);
    lbl_expenses->setObjectName("lbl_expenses");
    // These names follow no single pattern, so they are written out; the other expense boxes are
    // named from their index, counting from 0.
    const char* prt_names[vdn::kExpenses] = {"txt_prt_1", "txt_prt2", "txt_prt_3", "txt_prt4"};
    for (int k = 0; k < vdn::kExpenses; ++k) {
        txt_dn_ac[size_t(k)] = dn_box(this, QString("txt_dn_ac%1").arg(k));
        lst_dn_ac[size_t(k)] = new QListWidget(this);
        lst_dn_ac[size_t(k)]->setObjectName(QString("lst_dn_ac%1").arg(k));
        lst_dn_ac[size_t(k)]->hide();
        txt_prt[size_t(k)] = dn_box(this, prt_names[k]);
        limit_to_column(txt_prt[size_t(k)], "dn_cn_master", "prt1");
        txt_dn_amt[size_t(k)] = dn_box(this, QString("txt_dn_amt%1").arg(k));
        make_number_box(txt_dn_amt[size_t(k)], NumberKind::Amount, "Amount", true);
        txt_dn_amt[size_t(k)]->setAlignment(Qt::AlignRight);
        // This box is never shown: it carries the line's account id as text between the lookup,
        // the recall and the save.
        txt_dn_hid[size_t(k)] = dn_box(this, QString("txt_dn_hid%1").arg(k));
        txt_dn_hid[size_t(k)]->hide();
    }
    txt_dn_ttl = dn_box(this, "txt_dn_ttl");
    txt_dn_ttl->setReadOnly(true);
    txt_dn_ttl->setFocusPolicy(Qt::NoFocus);
    txt_dn_ttl->setAlignment(Qt::AlignRight);
    cmd_save = new QPushButton("&Save", this);
    cmd_save->setObjectName("cmd_save");
    cmd_dn_print = new QPushButton("Print", this);
    cmd_dn_print->setObjectName("cmd_dn_print");
    cmd_dn_clear = new QPushButton("Clear", this);
    cmd_dn_clear->setObjectName("cmd_dn_clear");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(heading_label("Debit Note", this));
    auto* head = new QGridLayout;
    add_caption_row(head, 0, 0, "Bill No :", txt_dn_cn_bill);
    add_caption_row(head, 0, 2, "Date :", txt_date);
    add_caption_row(head, 1, 0, "Name :", txt_party_nm, 3);
    head->addWidget(txt_pls, 1, 4);
    head->setColumnStretch(1, 1);
    head->setColumnStretch(3, 1);
    head->setColumnStretch(4, 1);
    layout->addLayout(head);
    layout->addWidget(goods->MSFlexGrid1, 1);
    layout->addLayout(goods->totals_row());
    auto* exp = new QGridLayout;
    exp->addWidget(lbl_expenses, 0, 0, 1, 3);
    for (int k = 0; k < vdn::kExpenses; ++k) {
        exp->addWidget(txt_dn_ac[size_t(k)], 1 + k, 0);
        exp->addWidget(txt_prt[size_t(k)], 1 + k, 1);
        exp->addWidget(txt_dn_amt[size_t(k)], 1 + k, 2);
    }
    // The heading takes row 0 and the four expenses rows 1 to 4, so the total and the buttons sit
    // in rows 5 and 6. More expenses would need these rows moved.
    exp->addWidget(new QLabel("Total", this), 5, 1, Qt::AlignRight);
    exp->addWidget(txt_dn_ttl, 5, 2);
    exp->setColumnStretch(0, 2);
    exp->setColumnStretch(1, 3);
    exp->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmd_save, cmd_dn_print, cmd_dn_clear}) buttons->addWidget(b);
    exp->addLayout(buttons, 6, 0, 1, 3);
    layout->addLayout(exp);

    QList<QWidget*> order = {txt_dn_cn_bill, txt_date, txt_party_nm, goods->MSFlexGrid1};
    for (int k = 0; k < vdn::kExpenses; ++k) order << txt_dn_ac[size_t(k)] << txt_prt[size_t(k)] << txt_dn_amt[size_t(k)];
    order << cmd_save << cmd_dn_print << cmd_dn_clear;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    party_ahead_ = new TypeAheadBox(txt_party_nm, lst_nms, TypeAheadKind::parties, this);
    // The place follows the highlighted row, so it already belongs to the right party when
    // party_accepted reads it.
    connect(party_ahead_, &TypeAheadBox::highlighted, this, [this](int) { txt_pls->setText(party_ahead_->place()); });
    connect(party_ahead_, &TypeAheadBox::accepted, this, [this] { party_accepted(); });
    for (int k = 0; k < vdn::kExpenses; ++k) {
        auto* a = new TypeAheadBox(txt_dn_ac[size_t(k)], lst_dn_ac[size_t(k)], TypeAheadKind::heads, this);
        a->set_keep_empty_list(true);
        // k is captured by value because the connection is used long after the loop has ended.
        connect(a, &TypeAheadBox::accepted, this, [this, k] { txt_prt[size_t(k)]->setFocus(); });
        // A name typed over no longer matches its id. Only typing sends textEdited, so recall can
        // write the name and then its id without losing it.
        connect(txt_dn_ac[size_t(k)], &QLineEdit::textEdited, this, [this, k] { txt_dn_hid[size_t(k)]->clear(); });
        // textChanged, unlike textEdited, also follows amounts written by the code, so the total
        // keeps up during a recall.
        connect(txt_dn_amt[size_t(k)], &QLineEdit::textChanged, this, [this] { debit_note_total(); });
        txt_dn_amt[size_t(k)]->installEventFilter(this);
    }
    // Even one changed digit empties the note, so the number has to be settled before the rest is
    // typed.
    connect(txt_dn_cn_bill, &QLineEdit::textChanged, this, [this] {
        if (!filling_) clear_note();
    });
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    connect(cmd_dn_print, &QPushButton::clicked, this, [this] { cmd_dn_print_Click(); });
    // Clear leaves the number standing; only load_screen proposes another.
    connect(cmd_dn_clear, &QPushButton::clicked, this, [this] { clear_note(); });
}

void frm_debit_note::form_load()
{
    set_key_preview(true);
    load_screen();
    setWindowState(windowState() | Qt::WindowMaximized);
    txt_dn_cn_bill->setFocus();
}

// The load, also run after a save: every box emptied, the goods one empty line, the next
// number proposed.
void frm_debit_note::load_screen()
{
    report_errors([this] {
        // Runs ahead of the other database work of the form, so the columns are in place before a
        // note is numbered, read or saved.
        vdn::ensure_columns(main_db());
        style_form(this);
        for (QLineEdit* e : txt_prt) e->clear();
        txt_dn_cn_bill->setText(QString::number(vdn::next_number(main_db(), bill::Context::of(session_books()))));
    });
    // Setting the number clears the note only if the text really changes. This call covers the
    // case where the same number is proposed again or the read failed.
    clear_note();
    held_.put_down();
}

void frm_debit_note::form_unload(bool& cancel)
{
    // Asked before the menu is opened: a refusal sets cancel and leaves the form as it is.
    if (!held_.may_close(this)) {
        cancel = true;
        return;
    }
    // Whoever opened the note, its closing shows the main menu.
    app_state().show_menu_on_close = true;
    open_main_menu();
}

bool frm_debit_note::form_key_down(QKeyEvent* e)
{
    // The grid's cell editor is offered the key first, so that Escape or Enter in a cell is not
    // taken for the form.
    if (goods->editor_key(e)) return true;
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (!forms::is_enter_key(e)) return false;
    QWidget* w = QApplication::focusWidget();
    if (w == txt_dn_cn_bill) {
        recall();
        return true;
    }
    if (w == txt_date) {
        complete_date(txt_date);
        txt_party_nm->setFocus();
        return true;
    }
    return false;
}

// Leaving an amount: the line's account is looked up by its name; an amount needs one.
bool frm_debit_note::form_event_filter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && !filling_) {
        // Opening a popup or switching to another window also takes the focus away, but the user
        // has not finished the amount then. Without this test the account message could appear on
        // a mere window switch.
        const auto why = static_cast<QFocusEvent*>(e)->reason();
        if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason)
            for (int k = 0; k < vdn::kExpenses; ++k)
                if (watched == txt_dn_amt[size_t(k)]) amount_left(k);
    }
    return Form::form_event_filter(watched, e);
}

// Ties an amount to its account. With 250.5 typed and the name found as id 17, the hidden box gets
// 17 and the amount reads 250.50. With an unknown name the message appears, the amount is emptied
// and the focus goes back to the account. A zero or blank amount passes without an account, and
// the hidden box then gets 0 if none was found.
void frm_debit_note::amount_left(int k)
{
    QLineEdit* amount = txt_dn_amt[size_t(k)];
    qint64 id = 0;
    if (!report_errors([&] { id = head_id_by_name(session_books(), txt_dn_ac[size_t(k)]->text()); })) return;
    const Money value = read_leading_number(amount->text());
    if (value.is_zero() || id > 0) {
        txt_dn_hid[size_t(k)]->setText(QString::number(id));
        // A blank amount stays blank and is not turned into 0.00.
        if (!amount->text().isEmpty()) {
            const QSignalBlocker quiet(amount);
            amount->setText(dn_0_00(value));
        }
        return;
    }
    ui::msg_box(vdn::kWrongAccount, ui::vbOKOnly);
    filling_ = true;
    amount->clear();
    filling_ = false;
    debit_note_total();
    txt_dn_ac[size_t(k)]->setFocus();
}

// Adds the amounts first and rounds the sum once: 10, 2.50 and two blanks give 12.50, and a sum of
// 2.345 shows as 2.35.
void frm_debit_note::debit_note_total()
{
    Money t;
    for (QLineEdit* e : txt_dn_amt) t += read_leading_number(e->text());
    txt_dn_ttl->setText(dn_0_00(t));
}

void frm_debit_note::clear_note()
{
    filling_ = true;
    goods->reset();
    for (QLineEdit* e : {txt_date, txt_party_nm, txt_pls}) e->clear();
    lst_nms->hide();
    bool had_amount = false;
    for (int k = 0; k < vdn::kExpenses; ++k) {
        // Must be read before the boxes are emptied just below. If no line had an amount the total
        // is left alone, so a fresh form does not get a 0.00.
        had_amount = had_amount || !txt_dn_amt[size_t(k)]->text().isEmpty();
        for (QLineEdit* e : {txt_dn_ac[size_t(k)], txt_dn_amt[size_t(k)], txt_dn_hid[size_t(k)]}) e->clear();
        lst_dn_ac[size_t(k)]->hide();
    }
    filling_ = false;
    if (had_amount) debit_note_total();
}

// Only proves that the account exists; the id is not kept, and screen_note looks it up again at
// the save. An unknown party sends the user back to the name, a known one on to the goods.
void frm_debit_note::party_accepted()
{
    qint64 id = 0;
    if (!report_errors([&] { id = head_id_by_name_and_place(session_books(), txt_party_nm->text().trimmed(), txt_pls->text().trimmed()); }))
        return;
    if (id == 0) {
        ui::msg_box("Sorry,This Account is not Created In Party Account Section.Edit The Name and Address",
                    ui::vbInformation, "Notice");
        txt_party_nm->setFocus();
        return;
    }
    goods->start();
}

void frm_debit_note::recall()
{
    const qint64 number = read_leading_whole_number(txt_dn_cn_bill->text());
    std::optional<vdn::Stored> s;
    // A failed read leaves the recalled number, the held note and the screen untouched.
    if (!report_errors([&] { s = vdn::load(main_db(), bill::Context::of(session_books()), number); })) return;
    // Number and revision change together, and 0 in both marks a new note. They tell the save
    // which stored state the screen was filled from.
    recalled_number_ = s ? number : 0;
    recalled_revision_ = s ? s->revision : 0;
    held_.put_down();
    if (!s) {
        // An unknown number is a new note, so typing goes on at the date.
        txt_date->setFocus();
        return;
    }
    filling_ = true;
    const vdn::Note& n = s->note;
    txt_party_nm->setText(s->party_name);
    txt_pls->setText(s->party_place);
    lst_nms->hide();
    txt_date->setText(n.date.toString("dd-MM-yyyy"));
    for (int k = 0; k < vdn::kExpenses; ++k) {
        const vdn::Expense& e = n.expenses[size_t(k)];
        // An id of 0 means the line has no account, and its account and amount are passed over.
        // The particulars are tested apart below, since a line may carry a remark and no amount.
        if (e.hd_id != 0) {
            txt_dn_ac[size_t(k)]->setText(e.account);
            txt_dn_hid[size_t(k)]->setText(QString::number(e.hd_id));
            lst_dn_ac[size_t(k)]->hide();
            txt_dn_amt[size_t(k)]->setText(dn_0_00(e.amount));
        }
        if (!n.particulars[size_t(k)].isEmpty()) txt_prt[size_t(k)]->setText(n.particulars[size_t(k)]);
    }
    filling_ = false;
    debit_note_total();
    goods->show_lines(n.lines);
    // The number box finds another note: no part of this one.
    forms::leave_out_of_state(txt_dn_cn_bill);
    // Comes after the goods and the total are on the screen, because the note as it stands now is
    // what later changes are compared with.
    held_.taken_up(this, "Debit Note No " + QString::number(number));
    txt_dn_cn_bill->setFocus();
}

// Gathers the note from the boxes. Its lookups read the books and can fail, so cmd_save_Click
// calls it inside attempt.
vdn::Note frm_debit_note::screen_note() const
{
    vdn::Note n;
    const Books b = session_books();
    n.date = read_typed_date(txt_date->text());
    n.hid = head_id_by_name_and_place(b, txt_party_nm->text().trimmed(), txt_pls->text().trimmed());
    for (int k = 0; k < vdn::kExpenses; ++k) {
        vdn::Expense& e = n.expenses[size_t(k)];
        e.account = txt_dn_ac[size_t(k)]->text();
        e.hd_id = read_leading_whole_number(txt_dn_hid[size_t(k)]->text());
        // Covers a name whose id was dropped by typing and not found again, as when the amount box
        // was never left. A hidden 17 is used as it is, a hidden 0 with a name is looked up, and a
        // blank name stays 0.
        if (e.hd_id == 0 && !e.account.trimmed().isEmpty()) e.hd_id = head_id_by_name(b, e.account);
        e.amount = read_leading_number(txt_dn_amt[size_t(k)]->text());
        n.particulars[size_t(k)] = txt_prt[size_t(k)]->text();
    }
    n.lines = goods->lines();
    return n;
}

// Stores the note, prints it and then loads an empty screen. Everything that may refuse runs
// inside one attempt, so a refusal at any point leaves the typed note on the screen.
void frm_debit_note::cmd_save_Click()
{
    if (!check_number_boxes(this)) return;
    vdn::SaveRequest req;
    req.number_text = txt_dn_cn_bill->text();
    req.recalled = recalled_number_;
    req.revision = recalled_revision_;
    vdn::SaveResult res;
    const bool saved = sales_screen::attempt(this, [&] {
        db::Connection& c = main_db();
        const vdn::Context ctx = bill::Context::of(session_books());
        req.note = screen_note();
        // Checked before the question, so the user is not asked about replacing a note that would
        // be refused anyway.
        vdn::check(c, ctx, req);
        // Any answer but Yes throws out of the block, so the save below is not reached and the
        // note stays open for editing.
        if (vdn::exists(c, ctx, read_leading_whole_number(req.number_text)) &&
            ui::msg_box(vdn::kResaveQuestion, ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
            throw vdn::Refusal(QString(), QString(), ui::vbOKOnly);
        res = vdn::save(c, ctx, req);
    });
    // A result number of 0 counts as not stored, just as a failed attempt does.
    if (!saved || res.number == 0) return;
    recalled_number_ = 0;  // the screen is loaded afresh below
    show_saved_message_ok();
    // Stays alive through the printing and the reload, so a failure in either still tells the user
    // that the note is stored.
    const forms::AfterSave told("Debit Note No " + QString::number(res.number) +
                                " is saved, but the screen was not refreshed");
    // Printing has to come before the reload: it takes the number from the box, and load_screen
    // puts the next proposed number there.
    cmd_dn_print_Click();
    load_screen();
    txt_dn_cn_bill->setFocus();
}

// Works from the number box and the session's firm and year alone. Changes typed into the other
// boxes are neither saved nor handed on by the Print button.
void frm_debit_note::cmd_dn_print_Click()
{
    const Session& s = session();
    const vdn::PrintChoice p = vdn::print_choice(read_leading_whole_number(txt_dn_cn_bill->text()), s.current_fid, s.year_from,
                                       s.year_to);
    print_report(session_books(), p.report, false, false, p.copies, CrystalReport1, p.formula);
}
