/*
 * Draws up the trading account and the profit and loss of a period, and posts the closing entries
 * from them. form_load sets the dates to the financial year and calls compute_statement, which
 * stores its result in statement_ and lets paint show it. Double clicks, finalizing and printing
 * work from statement_ and not from the grid's texts, so the two must stay in step. The shortage
 * frame keeps declared closing values per item, separately from the statement.
 */
#include "screens/books/final_accounts/frm_trading.h"
#include "engine/platform/money.h"
#include "engine/platform/db.h"
#include "screens/books/final_accounts/frm_balance_Sheet.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/final_accounts/mdl_declarations.h"
#include "engine/books/final_accounts/mdl_trading_closing.h"
#include "engine/app/session.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/mdl_head_group.h"
#include "engine/common/mdl_head_lookups.h"
#include "screens/common/journal/balance_boxes.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_groups.h"
#include "screens/common/group_boxes.h"
#include "engine/common/mdl_item_lookups.h"
#include "screens/common/item_lookup_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/report/report_formula.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Helpers of this window only, named so that no other file's helpers meet them when the
// build joins source files.
namespace trading_window {

const QColor kSeparator(213, 213, 213);
// Green and red tell after a finalization whether the posted entries balanced.
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);

// Read-only for the user, so these boxes change through code alone: paint fills them, and
// add_weight_from_input alters the purchase-side weight.
QLineEdit* total_box(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(130);
    return box;
}

void set_text_colour(QLineEdit* box, const QColor& colour)
{
    // The palette is copied, changed in its text role and set back, which keeps the box's other
    // colours.
    QPalette p = box->palette();
    p.setColor(QPalette::Text, colour);
    box->setPalette(p);
}

// The two profit-and-loss grids: a heading row "Particulars" and "Amount".
void set_up_profit_grid(Grid* grid)
{
    grid->set_cols(2);
    grid->set_rows(1);
    grid->set_fixed_rows(1);
    grid->set_fixed_cols(0);
    grid->set_col_width(0, 3200);
    grid->set_col_width(1, 1800);
    grid->set_text_matrix(0, 0, "Particulars");
    grid->set_text_matrix(0, 1, "Amount");
}

void fill_profit_grid(Grid* grid, const std::vector<trading::ProfitLine>& lines)
{
    // Setting up first cuts the grid back to its heading row, so no rows remain from a longer
    // earlier list. Three lines then give four rows, with lines[0] in row 1.
    set_up_profit_grid(grid);
    grid->set_rows(int(lines.size()) + 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        grid->set_text_matrix(int(i) + 1, 0, lines[i].name);
        grid->set_text_matrix(int(i) + 1, 1, lines[i].amount);
    }
    widen_cols_to_texts(grid);
}

QString closing_refusal(const trading::ClosingResult& r)
{
    return "Sorry, the account \"" + r.missing_account + "\" was not found. Nothing was posted.";
}

}  // namespace trading_window


frm_trading::frm_trading()
{
    setWindowTitle("Trading Account");

    Frame2 = new QGroupBox("Date Range", this);
    text1 = new QLineEdit(Frame2);
    make_masked_date_box(text1);
    txt_date = new QLineEdit(Frame2);
    make_masked_date_box(txt_date);
    forms::set_own_enter(txt_date);
    auto* dates = new QHBoxLayout(Frame2);
    dates->addWidget(new QLabel("From", Frame2));
    dates->addWidget(text1);
    dates->addWidget(new QLabel("To", Frame2));
    dates->addWidget(txt_date);
    Command1 = new QPushButton("&Refresh", this);
    cmd_sh = new QPushButton("&Shortage", this);
    auto* top = new QHBoxLayout;
    top->addWidget(Frame2);
    top->addWidget(Command1);
    top->addWidget(cmd_sh);
    top->addStretch(1);

    Frame1 = new QFrame(this);
    auto* trading_layout = new QGridLayout(Frame1);
    trading_layout->addWidget(heading_label("Trading Account", Frame1), 0, 0, 1, 6);
    headings_ = new QWidget(Frame1);
    // Each caption is stored with the grid column it belongs to. The labels sit in no layout;
    // place_headings moves them over columns 2, 3, 5 and 6 whenever the grid's geometry changes.
    for (const auto& [caption, col] : {std::pair{"Weight", 2}, {"Amount", 3}, {"Weight", 5}, {"Amount", 6}}) {
        auto* l = new QLabel(caption, headings_);
        l->setAlignment(Qt::AlignCenter);
        heading_cols_.push_back({l, col});
    }
    // Without a layout the strip gets no height from its labels, so it takes the height one label
    // asks for.
    headings_->setFixedHeight(heading_cols_.front().first->sizeHint().height());
    trading_layout->addWidget(headings_, 1, 0, 1, 6);
    MSFlexGrid1 = new Grid(Frame1);
    // Installed after the grid has been created, because a resize of the strip runs
    // place_headings, which reads the grid's columns.
    headings_->installEventFilter(this);
    trading_layout->addWidget(MSFlexGrid1, 2, 0, 1, 6);
    txt_pwt = trading_window::total_box(Frame1);
    txt_p = trading_window::total_box(Frame1);
    txt_swt = trading_window::total_box(Frame1);
    txt_s = trading_window::total_box(Frame1);
    txt_grsf = trading_window::total_box(Frame1);
    cmd_trading = new QPushButton("Finalize", Frame1);
    trading_layout->addWidget(new QLabel("Total", Frame1), 3, 0, Qt::AlignRight);
    trading_layout->addWidget(txt_pwt, 3, 1);
    trading_layout->addWidget(txt_p, 3, 2);
    trading_layout->addWidget(txt_swt, 3, 4);
    trading_layout->addWidget(txt_s, 3, 5);
    trading_layout->addWidget(new QLabel("Gross Profit", Frame1), 4, 4, Qt::AlignRight);
    trading_layout->addWidget(txt_grsf, 4, 5);
    trading_layout->addWidget(cmd_trading, 4, 0, Qt::AlignLeft);
    trading_layout->setRowStretch(2, 1);

    Frame3 = new QFrame(this);
    auto* pl_layout = new QGridLayout(Frame3);
    pl_layout->addWidget(heading_label("Profit And Loss Account", Frame3), 0, 0, 1, 4);
    msg_Exp = new Grid(Frame3);
    msg_income = new Grid(Frame3);
    txt_expences = trading_window::total_box(Frame3);
    txt_income = trading_window::total_box(Frame3);
    txt_net = trading_window::total_box(Frame3);
    cmd_print = new QPushButton("&Print", Frame3);
    Command2 = new QPushButton("&Finalize", Frame3);
    cmd_del_finalized = new QPushButton("Delete Finalized", Frame3);
    pl_layout->addWidget(msg_Exp, 1, 0, 1, 2);
    pl_layout->addWidget(msg_income, 1, 2, 1, 2);
    pl_layout->addWidget(txt_expences, 2, 1);
    pl_layout->addWidget(txt_income, 2, 3);
    pl_layout->addWidget(new QLabel("Net Profit", Frame3), 3, 2, Qt::AlignRight);
    pl_layout->addWidget(txt_net, 3, 3);
    auto* pl_buttons = new QHBoxLayout;
    pl_buttons->addWidget(cmd_print);
    pl_buttons->addWidget(Command2);
    pl_buttons->addWidget(cmd_del_finalized);
    pl_buttons->addStretch(1);
    pl_layout->addLayout(pl_buttons, 4, 0, 1, 4);

    fram_shortage = new QFrame(this);
    fram_shortage->setFrameShape(QFrame::Box);
    fram_shortage->setAutoFillBackground(true);
    cmb_item = typing_combo(fram_shortage);
    txt_shortage = new QLineEdit(fram_shortage);
    txt_cls_stock = new QLineEdit(fram_shortage);
    txt_rate = new QLineEdit(fram_shortage);
    txt_cls_value = new QLineEdit(fram_shortage);
    // Each of the four is shown back "00.00": two decimals.
    make_number_box(txt_shortage, NumberKind::Weight, "Shortage Wt", false, 2);
    make_number_box(txt_cls_stock, NumberKind::Weight, "Closing  Weight", false, 2);
    make_number_box(txt_rate, NumberKind::Rate, "@Rate", false, 2);
    make_number_box(txt_cls_value, NumberKind::Amount, "Stock Value");
    cmd_shrtg_Save = new QPushButton("&Save", fram_shortage);
    cmd_delete = new QPushButton("&Delete", fram_shortage);
    auto* shortage_layout = new QGridLayout(fram_shortage);
    const std::pair<const char*, QWidget*> shortage_boxes[] = {{"Select Commodity", cmb_item},
                                                               {"Shortage Wt", txt_shortage},
                                                               {"Closing  Weight", txt_cls_stock},
                                                               {"@Rate", txt_rate},
                                                               {"Stock Value", txt_cls_value}};
    // The captions go in row 0 and the boxes below them in row 1. The five boxes take columns 0 to
    // 4, which leaves 5 for Save and 6 for Delete.
    int column = 0;
    for (const auto& [caption, box] : shortage_boxes) {
        shortage_layout->addWidget(new QLabel(caption, fram_shortage), 0, column);
        shortage_layout->addWidget(box, 1, column++);
    }
    shortage_layout->addWidget(cmd_shrtg_Save, 1, column++);
    shortage_layout->addWidget(cmd_delete, 1, column);
    // Enter in these four is answered in form_key_down: the item box loads its declared values,
    // and each of the others passes the focus on to the next box.
    for (QWidget* box : {static_cast<QWidget*>(cmb_item), static_cast<QWidget*>(txt_shortage),
                         static_cast<QWidget*>(txt_cls_stock), static_cast<QWidget*>(txt_rate)})
        forms::set_own_enter(box);
    setTabOrder(txt_shortage, txt_cls_stock);
    setTabOrder(txt_cls_stock, txt_rate);
    setTabOrder(txt_rate, txt_cls_value);

    Frame4 = new QFrame(this);
    auto* group_layout = new QVBoxLayout(Frame4);
    cmb_names = typing_combo(Frame4);
    cmb_grp = typing_combo(Frame4);
    cmd_balance_sheet = new QPushButton("&Balance Sheet", Frame4);
    cmd_trial = new QPushButton("&Trial Balance", Frame4);
    cmd_acst = new QPushButton("&Account Statement", Frame4);
    group_layout->addWidget(new QLabel("Select Name", Frame4));
    group_layout->addWidget(cmb_names);
    group_layout->addWidget(new QLabel("Group", Frame4));
    group_layout->addWidget(cmb_grp);
    group_layout->addSpacing(20);
    group_layout->addWidget(cmd_balance_sheet);
    group_layout->addWidget(cmd_trial);
    group_layout->addWidget(cmd_acst);
    group_layout->addStretch(1);
    Frame4->setMinimumWidth(240);

    auto* left = new QVBoxLayout;
    left->addWidget(fram_shortage);
    left->addWidget(Frame1, 3);
    left->addWidget(Frame3, 2);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(Frame4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    // Each of these is revealed by its own event: the shortage frame by its button or F4, the
    // profit and loss by paint once there are items, the two Finalize buttons by F6, Delete
    // Finalized by F8, and Delete when the chosen item has declared values.
    fram_shortage->hide();
    Frame3->hide();
    cmd_trading->hide();
    Command2->hide();
    cmd_del_finalized->hide();
    cmd_delete->hide();

    connect(Command1, &QPushButton::clicked, this, [this] { reload(); });
    connect(cmd_sh, &QPushButton::clicked, this, [this] { show_shortage_frame(false); });
    connect(cmd_trading, &QPushButton::clicked, this, [this] { cmd_trading_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(cmd_del_finalized, &QPushButton::clicked, this, [this] { cmd_del_finalized_Click(); });
    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
    connect(cmd_acst, &QPushButton::clicked, this, [] { open_form_over_caller("frm_all_hds"); });
    connect(cmd_trial, &QPushButton::clicked, this, [] { open_form_over_caller("frm_new_trial_balance"); });
    connect(cmd_balance_sheet, &QPushButton::clicked, this, [this] {
        forms::open_in_place_of(this, [this] { forms::get<frm_balance_Sheet>()->show_for(this); });
    });
    connect(MSFlexGrid1, &Grid::double_clicked, this, [this](int r, int c) { MSFlexGrid1_DblClick(r, c); });
    // The event is accepted, so that Enter on the grid prints the item's weights and goes no
    // further.
    connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        if (forms::is_enter_key(e)) {
            e->accept();
            MSFlexGrid1_Enter();
        }
    });
    // Mouse presses and resizes of a table arrive at its viewport, not at the table itself, so the
    // filter sits there.
    MSFlexGrid1->table()->viewport()->installEventFilter(this);
    connect(msg_Exp, &Grid::double_clicked, this, [this](int r, int) { profit_grid_DblClick(msg_Exp, r); });
    connect(msg_income, &Grid::double_clicked, this, [this](int r, int) { profit_grid_DblClick(msg_income, r); });
    connect(cmb_names, &QComboBox::activated, this, [this] { cmb_names_Click(); });
    connect(cmb_grp, &QComboBox::activated, this, [this] { cmb_grp_Click(); });
    connect(cmb_item, &QComboBox::activated, this, [this] { cmb_item_Click(); });
    connect(cmd_shrtg_Save, &QPushButton::clicked, this, [this] { cmd_shrtg_Save_Click(); });
    connect(cmd_delete, &QPushButton::clicked, this, [this] { cmd_delete_Click(); });
    txt_date->installEventFilter(this);
    set_key_preview(true);
}

// Serves both the opening and every reload, so Refresh and F10 discard a typed period and go back
// to the whole financial year. Enter in the To box calls compute_statement instead and keeps the
// dates.
void frm_trading::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    style_form(this);
    Session& s = session();
    try {
        // The connection and the year's period come first, since everything below uses them. If
        // either fails, the form is left as it was.
        open_connection();
        load_year_period(s.current_yr_id);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    text1->setText(s.year_from.toString("dd-MM-yyyy"));
    txt_date->setText(s.year_to.toString("dd-MM-yyyy"));
    // With no fixed rows, grid row r is statement_.rows[r], with no offset for a heading.
    // MSFlexGrid1_DblClick relies on this.
    MSFlexGrid1->set_fixed_rows(0);
    MSFlexGrid1->set_fixed_cols(0);
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->set_cols(trading::kColumns);
    // The last three columns have no width and carry data for the code; column 7 holds the item's
    // id.
    const int widths[trading::kColumns] = {3000, 1500, 1500, 1500, 2000, 1500, 2000, 0, 0, 0};
    for (int c = 0; c < trading::kColumns; ++c) MSFlexGrid1->set_col_width(c, widths[c]);
    trading_window::set_up_profit_grid(msg_income);
    trading_window::set_up_profit_grid(msg_Exp);
    // The names, the groups, the item list's check and the statement's first reads, in one
    // wait.
    std::shared_ptr<trading::StatementAhead> ahead;
    try {
        ReadsTogether reads;
        QStringList heads, groups;
        read_head_names_with(reads, s.fid_arg, heads);
        read_group_list_names_with(reads, groups);
        check_item_list_with(reads, cmb_item);
        std::shared_ptr<trading::StatementAhead> statement = trading::read_statement_ahead(session_books(), reads);
        // The calls above register their reads, and this runs them together. The lists heads and
        // groups are filled only from here on, so they can't be used earlier.
        reads.run(main_db());
        // Handed over only after the run has succeeded. If it throws, ahead stays null, and
        // compute_statement below does its own reading instead of using half-filled results.
        ahead = std::move(statement);
        fill_head_names(cmb_names, heads);
        fill_group_list(cmb_grp, groups);
        for (QComboBox* box : {cmb_names, cmb_grp}) {
            // An editable combo box keeps its text apart from its index, so both are cleared to
            // leave nothing chosen.
            box->setCurrentIndex(-1);
            box->clearEditText();
        }
    } catch (const db::Error& e) {
        show_error(e);
    }
    compute_statement(ahead.get());
}

void frm_trading::reload() { form_load(); }

void frm_trading::form_unload(bool&) { open_main_menu(); }

// Works out the statement for the two date boxes and paints it. With a null ahead it reads
// everything itself, as it does after Enter in the date box or a change of group.
void frm_trading::compute_statement(trading::StatementAhead* ahead)
{
    check_masked_date(txt_date);
    const QDate from = date_in_box(text1);
    const QDate to = date_in_box(txt_date);
    // With an invalid date the previous statement stays, both in statement_ and on screen.
    if (!from.isValid() || !to.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbOKOnly);
        return;
    }
    try {
        fill_item_list(cmb_item);
        // If the reading throws, the assignment doesn't happen and paint is not reached, so the
        // grid and statement_ still show the same earlier result.
        statement_ = ahead ? trading::trading_statement(session_books(), from, to, *ahead) : trading::trading_statement(session_books(), from, to);
        for (const Weight shortage : statement_.shortages) show_shortage(shortage);
    } catch (const db::Error& e) {
        // An error that show_if_database_failure does not take is shown with its plain text.
        if (!show_if_database_failure(e)) ui::msg_box(e.text(), ui::vbOKOnly);
        return;
    }
    paint();
}

void frm_trading::paint()
{
    const trading::Statement& st = statement_;
    // At least one row is kept and row 0 is blanked before the filling, so a statement without
    // rows wipes what stood there.
    MSFlexGrid1->set_rows(std::max<int>(1, int(st.rows.size())));
    MSFlexGrid1->bulk_fill([&](Grid::Bulk& b) {
        for (int c = 0; c < trading::kColumns; ++c) b.text(0, c, QString());
        for (size_t r = 0; r < st.rows.size(); ++r)
            for (int c = 0; c < trading::kColumns; ++c) {
                b.text(int(r), c, st.rows[r].cells[size_t(c)]);
                if (st.rows[r].separator) b.back_color(int(r), c, trading_window::kSeparator);
            }
    });
    // When there are items but no rows, even the blank row goes. It stays when there are no items
    // at all.
    if (st.rows.empty() && st.has_items) MSFlexGrid1->set_rows(0);
    // The longest account name ("Purchase Commission Account") and figure show whole.
    for (int c = 0; c < 7; ++c) widen_col_to_texts(MSFlexGrid1, c);
    // Comes after the widening, since the captions have to follow the final column positions.
    place_headings();
    trading_window::fill_profit_grid(msg_income, st.incomes);
    trading_window::fill_profit_grid(msg_Exp, st.expenses);
    txt_p->setText(st.txt_p);
    txt_pwt->setText(st.txt_pwt);
    txt_s->setText(st.txt_s);
    txt_swt->setText(st.txt_swt);
    txt_grsf->setText(st.txt_grsf);
    txt_income->setText(st.txt_income);
    txt_expences->setText(st.txt_expences);
    txt_net->setText(st.txt_net);
    // Without items the profit-and-loss frame is not brought up, and the grid's current cell is
    // left alone.
    if (!st.has_items) return;
    Frame3->show();
    // Row 2 exists only from three rows up. Making it current also decides which item Enter on the
    // grid will report on.
    if (MSFlexGrid1->rows() > 2) {
        MSFlexGrid1->set_row(2);
        MSFlexGrid1->set_col(5);
    }
}

bool frm_trading::form_key_down(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        // Escape undoes one layer at a time: first the Delete Finalized button, then the shortage
        // frame, and with neither showing it closes the window. Leaving the shortage frame
        // reloads, so the statement is worked out again after changes made there.
        if (cmd_del_finalized->isVisible()) cmd_del_finalized->hide();
        else if (fram_shortage->isVisible()) {
            fram_shortage->hide();
            reload();
        } else unload();
        return true;
    case Qt::Key_F1:
        show_key_legend(this, kTradingKeyLegend);
        return true;
    case Qt::Key_F2:
        open_form_over_caller("frm_Cls_Account");
        return true;
    case Qt::Key_F4:
        show_shortage_frame(true);
        return true;
    case Qt::Key_F6:
        // Finalizing is offered only for a period ending on the last day of March: "31-03-2024"
        // begins with "31-03" and passes, "30-09-2023" does not. The key is used up either way.
        if (masked_date_text(txt_date).left(5) == "31-03") {
            Command2->show();
            cmd_trading->show();
        }
        return true;
    case Qt::Key_F8:
        cmd_del_finalized->show();
        return true;
    case Qt::Key_F10:
        reload();
        return true;
    case Qt::Key_F11:
        add_weight_from_input();
        return true;
    case Qt::Key_F12:
        return true;  // nothing is bound to it
    default:
        break;
    }
    if (forms::is_enter_key(e)) {
        QWidget* f = focusWidget();
        if (f == txt_date) {
            // Recomputes for the typed dates. Going through reload here would overwrite them with
            // the year's dates.
            compute_statement();
            return true;
        }
        // Enter walks from shortage to closing weight to rate to stock value. The last box has no
        // entry of its own, so Enter there falls through to the end.
        const std::pair<QWidget*, QWidget*> moves[] = {
            {txt_shortage, txt_cls_stock}, {txt_cls_stock, txt_rate}, {txt_rate, txt_cls_value}};
        for (const auto& [from, to] : moves)
            if (f == from) {
                to->setFocus();
                return true;
            }
        if (f == cmb_item) {
            cmb_item_Click();
            return true;
        }
    }
    return false;
}

// Puts each caption over its grid column. The column's left edge is mapped from the viewport to
// Frame1, their common parent, and from there into the strip. A column starting 200 pixels into a
// viewport that lies 12 pixels right of the strip's edge gets x = 212.
void frm_trading::place_headings()
{
    const QTableView* t = MSFlexGrid1->table();
    for (const auto& [label, col] : heading_cols_) {
        const QPoint left = t->viewport()->mapTo(Frame1, QPoint(t->columnViewportPosition(col), 0));
        const int x = headings_->mapFrom(Frame1, left).x();
        label->setGeometry(x, 0, t->columnWidth(col), headings_->height());
    }
}

bool frm_trading::form_event_filter(QObject* watched, QEvent* e)
{
    // The captions are placed again on a resize or move of either the strip or the grid's
    // viewport. The event is not consumed, so the widgets still handle it themselves.
    if ((watched == headings_ || watched == MSFlexGrid1->table()->viewport()) &&
        (e->type() == QEvent::Resize || e->type() == QEvent::Move))
        place_headings();
    // Leaving the To box with another day hides the Finalize button of the profit and loss, which
    // F6 would not have shown for that date.
    if (watched == txt_date && e->type() == QEvent::FocusOut && masked_date_text(txt_date).left(5) != "31-03")
        Command2->hide();
    // A right click is used up here even on the empty part of the grid, so it does not reach the
    // form as a click of its own. Other buttons go on to the base class.
    if (watched == MSFlexGrid1->table()->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::RightButton) {
            const QModelIndex at = MSFlexGrid1->table()->indexAt(me->position().toPoint());
            if (at.isValid()) MSFlexGrid1_RightClick(at.row(), at.column());
            return true;
        }
    }
    return Form::form_event_filter(watched, e);
}

// Adds a typed weight to the total shown in txt_pwt. An empty answer, a cancelled box or a text
// that is no number changes nothing. Only the box changes, not statement_, so the next paint
// replaces the sum; cmd_print_Click reads the box and prints it.
void frm_trading::add_weight_from_input()
{
    const QString answer = ui::input_box("Enter Weight").trimmed();
    const std::optional<Money> kg = Money::parse(answer);
    if (answer.isEmpty() || !kg) return;
    // The total shows quintals and kilograms: the typed kilograms are added to what it
    // stands for, and it is shown the same way again.
    txt_pwt->setText(weight_to_quintals(trading::weight_text_kg(txt_pwt->text()) + kg->to_double()));
}

void frm_trading::show_shortage_frame(bool coloured)
{
    // F4 tints the frame, while the Shortage button opens it without touching the colour.
    if (coloured) {
        QPalette p = fram_shortage->palette();
        p.setColor(QPalette::Window, QColor(200, 217, 217));
        fram_shortage->setPalette(p);
    }
    fram_shortage->show();
    cmb_item->setFocus();
}

// Prints the weights of the item in the current row. The report covers the whole financial year of
// the current firm, whatever dates stand in the two boxes.
void frm_trading::MSFlexGrid1_Enter()
{
    const Session& s = session();
    const int row = MSFlexGrid1->row();
    // The id is read back from the cell text as a Money, whose units are ten-thousandths: "25"
    // gives 250000 units, and 250000 / 10000 = 25. A current row outside the grid gives item 0.
    const qint64 item = row >= 0 && row < MSFlexGrid1->rows()
                            ? trading::text_value(MSFlexGrid1->text_matrix(row, 7)).units() / 10000
                            : 0;
    print_report(session_books(), "ItemWeights", false, false, 1, CrystalReport1,
                 "{Daily_Entry_Master.tranct_date}>=" + report::date_literal(s.year_from) +
                     " and {Daily_Entry_Master.tranct_date}<=" + report::date_literal(s.year_to) +
                     " and {Daily_Entry_Master.fid}=" + QString::number(s.current_fid) +
                     " and {Daily_Entry_Master.it_id}=" + QString::number(item));
}

// Makes the clicked cell current and offers its text as the account name. The group is not looked
// up here, unlike after a double click.
void frm_trading::MSFlexGrid1_RightClick(int row, int col)
{
    MSFlexGrid1->set_row(row);
    MSFlexGrid1->set_col(col);
    cmb_names->setEditText(MSFlexGrid1->text_matrix(row, col));
}

// Puts the account into the grouping box with its group.
void frm_trading::cmb_names_Click()
{
    try {
        const qint64 hd = head_id_by_name_escaped(session_books(), cmb_names->currentText());
        const Books b = session_books();
        const qint64 group = group_id_of_head(b, hd);
        // An account without a group empties the box, so the group of the account before it can't
        // stay beside the new name. setEditText does not raise activated, so showing the group
        // does not save it.
        cmb_grp->setEditText(group != 0 ? group_name_by_id(b, group) : QString());
    } catch (const db::Error& e) {
        show_error(e);
    }
}

// Choosing a group saves it at once for the account in cmb_names; there is no separate save
// button. Both names must resolve to an id, and the account is checked first. After a database
// error the statement is not recomputed.
void frm_trading::cmb_grp_Click()
{
    if (!check_right(Right::party_ed)) return;
    try {
        const qint64 hd = head_id_by_name_escaped(session_books(), cmb_names->currentText());
        const qint64 gr = group_id_by_name(session_books(), cmb_grp->currentText());
        if (hd == 0) {
            ui::msg_box("Select Account", ui::vbInformation, "Sorry");
            cmb_names->setFocus();
            return;
        }
        if (gr == 0) {
            ui::msg_box("Invalid Group!Select From the List", ui::vbInformation, "Sorry");
            cmb_grp->setFocus();
            return;
        }
        set_head_group(session_books(), hd, gr);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    compute_statement();
}

void frm_trading::profit_grid_DblClick(Grid* grid, int row)
{
    if (row < 1 || row >= grid->rows()) return;
    cmb_names->setEditText(grid->text_matrix(row, 0));
    // Called by hand, because setEditText does not raise the signal that would look up the group.
    cmb_names_Click();
}

// The column decides what a double click does: 0 marks the item as non-trading, 1 takes the
// account into the grouping box, and 3 or 6 posts that side's amount to the account chosen there.
// Other columns do nothing.
void frm_trading::MSFlexGrid1_DblClick(int row, int col)
{
    // Checked against the statement and not the grid, since paint keeps one blank grid row when
    // the statement has none.
    if (row < 0 || row >= int(statement_.rows.size())) return;
    // A reference into statement_, which compute_statement replaces, so cells must not be used
    // after that call.
    const trading::StatementRow& cells = statement_.rows[size_t(row)];
    if (col == 0) {
        const QString item = cells.cells[0];
        if (item.trimmed().isEmpty()) return;
        if (ui::msg_box("Are You Sure Mark " + item + " As Non Tranding Item?", ui::vbQuestion | ui::vbYesNo,
                        "Are You Sure") != ui::vbYes)
            return;
        try {
            trading::mark_non_trading(session_books(), item, trading::text_value(cells.cells[7]).units() / 10000);
        } catch (const db::Error& e) {
            show_error(e);
            return;
        }
        ui::msg_box("Details Saved Successfully.    ", ui::vbOKOnly);
        compute_statement();
    } else if (col == 1) {
        cmb_names->setEditText(cells.cells[1]);
        cmb_names_Click();
    } else if (col == 3 || col == 6) {
        if (cmb_names->currentText().trimmed().isEmpty()) {
            ui::msg_box("Select Account", ui::vbInformation, "Sorry");
            cmb_names->setFocus();
            return;
        }
        if (!check_right(Right::cash)) return;
        trading::ClosingResult r;
        try {
            // The whole row goes along with the column, which tells the posting which of the two
            // amounts was clicked.
            r = trading::post_grid_transfer(session_books(), cmb_names->currentText(), cells, col);
        } catch (const db::Error& e) {
            show_error(e);
            return;
        }
        if (r.outcome == trading::ClosingResult::Outcome::missing_account) {
            ui::msg_box("Select Account", ui::vbInformation, "Sorry");
            cmb_names->setFocus();
            return;
        }
        ui::msg_box("OK", ui::vbOKOnly);
    }
}

// Posts the trading account from the rows of statement_ and the gross profit as shown. An earlier
// finalization or a missing account ends it with a message, and the success text and colour come
// only after both have been ruled out.
void frm_trading::cmd_trading_Click()
{
    if (!check_right(Right::cash)) return;
    trading::ClosingResult r;
    try {
        r = trading::post_trading_account(session_books(), statement_.rows, txt_grsf->text());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (r.outcome == trading::ClosingResult::Outcome::already_finalized) {
        ui::msg_box(trading::kTradingAlreadyFinalized, ui::vbCritical, "Sorry");
        return;
    }
    if (r.outcome == trading::ClosingResult::Outcome::missing_account) {
        ui::msg_box(trading_window::closing_refusal(r), ui::vbCritical, "Sorry");
        return;
    }
    ui::msg_box("Trading Account Created Successfully", ui::vbInformation, "Success");
    trading_window::set_text_colour(txt_grsf, r.balanced ? trading_window::kGreen : trading_window::kRed);
}

void frm_trading::Command2_Click()
{
    if (!check_right(Right::cash)) return;
    // Set when closing entries already exist. It leads to the repeated questions and the reload,
    // and tells the posting to replace them.
    bool replace = false;
    try {
        replace = trading::profit_and_loss_finalized(session_books());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (replace) {
        // Replacing takes three Yes answers in a row; any other answer stops it with nothing
        // changed.
        for (int i = 0; i < 3; ++i)
            if (ui::msg_box("Finalization Is Already Done For This Firm. Do Are You Sure to Resave These Deatils?",
                            ui::vbQuestion | ui::vbYesNo, "Notice") != ui::vbYes)
                return;
        // The statement is read afresh before it replaces the old entries. As reload resets the
        // dates, the posting then covers the whole financial year.
        reload();
    }
    // This question comes only with a gross profit above zero. At zero or a gross loss the test
    // fails at its first half, and the posting goes ahead without asking.
    if (trading::text_value(txt_grsf->text()) > Money() &&
        ui::msg_box("Are You Sure to Save These Deatils?", ui::vbQuestion | ui::vbYesNo, "Notice") != ui::vbYes)
        return;
    trading::ClosingResult r;
    try {
        r = trading::post_profit_and_loss(session_books(), statement_.incomes, statement_.expenses, txt_net->text(), replace);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (r.outcome == trading::ClosingResult::Outcome::missing_account) {
        ui::msg_box(trading_window::closing_refusal(r), ui::vbCritical, "Sorry");
        return;
    }
    // Coloured before the statement is drawn again, while r still describes the posting just made;
    // paint sets the box's text and not its colour.
    trading_window::set_text_colour(txt_net, r.balanced ? trading_window::kGreen : trading_window::kRed);
    compute_statement();
    ui::msg_box("Finalization Done Successfully", ui::vbInformation, "Success");
}

// Needs the cash_ed right, where posting needs cash, and three Yes answers. The reload afterwards
// shows the statement without the deleted entries.
void frm_trading::cmd_del_finalized_Click()
{
    if (!check_right(Right::cash_ed)) return;
    for (int i = 0; i < 3; ++i)
        if (ui::msg_box("Are You Sure to Delete the Finalized Entries?", ui::vbQuestion | ui::vbYesNo, "Caution") !=
            ui::vbYes)
            return;
    try {
        trading::delete_closing_rows(session_books());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    ui::msg_box("Deletion Successfull", ui::vbInformation, "Success");
    reload();
}

void frm_trading::cmd_print_Click()
{
    // A copy is changed and not statement_, so a weight added with F11 reaches the print while the
    // computed statement keeps its own figures.
    trading::Statement shown = statement_;
    shown.txt_pwt = txt_pwt->text();
    shown.txt_swt = txt_swt->text();
    try {
        // The figures have to be staged before the report is opened, so a failure here prints
        // nothing.
        trading::stage_trading_print(session_books(), shown);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    print_report(session_books(), "trading_and_pl", false, false, 1, CrystalReport1, QString());
}

// Looks up the id of the item named in the box. On 0 the user has already been told and the focus
// is back on the box, so callers just return. The lookup can throw, and each caller has it inside
// its try block.
qint64 frm_trading::chosen_item()
{
    const qint64 item = item_id_by_name(session_books(), cmb_item->currentText().trimmed());
    if (item == 0) {
        ui::msg_box(kInvalidItem, ui::vbCritical, "Sorry");
        cmb_item->setFocus();
    }
    return item;
}

void frm_trading::cmb_item_Click()
{
    cmd_delete->hide();
    // Cleared before the lookup, so an unknown item, a failed read or an item without declared
    // values never shows the figures of the item before it.
    for (QLineEdit* box : {txt_cls_stock, txt_cls_value, txt_shortage, txt_rate}) box->clear();
    try {
        const qint64 item = chosen_item();
        if (item == 0) return;
        // An item with no declared values is no error: the boxes stay empty for a first entry and
        // Delete stays hidden.
        if (const std::optional<DeclaredValues> d = declared_values_of(main_db(), session().current_fid, item)) {
            txt_cls_stock->setText(format_00_00(Money::from_double(d->cls_stock)));
            txt_cls_value->setText(format_00_00(d->cls_value));
            txt_shortage->setText(format_00_00(Money::from_double(d->sh_wt)));
            txt_rate->setText(format_00_00(d->cls_rate));
            cmd_delete->show();
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    txt_shortage->setFocus();
}

void frm_trading::cmd_shrtg_Save_Click()
{
    const std::pair<QWidget*, const char*> required[] = {{cmb_item, "Item"},
                                                         {txt_cls_stock, "Closing Stock"},
                                                         {txt_shortage, "Shortage Weight"},
                                                         {txt_cls_value, "Closing Stock Value"},
                                                         {txt_rate, "Rate for Closing Stock"}};
    // Empty boxes are reported first, one at a time in this order, and only then are the numbers
    // checked. The database is not touched until both have passed.
    for (const auto& [box, caption] : required)
        if (!check_required_field(box, caption)) return;
    if (!check_number_boxes(fram_shortage)) return;
    try {
        const qint64 item = chosen_item();
        if (item == 0) return;
        DeclaredValues v;
        // The two weights are kept as double, while the value and the rate stay Money.
        v.sh_wt = read_leading_number(txt_shortage->text()).to_double();
        v.cls_stock = read_leading_number(txt_cls_stock->text()).to_double();
        v.cls_value = read_leading_number(txt_cls_value->text());
        v.cls_rate = read_leading_number(txt_rate->text());
        save_declared_values(main_db(), session().current_fid, item, v);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_saved_message();
    cmb_item->setCurrentIndex(-1);
    cmb_item->clearEditText();
    for (QLineEdit* box : {txt_cls_value, txt_shortage, txt_cls_stock}) box->clear();
    cmb_item->setFocus();
}

void frm_trading::cmd_delete_Click()
{
    try {
        // The item is looked up again from the box, whose text may have changed since its values
        // were loaded. With an unknown name nothing is deleted and the frame stays open.
        const qint64 item = chosen_item();
        if (item == 0) return;
        delete_declared_values(main_db(), session().current_fid, item);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    fram_shortage->hide();
}
