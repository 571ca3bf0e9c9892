/*
 * Runs the entry of one bill, from finding the party and number to saving, deleting or clearing
 * it. A line is typed as a chain: the item picker, then the grid's editor on bags, weight and
 * rate, then the picker of the next line, with the totals recomputed at each commit. Amounts,
 * totals and the saved bill use the kilograms in the zero-width column c_kg, not the weight text
 * shown beside it. While code fills the boxes, filling_ keeps their change handlers quiet. What
 * recall() found stays in recalled_ and goes to the save, and held_ follows changes for the
 * question at the close.
 */
#include "screens/sales/cons_bill/frm_cons_bill.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/masters/mdl_account_reads.h"
#include "engine/app/session.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_chili_account.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/sales/mdl_vat_bill.h"
#include "screens/sales/sales_screen_commands.h"
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace cb = cons_bill;

namespace {

QLineEdit* cons_box(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// The amounts this form shows: two decimals, Indian grouping, no digit forced before
// the point.
QString cons_amount(Money m) { return format_amount(m, 2, false, false, true); }

// "000.0": at least three digits before the point.
QString cons_stock_text(double kg) { return QString("%1").arg(kg, kg < 0 ? 6 : 5, 'f', 1, QChar('0')); }

// These cover the six visible columns; the grid has a seventh for the kilograms, which needs no
// heading.
const char* const kConsHeadings[] = {"S.No", "Item", "Bags", "Total WT", "Rate", "Amount"};

}

frm_cons_bill::frm_cons_bill() { build(); }

// The widgets are made first, then laid out, and the handlers are connected last. A text set while
// building therefore cannot start a calculation that reads a box not yet created.
void frm_cons_bill::build()
{
    setObjectName("frm_cons_bill");
    Label3 = heading_label(QString(), this);
    Label3->setObjectName("Label3");
    txt_closing_stock = cons_box(this, "txt_closing_stock");
    txt_closing_stock->setReadOnly(true);
    cmb_p_names = cons_box(this, "cmb_p_names");
    lst_nms = new QListWidget(this);
    lst_nms->setObjectName("lst_nms");
    lst_nms->hide();
    txt_inv_no = cons_box(this, "txt_inv_no");
    txt_date = cons_box(this, "txt_date");
    make_masked_date_box(txt_date);
    txt_cno = cons_box(this, "txt_cno");
    limit_to_column(txt_cno, "invoice_details_master", "cno");
    mfgOrder = new Grid(this);
    mfgOrder->setObjectName("mfgOrder");
    cboUse = typing_combo(this);
    cboUse->setObjectName("cboUse");
    // The picker belongs to no layout: show_picker() places it over the item cell being filled,
    // and it stays hidden otherwise.
    cboUse->hide();
    txt_ttl_bags = cons_box(this, "txt_ttl_bags");
    txt_ttl_wt = cons_box(this, "txt_ttl_wt");
    txt_ttl_amt = cons_box(this, "txt_ttl_amt");
    txt_less_Exp = cons_box(this, "txt_less_Exp");
    txt_grand_total = cons_box(this, "txt_grand_total");
    // These hold results of the calculation, so they can be neither typed into nor reached with
    // Tab.
    for (QLineEdit* e : {txt_ttl_bags, txt_ttl_wt, txt_ttl_amt, txt_grand_total}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    for (QLineEdit* e : {txt_ttl_bags, txt_ttl_wt, txt_ttl_amt}) set_fore_color(e, Qt::blue);
    set_fore_color(txt_grand_total, Qt::red);
    cmd_total = new QPushButton("&Save", this);
    cmd_total->setObjectName("cmd_total");
    Command1 = new QPushButton("&Clear All", this);
    Command1->setObjectName("Command1");
    cmd_del = new QPushButton("&Delete", this);
    cmd_del->setObjectName("cmd_del");

    auto* transport = new QFrame(this);
    transport->setObjectName("Frame2");
    txt_from = cons_box(transport, "txt_from");
    txt_to = cons_box(transport, "txt_to");
    txt_l_no = cons_box(transport, "txt_l_no");
    txt_own = cons_box(transport, "txt_own");
    txt_dr = cons_box(transport, "txt_dr");
    txt_lrfx = cons_box(transport, "txt_lrfx");
    txt_lradv = cons_box(transport, "txt_lradv");
    txt_lr_bal = cons_box(transport, "txt_lr_bal");
    txt_rmrks = cons_box(transport, "txt_rmrks");
    txt_vat = cons_box(transport, "txt_vat");
    txt_lr_fr = cons_box(transport, "txt_lr_fr");
    txt_h = cons_box(transport, "txt_h");
    txt_po = cons_box(transport, "txt_po");
    txt_round_off = cons_box(transport, "txt_round_off");
    make_number_box(txt_less_Exp, NumberKind::Amount, "Less Expenses", true);
    for (QLineEdit* e : {txt_vat, txt_lr_fr, txt_h, txt_po}) make_number_box(e, NumberKind::Amount, "Charges");
    make_number_box(txt_round_off, NumberKind::Amount, "Round Off", true);
    for (QLineEdit* e : {txt_ttl_bags, txt_ttl_wt, txt_ttl_amt, txt_less_Exp, txt_grand_total, txt_vat, txt_lr_fr, txt_h,
                         txt_po, txt_round_off})
        e->setAlignment(Qt::AlignRight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    auto* top = new QHBoxLayout;
    top->addWidget(Label3, 1);
    top->addWidget(new QLabel("Closing Stock", this));
    top->addWidget(txt_closing_stock);
    layout->addLayout(top);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel("Select Party", this));
    head->addWidget(cmb_p_names, 4);
    head->addWidget(new QLabel("Inv No", this));
    head->addWidget(txt_inv_no, 1);
    head->addWidget(new QLabel("Date", this));
    head->addWidget(txt_date, 1);
    head->addWidget(txt_cno, 1);
    layout->addLayout(head);
    layout->addWidget(mfgOrder, 1);
    auto* totals = new QGridLayout;
    totals->addWidget(txt_ttl_bags, 0, 1);
    totals->addWidget(txt_ttl_wt, 0, 2);
    totals->addWidget(txt_ttl_amt, 0, 3);
    add_caption_row(totals, 1, 2, "Less Expenses", txt_less_Exp);
    totals->addWidget(txt_grand_total, 2, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmd_total, Command1, cmd_del}) buttons->addWidget(b);
    totals->addLayout(buttons, 2, 0, 1, 3);
    totals->setColumnStretch(0, 2);
    layout->addLayout(totals);
    auto* t = new QGridLayout(transport);
    int i = 0;
    for (auto [caption, box] : std::initializer_list<std::pair<const char*, QLineEdit*>>{
             {"From", txt_from}, {"To", txt_to}, {"Lorry No", txt_l_no}, {"Lr.own.Nm", txt_own},
             {"Driver Name", txt_dr}, {"Lr.Frt.FIxed", txt_lrfx}, {"Adavance", txt_lradv}, {"Balance", txt_lr_bal},
             {"CST", txt_vat}, {"Lr.Fr.Adv", txt_lr_fr}, {"Others", txt_h}, {"Postage", txt_po},
             {"Round Off", txt_round_off}}) {
        // Five pairs of caption and box to a row. Balance, index 7, starts at row 1, column 4;
        // Round Off, index 12, starts at row 2, column 4, which leaves columns 7 to 9 of that row
        // for the remarks.
        add_caption_row(t, i / 5, 2 * (i % 5), caption, box);
        ++i;
    }
    t->addWidget(txt_rmrks, 2, 7, 1, 3);
    layout->addWidget(transport);

    const QList<QWidget*> order = {cmb_p_names, txt_inv_no, txt_date, mfgOrder, txt_less_Exp, cmd_total, txt_vat,
                                   txt_lr_fr, txt_h, txt_po, txt_round_off, txt_from, txt_to, txt_l_no, txt_own, txt_dr,
                                   txt_lrfx, txt_lradv, txt_lr_bal, txt_rmrks, Command1, cmd_del, txt_cno};
    // Each call hangs one widget behind the one before it, so the pairs must be set from the front
    // of the list to its end.
    for (int k = 1; k < order.size(); ++k) setTabOrder(order[k - 1], order[k]);

    party_ahead_ = new TypeAheadBox(cmb_p_names, lst_nms, TypeAheadKind::heads, this);
    // The party's place is offered as the destination; when there is none, the To box keeps its
    // text. The focus moves on to the number even if the lookup failed.
    connect(party_ahead_, &TypeAheadBox::accepted, this, [this] {
        report_errors([this] {
            const qint64 id = head_id_by_name(session_books(), cmb_p_names->text());
            if (const auto place = account_place(session_books(), id)) txt_to->setText(*place);
        });
        txt_inv_no->setFocus();
    });
    connect(mfgOrder, &Grid::edit_committed, this, [this](int r, int c, const QString& text) { cell_committed(r, c, text); });
    connect(mfgOrder, &Grid::clicked, this, [this](int r, int c) { open_cell(r, c); });
    // Enter on the grid itself opens the current cell from Item to Rate. With the editor open,
    // form_key_down() takes Enter first and commits instead.
    connect(mfgOrder, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        if (forms::is_enter_key(e) && mfgOrder->col() >= c_item && mfgOrder->col() <= c_rate) {
            e->accept();
            open_cell(mfgOrder->row(), mfgOrder->col());
        }
    });
    // No box is passed, so Less Expenses may stand empty, while the charge boxes below pass
    // themselves and are refilled with 0.
    connect(txt_less_Exp, &QLineEdit::textChanged, this, [this] { charges_changed(nullptr); });
    for (QLineEdit* e : {txt_vat, txt_lr_fr, txt_h, txt_po, txt_round_off})
        connect(e, &QLineEdit::textChanged, this, [this, e] { charges_changed(e); });
    // The stock shown belongs to one date, so the first changed character blanks it. It is worked
    // out again when the focus leaves the date box.
    connect(txt_date, &QLineEdit::textChanged, this, [this] { txt_closing_stock->clear(); });
    txt_date->installEventFilter(this);
    cboUse->installEventFilter(this);
    connect(cmd_total, &QPushButton::clicked, this, [this] { cmd_total_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmd_del, &QPushButton::clicked, this, [this] { cmd_del_Click(); });
}

// Brings the grid back to its headings and one blank line. The open editor is cancelled first
// because its row is about to go, and cutting the rows to one before adding the second drops the
// old lines.
void frm_cons_bill::set_grid_layout()
{
    Grid* g = mfgOrder;
    g->cancel_editor();
    g->set_cols(7);
    g->set_rows(1);
    g->set_fixed_rows(1);
    g->set_fixed_cols(1);
    g->set_rows(2);
    for (int c = 0; c < 6; ++c) g->set_text_matrix(0, c, kConsHeadings[c]);
    g->set_col_width(c_item, 2000);
    g->set_col_width(c_bags, 1500);
    g->set_col_width(c_wt, 1500);
    g->set_col_width(c_amount, 2000);
    // No width hides the column from the operator while its text remains readable to the
    // calculation.
    g->set_col_width(c_kg, 0);
}

void frm_cons_bill::form_load()
{
    set_key_preview(true);
    // The default charges set below would each start a recalculation, before the grid has its
    // columns.
    filling_ = true;
    report_errors([this] {
        cboUse->clear();
        fill_item_combo(cboUse);
        style_form(this);
        for (QLineEdit* e : {txt_vat, txt_lr_fr, txt_h, txt_po, txt_round_off}) e->setText("0");
        txt_from->setText("Rerovo");
        load_firm_name_and_place();
        txt_date->setText(QDate::currentDate().toString("dd-MM-yyyy"));
        Label3->setText(session().firm_name_caption);
        set_grid_layout();
    });
    // Stands outside the guarded block, so a failed load does not leave the window ignoring its
    // own changes.
    filling_ = false;
    // Comes after the date is set, since setting the date blanks this box.
    show_closing_stock();
    txt_ttl_amt->setText("00.00");
    caclculate_total();
    // The recalculation has just written its own form of zero here, so the opening text has to be
    // put in after it.
    txt_ttl_amt->setText("00.00");
    setWindowState(windowState() | Qt::WindowMaximized);
    cmb_p_names->setFocus();
}

void frm_cons_bill::form_unload(bool& cancel)
{
    // A refused close leaves the window as it is, and the main menu opens only when the close goes
    // ahead.
    if (!held_.may_close(this)) {
        cancel = true;
        return;
    }
    open_main_menu();
}

// The bill as stored is on the screen: its changes from now on are asked about at the
// close. The number box finds another bill, and the form number is stored by its own
// button: no part of this one.
void frm_cons_bill::bill_shown(qint64 number)
{
    forms::leave_out_of_state(txt_inv_no);
    forms::leave_out_of_state(txt_cno);
    held_.taken_up(this, "Bill No " + QString::number(number));
}

// Enter means something different in each box, so it is handed on by the focused widget. True
// tells that the key is used up; false lets the widget have it, as with Enter on the grid.
bool frm_cons_bill::form_key_down(QKeyEvent* e)
{
    QWidget* w = QApplication::focusWidget();
    if (forms::is_enter_key(e)) {
        if (mfgOrder->editor_open() && w == mfgOrder->editor()) editor_enter();
        else if (w == cboUse) picker_enter();
        else if (w == txt_inv_no) recall();
        else if (w == txt_date) {
            check_masked_date(txt_date);
            // Entry goes on at the last row: in a fresh grid of two rows that is row 1, in a
            // recalled bill of three lines row 3.
            if (date_in_box(txt_date).isValid()) show_picker(mfgOrder->rows() - 1);
            else {
                ui::msg_box(" Enter Valid Date", ui::vbOKOnly, "Sorry");
                txt_date->setFocus();
            }
        } else if (w == txt_cno) store_form_number();
        else return false;
        return true;
    }
    switch (e->key()) {
    case Qt::Key_Escape:
        unload();
        return true;
    case Qt::Key_Right:
        if (w != txt_inv_no) return false;
        // Right moves to the date without recalling a bill, unlike Enter. The key is used up even
        // when the number is refused, so the caret does not move.
        if (number_is_numeric()) txt_date->setFocus();
        return true;
    case Qt::Key_Left:
        if (w == txt_inv_no) cmb_p_names->setFocus();
        else if (w == txt_date) txt_inv_no->setFocus();
        else return false;
        return true;
    default:
        break;
    }
    return false;
}

bool frm_cons_bill::form_event_filter(QObject* watched, QEvent* e)
{
    if (!filling_ && e->type() == QEvent::FocusOut) {
        const auto why = static_cast<QFocusEvent*>(e)->reason();
        // A popup opening or another window coming forward also takes the focus, but the operator
        // has not left the box. Without this test, dropping down the picker's list could bring up
        // the message below.
        const bool real = why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason;
        if (watched == txt_date && real) show_closing_stock();
        // A hidden picker has been finished with, so its text no longer matters. The message is a
        // notice only: the focus still goes where it was going, and Enter in the picker is what
        // holds an unknown item back.
        if (watched == cboUse && real && !cboUse->isHidden() && cboUse->findText(cboUse->currentText()) < 0 &&
            !cboUse->currentText().isEmpty())
            ui::msg_box("Select Item From List. ", ui::vbOKOnly);
    }
    return Form::form_event_filter(watched, e);
}

void frm_cons_bill::show_closing_stock()
{
    const QDate d = date_in_box(txt_date);
    // With a half-typed date the box stays blank, as the change of date left it.
    if (!d.isValid()) return;
    report_errors([&] {
        const ItemStock stock = item_stock_weight_on_date(session_books(), d, session().current_fid, 3);
        show_shortage(stock.shortage);
        txt_closing_stock->setText(cons_stock_text(stock.found_item_stock));
    });
}

// Recall, save, delete and the form number each pass through here before the number is read. The
// readers used there take the leading figures, so a text such as 12a must be stopped first.
bool frm_cons_bill::number_is_numeric()
{
    if (text_is_number_of_kind(txt_inv_no->text(), NumberKind::Count, false)) return true;
    ui::msg_box("Only Numbers Are allowed in Invoice Number column", ui::vbOKOnly, "Sorry");
    txt_inv_no->setFocus();
    return false;
}

// Looked up from the box at each call and not remembered, so a changed party name at once changes
// which bill a recall, save or delete addresses.
qint64 frm_cons_bill::party_id() const { return head_id_by_name(session_books(), cmb_p_names->text().trimmed()); }

// ---- The lines -----------------------------------------------------------------------------

void frm_cons_bill::show_picker(int row)
{
    Grid* g = mfgOrder;
    // Text still in the editor is dropped here, not committed; editor_enter() commits before it
    // comes this way.
    g->cancel_editor();
    if (row < 1 || row >= g->rows()) return;
    // The current row is also how picker_enter() knows which line the item is for.
    g->set_row(row);
    g->set_col(c_item);
    const QRect cell = g->cell_rect(row, c_item);
    // The picker is a child of the form and not of the grid, so the cell's corner is carried
    // through screen coordinates into the form's.
    cboUse->setGeometry(QRect(mapFromGlobal(g->mapToGlobal(cell.topLeft())), QSize(cell.width(), cboUse->sizeHint().height())));
    const int at = cboUse->findText(g->text_matrix(row, c_item));
    // An empty or unknown item falls back to the first entry, so Enter pressed at once takes that
    // one.
    cboUse->setCurrentIndex(at >= 0 ? at : 0);
    cboUse->show();
    cboUse->raise();
    cboUse->setFocus();
    cboUse->lineEdit()->selectAll();
}

// Puts the chosen item on the current line and goes on to its bags. Figures already on the line
// stay, so an item can be changed without typing the rest again.
void frm_cons_bill::picker_enter()
{
    const QString name = cboUse->currentText();
    if (cboUse->findText(name) < 0) {
        ui::msg_box("Select Item From List. ", ui::vbOKOnly);
        cboUse->setFocus();
        return;
    }
    Grid* g = mfgOrder;
    const int row = g->row();
    g->set_text_matrix(row, c_sno, QString::number(row));
    g->set_text_matrix(row, c_item, name);
    cboUse->hide();
    open_cell(row, c_bags);
}

// A cell of the line opened for typing: the item picker on Item, the grid's editor on
// Bags, Total WT (its kilograms) and Rate; any other cell closes what is open.
void frm_cons_bill::open_cell(int row, int col)
{
    Grid* g = mfgOrder;
    if (row < 1 || row >= g->rows()) return;
    if (col == c_item) {
        show_picker(row);
        return;
    }
    cboUse->hide();
    if (col < c_bags || col > c_rate) {
        g->cancel_editor();
        return;
    }
    g->set_row(row);
    g->set_col(col);
    // A recalled line shows its weight in quintals, while a commit reads the text as kilograms.
    // Opened on the shown text, a line of 250 kilograms would come back as 2.5, so the editor
    // starts from the hidden figure.
    g->open_editor(g->text_matrix(row, col == c_wt ? c_kg : col));
}

// Enter in the editor commits and opens the next cell. Bags are checked before the commit, and a
// refused text is cleared with the editor left open on the same cell.
void frm_cons_bill::editor_enter()
{
    Grid* g = mfgOrder;
    const int r = g->editor_row(), c = g->editor_col();
    if (c == c_bags && !text_is_number_of_kind(g->editor()->text(), NumberKind::Weight, false)) {
        ui::msg_box("Only Numbers are Allowed in Bags Column", ui::vbOKOnly, "Sorry");
        g->editor()->clear();
        return;
    }
    if (!g->commit_editor()) return;
    if (c == c_bags || c == c_wt) {
        // Adding one to the column relies on bags, weight and rate standing side by side in that
        // order.
        open_cell(r, c + 1);
        return;
    }
    // The rate ends the line: the next line's item.
    if (r == g->rows() - 1) g->set_rows(g->rows() + 1);
    // With four rows, Enter on the rate in row 3 first adds row 4 and opens the picker there; on
    // an earlier line it goes to the line that already follows.
    show_picker(r + 1);
}

void frm_cons_bill::cell_committed(int row, int col, const QString& text)
{
    // The hidden kilograms must be renewed before the totals, which read them and not the cell
    // just typed; otherwise the amount would still follow the old weight.
    if (col == c_wt) mfgOrder->set_text_matrix(row, c_kg, plain_number_text(read_leading_number(text)));
    caclculate_total();
}

// A row counts as a line when it has an item or kilograms, so the blank row opened for the next
// item is passed over. Kilograms without an item still count, and the row reaches the check at the
// save.
std::vector<int> frm_cons_bill::line_rows() const
{
    std::vector<int> rows;
    for (int r = 1; r < mfgOrder->rows(); ++r)
        if (!mfgOrder->text_matrix(r, c_item).trimmed().isEmpty() || !mfgOrder->text_matrix(r, c_kg).isEmpty())
            rows.push_back(r);
    return rows;
}

// Gathers the bill to be saved, looking up the party and each item by name. An item that is not
// found leaves the line's id at its default.
cons_bill::Bill frm_cons_bill::screen_bill() const
{
    cb::Bill b;
    b.date = date_in_box(txt_date);
    b.hid = party_id();
    const Grid* g = mfgOrder;
    for (int r : line_rows()) {
        cb::Line l;
        l.item = g->text_matrix(r, c_item);
        if (const auto item = item_row_by_name(main_db(), l.item)) l.it_id = item->i64("it_id");
        l.bags = read_leading_number(g->text_matrix(r, c_bags));
        l.weight = read_leading_number(g->text_matrix(r, c_kg));
        l.rate = read_leading_number(g->text_matrix(r, c_rate));
        b.lines.push_back(l);
    }
    cb::Charges& ch = b.charges;
    ch.less_expenses = read_leading_number(txt_less_Exp->text());
    ch.cst = read_leading_number(txt_vat->text());
    ch.freight_advance = read_leading_number(txt_lr_fr->text());
    ch.others = read_leading_number(txt_h->text());
    ch.postage = read_leading_number(txt_po->text());
    ch.round_off = read_leading_number(txt_round_off->text());
    return b;
}

// Every line's amount and the totals from the lines' kilograms, and the one grand total.
void frm_cons_bill::caclculate_total()
{
    // The guard covers the callers that fill the screen and the writes at the end of this method,
    // which may set off change handlers.
    if (filling_) return;
    cb::Bill b;
    std::vector<int> rows = line_rows();
    const Grid* g = mfgOrder;
    // Item name and id stay blank, since the sums need only bags, kilograms and rate. This spares
    // the lookups of screen_bill() each time a charge is typed.
    for (int r : rows)
        b.lines.push_back({QString(), 0, read_leading_number(g->text_matrix(r, c_bags)),
                           read_leading_number(g->text_matrix(r, c_kg)), read_leading_number(g->text_matrix(r, c_rate))});
    cb::Charges& ch = b.charges;
    ch.less_expenses = read_leading_number(txt_less_Exp->text());
    for (auto [box, field] : std::initializer_list<std::pair<QLineEdit*, Money*>>{
             {txt_vat, &ch.cst}, {txt_lr_fr, &ch.freight_advance}, {txt_h, &ch.others}, {txt_po, &ch.postage},
             {txt_round_off, &ch.round_off}})
        *field = read_leading_number(box->text());
    const cb::Totals t = cb::totals(b);
    filling_ = true;
    // The amounts come in the order of the gathered rows, so each goes back through rows[i]. If
    // row 2 is blank, the second amount belongs to row 3.
    for (size_t i = 0; i < rows.size(); ++i) mfgOrder->set_text_matrix(rows[i], c_amount, format_dot_00(t.amounts[i]));
    // Without lines, bags and weight are blank, while the goods and grand totals still show their
    // figures.
    txt_ttl_bags->setText(rows.empty() ? QString() : plain_number_text(t.bags));
    txt_ttl_wt->setText(rows.empty() ? QString() : format_00_0(t.weight.to_double()));
    txt_ttl_amt->setText(cons_amount(t.goods));
    txt_grand_total->setText(cons_amount(t.grand));
    filling_ = false;
}

void frm_cons_bill::charges_changed(QLineEdit* box)
{
    if (filling_) return;
    // An emptied charge box reads 0.
    if (box && box->text().isEmpty()) {
        // Silenced so that writing the 0 does not call this method again from within itself.
        const QSignalBlocker quiet(box);
        box->setText("0");
    }
    caclculate_total();
}

// ---- Recall, save, delete, clear ---------------------------------------------------------------

void frm_cons_bill::recall()
{
    mfgOrder->cancel_editor();
    if (!number_is_numeric()) return;
    const qint64 number = read_leading_whole_number(txt_inv_no->text());
    std::optional<cb::Stored> s;
    // A failed read returns before anything on the screen or in recalled_ has changed.
    if (!report_errors([&] { s = cb::load(main_db(), bill::Context::of(session_books()), party_id(), number); })) return;
    // The party, number and revision are kept for the save; when no such bill is stored, an empty
    // value replaces those of the bill shown before.
    recalled_ = s ? cb::Recalled{party_id(), number, s->revision} : cb::Recalled{};
    // The earlier bill is let go before its boxes are overwritten, so the refill is not taken for
    // the operator's changes.
    held_.put_down();
    filling_ = true;
    Grid* g = mfgOrder;
    if (!s) {
        g->set_rows(2);
        for (int c = 0; c < 6; ++c) g->set_text_matrix(0, c, kConsHeadings[c]);
    } else {
        const cb::Bill& b = s->bill;
        txt_date->setText(b.date.toString("dd-MM-yyyy"));
        const cb::Charges& ch = b.charges;
        // A zero is left blank here, while the charges below show theirs as a figure.
        txt_less_Exp->setText(ch.less_expenses.is_zero() ? QString() : plain_number_text(ch.less_expenses));
        for (auto [box, value] : std::initializer_list<std::pair<QLineEdit*, Money>>{
                 {txt_vat, ch.cst}, {txt_lr_fr, ch.freight_advance}, {txt_h, ch.others}, {txt_po, ch.postage},
                 {txt_round_off, ch.round_off}})
            box->setText(plain_number_text(value));
        g->set_rows(1);
        g->set_rows(int(b.lines.size()) + 1);
        for (int i = 0; i < int(b.lines.size()); ++i) {
            const cb::Line& l = b.lines[size_t(i)];
            const int r = i + 1;
            g->set_text_matrix(r, c_sno, QString::number(r));
            g->set_text_matrix(r, c_item, l.item);
            g->set_text_matrix(r, c_bags, plain_number_text(l.bags));
            // The weight goes in twice: quintals for the eye and, in the next column text, the
            // kilograms that the sums and the editor use.
            g->set_text_matrix(r, c_wt, weight_to_quintals(l.weight.to_double()));
            g->set_text_matrix(r, c_kg, plain_number_text(l.weight));
            // Halves round away from zero, so a rate of 12.345 shows as 12.35.
            g->set_text_matrix(r, c_rate, l.rate.round(2, Money::Rounding::HalfAwayFromZero).to_string(2));
        }
    }
    filling_ = false;
    if (s) {
        // This needs filling_ to be off again, or it would return at once and leave the line
        // amounts blank.
        caclculate_total();
        // The recalculation wrote the total in kilograms and its own grand total. Both are
        // replaced, by quintals and by the total stored with the bill, until the next change
        // recomputes them.
        txt_ttl_wt->setText(weight_to_quintals(cb::totals(s->bill).weight.to_double()));
        txt_grand_total->setText(cons_amount(s->grand));
    }
    cboUse->hide();
    // Comes after the last box is filled, so that the recalled figures are the state later changes
    // are measured against.
    if (s) bill_shown(number);
    txt_date->setFocus();
}

// Saves in stages: the number must be there, the operator confirms, and the boxes are checked
// before the database is touched. A refusal at any stage leaves the screen as typed.
void frm_cons_bill::cmd_total_Click()
{
    if (!check_required_field(txt_inv_no, "Invoice Number")) return;
    if (ui::msg_box("Want to Save these Details", ui::vbYesNo, "Notice") != ui::vbYes) {
        cmd_total->setFocus();
        return;
    }
    if (!check_number_boxes(this) || !number_is_numeric()) return;
    const qint64 number = read_leading_whole_number(txt_inv_no->text());
    const bool saved = sales_screen::attempt(this, [&] {
        db::Connection& c = main_db();
        const bill::Context ctx = bill::Context::of(session_books());
        const cb::Bill b = screen_bill();
        // Checked before the question about saving over a stored bill, so the operator is not
        // asked about a bill that would be refused anyway.
        cb::check(c, ctx, b, number);
        // A No is thrown as a refusal without text, which leaves the block before the save and
        // makes attempt report that nothing was saved.
        if (cb::exists(c, ctx, b.hid, number) && ui::msg_box(cb::kResaveQuestion, ui::vbYesNo | ui::vbQuestion) != ui::vbYes)
            throw bill::Refusal(QString(), QString(), ui::vbOKOnly);
        // What was recalled goes along, so the save knows which revision the screen started from.
        const cb::SaveResult res = cb::save(c, ctx, b, number, recalled_);
        if (res.rows == 0) throw bill::Refusal(QString(), QString(), ui::vbOKOnly);
        // The new revision replaces the recalled one, so a second save from the same screen starts
        // from what was just stored.
        recalled_ = {b.hid, number, res.revision};
    });
    if (!saved) return;
    show_saved_message_ok();
    bill_shown(number);
}

void frm_cons_bill::cmd_del_Click()
{
    // The question is put twice, and a No to either one ends the deletion.
    for (int i = 0; i < 2; ++i)
        if (ui::msg_box("Do You Want To Delete This Invoice? ", ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
    if (!number_is_numeric()) return;
    const qint64 number = read_leading_whole_number(txt_inv_no->text());
    // The bill removed is the one named by the party and number now in the boxes, whichever bill
    // was recalled last.
    if (!sales_screen::attempt(this, [&] { cb::remove(main_db(), bill::Context::of(session_books()), party_id(), number); })) return;
    ui::msg_box("Invoice Deleted Successfully.", ui::vbOKOnly);
    Command1_Click();
}

// Enter in the form number box stores that one value on the bill named by the party and number;
// the lines and charges on the screen are not saved with it. The box is emptied after success, and
// a refusal leaves the text for another try.
void frm_cons_bill::store_form_number()
{
    if (!number_is_numeric()) return;
    const qint64 number = read_leading_whole_number(txt_inv_no->text());
    if (!sales_screen::attempt(this, [&] {
            cb::set_form_number(main_db(), bill::Context::of(session_books()), party_id(), number, txt_cno->text());
        }))
        return;
    show_saved_message();
    txt_cno->clear();
}

// Empties the screen for the next bill. The change tracking is put down first, so the clearing is
// not counted as an edit of the old bill. Neither list below names the party or the date.
void frm_cons_bill::Command1_Click()
{
    held_.put_down();
    filling_ = true;
    report_errors([this] { style_form(this); });
    mfgOrder->clear();
    for (QLineEdit* e : {txt_inv_no, txt_dr, txt_from, txt_own, txt_rmrks, txt_to, txt_ttl_bags, txt_ttl_wt}) e->clear();
    for (QLineEdit* e : {txt_h, txt_l_no, txt_lr_fr, txt_po, txt_vat}) e->setText("00.00");
    txt_round_off->setText("0");
    // Follows the clearing of the grid, to put back the headings and the one blank line.
    set_grid_layout();
    cboUse->hide();
    filling_ = false;
    caclculate_total();
    // As at the load, this has to follow the recalculation, which writes its own zero into the
    // box.
    txt_ttl_amt->setText("00.00");
    txt_inv_no->setFocus();
}
