/*
 * Fits the shared bill screen of vat_bill_template to export bills, adding shipping, port, cargo
 * and lorry boxes and grid columns for tons and dollar figures. The constructor places the new
 * boxes among widgets the base class has already made, and screen_caption_hook then hides what an
 * export bill does not use. Details travel both ways: screen_export gathers the boxes and grid
 * lines into ExportDetails, which family passes on, and show_stored_extras fills them again from
 * stored rows. In the grid, weight leads to tons and tons to the dollar amount, so a weight has to
 * be written before write_tons, and write_tons has to run before the totals.
 */
#include "screens/sales/export_bill/frm_export_bill.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/guard.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "screens/common/form_keys.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/sales/sales_screen_commands.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace vat_bill;

namespace {

// The parent widget owns the box, so nothing here deletes it.
QLineEdit* export_box(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Keeps what is typed in capitals, the caret where it was.
void export_capitals(QLineEdit* e)
{
    // setText does not emit textEdited, so the handler does not set itself off again. It does move
    // the caret to the end, which is why the position is read first and put back after: a letter
    // typed in the middle of a word leaves the caret behind that letter.
    forms::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t == t.toUpper()) return;
        const int at = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(at);
    });
}

}

frm_export_bill::frm_export_bill()
{
    setObjectName("frm_export_bill");
    // Needs txt_nm, Frame3, the number box and the Command buttons to exist; the base constructor
    // has finished by this point.
    build_export();
}

void frm_export_bill::build_export()
{
    txt_inv_no_sub = export_box(txt_nm, "txt_inv_no_sub");
    txt_inv_no_sub->setMaximumWidth(80);
    export_capitals(txt_inv_no_sub);
    // "Sub No" beside the number.
    if (auto* g = qobject_cast<QGridLayout*>(txt_nm->layout()))
        if (QLayoutItem* item = g->itemAtPosition(0, 0))
            if (auto* head = qobject_cast<QHBoxLayout*>(item->layout())) {
                // The caption and box go directly behind the number box: with that box at index 1,
                // the caption lands at 2 and the sub number at 3. If the layout is not built as
                // these checks expect, only the placing is skipped; the box itself still exists
                // for the code that reads and fills it.
                const int at = head->indexOf(txt_inv_no) + 1;
                auto* caption = new QLabel("Sub No", txt_nm);
                caption->setBuddy(txt_inv_no_sub);
                head->insertWidget(at, caption);
                head->insertWidget(at + 1, txt_inv_no_sub);
            }

    txt_ship1 = export_box(Frame3, "txt_ship1");
    txt_ship2 = export_box(Frame3, "txt_ship2");
    txt_ship3 = export_box(Frame3, "txt_ship3");
    txt_port_code = export_box(Frame3, "txt_port_code");
    export_capitals(txt_port_code);
    txt_lorry = export_box(Frame3, "txt_lorry");
    txt_onwer = export_box(Frame3, "txt_onwer");
    txt_driver = export_box(Frame3, "txt_driver");
    txt_dl = export_box(Frame3, "txt_dl");
    txt_cno = export_box(Frame3, "txt_cno");
    txt_from_date = new QDateEdit(Frame3);
    txt_from_date->setObjectName("txt_from_date");
    make_date_picker(txt_from_date);
    if (auto* g = qobject_cast<QGridLayout*>(Frame3->layout())) {
        // Read before anything is added, because addWidget makes the grid grow. In a grid of 8
        // rows, Ship-1 goes into row 8 and Cargo Date into row 12, so the rows already there keep
        // their positions. The button row is looked up further down by its fixed position (5, 4).
        const int top = g->rowCount();
        const std::initializer_list<std::tuple<const char*, QWidget*, const char*, QWidget*>> rows{
            {"Ship-1", txt_ship1, "Lorry No", txt_lorry},
            {"Ship-2", txt_ship2, "Owner", txt_onwer},
            {"Ship-3", txt_ship3, "Driver", txt_driver},
            {"Port Code", txt_port_code, "DL No", txt_dl},
            {"Cargo Date", txt_from_date, "Cargo No", txt_cno}};
        int r = top;
        for (const auto& [left, left_box, right, right_box] : rows) {
            auto* l = new QLabel(left, Frame3);
            // The buddy link also decides visibility: screen_caption_hook hides a caption when its
            // buddy is hidden.
            l->setBuddy(left_box);
            g->addWidget(l, r, 2);
            g->addWidget(left_box, r, 3);
            auto* rl = new QLabel(right, Frame3);
            rl->setBuddy(right_box);
            g->addWidget(rl, r, 4);
            g->addWidget(right_box, r, 5);
            ++r;
        }
    }
    const QList<QWidget*> order{txt_ship1, txt_ship2, txt_ship3, txt_port_code, txt_lorry,
                                txt_onwer, txt_driver, txt_dl, txt_cno, txt_from_date};
    // setTabOrder puts its second widget right after its first, so the chain has to be linked pair
    // by pair from the front. The three calls below then join it to the family's boxes: number,
    // sub number, tax, and from the cargo date on to txt_from.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    setTabOrder(txt_inv_no, txt_inv_no_sub);
    setTabOrder(txt_inv_no_sub, txt_tax_per);
    setTabOrder(txt_from_date, txt_from);
    for (QWidget* w : order) enter_sends_tab(w);
    // These three report their focus to form_event_filter, which sends the user back to an empty
    // earlier shipping line. Ship-1 is left out because no line comes before it.
    for (QWidget* w : {static_cast<QWidget*>(txt_ship2), static_cast<QWidget*>(txt_ship3),
                       static_cast<QWidget*>(txt_port_code)})
        w->installEventFilter(this);

    Command2->setText("&Print(Rs)");
    // Command7 is the dollar print here, not the family's Save All.
    Command7->setText("&Print($)");
    // Removes every clicked connection from this button to the screen, so it has to come before
    // the connect below or it would remove that one too. Without it, one click would also run the
    // family's action.
    disconnect(Command7, &QPushButton::clicked, this, nullptr);
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_dollar_Click(); });
    cmd_print = new QPushButton("&Print", Frame3);
    cmd_print->setObjectName("cmd_print");
    if (auto* g = qobject_cast<QGridLayout*>(Frame3->layout()))
        if (QLayoutItem* item = g->itemAtPosition(5, 4))
            if (auto* buttons = qobject_cast<QHBoxLayout*>(item->layout())) {
                // Gives the order Command2, Command7, cmd_print. The second insert looks up
                // Command7's index, so Command7 must already be in this row.
                buttons->insertWidget(buttons->indexOf(Command2) + 1, Command7);
                buttons->insertWidget(buttons->indexOf(Command7) + 1, cmd_print);
            }
    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });

    // The dispatch names of the lorry panel are the challan's: the bill's own lorry number
    // box is not one with them here.
    disconnect(txt_l_no, &QLineEdit::textChanged, this, nullptr);
    disconnect(txt_lr_no, &QLineEdit::textChanged, this, nullptr);
}

// Built afresh at each call from the boxes and grid, so the details are those on screen at that
// moment. A Family kept across an edit would still hold the earlier ones.
Family frm_export_bill::family() const { return export_family(screen_export()); }

std::vector<GridColumn> frm_export_bill::grid_headings() const
{
    return {export_grid_layout().begin(), export_grid_layout().end()};
}

// Tells the template which export columns hold a line's figures. own_rate is set to -1, which is
// no grid column; finished is the dollar rate, the cell editor_enter goes to once a weight is
// worked out.
vat_bill_template::LineColumns frm_export_bill::line_columns() const
{
    LineColumns c;
    c.rate = x_rate;
    c.amount = x_amount;
    c.des = x_des;
    c.own_rate = -1;
    c.finished = x_dollar_rate;
    c.typed_after = x_rate;
    return c;
}

// Both arguments are ignored, so a zero in the tons column is reported with the same words as a
// zero weight.
QString frm_export_bill::zero_text(int, bool) const { return "Sorry Weight Van Not Be Zero"; }

void frm_export_bill::screen_caption_hook()
{
    // Kept but not shown: the charges, insurance, freight, notes and bill totals, the
    // bill's lorry number and narration, and what the sale bill has that this bill has not.
    const QList<QWidget*> unused{txt_ins, txt_vat, txt_aft_frt, txt_grand_total, cmd_grnd_ttl, txt_lr_fr, Frame4,
                                 txt_rmrks, txt_lr_no, txthdprt, txt_po, cmb_item, txt_ttl_bds, cmd_sal_ret,
                                 Command5, Frame_sls_ret, txt_transport, txt_dlno, txt_checkpost, cmd_lorry_close};
    for (QWidget* w : unused) w->hide();
    for (QLineEdit* e : txt_prt) e->hide();
    for (QLineEdit* e : txt_amt_k) e->hide();
    for (QLineEdit* e : txt_n) e->hide();
    static const QStringList captions{"Insurance", "Note1", "Note2", "Note3", "Note4", "Note5", "Note6", "Remarks",
                                      "VAT", "Lorry Frieght", "After Frieght", "Grand Total :", "Lorry No", "PO No"};
    // Runs after the boxes are hidden, because it reads their state. A caption with a buddy
    // follows that buddy; one without is hidden only if its text matches the list letter for
    // letter, so a changed caption must be changed there as well. isHidden is used rather than
    // isVisible, which is also false for every box while the form itself is not yet shown.
    for (QWidget* frame : {static_cast<QWidget*>(txt_nm), static_cast<QWidget*>(Frame3)})
        for (QLabel* l : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if ((captions.contains(l->text()) && !l->buddy()) || (l->buddy() && l->buddy()->isHidden())) l->hide();
    for (QLabel* l : fram_lorry->findChildren<QLabel*>())
        if (l->buddy() && l->buddy()->isHidden()) l->hide();
    Command7->show();
    // Stays disabled until show_stored_extras has put a stored bill on the screen.
    Command7->setEnabled(false);
    cmd_Sms->show();
    txt_from_date->setDate(QDate::currentDate());
}

// ---- The export bill's boxes ---------------------------------------------------------------

ExportDetails frm_export_bill::screen_export() const
{
    ExportDetails x;
    x.sub_no = txt_inv_no_sub->text();
    x.ship = {txt_ship1->text(), txt_ship2->text(), txt_ship3->text()};
    x.port_code = txt_port_code->text();
    x.lorry = txt_lorry->text();
    x.owner = txt_onwer->text();
    x.driver = txt_driver->text();
    x.dl_no = txt_dl->text();
    x.cargo_no = txt_cno->text();
    x.cargo_date = txt_from_date->date();
    const Grid* gr = MSFlexGrid1;
    // Row 0 is the heading. Each further row gives one entry, blank rows included, so entry i
    // always belongs to grid row i + 1; skipping a row here would shift the tons and rates of the
    // lines below it.
    for (int r = 1; r < gr->rows(); ++r)
        x.lines.push_back({read_leading_number(gr->text_matrix(r, x_tons)),
                           read_leading_number(gr->text_matrix(r, x_dollar_rate))});
    return x;
}

void frm_export_bill::write_tons(int row)
{
    Grid* gr = MSFlexGrid1;
    // The heading row and rows outside the grid are ignored. The weight is read back from the
    // grid, so callers must write it there first.
    if (row < 1 || row >= gr->rows()) return;
    gr->set_text_matrix(row, x_tons, format_00_00(tons_of_weight(read_leading_number(gr->text_matrix(row, x_weight)))));
}

void frm_export_bill::line_weight_written(int row) { write_tons(row); }

// The tons as shown and each line's dollar amount.
void frm_export_bill::after_totals(const Bill&, const Totals&)
{
    Grid* gr = MSFlexGrid1;
    // Redrawing is held back until all lines are written. The figures come from the grid cells
    // alone; the bill and totals passed in are not used. A tons cell that does not read as a
    // number keeps its text, while the dollar amount is written on every line.
    gr->set_redraw(false);
    for (int r = 1; r < gr->rows(); ++r) {
        const QString tons = gr->text_matrix(r, x_tons);
        if (text_is_number(tons)) gr->set_text_matrix(r, x_tons, format_00_00(read_leading_number(tons)));
        gr->set_text_matrix(r, x_dollar_amount,
                            format_00_00(dollar_amount(read_leading_number(tons),
                                                       read_leading_number(gr->text_matrix(r, x_dollar_rate)))));
    }
    gr->set_redraw(true);
}

// Every box of the export bill from the stored rows: a column left empty there empties its
// box. The lorry panel's names belong to the challan and are not stored with the bill.
void frm_export_bill::show_stored_extras(const StoredBill& s)
{
    const ExportDetails x = export_details_of_rows(s.rows);
    txt_inv_no_sub->setText(x.sub_no);
    txt_ship1->setText(x.ship[0]);
    txt_ship2->setText(x.ship[1]);
    txt_ship3->setText(x.ship[2]);
    txt_port_code->setText(x.port_code);
    txt_lorry->setText(x.lorry);
    txt_onwer->setText(x.owner);
    txt_driver->setText(x.driver);
    txt_dl->setText(x.dl_no);
    txt_cno->setText(x.cargo_no);
    // A bill stored without a valid cargo date shows today's date, since a date box cannot be left
    // empty like the text boxes.
    txt_from_date->setDate(x.cargo_date.isValid() ? x.cargo_date : QDate::currentDate());
    for (QLineEdit* e : {txt_l_no, txt_own, txt_dr}) e->clear();
    const db::Row* first = s.rows.empty() ? nullptr : &s.rows.front();
    // The column may be absent from the rows or null in them, so both are checked before it is
    // read.
    txt_lr_no->setText(first && first->has("lor_no") && !first->is_null("lor_no") ? first->text("lor_no") : QString());
    Grid* gr = MSFlexGrid1;
    // Bounded by the stored lines and by the grid, so the grid must already have its rows. With 5
    // stored lines and a grid of 4 rows, heading included, only rows 1 to 3 are filled.
    for (int i = 0; i < int(x.lines.size()) && i + 1 < gr->rows(); ++i) {
        gr->set_text_matrix(i + 1, x_tons, format_00_00(x.lines[size_t(i)].tons));
        const Money rate = x.lines[size_t(i)].dollar_rate;
        // A zero rate is shown as an empty cell, not as 0.
        gr->set_text_matrix(i + 1, x_dollar_rate, rate.is_zero() ? QString() : plain_number_text(rate));
    }
    Command7->show();
    Command7->setEnabled(true);
}

// ---- The grid ---------------------------------------------------------------------------------

bool frm_export_bill::grid_key(QKeyEvent* e)
{
    Grid* gr = MSFlexGrid1;
    const int r = gr->row(), c = gr->col();
    // Only Enter on a bill line is handled here. It is then consumed in every column, also where
    // no branch applies, so the template does not act on it a second time.
    if (r < 1 || r >= gr->rows() || !forms::is_enter_key(e)) return vat_bill_template::grid_key(e);
    if (c == x_bodh) gr->set_col(x_bags);
    else if ((c == x_weight || c == x_tons) && read_leading_number(gr->text_matrix(r, c)).is_zero())
        ui::msg_box(zero_text(c, false), ui::vbInformation, "Notice");
    else if (c == x_rate) txt_tax_per_enter();
    return true;
}

// Enter in the cell editor: the cell is committed (the family works the bill out again),
// then the line goes on by its column.
void frm_export_bill::editor_enter()
{
    Grid* gr = MSFlexGrid1;
    // Taken before the commit, since the code below still needs the cell that was edited after the
    // editor is done with it.
    const int r = gr->editor_row(), c = gr->editor_col();
    // If the commit is refused, nothing is recalculated and the cell does not change.
    if (!gr->commit_editor()) return;
    gr->set_row(r);
    // Read from the grid after the commit, so it is the figure the cell now holds.
    const Money figure = read_leading_number(gr->text_matrix(r, c));
    switch (c) {
    case x_bags:
        // With a bodh above zero the weight follows from the bags, and the cursor skips the weight
        // cell and goes straight to the dollar rate. With none, the weight has to be typed, so the
        // cursor goes there.
        if (read_leading_number(gr->text_matrix(r, x_bodh)) > Money()) {
            const Money kg = vat_bill::bags_weight(read_leading_number(gr->text_matrix(r, x_bags)),
                                                   read_leading_number(gr->text_matrix(r, x_bodh)));
            gr->set_text_matrix(r, x_weight, format_00_00(kg));
            write_tons(r);
            // The commit worked the bill out with the old weight, so it is done again once the new
            // weight and tons are in the grid.
            caclculate_total();
            gr->set_col(x_dollar_rate);
        } else {
            gr->set_col(x_weight);
        }
        break;
    case x_weight:
        write_tons(r);
        caclculate_total();
        gr->set_col(c);
        // The tons and totals already reflect the zero. The cursor stays on the weight, and the
        // return skips the move to the dollar rate.
        if (figure.is_zero()) {
            ui::msg_box(zero_text(c, true), ui::vbInformation, "Notice");
            return;
        }
        gr->set_col(x_dollar_rate);
        break;
    case x_tons:
        // Typed tons are kept as entered: write_tons is not called here, and the weight is left
        // unchanged. They last until the weight is next written, which works the tons out again.
        gr->set_col(c);
        if (figure.is_zero()) {
            ui::msg_box(zero_text(c, true), ui::vbInformation, "Notice");
            return;
        }
        step_to_next_cell(gr);
        break;
    case x_dollar_rate:
        gr->set_col(x_rate);
        break;
    case x_rate:
        gr->set_col(x_des);
        break;
    default: {
        gr->set_col(c);
        // Compared after the move to see whether a line was added. If 4 rows become 5, the new
        // line is row 4 and gets number 4, the heading being row 0.
        const int lines = gr->rows();
        step_to_next_cell(gr);
        // A line the move adds is numbered as the bill's other lines are.
        if (gr->rows() > lines) gr->set_text_matrix(gr->rows() - 1, x_sno, QString::number(gr->rows() - 1));
        break;
    }
    }
    // An open item list keeps the focus; otherwise the keys go back to the grid.
    if (!lst_it_nms->isVisible()) gr->setFocus();
}

// ---- Keys -------------------------------------------------------------------------------------

bool frm_export_bill::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    // Null when nothing in the application has the focus; the comparisons below then simply fail,
    // and the ancestor test checks for it first. That test is there because the focus can sit in a
    // child of the cargo date box.
    QWidget* w = QApplication::focusWidget();
    // Enter inside the open cell editor is left out here and goes on to the template at the end.
    if (forms::is_enter_key(e) && !(MSFlexGrid1->editor_open() && w == Text1)) {
        if (w == txt_date) {
            check_masked_date(txt_date);
            // A date that fails the check keeps the focus in the date box, as Enter is consumed
            // either way.
            if (check_valid_date(txt_date)) txt_inv_no_sub->setFocus();
            return true;
        }
        if (w == txt_inv_no_sub) {
            txt_tax_per_enter();
            return true;
        }
        if (w == txt_dr) {
            txt_per_bag->setFocus();
            return true;
        }
        if (w == txt_ord_by) {
            cmd_total->setFocus();
            return true;
        }
        if (w == cmd_total) {
            cmd_total_Click();
            return true;
        }
        // Enter leaves these where they are.
        if (w == txt_cno || w == txt_from || w == txt_to || w == txt_party_nm ||
            (w && txt_from_date->isAncestorOf(w)) || w == txt_from_date)
            return true;
    }
    // The family's description box (F11) and Save All (Alt+D) are not the export bill's.
    if (key == Qt::Key_F11 || (key == Qt::Key_D && e->modifiers() == Qt::AltModifier)) return true;
    if (key == Qt::Key_F12) {
        fram_lorry->show();
        txt_l_no->setFocus();
        return true;
    }
    return vat_bill_template::form_key_down(e);
}

bool frm_export_bill::form_event_filter(QObject* watched, QEvent* e)
{
    // Leaving the advance chooses no freight option here: the lorry panel is the challan's.
    if (watched == txt_lradv) return Form::form_event_filter(watched, e);
    // While filling_ is set, focus changes do not start the check. The event is not consumed, so
    // the template still gets it.
    if (e->type() == QEvent::FocusIn && !filling_ &&
        (watched == txt_ship2 || watched == txt_ship3 || watched == txt_port_code))
        first_empty_ship_line(static_cast<QWidget*>(watched));
    return vat_bill_template::form_event_filter(watched, e);
}

// No shipping line or port code is typed while an earlier shipping line is empty.
void frm_export_bill::first_empty_ship_line(QWidget* arrived)
{
    // Stops at the line just entered, so only earlier ones are tested; for the port code, none
    // matches and all three are. With Ship-1 filled and Ship-2 blank, entering the port code sends
    // the focus to Ship-2, which is then accepted because Ship-1 has text.
    for (QLineEdit* line : {txt_ship1, txt_ship2, txt_ship3}) {
        if (line == arrived) return;
        if (line->text().trimmed().isEmpty()) {
            // Queued so the focus moves only after the current focus event has been dealt with,
            // not in the middle of it. With the line as context, the call is dropped if the box is
            // destroyed first.
            QMetaObject::invokeMethod(line, forms::guarded([line] { line->setFocus(); }), Qt::QueuedConnection);
            return;
        }
    }
}

// The right button on the form: the sale bill screen in its place, bill kind 10.
void frm_export_bill::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::RightButton) {
        vat_bill_template::mousePressEvent(e);
        return;
    }
    const FormOpener open = form_opener("frm_sale_bill");
    // Without a registered opener nothing has changed yet: the bill kind is untouched and this
    // screen stays.
    if (!open) return;
    app_state().sale_bill_type = kExportKind;
    forms::open_in_place_of(this, open);
}

// ---- Prints ------------------------------------------------------------------------------------

void frm_export_bill::Command2_Click()
{
    const QDate date = date_in_box();
    if (!date.isValid()) return;
    // The print is given only the number, the session's fid and the date, and no other figure from
    // the screen.
    show_print(export_rupee_print(number_in_box(), session().current_fid, date));
}

void frm_export_bill::Command7_dollar_Click()
{
    const QDate date = date_in_box();
    if (!date.isValid()) return;
    show_print(export_dollar_print(number_in_box(), session().current_fid, date));
}

// The bill's delivery challan, stored again in place of its earlier print, then printed.
void frm_export_bill::cmd_print_Click()
{
    dc::Challan ch = sales_screen::challan_dispatch(this);
    ch.date = date_in_box();
    ch.hid = read_leading_whole_number(txt_hd_id->text());
    const qint64 number = number_in_box();
    std::vector<ExportChallanLine> lines;
    const Grid* gr = MSFlexGrid1;
    // One challan line per grid row below the heading. The amount is taken from x_amount, not from
    // the dollar column.
    for (int r = 1; r < gr->rows(); ++r)
        lines.push_back({gr->text_matrix(r, x_item), gr->text_matrix(r, x_des), read_leading_number(gr->text_matrix(r, x_bags)),
                         read_leading_number(gr->text_matrix(r, x_weight)),
                         read_leading_number(gr->text_matrix(r, x_amount))});
    ch.lines = export_challan_lines(number, lines);
    qint64 dc_no = 0;
    // When the save fails, the print is skipped. dc_no is set only by a successful save, and the
    // print below depends on it.
    if (!attempt([&] { dc_no = dc::save_bill_challan(main_db(), Context::of(session_books()), number, ch); })) return;
    show_print(dc::print_choice(dc_no, session().current_fid, ch.date));
}
