// The GST bill screen's entry: header and party, the line fields and the pending lines,
// the line grid, the recall of a stored bill, the totals and the lorry panel.
#include "screens/gst/gst_bill_template.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/unconfirmed_saves.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <utility>

using namespace gst_bill;

namespace {

// Entry-order checks a line field makes when it gets the focus.
enum Check { party = 1, date = 2, number = 4, item = 16 };

// A database error gives its own text(), while another exception gives its what(), read as UTF-8.
// The cast is by pointer, so an exception of another type yields null and falls through instead of
// throwing again.
QString db_text(const std::exception& e)
{
    if (const auto* de = dynamic_cast<const db::Error*>(&e)) return de->text();
    return QString::fromStdString(e.what());
}

// A run-time failure of a handler: its description, OK, no icon, the program's title; a
// failure of the database itself is the "Error" box.
void report_failure(const std::exception& e)
{
    if (!show_if_database_failure(e)) ui::msg_box(db_text(e), ui::vbOKOnly);
}

// Distinct transporters or lorry numbers the family's bills carry, beginning with the text:
// from their whole list, read once for the screen at the panel's first key (`kept`, emptied
// when the screen begins a bill).
QStringList lorry_values(const gst_bill::Family& fam, const QString& column, const QString& prefix,
                         std::map<QString, std::pair<quint64, QStringList>>& kept)
{
    // Read again once the screen wrote the bills' table (a save).
    const quint64 writes = main_db().catalog().writes_to(fam.lorry_table);
    // Each column's list is kept with the table's write count at the time it was read. A list kept
    // at count 7 is dropped once the count stands at 8, and read again below; while the counts
    // agree, a key press costs no query.
    auto it = kept.find(column);
    if (it != kept.end() && it->second.first != writes) {
        kept.erase(it);
        it = kept.end();
    }
    if (it == kept.end())
        it = kept.emplace(column, std::pair{writes, gst_bill::lorry_column_values(session_books(), fam, column)}).first;
    // The prefix is applied to the kept list in memory, ignoring case, so each further letter
    // narrows the same list without going back to the database.
    QStringList out;
    for (const QString& v : it->second.second)
        if (v.startsWith(prefix, Qt::CaseInsensitive)) out << v;
    return out;
}

}

// Connects the screen's boxes, grids and buttons to their handlers. It must run once, when the
// widgets exist: a second run would connect every signal again and each handler would then answer
// twice. Most change handlers test filling_, because setText from code emits textChanged just as
// typing does.
void gst_bill_template::wire()
{
    party_ahead_ = new TypeAheadBox(txt_party_nm, lst_nms, TypeAheadKind::debtor_creditor_parties, this);
    connect(party_ahead_, &TypeAheadBox::highlighted, this, [this](int) { party_highlighted(); });
    connect(party_ahead_, &TypeAheadBox::accepted, this, [this] { party_accepted(); });
    item_ahead_ = new TypeAheadBox(txt_item, lst_it_nms, TypeAheadKind::hsn_items, this);
    item_ahead_->set_list_font_size(10);
    connect(item_ahead_, &TypeAheadBox::accepted, this, [this] { choose_item(); });
    // Three of the four charge rows get a type-ahead for the head. The fourth, index 3, belongs to
    // the round-off, which Calculate_Round_off writes itself, so it has neither a type-ahead here
    // nor a change handler on its amount below.
    for (int k = 0; k < 3; ++k) {
        head_ahead_[size_t(k)] = new TypeAheadBox(txt_prt[size_t(k)], lst_acnms[size_t(k)], TypeAheadKind::heads, this);
        head_ahead_[size_t(k)]->set_list_font_size(9);
        connect(head_ahead_[size_t(k)], &TypeAheadBox::accepted, this,
                [this, k] { txt_amt_k[size_t(k)]->setFocus(); });
    }

    // The changed box is passed along because it decides what may be overwritten: bags or weight
    // per bag can rewrite the total weight, whereas a weight typed by hand must stand.
    for (QLineEdit* e : {txt_bagwt, txt_bags, txt_wt, txt_rate})
        connect(e, &QLineEdit::textChanged, this, [this, e] { recompute_line(e); });
    for (QLineEdit* e : {txt_disc_perc, txt_disc_amt})
        connect(e, &QLineEdit::textChanged, this, [this, e] { recompute_discount(e); });
    for (QLineEdit* e : {txt_per_bag, txt_lrfx, txt_lradv})
        connect(e, &QLineEdit::textChanged, this, [this, e] { lorry_changed(e); });
    // Typed freight changes the totals at once. Freight written by code under filling_ does not,
    // since those callers run the totals themselves when they have finished.
    connect(txt_frieght, &QLineEdit::textChanged, this, [this] {
        if (!filling_) Calculate_Round_off();
    });
    // A charge recomputes the totals only while the grand total is above zero. One typed before
    // the bill has a total waits for the next run of Calculate_Round_off.
    for (int k = 0; k < 3; ++k)
        connect(txt_amt_k[size_t(k)], &QLineEdit::textChanged, this, [this] {
            if (!filling_ && read_leading_number(txt_grand->text()) > Money()) Calculate_Round_off();
        });
    // The transporter box and the lorry number box share one list, lst_lorry. The mark put in
    // txt_list, "T" here and "L" for the lorry number, tells lorry_list_enter which of the two
    // boxes the chosen row belongs to.
    connect(txt_transport, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (filling_) return;
        if (t.trimmed().isEmpty()) {
            lst_lorry->hide();
            return;
        }
        fill_list_box(lst_lorry, lorry_values(family(), "transporter", t.trimmed(), lorry_lists_), lst_lorry->font().family(),
                      9);
        txt_list->setText("T");
        if (lst_lorry->count() == 0) {
            lst_lorry->hide();
            return;
        }
        // The list is placed by the screen's coordinates and the box by its own parent's, so the
        // box's bottom left corner goes through global coordinates to put the list right under it.
        lst_lorry->move(mapFromGlobal(txt_transport->mapToGlobal(QPoint(0, txt_transport->height()))));
        lst_lorry->show();
        lst_lorry->raise();
    });
    connect(txt_l_no, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (filling_ || t.trimmed().isEmpty()) return;
        fill_list_box(lst_lorry, lorry_values(family(), "lorry_number", t.trimmed(), lorry_lists_),
                      lst_lorry->font().family(), 9);
        txt_list->setText("L");
        if (lst_lorry->count() == 0) {
            lst_lorry->hide();
            return;
        }
        lst_lorry->move(mapFromGlobal(txt_l_no->mapToGlobal(QPoint(0, txt_l_no->height()))));
        lst_lorry->show();
        lst_lorry->raise();
    });
    // activated comes from the operator's choice and not from setCurrentText. A recalled bill can
    // therefore show its delivery state and keep the state code stored with it, without a lookup
    // replacing that code.
    connect(cmb_Del_state, QOverload<int>::of(&QComboBox::activated), this, [this] {
        try {
            if (const auto code = listed_state_code(main_db(), cmb_Del_state->currentText()))
                txt_del_state_code->setText(*code);
        } catch (const std::exception& e) {
            report_failure(e);
        }
    });
    connect(msgflx_kot, &Grid::double_clicked, this, [this](int r, int c) { grid_double_click(r, c); });
    connect(MSFlexGrid2, &Grid::cell_entered, this, [this](int, int) { MSFlexGrid2->set_cell_back_color(QColor(192, 255, 192)); });
    connect(MSFlexGrid2, &Grid::cell_left, this, [this](int, int) { MSFlexGrid2->set_cell_back_color(QColor()); });
    // Shared by the double click and the Enter key of the address grid. Row 0 is the heading and
    // gives nothing; on any other row the first four columns go to the four address boxes in the
    // same order.
    const auto take_address = [this] {
        const int r = MSFlexGrid2->row();
        if (r < 1 || r >= MSFlexGrid2->rows()) return;
        for (int k = 0; k < 4; ++k) txt_add[size_t(k)]->setText(MSFlexGrid2->text_matrix(r, k));
        txt_add[0]->setFocus();
    };
    connect(MSFlexGrid2, &Grid::double_clicked, this, [take_address](int, int) { take_address(); });
    connect(MSFlexGrid2, &Grid::key_pressed, this, [take_address](QKeyEvent* e) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            e->accept();
            take_address();
        }
    });
    connect(Command3, &QPushButton::clicked, this, [this] { fram_address->hide(); });
    connect(Command4, &QPushButton::clicked, this, [this] {
        for (QLineEdit* e : txt_add) e->clear();
    });
    connect(chk_deemed, &QCheckBox::clicked, this, [this] { chk_deemed_Click(); });
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(cmd_cancel, &QPushButton::clicked, this, [this] { cmd_cancel_Click(); });
    connect(cmd_clear, &QPushButton::clicked, this, [this] { clear_asked(); });
    connect(cmd_pro, &QPushButton::clicked, this, [this] { cmd_pro_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(cmd_delete_bill, &QPushButton::clicked, this, [this] { cmd_delete_bill_Click(); });
    connect(Command1, &QPushButton::clicked, this, [] { open_form("frm_gst_help"); });

    // The fields' focus events reach eventFilter through the key preview, which sees every
    // event of the screen: a filter of their own as well would run each check twice (the
    // firm's GSTN asked for twice).
    // Every letter of a GSTN is a capital.
    for (QLineEdit* e : {txt_gstn, txt_firm_gstn})
        connect(e, &QLineEdit::textEdited, this, [e](const QString& t) {
            if (t == t.toUpper()) return;
            const int at = e->cursorPosition();
            // setText does not emit textEdited, so this does not call itself again. It does move
            // the cursor to the end, which is why the position is read before and put back after;
            // otherwise a letter typed in the middle would throw the operator to the end.
            e->setText(t.toUpper());
            e->setCursorPosition(at);
        });
    enter_sends_tab_for_fields(this);
}

// Enforces the order in which the boxes are filled. When a box receives the focus, what must come
// before it is checked, and the focus goes to the first thing missing. Returning true keeps the
// event from the box; whatever is not dealt with here goes on to Form.
bool gst_bill_template::form_event_filter(QObject* watched, QEvent* e)
{
    // The focus coming back with the window (a message box closed) is no entry into a
    // field: its checks ran when the operator came to it, and would ask again.
    const bool returned = e->type() == QEvent::FocusIn &&
                          static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason;
    // The key preview sees the screen's window handle's focus too: only a widget is a field.
    if (e->type() == QEvent::FocusIn && !filling_ && !returned && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w == txt_ord_by || w == txt_eway || w == txt_party_nm || w == txt_state || w == txt_gstn || w == txt_own ||
            w == txt_dr || w == txt_disc_perc || w == txt_disc_amt) {
            select_all_text(w);
        } else if (w == txt_date) {
            // The date waits for a party. Once there is one, the first two characters are
            // selected, which in the dd-MM-yyyy form is the day, so typing replaces the day alone.
            if (txt_party_nm->text().trimmed().isEmpty()) txt_party_nm->setFocus();
            else txt_date->setSelection(0, 2);
        } else if (w == txt_inv_no) {
            if (date_in_box().isValid()) select_all_text(txt_inv_no);
            else txt_date->setFocus();
        } else if (w == txt_item) {
            // The firm's own GSTN is asked for first, and only on screens that need it. The &&
            // stops at the first failure: when firm_gstn_ok has sent the focus to its own box,
            // entry_order_ok must not run and move it elsewhere.
            if ((!screen_parts().firm_gstn || firm_gstn_ok()) && entry_order_ok(w, party | date | number))
                select_all_text(w);
        } else if (w == txt_bagwt) {
            // The order check comes first, so an empty item box just takes the focus back.
            // typed_item runs only on a name that is there, and it shows its own message when no
            // item matches.
            if (entry_order_ok(w, party | date | number | item) && typed_item()) select_all_text(w);
        } else if (w == txt_bags) {
            if (entry_order_ok(w, party | date | number | item)) select_all_text(w);
        } else if (w == txt_wt || w == txt_rate || w == txt_descr) {
            // A bill by quantity takes its quantity as typed, whatever the unit.
            const bool by_weight = family().line != LineRule::quantity && sold_by_weight(txt_uom->text());
            // Only the rate looks the item up again at this point. The weight and the description
            // are content with an item box that is not empty.
            if (!entry_order_ok(w, party | date | number | item) || (w == txt_rate && !typed_item())) {
                // sent back to what comes first
            } else if (by_weight && read_leading_number(txt_bags->text()).is_zero()) {
                // Goods sold by weight need a bag count before weight, rate or description, so a
                // count of zero or an empty box sends the operator back to the bags.
                txt_bags->setFocus();
            } else if (w == txt_wt) {
                // With both the weight per bag and the bags given, recompute_line has already had
                // its chance to fill the total, so the focus passes over the weight to the rate.
                // If either is missing, the weight is open for typing.
                if (read_leading_number(txt_bagwt->text()) > Money() && read_leading_number(txt_bags->text()) > Money())
                    txt_rate->setFocus();
                else
                    select_all_text(w);
            } else if (read_leading_number(txt_wt->text()).is_zero()) {
                // The rate and the description wait for a weight other than zero, because the
                // amount is worked out from it.
                txt_wt->setFocus();
            } else {
                select_all_text(w);
            }
        } else if (w == txt_prt[0]) {
            fram_n->hide();
        } else {
            // An amount box whose head is still empty sends the focus to that head, so that a
            // charge is not typed without its account.
            for (int k = 0; k < 4; ++k)
                if (w == txt_amt_k[size_t(k)] && txt_prt[size_t(k)]->text().trimmed().isEmpty())
                    txt_prt[size_t(k)]->setFocus();
        }
        // A box whose arrival sent the focus on ("Total Weight" on the way to the rate) does
        // not take it as well: it would select its text and stay highlighted.
        if (QApplication::focusWidget() != w) return true;
    } else if (e->type() == QEvent::FocusOut && watched == txt_lradv && !filling_) {
        // The freight follows from the lorry's advance and balance only when the operator leaves
        // the advance box, not at each digit typed there.
        advance_left();
    }
    return Form::form_event_filter(watched, e);
}

bool gst_bill_template::entry_order_ok(QWidget* field, int checks)
{
    // The checks are bits, so a caller combines them: party, date and number give 1 + 2 + 4 = 7.
    // They are tried in the order of entry and the first one missing decides. With a party given
    // and no valid date, 7 leads to the date box and the number is not looked at.
    QWidget* to = nullptr;
    if ((checks & party) && txt_party_nm->text().trimmed().isEmpty()) to = txt_party_nm;
    else if ((checks & date) && !date_in_box().isValid()) to = txt_date;
    else if ((checks & number) && !number_given()) to = txt_inv_no;
    else if ((checks & item) && txt_item->text().trimmed().isEmpty()) to = txt_item;
    // When the missing field is the one being entered, the operator is already where he has to be.
    // Answering true lets him type there, instead of setting the focus to the same box again.
    if (!to || to == field) return true;
    to->setFocus();
    return false;
}

bool gst_bill_template::firm_gstn_ok()
{
    try {
        // As the screen read it when it opened, read again once the firms' table changed
        // since, on any copy; a firm without one is asked again.
        db::Connection& c = main_db();
        const bool kept = c.cache().find<bool>(firm_gstn_key()) != nullptr;
        if (firm_gstn_ && kept) return true;
        firm_gstn_ = firm_gstn(c, session().current_fid);
        // Only the presence of this entry matters, not its value: the number itself is in
        // firm_gstn_. The entry is tied to firm_master, and once it is gone the number is read
        // again. It is kept even for a firm without a number, but firm_gstn_ is then empty and the
        // question is still asked.
        c.cache().keep(firm_gstn_key(), std::make_shared<const bool>(true), {"firm_master"});
        if (firm_gstn_) return true;
    } catch (const std::exception& e) {
        // A failed read counts as not ready: the caller does not go on into the item box, and the
        // operator is not asked for a number the firm may well have.
        report_failure(e);
        return false;
    }
    ui::msg_box("Update Firm GSTN", ui::vbInformation, "Notice");
    fram_gstn->show();
    txt_firm_gstn->setFocus();
    return false;
}

// ---- Party and header ------------------------------------------------------------------

void gst_bill_template::party_highlighted()
{
    try {
        // State and GSTN are emptied before the party is read. party_accepted judges the party by
        // these two boxes, so values left from the party highlighted before would let the wrong
        // one pass.
        txt_state->clear();
        txt_gstn->clear();
        txt_hd_id->setText(QString::number(party_ahead_->id()));
        lst_show_address->clear();
        const auto r = listed_account(main_db(), Context::of(session_books()), party_ahead_->id());
        if (!r) return;
        if (!r->is_null("country")) txt_country->setText(r->text("country"));
        if (!r->is_null("add1")) {
            lst_show_address->addItem(r->text("add1"));
            txt_add[0]->setText(r->text("add1"));
        }
        if (!r->is_null("add2")) {
            lst_show_address->addItem(r->text("add2"));
            txt_add[1]->setText(r->text("add2"));
        }
        if (!r->is_null("pls")) {
            lst_show_address->addItem(r->text("pls"));
            txt_to->setText(r->text("pls"));
            txt_add[2]->setText(r->text("pls"));
        }
        fram_show_address->show();
        // The party's state does three things: it fills the fourth address box, becomes the
        // proposed delivery state, and together with the country settles the kind of bill shown. A
        // state of blanks only counts as none.
        if (!r->is_null("st") && !r->text("st").trimmed().isEmpty()) {
            txt_state->setText(r->text("st"));
            txt_add[3]->setText(r->text("st"));
            cmb_Del_state->setCurrentText(r->text("st"));
            if (const auto k = kind_of_party(r->text("st"), r->text("country"))) lbl_type->setText(kind_caption(*k));
            lbl_type->show();
        }
        // Left empty when the account has none, which party_accepted then reports.
        if (!r->is_null("gstn")) txt_gstn->setText(r->text("gstn"));
    } catch (const std::exception& e) {
        report_failure(e);
    }
}

void gst_bill_template::party_accepted()
{
    try {
        // The checks work on what party_highlighted put in the boxes, in the order state, state
        // code, GSTN, account. The first that fails leaves the focus where it can be put right. An
        // export invoice has no use for the state and skips both state checks.
        if (kind() != Kind::export_invoice) {
            const QString state = txt_state->text().trimmed();
            if (state.isEmpty()) {
                ui::msg_box("State Not Entered For This Party.Enter State First", ui::vbCritical, "Sorry");
                txt_state->setFocus();
                return;
            }
            const auto code = listed_state_code(main_db(), state);
            if (!code) {
                ui::msg_box("Invalid State for Party.Give Correct Spelling", ui::vbCritical, "Wrong Entry");
                open_form("frm_update_states");
                txt_state->setFocus();
                return;
            }
            // The one code serves three boxes: the party's state, the box from which
            // state_code_enter stores a corrected code, and the delivery state, which stays on the
            // party's own state until another is chosen.
            txt_state_code->setText(*code);
            txt_code->setText(*code);
            txt_del_state_code->setText(*code);
        }
        fram_show_address->hide();
        if (txt_gstn->text().trimmed().isEmpty()) {
            ui::msg_box("GSTN of this Party Not Mentioned,Enter GSTN and Continue", ui::vbCritical, "Alert");
            txt_gstn->setFocus();
            return;
        }
        // The name in the box is not enough: the id in txt_hd_id must lead to a listed account.
        // Only then does the entry go on to the date.
        if (listed_account(main_db(), Context::of(session_books()), read_leading_whole_number(txt_hd_id->text()))) {
            txt_date->setFocus();
        } else {
            ui::msg_box("Sorry,This Account is not Created In Party Account Section.Edit The Name and Address",
                        ui::vbInformation, "Notice");
            txt_party_nm->setFocus();
        }
    } catch (const std::exception& e) {
        report_failure(e);
    }
}

// Nothing is stored; the operator goes to the party box.
void gst_bill_template::party_first()
{
    ui::msg_box(kChooseParty, ui::vbInformation, "Sorry");
    txt_party_nm->setFocus();
}

void gst_bill_template::state_enter()
{
    const QString state = txt_state->text().trimmed();
    if (state.isEmpty() || !check_right(Right::party_ed)) return;
    try {
        // The state is stored under the id in txt_hd_id, not under the name in the party box. A
        // false answer means nothing was stored, and party_first sends the operator to choose a
        // party.
        if (!set_party_state(main_db(), Context::of(session_books()), read_leading_whole_number(txt_hd_id->text()), state)) {
            party_first();
            return;
        }
        ui::msg_box("State Updated", ui::vbInformation, "Success");
        select_all_text(txt_state);
        const auto code = state_code_of(main_db(), state);
        if (!code) {
            ui::msg_box("Invalid State for Party.Give Correct Spelling", ui::vbCritical, "Wrong Entry");
            return;
        }
        txt_state_code->setText(*code);
        cmd_clear_Click();
        txt_party_nm->setFocus();
    } catch (const std::exception& e) {
        report_failure(e);
    }
}

void gst_bill_template::gstn_enter()
{
    const QString gstn = txt_gstn->text().trimmed();
    if (gstn.isEmpty() || !check_right(Right::party_ed)) return;
    try {
        // Works like state_enter, by the id in txt_hd_id, but leaves the bill on the screen and
        // goes on to the item box, since a GSTN entered for the party does not send the operator
        // back to the party box.
        if (!set_party_gstn(main_db(), Context::of(session_books()), read_leading_whole_number(txt_hd_id->text()), gstn)) {
            party_first();
            return;
        }
        ui::msg_box("GSTN Updated", ui::vbInformation, "Success");
        txt_item->setFocus();
    } catch (const std::exception& e) {
        report_failure(e);
    }
}

void gst_bill_template::firm_gstn_enter()
{
    const QString gstn = txt_firm_gstn->text().trimmed();
    if (gstn.isEmpty() || !check_right(Right::party_ed)) return;
    try {
        set_firm_gstn(main_db(), session().current_fid, gstn);
        // The number now lives in three places: the table, the session and this screen's
        // firm_gstn_. The cache entry is kept after the write so that firm_gstn_ok finds it and
        // accepts firm_gstn_ without another read.
        session().firm_gstn = gstn;
        firm_gstn_ = gstn;
        main_db().cache().keep(firm_gstn_key(), std::make_shared<const bool>(true), {"firm_master"});
        ui::msg_box("GSTN Updated", ui::vbInformation, "Success");
        fram_gstn->hide();
        // The bill on the screen stays as it was typed, its lines too: the item box the
        // question stopped at takes the keys that follow.
        txt_item->setFocus();
    } catch (const std::exception& e) {
        report_failure(e);
    }
}

void gst_bill_template::state_code_enter()
{
    if (txt_state->text().trimmed().isEmpty() || !check_right(Right::party_ed)) return;
    try {
        // The code comes from txt_code, the box the operator can correct, and is stored for the
        // state as a whole, not for this party alone.
        set_state_code(main_db(), txt_state->text(), txt_code->text());
        ui::msg_box("Code Updated", ui::vbInformation, "Success");
    } catch (const std::exception& e) {
        report_failure(e);
    }
}

// ---- Line entry ---------------------------------------------------------------------------

void gst_bill_template::set_unit_captions(const QString& uom)
{
    // A service is always charged by weight; its captions are its own.
    if (family().line == LineRule::service) return;
    // The unit alone decides between the two sets of captions. choose_item passes "Kg" before it
    // knows the item, so a name that is not found leaves the captions for goods by weight.
    const bool kg = sold_by_weight(uom);
    lp->setText(kg ? "Wt/Bag" : "Nos/Packing");
    lq->setText(kg ? "Total Bags" : "Quantity");
    lt->setText(kg ? "Total Weight" : "Total Qty");
    lr->setText(kg ? "Rate/Quintal" : "Rate/No");
}

void gst_bill_template::show_item(const Item& it)
{
    // Kept so that typed_item can tell whether the item in the box is the one already shown. It
    // must change together with the unit box, because both are compared there.
    current_item_ = it;
    txt_uom->setText(it.uom);
    set_unit_captions(it.uom);
    if (!it.hsn.isEmpty()) txt_hsn->setText(it.hsn);
    // A zero amount is passed because only the rates are wanted here; the tax on the line itself
    // is worked out in line_from_fields. A rate the item does not have leaves its box empty
    // instead of showing a zero.
    const LineTax t = item_tax(it, Money());
    const auto rate_text = [](const std::optional<Money>& r) { return r ? format_00_00(*r) : QString(); };
    txt_sgst->setText(rate_text(t.sgst_rate));
    txt_cgst->setText(rate_text(t.cgst_rate));
    txt_igst->setText(rate_text(t.igst_rate));
    // The first line of an item without SGST makes the bill a bill of supply.
    if (lines_.empty() && it.sgst && it.sgst->is_zero()) lbl_type->setText(kind_caption(Kind::bill_of_supply));
}

// The item named in the item box, shown with its unit and rates; "Invalid Item" and the
// focus back in the item box when no item has that name.
std::optional<Item> gst_bill_template::typed_item()
{
    try {
        const auto it = listed_item_by_name(main_db(), txt_item->text());
        if (it) {
            // An item already shown with the same unit is not shown again. typed_item runs at each
            // entry into the rate box, and a fresh show_item would overwrite the HSN box every
            // time.
            if (it->it_id != current_item_.it_id || txt_uom->text() != it->uom) show_item(*it);
            return it;
        }
    } catch (const std::exception& e) {
        // A failed lookup is reported as what it is and ends here, without the "Invalid Item" box,
        // because nothing is known about the name.
        report_failure(e);
        return std::nullopt;
    }
    ui::msg_box(kInvalidItem, ui::vbInformation, "Sorry");
    txt_item->setFocus();
    return std::nullopt;
}

void gst_bill_template::choose_item()
{
    try {
        set_unit_captions("Kg");
        const auto it = listed_item_by_name(main_db(), txt_item->text());
        if (it) show_item(*it);
        else txt_igst->setText("0");
    } catch (const std::exception& e) {
        report_failure(e);
        return;
    }
    lst_it_nms->hide();
    // The first quantity the screen shows.
    if (txt_bagwt->isHidden()) txt_wt->setFocus();
    else txt_bagwt->setFocus();
}

void gst_bill_template::recompute_line(QLineEdit* changed)
{
    // Works out the weight and then the amount from the boxes as they stand. Values set by code
    // under filling_ are left alone, including the weight this method writes itself.
    if (filling_) return;
    const LineRule rule = family().line;
    const double bags = read_leading_number(txt_bags->text()).to_double();
    const Money rate = read_leading_number(txt_rate->text());
    // Only a change of bags or weight per bag may replace the total weight. If a change of rate or
    // weight did so too, a weight typed by hand would be lost. Where the line rule gives no
    // weight, the box stays as typed.
    if (changed == txt_bags || changed == txt_bagwt) {
        if (const auto weight = rule_weight(rule, read_leading_number(txt_bagwt->text()).to_double(), bags)) {
            filling_ = true;
            txt_wt->setText(plain_number_text(Money::from_double(*weight)));
            filling_ = false;
        }
    }
    // The line rule holds on every recomputation.
    if (rate > Money())
        txt_amt->setText(format_00_00(
            rule_amount(rule, bags, read_leading_number(txt_wt->text()).to_double(), rate, txt_uom->text())));
    else
        txt_amt->clear();
    // txt_amt stands here for "the amount has changed". recompute_discount then works the discount
    // out again if there is a percent, and leaves a discount typed as an amount as it is.
    if (screen_parts().line_discount) recompute_discount(txt_amt);
}

// The discount and the net follow the amount: a percent gives the discount amount, a
// discount typed as an amount stands; the net is the amount less the discount.
void gst_bill_template::recompute_discount(QLineEdit* changed)
{
    if (filling_) return;
    // The flag keeps the write to txt_disc_amt from calling this method again as though the
    // operator had typed it. An amount of 1000.00 with a typed discount of 40.00 gives a net of
    // 960.00. If the operator types over a discount that came from a percent, his figure stands
    // until the amount or the percent changes.
    filling_ = true;
    const Money amount = read_leading_number(txt_amt->text());
    const Money percent = read_leading_number(txt_disc_perc->text());
    if (changed == txt_disc_perc || (changed == txt_amt && percent != Money()))
        txt_disc_amt->setText(format_00_00(discount_of(amount, percent)));
    txt_net->setText(format_00_00(amount - read_leading_number(txt_disc_amt->text())));
    filling_ = false;
}

Line gst_bill_template::line_from_fields(const Item& it) const
{
    Line l;
    // An empty box reads as 0, which marks a new line; a number above 0 is the key of the line
    // being changed. The pending flag has a meaning only with such a key, so a new line does not
    // take it over from an earlier edit.
    l.sr_no = read_leading_whole_number(txt_edit_sr_no->text());
    l.pending = l.sr_no > 0 && editing_pending_;
    l.it_id = it.it_id;
    l.item_name = it.name;
    l.bodh = read_leading_number(txt_bagwt->text()).to_double();
    l.bags = read_leading_number(txt_bags->text()).to_double();
    l.wt = read_leading_number(txt_wt->text()).to_double();
    l.rate = read_leading_number(txt_rate->text());
    // The amount is worked out afresh from bags, weight and rate and not read back from the box,
    // so the line does not depend on what is displayed.
    l.amt = rule_amount(family().line, l.bags, l.wt, l.rate, it.uom);
    if (screen_parts().line_discount) {
        l.disc_perc = read_leading_number(txt_disc_perc->text());
        l.disc_amt = read_leading_number(txt_disc_amt->text());
        // The discount comes off before the tax is worked out below. A line of 1000.00 with 40.00
        // discount is taxed on 960.00; with the two steps exchanged it would be taxed on 1000.00.
        l.amt -= l.disc_amt;
    }
    l.des = txt_descr->text().trimmed();
    l.tax = item_tax(it, l.amt);
    return l;
}

void gst_bill_template::empty_line_fields()
{
    // The order of this list matters. filling_ is not set, so emptying a box runs the
    // recomputations, and these can write the weight, the discount amount and the net. Each of
    // those three stands after the boxes it is worked out from and is emptied last. With the net
    // ahead of the discount, for instance, a figure would stay behind in it.
    for (QLineEdit* e : {txt_item, txt_bagwt, txt_bags, txt_wt, txt_rate, txt_amt, txt_disc_perc, txt_disc_amt, txt_net,
                         txt_descr})
        e->clear();
    // A screen that shows the serial box keys an item code there.
    if (!txt_sno->isHidden()) txt_sno->clear();
    lst_it_nms->hide();
}

void gst_bill_template::end_line_edit()
{
    // The flag and the key are dropped together. A key left in txt_edit_sr_no would make the next
    // Enter change the old line instead of adding a new one.
    editing_pending_ = false;
    txt_edit_sr_no->clear();
    empty_line_fields();
    txt_item->setFocus();
}

std::optional<Line> gst_bill_template::line_to_store()
{
    // Checks that the four number boxes hold numbers before the item and the rate are looked at. A
    // result of nullopt means there is nothing to store, and callers simply stop.
    if (!check_number_box(txt_bagwt) || !check_number_box(txt_bags) || !check_number_box(txt_wt) ||
        !check_number_box(txt_rate))
        return std::nullopt;
    const auto it = typed_item();
    if (!it || !rate_given()) return std::nullopt;
    return line_from_fields(*it);
}

// A line without a rate has no amount: the save would store nothing of it.
bool gst_bill_template::rate_given()
{
    // Zero, an empty box and a negative rate are all refused, as only a rate above zero gives an
    // amount in recompute_line.
    if (read_leading_number(txt_rate->text()) > Money()) return true;
    ui::msg_box("Enter Rate", ui::vbOKOnly, "Error");
    txt_rate->setFocus();
    select_all_text(txt_rate);
    return false;
}

void gst_bill_template::store_line()
{
    // Enter on the line fields ends here. A line with a key is a change and goes through
    // keep_line; one without is new and is written as a pending line. The fields are emptied only
    // once the line has a place, so a refusal or a failed write leaves the typing as it was.
    const std::optional<Line> line = line_to_store();
    if (!line) return;
    const Line& l = *line;
    bool leaves_bill = false;
    try {
        if (l.sr_no > 0) {
            keep_line(l);
            cmd_print->setEnabled(false);
            end_line_edit();
            return;
        }
        // What came of the lines sent before (nothing waited for), then a line whose write
        // went unconfirmed is asked about before anything is written.
        take_lines_answered(false);
        // True means the typed line is the very one whose write went unconfirmed and the server
        // does hold it. Writing it now would put it on the bill twice.
        if (unconfirmed_line_ && settle_unconfirmed_line(l)) return;
        // A new line on a screen whose lines join no stored bill starts a new bill: the bill
        // shown is left, a change of it that no Save stored asked about first.
        leaves_bill = !zer_bill && !screen_parts().joins_recalled;
        if (leaves_bill && holds_unsaved_changes() && !forms::close_without_saving(saved_name())) return;
        // A return of 0 ends the Enter here, with the fields and the bill shown left as they are.
        if (write_pending_line(l) == 0) return;
        // The bill on the screen is let go only after the write has succeeded. Dropping it earlier
        // would lose it to a line that was then refused.
        if (leaves_bill) document_dropped();
    } catch (const Refusal& r) {
        show_refusal(r);
        return;
    } catch (const std::exception& e) {
        const auto* de = dynamic_cast<const db::Error*>(&e);
        // A mark other than 0 means the outcome of the write is unknown, not that it failed. The
        // server is asked at once. If it holds the line, the line is treated as landed; if not, it
        // is remembered with its mark so that the next Enter settles it first.
        if (de && de->unconfirmed_mark() != 0) {
            // The server may hold the line all the same: asked by its mark.
            const bool held = forms::line_held(main_db(), de->unconfirmed_mark());
            if (held) {
                if (leaves_bill) document_dropped();
                // Without this, show_landed_lines could add a kept written_ line to the grid. With
                // it empty, the lines are read from the database, which is what is known to be
                // held.
                written_.reset();
                line_landed();
            } else {
                unconfirmed_line_ = UnconfirmedLine{de->unconfirmed_mark(), l, leaves_bill};
            }
            tell_line_unconfirmed(*de, l, held);
            return;
        }
        report_failure(e);
        return;
    }
    line_landed();
}

void gst_bill_template::tell_line_unconfirmed(const db::Error& e, const Line& l, bool held)
{
    const QString name = l.item_name.trimmed().isEmpty() ? QString("the line") : "the line " + l.item_name.trimmed();
    QString text = "The database server did not confirm that " + name + " was saved: " +
                   (held ? "the server holds it, shown with the bill's lines, and the bill's Save stores it with them."
                         : "it is back in the line's boxes, and their Enter asks the server about it first.");
    if (!e.detail().isEmpty()) text += "\n" + e.detail();
    ui::msg_box(text, ui::vbCritical, "Error");
}

void gst_bill_template::show_lines_held()
{
    // A recalled bill, known by its own number or its supplier's, shows its lines together with
    // the pending ones. In every other case the pending lines are the whole bill and are read
    // again.
    if (screen_parts().joins_recalled && !zer_bill && (owned_number_ > 0 || owned_supplier_ > 0)) show_lines_again();
    else Get_current_bill_details();
}

bool gst_bill_template::take_lines_answered(bool wait)
{
    // Collects the answers to line writes sent without waiting. With `wait` it stays until all are
    // settled; otherwise it takes those already answered. The result is true when at least one
    // line was found not stored, so a caller can tell that the bill has fewer lines than it
    // showed.
    if (lines_ahead_.empty()) return false;
    if (wait) main_db().ahead().settle_commits_ahead();
    else main_db().ahead().take_commits_answered();
    bool regrid = false, reread = false;
    QStringList told;
    std::vector<std::pair<db::Error, gst_bill::Line>> unconfirmed;
    // Answers are taken from the oldest write on, and the loop stops at the first one still open.
    // This order is what allows each answer to be matched with the first line in the grid that has
    // no key.
    while (!lines_ahead_.empty() && lines_ahead_.front().write->answered()) {
        // Copied before the erase, since a reference to the front element would dangle afterwards.
        // The line and the answer of its write are still needed below.
        const LineAhead a = lines_ahead_.front();
        lines_ahead_.erase(lines_ahead_.begin());
        const db::AheadAnswer& answer = a.write->answer();
        // A pending line with key 0 is one whose write has not been answered yet. The first such
        // line belongs to the oldest write, which is the one in hand.
        const auto at = std::find_if(lines_.begin(), lines_.end(),
                                     [](const gst_bill::Line& l) { return l.pending && l.sr_no == 0; });
        if (answer.fate == db::AheadAnswer::Fate::Stored) {
            const qint64 key = answer.rows.empty() ? 0 : answer.rows.front().value(0).toLongLong();
            const bool shown = std::any_of(lines_.begin(), lines_.end(),
                                           [key](const gst_bill::Line& l) { return l.sr_no == key; });
            if (key <= 0 || (at == lines_.end() && !shown)) {
                // Stored, its key lost with the connection, or the grid read again since
                // without it: the grid reads it back.
                reread = true;
            } else if (!shown) {
                // The line gets its key in both places: in lines_ and in column 15 of the grid,
                // from which a double click reads it. Row 0 is the heading, so the line at index 0
                // is grid row 1.
                at->sr_no = key;
                msgflx_kot->set_text_matrix(int(at - lines_.begin()) + 1, 15, QString::number(key));
            }
            continue;
        }
        // The write was not confirmed as stored, so its line leaves lines_. The grid is filled
        // again only after the loop, once for all the lines taken off.
        if (at != lines_.end()) {
            lines_.erase(at);
            regrid = true;
        }
        if (answer.fate == db::AheadAnswer::Fate::Unknown) {
            // Told once the rest are taken; the grid then shows what the server holds.
            unconfirmed.emplace_back(*answer.error, a.line);
            continue;
        }
        ++lines_taken_off_;
        told << QString("The line %1 was not stored: %2").arg(a.line.item_name.trimmed(), answer.error->text());
    }
    bool off = !told.isEmpty();
    std::vector<bool> held;
    for (const auto& [error, line] : unconfirmed) {
        // The server asked by the line's mark whether it holds it: the grid then shows what
        // the server holds.
        held.push_back(forms::line_held(main_db(), error.unconfirmed_mark()));
        // A line the server does hold was taken out of lines_ above, so the grid has to be read
        // again to bring it back.
        if (held.back()) {
            reread = true;
            continue;
        }
        // Not held: off the grid and back in the line fields, whose next Enter asks the
        // server about it before anything is written (kept for one line at a time).
        ++lines_taken_off_;
        off = true;
        // The fields have room for one line. The first that is not held goes back into them;
        // further ones are still taken off and named to the operator below.
        if (unconfirmed_line_) continue;
        unconfirmed_line_ = UnconfirmedLine{error.unconfirmed_mark(), line, false};
        fill_line_fields(line);
    }
    // Reading again comes before refilling, because it replaces the grid with what the server
    // holds, and a refill from lines_ would lack the lines just found there.
    if (reread) {
        show_lines_held();
    } else if (regrid) {
        fill_grid(lines_);
        sum_grid_into_totals();
        Calculate_Round_off();
    }
    // The operator is told once the grid shows what came of the lines, each line by name.
    for (const QString& text : told) ui::msg_box(text, ui::vbCritical, "Error");
    // `held` has exactly one entry for each unconfirmed line, in the same order, because the loop
    // above adds it before it can skip ahead. The shared index relies on this.
    for (size_t i = 0; i < unconfirmed.size(); ++i) tell_line_unconfirmed(unconfirmed[i].first, unconfirmed[i].second, held[i]);
    return off;
}

bool gst_bill_template::settle_unconfirmed_line(const Line& typed)
{
    // There are three answers. Unknown raises a Refusal, which store_line shows, and the line
    // stays remembered. Not stored gives false, and the caller writes the typed line. Stored shows
    // the line in the grid and gives true only if the typed line is the same; otherwise false, so
    // that the different typed line is written as well.
    const std::optional<bool> stored = forms::line_stored(main_db(), unconfirmed_line_->mark);
    if (!stored) throw Refusal(forms::line_not_yet_known(), "Error", ui::vbCritical);
    // Taken out of the member only now that the answer is known. Had it been cleared before the
    // question, an unknown answer would lose the mark and the next Enter could store the line a
    // second time.
    const UnconfirmedLine u = *std::exchange(unconfirmed_line_, std::nullopt);
    if (!*stored) return false;
    if (u.leaves_bill) document_dropped();
    written_.reset();
    // All typed values are compared, down to the description and the discount. A single difference
    // means the operator has typed another line since, and that line must not be swallowed.
    const Line& w = u.line;
    const bool same = w.it_id == typed.it_id && w.bodh == typed.bodh && w.bags == typed.bags && w.wt == typed.wt &&
                      w.rate == typed.rate && w.amt == typed.amt && w.des == typed.des &&
                      w.disc_perc == typed.disc_perc && w.disc_amt == typed.disc_amt;
    if (same) {
        line_landed();
    } else {
        // The boxes hold another line since: it stays there for its own Enter.
        show_landed_lines();
    }
    return same;
}

void gst_bill_template::show_landed_lines()
{
    // There are three ways to show a line just stored: a recalled bill with its pending lines, an
    // unsaved bill by adding the line in memory, and a fresh read when written_ is empty or the
    // grid still holds another bill's lines.
    if (screen_parts().joins_recalled && !zer_bill && (owned_number_ > 0 || owned_supplier_ > 0)) {
        // The recalled bill shows again, the new line with it.
        show_lines_again();
    } else if (written_ && (zer_bill || lines_.empty())) {
        // The unsaved bill's pending lines are those on the grid and the one just stored, as
        // stored: the line's Enter waits on its one write alone.
        std::vector<Line> pending = zer_bill ? lines_ : std::vector<Line>();
        // The head comes from the first line alone; later lines join the bill that already has
        // one.
        if (pending.empty()) pending_head_ = written_->head;
        pending.push_back(written_->line);
        zer_bill = true;
        grid_table_ = family().table;
        show_written_lines(pending);
    } else {
        zer_bill = true;
        grid_table_ = family().table;
        Get_current_bill_details();
    }
    // Counts the serial on, say from 3 to 4. On a screen that shows the serial box,
    // empty_line_fields clears it again when called from line_landed, so the count lasts only
    // where the box is hidden.
    txt_sno->setText(QString::number(read_leading_whole_number(txt_sno->text()) + 1));
    cmd_print->setEnabled(false);
}

void gst_bill_template::line_landed()
{
    // The grid is brought up to date before the fields are emptied. settle_unconfirmed_line calls
    // show_landed_lines alone when the fields hold a different line that must stay.
    show_landed_lines();
    empty_line_fields();
    txt_item->setFocus();
}

void gst_bill_template::running_update()
{
    // Stores the line under edit without ending the edit: the fields keep their values and the key
    // stays. With no key there is no line to update, and a new line waits for store_line.
    if (read_leading_whole_number(txt_edit_sr_no->text()) <= 0) return;
    const std::optional<Line> line = line_to_store();
    if (!line) return;
    try {
        keep_line(*line);
    } catch (const std::exception& e) {
        report_failure(e);
    }
}

// A line that belongs to the recalled bill itself, not a pending one added to it. Changes to such
// a line are made in lines_ and do not reach the database from here.
bool gst_bill_template::held_on_screen(const Line& l) const { return !zer_bill && !l.pending; }

void gst_bill_template::keep_line(const Line& l)
{
    if (held_on_screen(l)) {
        // Matched by key among the bill's own lines only. Pending lines are passed over, so one
        // with the same key is not replaced by mistake.
        for (Line& shown : lines_)
            if (!shown.pending && shown.sr_no == l.sr_no) shown = l;
    } else {
        write_line(l);
    }
    // Needed in both cases, since neither the change in lines_ nor the write touches the grid or
    // the totals.
    show_lines_again();
}

void gst_bill_template::show_lines_again()
{
    // An unsaved bill is its pending lines.
    if (zer_bill) {
        // With zer_bill set, that method reads the pending lines alone and does not look at the
        // number box.
        txt_inv_no_KeyPress_enter();
        return;
    }
    // The bill's own lines are carried over from memory, because changes made on the screen exist
    // only there. The pending ones are left out and read afresh below; copying them as well would
    // show each of them twice.
    std::vector<Line> lines;
    for (const Line& l : lines_)
        if (!l.pending) lines.push_back(l);
    if (screen_parts().joins_recalled)
        for (const Line& l : pending_lines(main_db(), Context::of(session_books()), family())) lines.push_back(l);
    fill_grid(lines);
    sum_grid_into_totals();
    Calculate_Round_off();
}

// ---- The line grid --------------------------------------------------------------------------

void gst_bill_template::Get_current_bill_details()
{
    try {
        const Context ctx = Context::of(session_books());
        const std::vector<Line> pending = pending_lines(main_db(), ctx, family());
        // With no pending lines the screen stays exactly as it is; nothing is cleared.
        if (pending.empty()) return;
        pending_head_ = pending_head(main_db(), ctx, family());
        show_pending_lines(pending, pending_head_);
    } catch (const std::exception& e) {
        // An exception may come while the boxes are being filled. If the flag stayed set, the
        // change handlers would ignore everything typed afterwards.
        filling_ = false;
        report_failure(e);
    }
}

void gst_bill_template::show_written_lines(const std::vector<Line>& pending)
{
    show_pending_lines(pending, pending_head_);
}

void gst_bill_template::show_pending_lines(const std::vector<Line>& pending, const std::optional<PendingHead>& head)
{
    try {
        if (head) {
            const HeadDetails d = load_head_details_from(listed_account(main_db(), Context::of(session_books()), head->hid));
            // Keeps the change handlers quiet while the header is written. It is dropped before
            // the grid and the totals follow, as Calculate_Round_off sets and clears the flag
            // itself.
            filling_ = true;
            txt_party_nm->setText(d.found_head_name);
            txt_state->setText(d.found_head_state);
            txt_gstn->setText(d.found_head_gstn);
            txt_hd_id->setText(QString::number(head->hid));
            if (head->date.isValid()) txt_date->setText(head->date.toString("dd-MM-yyyy"));
            filling_ = false;
            lst_nms->hide();
        }
        fill_grid(pending);
        sum_grid_into_totals();
        show_totals_area(true);
        Calculate_Round_off();
        pending_seen_ = pending_mark();
    } catch (const std::exception& e) {
        filling_ = false;
        report_failure(e);
    }
}

void gst_bill_template::grid_double_click(int row, int col)
{
    // A line's change or delete goes by its key.
    take_lines_answered(true);
    Grid* gr = msgflx_kot;
    if (row < 1 || row >= gr->rows()) return;
    const qint64 sr_no = gr->text_matrix(row, 15).toLongLong();
    // A double click on column 0 deletes the line; on any other column it takes the line into the
    // fields for a change.
    if (col == 0) {
        // Two rows are the heading and one line, so this would leave a bill with no lines.
        if (gr->rows() == 2) {
            ui::msg_box("Only One Item is there in Invoice,You Need To Cancel This Invoice", ui::vbInformation,
                        "Wrong Action");
            return;
        }
        if (!ask("Are You Sure to Delete this Item from the Invoice?", ui::vbYesNo | ui::vbQuestion, "Alert")) return;
        try {
            // Grid row 3 is lines_[2]. A line of the recalled bill is removed from memory only,
            // and a pending line is deleted from its table by key. Whatever remains goes to
            // erase_line by its key.
            const bool known = row <= int(lines_.size());
            if (known && held_on_screen(lines_[size_t(row - 1)]))
                lines_.erase(lines_.begin() + (row - 1));
            else if (known && lines_[size_t(row - 1)].pending)
                delete_line(main_db(), Context::of(session_books()), "invoice_details_master", sr_no);
            else
                erase_line(sr_no);
            cmd_print->setEnabled(false);
            show_lines_again();
        } catch (const std::exception& e) {
            report_failure(e);
        }
        return;
    }
    // Noted before the line goes into the fields. line_from_fields reads it at the later Enter,
    // when the grid row is no longer known, and it decides whether the change is kept on the
    // screen or written.
    editing_pending_ = row <= int(lines_.size()) && lines_[size_t(row - 1)].pending;
    edit_grid_line(row);
}

void gst_bill_template::edit_grid_line(int row)
{
    // The grid cells read below hold no discount, so a screen with discounts takes the line from
    // lines_ instead.
    if (screen_parts().line_discount) {
        take_line_back(row);
        return;
    }
    Grid* gr = msgflx_kot;
    const qint64 sr_no = gr->text_matrix(row, 15).toLongLong();
    txt_sno->setText(gr->text_matrix(row, 0));
    txt_item->setText(gr->text_matrix(row, 1));
    try {
        // The item goes first: it sets the unit, which the amount depends on each time one of the
        // following boxes is filled.
        if (const auto it = listed_item_by_name(main_db(), txt_item->text())) show_item(*it);
    } catch (const std::exception& e) {
        report_failure(e);
    }
    // filling_ is not set, so each of these writes recomputes the line. That is why the weight
    // comes after bags and weight per bag, and the amount after the rate: the line's own figures
    // then replace the computed ones.
    txt_bagwt->setText(gr->text_matrix(row, 2));
    txt_bags->setText(gr->text_matrix(row, 3));
    txt_wt->setText(gr->text_matrix(row, 4));
    txt_rate->setText(gr->text_matrix(row, 5));
    txt_amt->setText(gr->text_matrix(row, 6));
    txt_descr->setText(gr->text_matrix(row, 7));
    txt_item->setFocus();
    lst_it_nms->hide();
    // A key above 0 is what turns the next Enter into a change of this line instead of a new one.
    txt_edit_sr_no->setText(QString::number(sr_no));
}

// A line of a screen with discounts taken back into the fields from the line itself: its
// quantities, rate (as stored), discount and description, its own item's rates.
void gst_bill_template::take_line_back(int row)
{
    // Guards the access to lines_: grid row 1 is index 0, so the last row allowed equals the
    // number of lines.
    if (row < 1 || row > int(lines_.size())) return;
    const Line l = lines_[size_t(row - 1)];
    txt_sno->setText(QString::number(row));
    fill_line_fields(l);
    txt_edit_sr_no->setText(QString::number(l.sr_no));
}

void gst_bill_template::fill_line_fields(const Line& l)
{
    // Serves both a line chosen for a change and one given back after an unconfirmed write. The
    // key is therefore not set here: take_line_back adds it, while a line given back has none and
    // is to be stored as new.
    txt_item->setText(l.item_name);
    try {
        if (const auto it = listed_item_by_id(main_db(), l.it_id)) show_item(*it);
    } catch (const std::exception& e) {
        report_failure(e);
    }
    txt_bagwt->setText(l.bodh > 0 ? plain_number_text(l.bodh) : QString());
    txt_bags->setText(l.bags > 0 ? plain_number_text(l.bags) : QString());
    txt_wt->setText(plain_number_text(Money::from_double(l.wt)));
    txt_rate->setText(format_00_00(l.rate));
    // A percent brings its discount amount with it through recompute_discount, so the stored
    // amount is written only when there is no percent. A line stored with 0 percent and 40.00
    // discount shows an empty percent box and 40.00. The rate comes before this, as the discount
    // is worked out from the amount.
    txt_disc_perc->setText(l.disc_perc.is_zero() ? QString() : format_00_00(l.disc_perc));
    if (l.disc_perc.is_zero()) txt_disc_amt->setText(format_00_00(l.disc_amt));
    txt_descr->setText(l.des);
    txt_item->setFocus();
    lst_it_nms->hide();
}

// ---- Recall ----------------------------------------------------------------------------------

void gst_bill_template::txt_inv_no_KeyPress_enter()
{
    try {
        const Context ctx = Context::of(session_books());
        if (zer_bill) {
            // An unsaved bill always shows its pending lines.
            const std::vector<Line> pending = pending_lines(main_db(), ctx, family());
            fill_grid(pending);
            sum_grid_into_totals();
            // The totals run only when there are lines; without any, the totals boxes stay as the
            // grid's sums left them.
            if (!pending.empty()) Calculate_Round_off();
            return;
        }
        // A supplier's bill is found by the party and the number as text, because two suppliers
        // may use the same number. The firm's own bills need the number alone.
        const auto stored = supplier_bill()
                                ? load_supplier_bill(main_db(), ctx, doc(), read_leading_whole_number(txt_hd_id->text()),
                                                     txt_inv_no->text())
                                : load_bill(main_db(), ctx, doc(), number_in_box());
        if (!stored) {
            // Another family's bill of the number is named; the screen stays as it was.
            if (!supplier_bill())
                if (const auto refusal = other_family_refusal(main_db(), ctx, doc(), number_in_box())) {
                    show_refusal(*refusal);
                    select_all_text(txt_inv_no);
                }
            return;
        }
        show_bill(*stored);
        // Comes after show_bill, which reports the earlier document as left and sets the number
        // and supplier that identify this one.
        document_shown(saved_name(), owned_key());
        if (screen_parts().recall_notice) ui::msg_box(kRecallNotice, ui::vbInformation, "Notice");
    } catch (const std::exception& e) {
        // show_bill reads the database while filling_ is set and may throw in between. The flag
        // has to be cleared here, or the screen would no longer react to typing.
        filling_ = false;
        report_failure(e);
    }
}

void gst_bill_template::clear_header_for_recall()
{
    // Needed because show_bill passes over charge rows that are empty in the stored bill, and
    // figures of the bill shown before would remain in them. It is called with filling_ set, so
    // emptying the charges and the freight does not run the totals.
    for (QLineEdit* e : {txt_ord_by, txt_eway, txt_to, txt_from, txt_del_state_code, txt_transport, txt_l_no, txt_own,
                         txt_dr, txt_dlno, txt_checkpost, txt_per_bag, txt_lrfx, txt_lradv, txt_lr_bal, txt_frieght})
        e->clear();
    for (QLineEdit* e : txt_add) e->clear();
    for (QLineEdit* e : txt_n) e->clear();
    for (QLineEdit* e : txt_prt) e->clear();
    for (QLineEdit* e : txt_amt_k) e->clear();
    cmb_Del_state->setCurrentIndex(-1);
    cmb_Del_state->setEditText(QString());
    lst_less->setCurrentRow(-1);
    lst_less->clearSelection();
}

void gst_bill_template::show_bill(const StoredBill& s)
{
    // From here on the screen holds a stored bill: changes to its own lines stay in lines_, and a
    // new line either joins it or starts another bill.
    zer_bill = false;
    filling_ = true;
    clear_header_for_recall();
    const Header& h = s.bill.header;
    txt_ord_by->setText(h.ord_by);
    txt_eway->setText(h.eway);
    txt_to->setText(h.to);
    txt_from->setText(h.from);
    for (int k = 0; k < 4; ++k) txt_add[size_t(k)]->setText(h.address[size_t(k)]);
    for (int k = 0; k < 6; ++k) txt_n[size_t(k)]->setText(h.notes[size_t(k)]);
    cmb_Del_state->setCurrentText(h.del_state);
    txt_del_state_code->setText(h.del_state_code);
    show_lorry(h.lorry);
    txt_frieght->setText(format_00_00(h.freight));
    for (int k = 0; k < 3; ++k) {
        // A row with neither head nor amount stays empty instead of showing a zero. One of the two
        // is enough for the row to be shown.
        if (h.heads[size_t(k)].isEmpty() && h.charges[size_t(k)].is_zero()) continue;
        txt_prt[size_t(k)]->setText(h.heads[size_t(k)]);
        txt_amt_k[size_t(k)]->setText(format_00_00(h.charges[size_t(k)]));
    }
    txt_prt[3]->setText(h.heads[3]);
    txt_hd_id->setText(QString::number(h.hid));
    if (h.kind != Kind::none) lbl_type->setText(kind_caption(h.kind));
    show_party(h.hid, h.date, s.bill.lines);
    // Dropped only when all the boxes are filled, and before the totals below, which need the
    // complete bill and handle the flag themselves.
    filling_ = false;
    for (QListWidget* l : {lst_nms, lst_lorry, lst_acnms[0], lst_acnms[1], lst_acnms[2], lst_acnms[3]}) l->hide();

    std::vector<Line> lines = s.bill.lines;
    if (screen_parts().joins_recalled)
        for (const Line& l : pending_lines(main_db(), Context::of(session_books()), family())) lines.push_back(l);
    fill_grid(lines);
    grid_table_ = doc().table;
    // Number and revision identify the bill as it was loaded. The number also tells
    // show_lines_held and show_landed_lines that a recalled bill is on the screen.
    owned_number_ = s.number;
    owned_revision_ = s.revision;
    forms::document_left(this);
    if (supplier_bill()) {
        owned_supplier_ = h.hid;
        owned_supplier_number_ = s.supplier_number;
    }
    // The three steps build on each other: the grid's sums go into the totals boxes, the area is
    // shown, and the round-off is worked out last from the finished figures.
    sum_grid_into_totals();
    show_totals_area(true);
    Calculate_Round_off();
}

void gst_bill_template::show_lorry(const Lorry& lo)
{
    txt_transport->setText(lo.transport);
    txt_l_no->setText(lo.lorry_no);
    txt_own->setText(lo.owner);
    txt_dr->setText(lo.driver);
    txt_dlno->setText(lo.dlno);
    txt_checkpost->setText(lo.checkpost);
    // Runs under the filling_ of show_bill, so lorry_changed does not answer: freight, advance and
    // balance appear as stored and are not worked out again from the rate per bag.
    txt_per_bag->setText(lo.per_bag.is_zero() ? QString() : plain_number_text(lo.per_bag));
    txt_lrfx->setText(format_00_00(lo.freight));
    txt_lradv->setText(format_00_00(lo.advance));
    txt_lr_bal->setText(format_00_00(lo.balance));
    // Row 0 of the list is own freight and row 1 the party's. With any other mode nothing is
    // selected, as clear_header_for_recall left it.
    if (lo.mode == FreightMode::own) lst_less->setCurrentRow(0);
    else if (lo.mode == FreightMode::party) lst_less->setCurrentRow(1);
}

void gst_bill_template::show_party(qint64 hid, const QDate& date, const std::vector<Line>& lines)
{
    const HeadDetails d = load_head_details_from(listed_account(main_db(), Context::of(session_books()), hid));
    txt_party_nm->setText(d.found_head_name);
    txt_state->setText(d.found_head_state);
    // The state's code shows with it, as when the party is chosen.
    const std::optional<QString> code = listed_state_code(main_db(), d.found_head_state);
    txt_state_code->setText(code.value_or(QString()));
    txt_code->setText(code.value_or(QString()));
    txt_gstn->setText(d.found_head_gstn);
    if (date.isValid()) txt_date->setText(date.toString("dd-MM-yyyy"));
    // The header has one box for each rate, so the last line that has a rate decides. With lines
    // at 2.50 and then 9.00 the box shows 9.00. A line without a rate does not empty the box.
    for (const Line& l : lines) {
        if (l.tax.sgst_rate) txt_sgst->setText(format_00_00(*l.tax.sgst_rate));
        if (l.tax.cgst_rate) txt_cgst->setText(format_00_00(*l.tax.cgst_rate));
        if (l.tax.igst_rate) txt_igst->setText(format_00_00(*l.tax.igst_rate));
    }
}

// ---- Totals ---------------------------------------------------------------------------------

void gst_bill_template::Calculate_Round_off()
{
    // Stops a second run from starting inside the first, should one of the writes below lead back
    // here.
    if (in_totals_) return;
    in_totals_ = true;
    TotalsInput in = screen_bill().totals_input();
    in.foot = family().foot;
    const Totals t = bill_totals(in);
    // Set while the results are written, so the freight and charge boxes do not start the totals
    // again. It is cleared at the end whatever it was before; a caller that is filling boxes
    // itself should finish that first.
    filling_ = true;
    // Under own freight the figure comes from the totals and replaces what the box held. Otherwise
    // the typed freight stands.
    if (freight_mode() == FreightMode::own) txt_frieght->setText(format_00_00(t.freight));
    txt_sub_total->setText(format_00_00(t.sub_total));
    txt_ttl_sgst->setText(format_00_00(t.sgst));
    txt_ttl_cgst->setText(format_00_00(t.cgst));
    txt_ttl_igst->setText(format_00_00(t.igst));
    txt_ttl_tax->setText(format_00_00(t.tax));
    txt_grand->setText(format_00_00(t.grand));
    // The round-off row is emptied first and filled only when there is a difference, so an earlier
    // round-off does not stay beside a total that needs none.
    txt_amt_k[3]->clear();
    txt_prt[3]->clear();
    if (!t.round_off().is_zero()) {
        txt_prt[3]->setText(family().round_off_head);
        lst_acnms[3]->hide();
        txt_amt_k[3]->setText(format_00_00(t.round_off()));
    }
    filling_ = false;
    in_totals_ = false;
}

void gst_bill_template::net_rate_enter()
{
    const NetRate r = net_rate(read_leading_number(txt_net_amt->text()),
                               read_leading_number(txt_vat11->text()).to_double(),
                               read_leading_number(txt_qnty->text()).to_double());
    lbl_rate->setText(r.rate.to_string(2));
    lbl_diff->setText(r.difference.to_string(2));
    // A service's weight follows its two weights: the tool sets its rate only.
    if (family().line != LineRule::service)
        txt_wt->setText(plain_number_text(read_leading_number(txt_qnty->text()).times_int(100)));
    txt_rate->setText(format_00_00(r.rate));
    Frame_net_amt->hide();
    txt_descr->setFocus();
}

// ---- Lorry ------------------------------------------------------------------------------------

void gst_bill_template::lorry_changed(QLineEdit* changed)
{
    if (filling_) return;
    const Money value = read_leading_number(changed->text());
    // On an unsaved bill a lorry figure means nothing until the freight is marked as own or the
    // party's. The figure is dropped, own freight is preselected and the focus goes to the list.
    // Zero and an emptied box pass, so the clear below does not ask again.
    if (zer_bill && value > Money() && lst_less->currentRow() < 0) {
        ui::msg_box("Select Own Frieght or Party Frieght", ui::vbCritical, "Sorry");
        changed->clear();
        lst_less->setCurrentRow(0);
        lst_less->setFocus();
        return;
    }
    filling_ = true;
    // 40 bags at 12.50 give a freight of 500.00, rounded to two places with halves going to the
    // even digit. With an advance of 200.00 the balance below becomes 300.00. Without a freight
    // the balance is left as it is.
    if (changed == txt_per_bag)
        txt_lrfx->setText(format_00_00(read_leading_number(txt_ttl_bags->text()).times(value.to_double(), 2, Money::Rounding::HalfEven)));
    const Money freight = read_leading_number(txt_lrfx->text());
    if (freight > Money()) txt_lr_bal->setText(format_00_00(freight - read_leading_number(txt_lradv->text())));
    filling_ = false;
}

void gst_bill_template::advance_left()
{
    // Own freight enters the bill as the balance with its sign turned, so a balance of 300.00
    // gives -300.00. For the party's freight the advance is taken as it stands. The flag keeps the
    // write from running the totals, which follow once at the end.
    filling_ = true;
    if (freight_mode() == FreightMode::own)
        txt_frieght->setText(format_00_00(-read_leading_number(txt_lr_bal->text())));
    else
        txt_frieght->setText(format_00_00(read_leading_number(txt_lradv->text())));
    filling_ = false;
    Calculate_Round_off();
}

void gst_bill_template::lorry_list_enter()
{
    QListWidgetItem* chosen = lst_lorry->currentItem();
    if (!chosen) return;
    const QString text = chosen->text();
    try {
        // The mark set when the list was last filled says whose list this is. Anything but "L"
        // counts as the transporter, and the focus then moves on to the lorry number.
        if (txt_list->text() != "L") {
            filling_ = true;
            txt_transport->setText(text);
            filling_ = false;
            lst_lorry->hide();
            txt_l_no->setFocus();
            return;
        }
        filling_ = true;
        // Written under filling_, or the change handler would take the chosen number for typing
        // and open the list again.
        txt_l_no->setText(text);
        filling_ = false;
        const gst_bill::Family fam = family();
        // Owner and driver are filled in when the family's bills know this lorry. For an unknown
        // one both boxes keep what they hold, and the focus still goes to the owner.
        if (const auto people = gst_bill::lorry_owner_and_driver(session_books(), fam, text)) {
            txt_own->setText(people->first);
            txt_dr->setText(people->second);
        }
        lst_lorry->hide();
        txt_own->setFocus();
    } catch (const std::exception& e) {
        filling_ = false;
        report_failure(e);
    }
}
