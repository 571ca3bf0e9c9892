// The purchase entry's lot road: typing a lot into the lots grid, its bag weights, the
// two saves, and the weighing of andgis and bodhs kind by kind.
#include "screens/purchase/entry/frm_purchase_entry_TRQM.h"
#include "engine/purchase/entry/mdl_purchase_forms.h"
#include "screens/purchase/entry/frm_add_bags.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_dates.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_display_wts.h"
#include "screens/common/bag_weights_grid.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_lot_lookups.h"
#include "screens/common/lot_lookup_boxes.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Shift is left out of the test on purpose of the result: a shifted character still counts as
// typed text, while a Ctrl, Alt or Meta combination does not.
bool plain_key(QKeyEvent* k) { return !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)); }

// A printable character typed without Ctrl or Alt; empty for any other key.
QString typed_char(QKeyEvent* k)
{
    const QString t = k->text();
    if (!plain_key(k) || t.isEmpty() || !t.at(0).isPrint()) return QString();
    return t;
}

// Which characters a cell of a number column takes: digits, and one point in a rate
// or a weight.
bool allowed_in(QChar c, bool decimal, const QString& text)
{
    // The text is what the cell holds before the key. With "12" a point is taken in a decimal
    // column; with "12.5" a second point is refused.
    if (c.isDigit()) return true;
    return decimal && c == '.' && !text.contains('.');
}

QString number_text(const QString& text) { return plain_number_text(read_leading_number(text)); }

void wrong_entry(const QString& text) { ui::msg_box(text, ui::vbOKOnly | ui::vbInformation, "Wrong Entry"); }
void show_repeated_lot() { ui::msg_box("Sorry, Lot Numbers Can not be repeated", ui::vbExclamation, "Sorry"); }
void unknown_agent() { ui::msg_box("Select Created Party Name.        "); }
constexpr const char* kUnknownBuyingParty = "PCA To: Select Created Party Name From List.";

}

// --- The lots grid ---------------------------------------------------------------------

int frm_purchase_entry_TRQM::entry_row() const { return msgflx_lots->rows() - 1; }

// A result of 0 is the sign of an unsaved row throughout the entry. A row outside the grid, or the
// header, gives 0 as well, so callers need not check the range first.
qint64 frm_purchase_entry_TRQM::row_lot_code(int row) const
{
    if (row < 1 || row >= msgflx_lots->rows()) return 0;
    return read_leading_whole_number(msgflx_lots->text_matrix(row, col_code));
}

// The entry row is the last one; a grid with just its header has none, and nothing happens. The
// editor is closed before the row and column move, so it does not stay open on the cell being
// left.
void frm_purchase_entry_TRQM::focus_entry_cell(int col)
{
    const int r = entry_row();
    if (r < 1) return;
    msgflx_lots->cancel_editor();
    msgflx_lots->set_row(r);
    msgflx_lots->set_col(col);
    msgflx_lots->show_cell(r, col);
    msgflx_lots->setFocus();
}

void frm_purchase_entry_TRQM::place_cell_editor()
{
    msgflx_lots->open_editor(msgflx_lots->text());
}

// Handles keys while the grid itself has the focus. The first typed character opens the cell
// editor, and from then on lot_entry_key does the work. The header row takes no keys.
void frm_purchase_entry_TRQM::lots_key(QKeyEvent* e)
{
    Grid* grid = msgflx_lots;
    if (grid->row() < 1 || grid->rows() < 2) return;
    const int c = grid->col();
    if (e->key() == Qt::Key_Backspace) {
        e->accept();
        const QString t = grid->text();
        if (t.isEmpty()) return;
        // Backspace shortens the cell and goes on editing what is left: "450" opens the editor
        // with "45".
        grid->set_text(t.left(t.size() - 1));
        place_cell_editor();
        return;
    }
    if (forms::is_enter_key(e)) {
        e->accept();
        accept_lot_cell();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    const QString ch = typed_char(e);
    if (ch.isEmpty()) return;
    e->accept();
    // An empty text is passed because the typed character replaces the cell's content instead of
    // being added to it. A point in the old rate therefore does not block a new one.
    if (c <= col_rate && !allowed_in(ch.at(0), c == col_rate, QString())) return;
    grid->set_text(ch);
    place_cell_editor();
}

// True means the key is used up here; false lets it go on to the text box, which then types the
// character or moves its cursor.
bool frm_purchase_entry_TRQM::lot_entry_key(QKeyEvent* k)
{
    Grid* grid = msgflx_lots;
    if (!grid->editor_open()) return false;
    if (forms::is_enter_key(k)) {
        accept_lot_cell();
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        // The form's own Esc has run first; here the box, and so the cell, is emptied.
        txt_lot_entry->clear();
        grid->set_text_matrix(grid->editor_row(), grid->editor_col(), QString());
        return true;
    }
    const int r = grid->editor_row(), c = grid->editor_col();
    const int last_col = grid->cols() - 1;
    // Left and Right first move inside the text. They leave the cell only from its outer edge, and
    // for Left a selection also counts as not being at the edge.
    const bool at_start = txt_lot_entry->cursorPosition() == 0 && !txt_lot_entry->hasSelectedText();
    const bool at_end = txt_lot_entry->cursorPosition() == txt_lot_entry->text().size();
    int nr = -1, nc = -1;
    switch (k->key()) {
    case Qt::Key_Left:
        if (!at_start) return false;
        // Going left stops at column 1 and then wraps to the last column of the row above, so this
        // key does not lead into the lot number column. In row 1 there is no row above and the
        // cursor stays.
        if (c > 1) { nr = r; nc = c - 1; }
        else if (r > 1) { nr = r - 1; nc = last_col; }
        break;
    case Qt::Key_Right:
        if (!at_end) return false;
        // The last column wraps to column 1 of the next row, the counterpart of the step to the
        // left.
        if (c < last_col) { nr = r; nc = c + 1; }
        else if (r < grid->rows() - 1) { nr = r + 1; nc = 1; }
        break;
    case Qt::Key_Up:
        if (r > 1) { nr = r - 1; nc = c; }
        break;
    case Qt::Key_Down:
        if (r < grid->rows() - 1) { nr = r + 1; nc = c; }
        break;
    default: {
        const QString ch = typed_char(k);
        // Returning true swallows a character the column does not take. The box's current text is
        // passed, so a second point in a rate is caught.
        if (!ch.isEmpty() && c <= col_rate && !allowed_in(ch.at(0), c == col_rate, txt_lot_entry->text()))
            return true;
        return false;
    }
    }
    // At the edge of the grid the key is used up without a move, so that it does not reach the
    // text box.
    if (nr < 0) return true;
    // The hidden lot-code column is stepped over.
    if (nc == col_code) nc = k->key() == Qt::Key_Left ? col_code - 1 : col_code + 1;
    // The editor goes along to the new cell, holding that cell's text.
    grid->cancel_editor();
    grid->set_row(nr);
    grid->set_col(nc);
    place_cell_editor();
    return true;
}

// Enter in a cell checks the value by its column and leads on from lot number to bags, rate and
// quality, and from there to the bag weights. On a saved row the lot number opens the bag list and
// the bag count opens the adding of bags instead. A refused value returns before the cell is
// written and leaves the operator in place.
void frm_purchase_entry_TRQM::accept_lot_cell()
{
    Grid* grid = msgflx_lots;
    const int r = grid->row(), c = grid->col();
    if (r < 1) return;
    try {
        // Enter can come from the grid with no editor open. Opening it here puts the cell's text
        // in the box, so the checks below read their value from one place.
        place_cell_editor();
        found_item_id = item_id_by_name(session_books(), cmb_item->currentText());
        const QString text = txt_lot_entry->text();
        const QDate date = entry_date();
        // The agent and the item are looked up at every accepted cell, because both boxes can be
        // changed between two cells.
        if ((found_head_id = head_id_by_name(session_books(), txt_nm->text())) == 0) {
            unknown_agent();
            txt_nm->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!date.isValid()) {
            ui::msg_box("Enter Valid Date", ui::vbOKOnly, "Error");
            txt_date->setFocus(Qt::OtherFocusReason);
            return;
        }
        const qint64 agent = found_head_id;
        const qint64 code = row_lot_code(r);
        // Works on the copy of the text taken above, so clearing the box does not lose the value.
        // The cell is written before the editor closes and the focus moves on.
        auto take = [&](int next_col) {
            grid->set_text_matrix(r, c, text);
            grid->cancel_editor();
            txt_lot_entry->clear();
            grid->set_col(next_col);
            grid->setFocus();
        };
        switch (c) {
        case col_lot_no: {
            const qint64 v = read_leading_whole_number(text);
            if (!text_is_number_of_kind(text, NumberKind::Count, false) || v == 0) {
                wrong_entry("Enter Lot No");
                return;
            }
            // A kind weighing may already have stored the lot of this entry row. Its code is
            // passed as an exception, so that the lot is not reported as a repeat of itself. A row
            // with a code in the grid passes 0, which means no exception.
            const qint64 except = code > 0 ? 0 : entry_row_lot_code_;
            if (lot_number_is_repeated(v, agent, date, txt_lot_entry, this, except)) return;
            if (code > 0) {
                app_state().saved_bags_shown = true;
                open_bag_list(r);
            }
            take(col_bags);
            return;
        }
        case col_bags: {
            if (!text_is_number_of_kind(text, NumberKind::Count, false) || whole_count(text) == 0) {
                wrong_entry("Enter No Of Bags");
                return;
            }
            // A saved lot's bag count is not overwritten in the cell. The date, agent, lot number
            // and item are left in the application state for the adding of bags, and must be set
            // before it is shown.
            if (code > 0) {
                AppState& s = app_state();
                s.add_bags_date = date;
                s.add_bags_agent_name = txt_nm->text();
                s.add_bags_lot_number = whole_count(grid->text_matrix(r, col_lot_no));
                s.add_bags_item_name = cmb_item->currentText();
                grid->cancel_editor();
                show_add_bags_for_request();
                return;
            }
            take(col_rate);
            return;
        }
        case col_rate: {
            const Money v = read_leading_number(text);
            // A rate of 0 is refused, and so is 100000 or more; txt_flex_edit_Enter keeps to the
            // same range when a rate is corrected.
            if (!text_is_number_of_kind(text, NumberKind::Rate, false) || v <= Money() || v >= Money(100000)) {
                wrong_entry("Enter Rate");
                return;
            }
            take(col_quality);
            return;
        }
        case col_quality: {
            // An empty quality is accepted here; cmd_save_Click puts "---" in its place.
            grid->set_text_matrix(r, c, text);
            grid->cancel_editor();
            txt_lot_entry->clear();
            if (code > 0) return;
            // The arrow keys can reach the quality cell without passing through the bag count, so
            // the count is checked again before the weight grid is sized by it.
            const qint64 bags = whole_count(grid->text_matrix(r, col_bags));
            if (bags < 1) {
                wrong_entry("Enter No Of Bags");
                focus_entry_cell(col_bags);
                return;
            }
            MSFlexGrid1->cancel_editor();
            // One row for each bag plus the header: 25 bags give 26 rows. Only the first serial
            // number is written here; bag_weight_Enter writes the next one as it moves down.
            MSFlexGrid1->set_rows(int(bags) + 1);
            MSFlexGrid1->set_text_matrix(1, 0, "1");
            Frame2->show();
            raise_panel(Frame2);
            MSFlexGrid1->set_row(1);
            MSFlexGrid1->set_col(1);
            MSFlexGrid1->setFocus();
            return;
        }
        default:
            return;
        }
    } catch (const std::exception& e) {
        // show_if_database_failure tells whether it has dealt with the error; anything else is
        // shown with its own text.
        if (!show_if_database_failure(e)) ui::msg_box(QString::fromUtf8(e.what()));
    }
}

// --- Bag weights ---------------------------------------------------------------------

void frm_purchase_entry_TRQM::Option1_Click()
{
    // Weighs the lot through a series of input boxes instead of the grid. It starts from an empty
    // grid and empty quintal and kilogram boxes, because the loop adds to what those boxes hold.
    AppState& s = app_state();
    s.item_wt_flag = 0;
    txt_quintal->clear();
    txt_kg->clear();
    Frame2->show();
    Command4->show();
    MSFlexGrid1->cancel_editor();
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->set_cols(2);
    set_grid_headers_2(MSFlexGrid1, "S.No", "Weight");

    // With a bag count on the lot line, each bag's weight is asked in turn.
    const qint64 n = whole_count(Frame1.no_of_bags);
    const double warn = read_leading_number(txt_warn_wt->text()).to_double();
    Money total;
    for (qint64 i = 1; i <= n; ++i) {
        // The row is added before the weight is asked. If the operator leaves at this point, the
        // row stays without a weight, and cmd_save_Click passes over such a row.
        MSFlexGrid1->set_rows(int(i) + 1);
        Money w;
        // Repeats for the same bag until a weight is accepted; each continue asks again, and only
        // the confirmed exit leaves the method.
        for (;;) {
            const QString answer =
                ui::input_box("Enter Weight For Bag Number : " + QString::number(i), QString(), "0", 2500, 7000);
            // No is the default: an Enter typed ahead does not end the weighing, and the
            // weights typed on go to their bags.
            if (answer.trimmed().isEmpty() &&
                ui::msg_box("Do You Want To Exit?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, "Notice") ==
                    ui::vbYes)
                return;
            // A weight is a number above zero; a negative one would lower the lot's total.
            if (!text_is_number_of_kind(answer, NumberKind::Weight, false)) {
                ui::msg_box("Sorry, Enter Only Number.    ", ui::vbInformation, "Notice");
                continue;
            }
            // Rounded before the test for zero, so that a weight such as 0.04 becomes 0 and is
            // refused instead of being stored as an empty bag.
            w = Money::from_text(answer).round(1);
            if (w.is_zero()) {
                ui::msg_box("Sorry,Weight can not be Zero", ui::vbInformation, "Notice");
                continue;
            }
            // A weight above the limit is not forbidden, it has to be confirmed. Any answer but
            // Yes asks for this bag again.
            if (w.to_double() > warn &&
                ui::msg_box("You Entered Weight Is More Than " + txt_warn_wt->text() + " KG, Do You Want To Continue?  ",
                            ui::vbYesNo | ui::vbQuestion, "Notice") != ui::vbYes)
                continue;
            break;
        }
        // Keeps the latest 20 rows in view: with 25 rows the top row becomes 5.
        if (MSFlexGrid1->rows() > 20) MSFlexGrid1->set_top_row(MSFlexGrid1->rows() - 20);
        MSFlexGrid1->set_text_matrix(int(i), 0, QString::number(i));
        MSFlexGrid1->set_text_matrix(int(i), 1, plain_number_text(w));
        total += w;
        // The total holds just the part below 100 kg; each full 100 moves to the quintal box. With
        // 80 kg carried and a bag of 45 the sum is 125: the quintals rise by 1 and 25 stays in the
        // kilogram box.
        while (total >= Money(100)) {
            txt_quintal->setText(QString::number(read_leading_whole_number(txt_quintal->text()) + 1));
            total -= Money(100);
        }
        txt_kg->setText(plain_number_text(total.round(2)));
    }
}

// The weight grid's counterpart of lots_key, for the time before a cell editor is open. A point is
// allowed in every cell, because the cells hold weights.
void frm_purchase_entry_TRQM::bag_grid_key(QKeyEvent* e)
{
    Grid* grid = MSFlexGrid1;
    if (grid->row() < 1 || grid->rows() < 2) return;
    if (e->key() == Qt::Key_Backspace) {
        e->accept();
        const QString t = grid->text();
        if (t.isEmpty()) return;
        grid->set_text(t.left(t.size() - 1));
        grid->open_editor(grid->text());
        return;
    }
    if (forms::is_enter_key(e)) {
        // Enter on the grid accepts the cell as it stands.
        e->accept();
        bag_weight_Enter();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    const QString ch = typed_char(e);
    if (ch.isEmpty()) return;
    e->accept();
    if (!allowed_in(ch.at(0), true, QString())) return;
    // The character replaces the old weight, so a corrected bag is typed afresh without deleting
    // first.
    grid->set_text(ch);
    grid->open_editor(ch);
}

// As in lot_entry_key, true uses up the key and false leaves it to the text box.
bool frm_purchase_entry_TRQM::bag_editor_key(QKeyEvent* k)
{
    Grid* grid = MSFlexGrid1;
    if (!grid->editor_open()) return false;
    if (forms::is_enter_key(k)) {
        bag_weight_Enter();
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        txt_ind_wt->clear();
        grid->set_text_matrix(grid->editor_row(), grid->editor_col(), QString());
        return true;
    }
    const int r = grid->editor_row();
    const bool at_start = txt_ind_wt->cursorPosition() == 0 && !txt_ind_wt->hasSelectedText();
    const bool at_end = txt_ind_wt->cursorPosition() == txt_ind_wt->text().size();
    int nr = -1;
    switch (k->key()) {
    case Qt::Key_Up:
        if (r > 1) nr = r - 1;
        break;
    case Qt::Key_Down:
        if (r < grid->rows() - 1) nr = r + 1;
        break;
    case Qt::Key_Left:
        // There is a single weight column, so Left at the start of the text goes to the bag above
        // and Right at the end goes to the bag below.
        if (!at_start) return false;
        if (r > 1) nr = r - 1;
        break;
    case Qt::Key_Right:
        if (!at_end) return false;
        if (r < grid->rows() - 1) nr = r + 1;
        break;
    default: {
        const QString ch = typed_char(k);
        // True just for a character a weight does not take; editing keys and accepted characters
        // go on to the box.
        return !ch.isEmpty() && !allowed_in(ch.at(0), true, txt_ind_wt->text());
    }
    }
    if (nr < 0) return true;
    grid->cancel_editor();
    grid->set_row(nr);
    grid->set_col(1);
    grid->open_editor(grid->text());
    return true;
}

// Serves Enter from the open editor and from the grid alike. It stores the cell, renews the lot's
// total and moves to the next bag, or to the Save button after the last one.
void frm_purchase_entry_TRQM::bag_weight_Enter()
{
    Grid* grid = MSFlexGrid1;
    // While the editor is open its own row counts, since that is the cell being typed into.
    const int r = grid->editor_open() ? grid->editor_row() : grid->row();
    if (r < 1) return;
    if (grid->editor_open()) {
        // The text must reach the grid before the editor closes and the box is cleared, and before
        // the total is taken, because get_total_of_ind reads the grid alone.
        grid->set_text_matrix(r, grid->editor_col(), txt_ind_wt->text());
        grid->cancel_editor();
        txt_ind_wt->clear();
    }
    get_total_of_ind();
    // The header is row 0, so with 3 bags the grid has 4 rows and row 3 is the last. An empty
    // weight does not hold the operator up here; cmd_save_Click compares the number of weighed
    // bags with the lot's count.
    if (r >= grid->rows() - 1) {
        Command4->setFocus();
        return;
    }
    grid->set_row(r + 1);
    grid->set_text_matrix(r + 1, 0, QString::number(r + 1));
    grid->set_col(1);
    grid->show_cell(r + 1, 1);
    grid->setFocus();
}

// Adds up the weight grid and writes the weight and amount into the entry row. The lots grid must
// therefore still have the entry row as its last row while the bags are weighed.
void frm_purchase_entry_TRQM::get_total_of_ind()
{
    const int lot_row = entry_row();
    if (lot_row < 1) return;
    // Cleared first, so that an old weight does not stay in the row when there are no bags to add
    // up.
    msgflx_lots->set_text_matrix(lot_row, col_weight, QString());
    if (MSFlexGrid1->rows() < 2) return;
    Money total;
    for (int i = 1; i < MSFlexGrid1->rows(); ++i) total += read_leading_number(MSFlexGrid1->text_matrix(i, 1));
    const QString weight = format_00_0(total.to_double());
    msgflx_lots->set_text_matrix(lot_row, col_weight, weight);
    // The amount is worked out from the weight as formatted for the cell, not from the raw sum, so
    // the two figures in the row agree with each other.
    const Money amount = lot_amount(read_leading_number(msgflx_lots->text_matrix(lot_row, col_rate)),
                                    read_leading_number(weight).to_double());
    txt_run_amt->setText(format_00_00(amount));
    msgflx_lots->set_text_matrix(lot_row, col_amount, txt_run_amt->text());
}

// cmd_save_Click and the total-weight steps it leads to have no try of their own; what they throw
// is caught and shown here.
void frm_purchase_entry_TRQM::Command4_Click()
{
    try {
        cmd_save_Click();
    } catch (const std::exception& e) {
        purchase_forms::show_sorry(e);
    }
}

std::optional<LotKeys> frm_purchase_entry_TRQM::lot_keys(qint64 agent_id, qint64 lot_number)
{
    const QString party = cmb_party->currentText().trimmed();
    // The lookup's result is raised to 0 if it is negative, so one test covers every case of no
    // account.
    const qint64 party_id = party.isEmpty() ? 0 : std::max<qint64>(head_id_and_type_by_name(session_books(), party), 0);
    // Either sign alone makes the lot one for buying: a tick without a name is refused just as a
    // name without an account. Without both, the party id stays 0 and the lot is stored without a
    // party.
    if ((Check1->isChecked() || !party.isEmpty()) && party_id == 0) {
        ui::msg_box(kUnknownBuyingParty, ui::vbExclamation, "Sorry");
        cmb_party->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    LotKeys k;
    k.date = entry_date();
    k.agent_id = agent_id;
    k.item_id = found_item_id;
    k.lot_number = lot_number;
    if (Option3->isChecked()) k.type = lot_rd;
    else if (Option4->isChecked()) k.type = lot_builty;
    else if (Option5->isChecked()) k.type = lot_urd;
    else if (Option6->isChecked()) k.type = lot_interstate;
    k.vat_rt = read_leading_number(tax_rate->text());
    k.party_id = party_id;
    // An empty book number leaves the field unset instead of turning it into 0.
    if (!Frame1.book_no.trimmed().isEmpty()) k.book_no = read_leading_whole_number(Frame1.book_no);
    // Carries the code of a lot begun by a kind weighing, so that the save can go on with that
    // lot; 0 means that none was begun.
    k.started_lot_code = entry_row_lot_code_;
    return k;
}

// Copies the entry row to the lot line, gathers the weights, and then takes one of two ways. If
// the number of weights equals the bag count, the lot is stored with its bags; otherwise it goes
// by total weight through total_weight_step and Command1_Click.
void frm_purchase_entry_TRQM::cmd_save_Click()
{
    const int r = entry_row();
    if (r < 1) return;
    // The tax rate is checked for Interstate lots alone.
    if (Option6->isChecked() && !check_number_box(tax_rate)) return;
    Frame1.lot_number = number_text(msgflx_lots->text_matrix(r, col_lot_no));
    Frame1.rate = number_text(msgflx_lots->text_matrix(r, col_rate));
    Frame1.no_of_bags = number_text(msgflx_lots->text_matrix(r, col_bags));
    const QString quality = msgflx_lots->text_matrix(r, col_quality).trimmed();
    Frame1.quality = quality.isEmpty() ? QString("---") : quality;

    std::vector<double> weights;
    Money total;
    for (int i = 1; i < MSFlexGrid1->rows(); ++i) {
        const Money w = read_leading_number(MSFlexGrid1->text_matrix(i, 1));
        // Empty, zero and negative rows are not counted as weighed bags. With 10 bags and one row
        // left empty, 9 weights remain and the lot is saved by its total.
        if (w <= Money()) continue;
        weights.push_back(w.to_double());
        total += w;
    }
    if (qint64(weights.size()) != whole_count(msgflx_lots->text_matrix(r, col_bags))) {
        // Fewer (or more) weighed bags than the lot has: the lot is saved by its total.
        Frame1.total_weight = plain_number_text(total);
        // The result is not needed, since the step shows its own messages and runs the save
        // itself.
        total_weight_step();
        return;
    }
    const QuintalWeight split = weight_in_quintals(total.to_double());
    Frame1.quintals = plain_number_text(split.weight_quintals);
    Frame1.kilograms = plain_number_text(split.weight_kg);
    if (!entry_date().isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbOKOnly, "Error");
        txt_date->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The ids are looked up at the moment of saving, because the shared members may still hold
    // what an earlier step found. lot_keys reads found_item_id, so this must come before it.
    if ((found_item_id = item_id_by_name(session_books(), cmb_item->currentText())) == 0) {
        purchase_forms::show_sorry("Invalid Item");
        cmb_item->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (whole_count(Frame1.no_of_bags) == 0) {
        ui::msg_box("Enter Number Of Bags.      ");
        focus_entry_cell(col_bags);
        return;
    }
    if ((found_head_id = head_id_by_name(session_books(), txt_nm->text())) == 0) {
        unknown_agent();
        txt_nm->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::optional<LotKeys> keys = lot_keys(found_head_id, whole_count(Frame1.lot_number));
    // lot_keys has already shown its message and moved the cursor to the party box.
    if (!keys) return;
    const LotSaved saved =
        save_lot_with_bags(session_books(), *keys, Frame1.no_of_bags, read_leading_number(Frame1.rate), Frame1.quality, weights);
    // The save itself can also report a repeated number. Nothing is cleared then, so the operator
    // can change the number and save again with the same weights.
    if (saved.repeated) {
        show_repeated_lot();
        focus_entry_cell(col_lot_no);
        return;
    }
    txt_lot_code->setText(QString::number(saved.lot_code));
    msgflx_lots->set_text_matrix(r, col_code, QString::number(saved.lot_code));
    ui::msg_box("Details Saved Successfully", ui::vbOKOnly, "Success");
    after_lot_saved(saved.lot_code, Fill::activation);
}

// Prepares the quintals and kilograms for Command1_Click. True says that the step was carried out
// to its end; a refusal inside Command1_Click is not passed back.
bool frm_purchase_entry_TRQM::total_weight_step()
{
    if (Frame1.total_weight.trimmed().isEmpty()) {
        ui::msg_box("Enter Weight", ui::vbOKOnly, "Error");
        return false;
    }
    if ((found_head_id = head_id_by_name(session_books(), txt_nm->text())) == 0) {
        unknown_agent();
        txt_nm->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Reads the total back from the lot line, so the two parts come from the same figure that
    // cmd_save_Click wrote there.
    const QuintalWeight split = weight_in_quintals(read_leading_number(Frame1.total_weight).to_double());
    Frame1.quintals = plain_number_text(split.weight_quintals);
    Frame1.kilograms = plain_number_text(split.weight_kg);
    Command1_Click();
    return true;
}

// Stores a lot by its total, without single bag weights. It relies on the lot line being filled
// beforehand: lot number, bags, rate, quality and the two weight parts.
void frm_purchase_entry_TRQM::Command1_Click()
{
    const qint64 agent = found_head_id = head_id_by_name(session_books(), txt_nm->text());
    const QDate date = entry_date();
    const qint64 lot_number = whole_count(Frame1.lot_number);
    // A lot that this entry row began by a kind weighing is excepted, as in accept_lot_cell;
    // otherwise it would block its own completion.
    if (lot_number_is_repeated(lot_number, agent, date, nullptr, this, entry_row_lot_code_)) {
        focus_entry_cell(col_lot_no);
        return;
    }
    if (Frame1.quintals.isEmpty()) Frame1.quintals = "0";
    if (Frame1.kilograms.isEmpty()) Frame1.kilograms = "0";
    found_item_id = item_id_by_name(session_books(), cmb_item->currentText());
    const std::optional<LotKeys> keys = lot_keys(agent, lot_number);
    if (!keys) return;
    const LotSaved saved = save_lot_total_weight(session_books(), *keys, cmb_item->currentText(), Frame1.no_of_bags,
                                                 read_leading_number(Frame1.rate), Frame1.quality,
                                                 read_leading_number(Frame1.quintals).to_double(),
                                                 read_leading_number(Frame1.kilograms).to_double());
    if (saved.repeated) {
        show_repeated_lot();
        focus_entry_cell(col_lot_no);
        return;
    }
    txt_lot_code->setText(QString::number(saved.lot_code));
    ui::msg_box("Details Saved Successfully", ui::vbOKOnly, "Success");
    after_lot_saved(saved.lot_code, Fill::after_save);
}

// The common end of both saves. The grid is refilled first, so that there is a fresh entry row
// when prepare_next_lot writes into it; the weight grid is cut back to its header, so the saved
// weights do not enter the next lot.
void frm_purchase_entry_TRQM::after_lot_saved(qint64 lot_code, Fill refresh)
{
    txt_lot_code->setText(QString::number(lot_code));
    txt_date_LostFocus();
    get_recent_purchase_entry();
    fill_agent_lots(refresh);
    Frame3->show();
    // prepare_next_lot reads the lot number from the lot line after this, so automatic numbering
    // depends on that number being kept when the figures are cleared.
    Frame1.clear_figures();
    MSFlexGrid1->cancel_editor();
    MSFlexGrid1->set_rows(1);
    show_bags_of_day();
    prepare_next_lot(app_state().item_lot_flag == 1);
}

void frm_purchase_entry_TRQM::prepare_next_lot(bool auto_number)
{
    const qint64 last = whole_count(Frame1.lot_number);
    // The next lot starts with no stored part. Were the old code kept, its weighings and its save
    // would be tied to the lot just finished.
    entry_row_lot_code_ = 0;
    txt_ind_wt->clear();
    txt_run_amt->clear();
    // Counting on needs a previous number: after lot 41 the entry row gets 42, while 0 leaves the
    // cell for the operator to fill.
    if (auto_number && last != 0) {
        txt_adgi->clear();
        txt_bodh->clear();
        txt_plst->clear();
        Frame1.lot_number = QString::number(last + 1);
        const int r = entry_row();
        if (r >= 1) msgflx_lots->set_text_matrix(r, col_lot_no, Frame1.lot_number);
    }
    focus_entry_cell(col_lot_no);
}

// --- Weighing a kind of bag --------------------------------------------------------------

void frm_purchase_entry_TRQM::open_kind_weighing(BagKind kind)
{
    QLineEdit* box = kind == BagKind::andgi ? txt_adgi : txt_bodh;
    if (!check_number_box(box)) return;
    // With no bags of this kind the weighing is passed over, and the cursor goes where it would go
    // afterwards: from andgi to bodh, from bodh to the bag count.
    if (whole_count(box->text()) <= 0) {
        if (kind == BagKind::andgi) txt_bodh->setFocus(Qt::TabFocusReason);
        else focus_entry_cell(col_bags);
        return;
    }
    AppState& s = app_state();
    // These flags tell txt_wt_Enter and cmd_save_wt_Click which kind is being weighed. All four
    // are set together, so that one left from an earlier weighing or bag list cannot decide the
    // kind.
    s.weighing_andgi = kind == BagKind::andgi;
    s.weighing_bodh = kind == BagKind::bodh;
    s.weighing_bag = s.weighing_plastic = false;
    msgflx_wts->clear();
    msgflx_wts->set_cols(2);
    msgflx_wts->set_rows(1);
    set_grid_headers_2(msgflx_wts, "S.No", "Weight");
    const int r = entry_row();
    txt_lot_no->setText(r >= 1 ? msgflx_lots->text_matrix(r, col_lot_no) : QString());
    txt_sno->setText("1");
    Text7->clear();
    fram_weght_entry->show();
    txt_wt->clear();
    txt_wt->setFocus(Qt::OtherFocusReason);
}

void frm_purchase_entry_TRQM::txt_wt_Enter()
{
    if (!check_number_box(txt_wt)) return;
    const Money w = read_leading_number(txt_wt->text());
    // A weight of 0 or less is passed over without a message, and the serial number does not move
    // on.
    if (w <= Money()) return;
    // The serial number of the bag being weighed now, not of the next one.
    const int serial = int(read_leading_whole_number(txt_sno->text()));
    msgflx_wts->set_rows(msgflx_wts->rows() + 1);
    const int r = msgflx_wts->rows() - 1;
    msgflx_wts->set_text_matrix(r, 0, QString::number(r));
    msgflx_wts->set_text_matrix(r, 1, format_00_0(w.to_double()));
    // The box with the running total is also its store: the sum is read back from it and written
    // again, so clearing the box starts a new total.
    Text7->setText(format_00_0((read_leading_number(Text7->text()) + w).to_double()));
    txt_sno->setText(QString::number(serial + 1));
    const QLineEdit* count_box = app_state().weighing_andgi ? txt_adgi : txt_bodh;
    // After the last bag the weighing is saved by itself. With a count of 3, the third weight has
    // serial 3, and 3 < 4 calls the save; after the second, 3 < 3 is false and the box is cleared
    // for the next weight.
    if (whole_count(count_box->text()) < serial + 1) {
        cmd_save_wt_Click();
        return;
    }
    txt_wt->clear();
}

// Stores the weights of one kind under the lot being entered. Every refusal returns before
// close_kind_weighing, so the panel keeps its weights and the operator can put the matter right.
void frm_purchase_entry_TRQM::cmd_save_wt_Click()
{
    try {
        const AppState& s = app_state();
        std::optional<BagKind> kind;
        if (s.weighing_andgi) kind = BagKind::andgi;
        else if (s.weighing_bag) kind = BagKind::gunny;
        else if (s.weighing_bodh) kind = BagKind::bodh;
        // With no kind set there is nothing to store; the panel is closed and the cursor goes to
        // the plastic bag box.
        if (!kind) {
            close_kind_weighing(BagKind::gunny);
            return;
        }
        found_item_id = item_id_by_name(session_books(), cmb_item->currentText());
        const QDate date = entry_date();
        if (!date.isValid()) {
            ui::msg_box("Enter Valid Date", ui::vbOKOnly, "Error");
            return;
        }
        const qint64 lot_number = whole_count(txt_lot_no->text());
        if (lot_number == 0) {
            wrong_entry("Enter Lot No");
            return;
        }
        if ((found_head_id = head_id_by_name(session_books(), txt_nm->text())) == 0) {
            unknown_agent();
            txt_nm->setFocus(Qt::OtherFocusReason);
            return;
        }
        const qint64 agent = found_head_id;
        // Only a lot stored before this entry row began counts as a repeat.
        if (lot_number_is_repeated(lot_number, agent, date, nullptr, this, entry_row_lot_code_)) return;
        // Andgi and bodh have count boxes of their own. Gunny has none, so its count comes from
        // the lot line's number of bags.
        const QLineEdit* count_box = *kind == BagKind::andgi ? txt_adgi : *kind == BagKind::bodh ? txt_bodh : nullptr;
        const qint64 count = count_box ? whole_count(count_box->text()) : whole_count(Frame1.no_of_bags);
        const int r = entry_row();
        // The rate may still be missing, because kinds can be weighed before the rate cell is
        // filled; without an entry row it is 0.
        const Money rate = r >= 1 ? read_leading_number(msgflx_lots->text_matrix(r, col_rate)) : Money();
        std::vector<double> weights;
        for (int i = 1; i < msgflx_wts->rows(); ++i)
            weights.push_back(read_leading_number(msgflx_wts->text_matrix(i, 1)).to_double());
        const std::optional<LotKeys> keys = lot_keys(agent, lot_number);
        if (!keys) return;
        // The code is kept for the following steps: the next kind and the final save then work on
        // this same lot, and its number is not taken for a repeat.
        entry_row_lot_code_ = save_kind_weighing(session_books(), *kind, *keys, count, rate, weights);
        close_kind_weighing(*kind);
    } catch (const std::exception& e) {
        purchase_forms::show_sorry(e);
    }
}

void frm_purchase_entry_TRQM::close_kind_weighing(BagKind kind)
{
    msgflx_wts->set_rows(1);
    txt_wt->clear();
    txt_sno->clear();
    Text7->clear();
    fram_weght_entry->hide();
    // The cursor follows the order of entry: andgi leads to bodh, gunny to the plastic bags, and
    // bodh to the bag count in the lots grid.
    if (kind == BagKind::andgi) {
        txt_adgi->clear();
        txt_bodh->setFocus(Qt::TabFocusReason);
    } else if (kind == BagKind::gunny) {
        txt_plst->setFocus(Qt::TabFocusReason);
    } else {
        focus_entry_cell(col_bags);
    }
    AppState& s = app_state();
    // The kind arrives as a parameter, so the flags can be reset here without affecting the choice
    // above. Cleared flags make a later cmd_save_wt_Click close the panel instead of storing.
    s.weighing_andgi = s.weighing_bag = s.weighing_bodh = s.weighing_plastic = false;
}

// --- A saved lot's bag list ---------------------------------------------------------------

void frm_purchase_entry_TRQM::open_bag_list(int row)
{
    const qint64 code = row_lot_code(row);
    if (code <= 0) return;
    Session& s = session();
    app_state().weighing_bag = true;
    app_state().weighing_andgi = app_state().weighing_bodh = app_state().weighing_plastic = false;
    found_item_id = item_id_by_name(session_books(), cmb_item->currentText());
    // Filled before the panel is shown and brought forward. msg_wts_double_click later reads the
    // bag's serial number and the lot code back from these rows.
    fill_bag_weights_grid(found_item_id, code, entry_date(), s.current_fid, fram_wt_dtls, msg_wts);
    msg_wts->show();
    fram_wt_dtls->show();
    raise_panel(fram_wt_dtls);
}
