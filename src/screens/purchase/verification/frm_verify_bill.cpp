/*
 * Lists a day's purchase bills of one commodity by agent, takes the agents' bill numbers keyed
 * into the list, posts the bills and takes postings back. Opening the screen loads the pending
 * dates; a date fills the commodity box, and choosing a commodity runs fill_list. That method
 * remembers the date and commodity it listed, and posting uses these together with the grid's
 * cells, some of them in columns without width that carry keys. Moving into the date or commodity
 * box puts the list away, so it has to be filled again for the new choice. Keys and focus changes
 * arrive through the form's key preview, which form_load switches on.
 */
#include "screens/purchase/verification/frm_verify_bill.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/guard.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_item_lookups.h"
#include "screens/common/item_lookup_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_report.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/purchase/verification/frm_check_multiple_bill_nos.h"
#include "engine/purchase/day_bill/mdl_show_bill.h"
#include <QApplication>
#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <utility>
#include <QVBoxLayout>
#include <QFocusEvent>

namespace {

// Grey marks a row post_rows has posted, and also the next row to key after Text1_Enter has stored
// a number.
const QColor kPostedGrey(241, 241, 241);
// The row last clicked; highlighted_row remembers which one, so that the next click can turn it
// white again.
const QColor kHighlightRed(255, 197, 197);
const QColor kWhite(255, 255, 255);
constexpr int kBillNoColumn = 9;
// The agent's own bill number as stored, which the agent day bill loads its lots by.
constexpr int kStoredBillNoColumn = 20;

const char* const kNotice =
    "Bills With Other Expenses and Insterstate Purchase Bills Should Be Saved By Double Clicking on Particular Bill "
    "Details";
const char* const kSearchHint = "Search(Type 2 to 3 characters of name and press ENTER)";


// Runs a handler's work and shows a failure in the form's error box.
template <typename Work>
bool trapped(Work work)
{
    // True means the work ran to its end. Callers test the result to stop before they change the
    // screen on the strength of a read or write that failed. Exceptions of other kinds than the
    // two caught here pass through.
    try {
        work();
        return true;
    } catch (const db::Error& e) {
        show_error(e);
    } catch (const std::exception& e) {
        show_error(QString::fromStdString(e.what()));
    }
    return false;
}

}

frm_verify_bill::frm_verify_bill()
{
    setWindowTitle("Verify Purchase Bills");

    Label2 = heading_label("Verify Purchase Bills", this);
    Label18 = new QLabel("Date", this);
    txt_date = new QLineEdit(this);
    make_masked_date_box(txt_date);
    txt_date->setMaximumWidth(110);
    Label18->setBuddy(txt_date);
    Label1 = new QLabel("Select Commodity", this);
    cmb_item = new QComboBox(this);
    cmb_item->setMinimumContentsLength(22);
    Label1->setBuddy(cmb_item);
    Check1 = new QCheckBox("Verified Bills", this);
    lbl = new QLabel(kSearchHint, this);
    txt_search = new QLineEdit(this);

    auto* top = new QHBoxLayout;
    top->addWidget(Label18);
    top->addWidget(txt_date);
    top->addSpacing(16);
    top->addWidget(Label1);
    top->addWidget(cmb_item);
    top->addWidget(Check1);
    top->addStretch();
    top->addWidget(lbl);
    top->addWidget(txt_search);

    Frame13 = new QGroupBox(this);
    auto* f13 = new QVBoxLayout(Frame13);
    lbl_date = new QLabel("Dates", Frame13);
    msgflx_dates = new Grid(Frame13);
    msgflx_dates->set_fixed_cols(0);
    msgflx_dates->set_selection_mode(Grid::SelectionMode::by_row);
    f13->addWidget(lbl_date);
    f13->addWidget(msgflx_dates);
    Frame13->setMinimumWidth(260);

    msgflx_list = new Grid(this);
    msgflx_list->set_fixed_cols(1);
    // While the list is put away its place stays, and the notes stay under it.
    QSizePolicy list_policy = msgflx_list->sizePolicy();
    list_policy.setRetainSizeWhenHidden(true);
    msgflx_list->setSizePolicy(list_policy);
    // The editor is a child of the grid because place_cell_editor uses the grid's cell rectangle
    // unchanged as its geometry. It also disappears with the grid whenever the list is hidden.
    Text1 = new QLineEdit(msgflx_list);
    Text1->hide();
    make_number_box(Text1, NumberKind::Count, "Bill No");
    forms::set_own_enter(Text1);

    lbl_smry = new QLabel(this);
    lnotice = new QLabel(kNotice, this);
    lnotice->setWordWrap(true);
    Label6 = new QLabel("(F4: Cancel Posting Of A Party)", this);
    lbl_open_hint = new QLabel("(Ctrl+Enter: Open The Bill Of A Party)", this);
    Label3 = new QLabel(this);
    txt_pre = new QLineEdit(this);
    txt_sgst = new QLineEdit(this);
    txt_cgst = new QLineEdit(this);
    txt_urd_bill = new QLineEdit(this);
    // These boxes are never laid out; they only hold values, such as the tax halves and the URD
    // counter that fill_list writes.
    for (QWidget* w : std::initializer_list<QWidget*>{txt_pre, txt_sgst, txt_cgst, txt_urd_bill}) w->hide();

    cmd_post = new QPushButton("Post Amounts", this);
    cmd_undo = new QPushButton("Undo Posting", this);
    cmd_cancel = new QPushButton("Cancel Posting", this);
    cmd_print = new QPushButton("Print List", this);
    cm_bags = new QPushButton("Purchase &Report", this);

    frm = new QGroupBox(this);
    auto* fr = new QHBoxLayout(frm);
    Label4 = new QLabel("From", frm);
    txt_fr = new QLineEdit(frm);
    Label5 = new QLabel("To", frm);
    txt_to = new QLineEdit(frm);
    // Both boxes sit inside frm, which is what txt_to_Enter hands to check_number_boxes to have
    // them checked together.
    make_number_box(txt_fr, NumberKind::Count, "From");
    make_number_box(txt_to, NumberKind::Count, "To");
    Label4->setBuddy(txt_fr);
    Label5->setBuddy(txt_to);
    for (QLineEdit* b : {txt_fr, txt_to}) b->setMaximumWidth(60);
    fr->addWidget(Label4);
    fr->addWidget(txt_fr);
    fr->addWidget(Label5);
    fr->addWidget(txt_to);
    pr = new QProgressBar(this);
    pr->hide();

    auto* right = new QVBoxLayout;
    right->addWidget(msgflx_list, 1);
    right->addWidget(lbl_smry);
    right->addWidget(lnotice);
    right->addWidget(Label6);
    right->addWidget(lbl_open_hint);
    right->addWidget(Label3);
    right->addWidget(pr);
    auto* middle = new QHBoxLayout;
    middle->addWidget(Frame13);
    middle->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmd_post, cmd_undo, cmd_cancel, cmd_print, cm_bags}) buttons->addWidget(b);
    buttons->addWidget(frm);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    // Tab goes through the day and commodity, the search, the list, the buttons, the row
    // range and the dates; from the last of them back to the list, not into the date box,
    // whose focus would hide the list (see eventFilter).
    const std::vector<QWidget*> order{txt_date,   cmb_item, Check1,    txt_search, msgflx_list->table(),
                                      cmd_post,   cmd_undo, cmd_cancel, cmd_print, cm_bags,
                                      txt_fr,     txt_to,   msgflx_dates->table()};
    // Links neighbours in pairs, so a control added to the order needs only its place in the
    // vector: 13 controls give 12 links.
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    for (QWidget* w : std::initializer_list<QWidget*>{txt_date, txt_search, txt_to, cmb_item})
        forms::set_own_enter(w);
    // The focus events of the date, the commodity, the search and the list reach
    // eventFilter through the key preview, once each.

    connect(cmb_item, &QComboBox::activated, this, [this](int) { cmb_item_Click(); });
    // The handlers for double clicks take the row from the grid's current cell, not from the
    // signal's arguments, which lets Ctrl+Enter call the list's handler as well.
    connect(msgflx_dates, &Grid::double_clicked, this, [this](int, int) { msgflx_dates_DblClick(); });
    connect(msgflx_list, &Grid::clicked, this, [this](int r, int) { msgflx_list_Click(r); });
    connect(msgflx_list, &Grid::double_clicked, this, [this](int, int) { msgflx_list_DblClick(); });
    connect(msgflx_list, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        // A key is marked as used only if the handler took it.
        if (msgflx_list_KeyPress(e)) e->accept();
    });
    // The cell shows what is being keyed into it.
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The signal comes from typing alone, not from setText or clear. So post_rows can load the
        // box without touching a cell, while code that empties the box has to empty the cell
        // itself. An editor_row_ of 0 means no cell is being edited.
        if (editor_row_ > 0 && editor_row_ < msgflx_list->rows()) msgflx_list->set_text_matrix(editor_row_, kBillNoColumn, t);
    });
    connect(cmd_post, &QPushButton::clicked, this, [this] { cmd_post_Click(); });
    connect(cmd_undo, &QPushButton::clicked, this, [this] { cmd_undo_Click(); });
    connect(cmd_cancel, &QPushButton::clicked, this, [this] { cmd_cancel_Click(); });
    connect(cmd_print, &QPushButton::clicked, this, [this] { cmd_print_Click(); });
    connect(cm_bags, &QPushButton::clicked, this, [this] { cm_bags_Click(); });
}

// --- Opening, activation, closing --------------------------------------------------------------

void frm_verify_bill::form_load()
{
    style_form(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    // What belongs to a filled list starts hidden and is shown by fill_list once there are rows;
    // the dates frame waits for show_dates.
    lbl->hide();
    txt_pre->hide();
    txt_search->hide();
    msgflx_list->hide();
    lnotice->hide();
    cmd_post->hide();
    cmd_undo->hide();
    frm->hide();
    Frame13->hide();
    msgflx_dates->set_cols(3);
    msgflx_dates->set_col_width(0, 650);
    msgflx_dates->set_col_width(1, 1400);
    msgflx_dates->set_col_width(2, 950);
    // Without the preview neither form_key_down nor the focus handling in form_event_filter would
    // be reached.
    set_key_preview(true);
    fit_grid_width_600(msgflx_dates);
    set_grid_headers_3(msgflx_dates, "S.No", "Dates", "Pending");
    set_fore_color(lnotice, QColor(0, 176, 240));
    // Comes last because it fills the dates grid, whose columns and headings must be there first.
    // If it fails, the error is shown and the screen stays open.
    trapped([this] { open_screen(); });
}

void frm_verify_bill::open_screen()
{
    open_connection();
    db::Connection& c = main_db();
    const qint64 fid = session().current_fid;
    // The columns first; then the repairs' looks, the opening's reads and the unposted lots'
    // weights in one wait, and only what needs writing after it, in one transaction.
    ensure_verify_bill_columns(c);
    // The reads are only gathered here and write their results into o and lots. Both must
    // therefore outlive reads, and neither may be used before clear_marks_and_fix_data has been
    // given the reads and returned.
    ReadsTogether reads;
    VerifyOpening o;
    read_verify_opening_with(reads, fid, o);
    db::Rows lots;
    read_unposted_weights_with(reads, fid, lots);
    clear_marks_and_fix_data(c, fid, std::move(reads), &lots);
    // Set only when the clearing went through; if anything above throws, the first activation does
    // the clearing after all.
    marks_cleared_at_opening_ = true;
    txt_urd_bill->setText(QString::number(o.urd_bill_no));
    show_dates(o.dates);
    // Proposes the earliest pending date, or today when nothing is pending. Setting the text does
    // not fill the commodity box; that takes Enter in the date box.
    txt_date->setText((o.earliest.isValid() ? o.earliest : QDate::currentDate()).toString("dd-MM-yyyy"));
}

void frm_verify_bill::form_activate()
{
    // The opening has just cleared them: the first activation has none to clear.
    if (!std::exchange(marks_cleared_at_opening_, false)) {
        // The exchange uses the flag up, so one activation is skipped and the later ones clear the
        // marks again. F4 and the opening of an agent's bill also reset the flag, so that coming
        // back from them clears as well.
        trapped([] {
            open_connection();
            clear_left_out_marks(main_db(), session().current_fid);
        });
    }
    // Back from the agent's bill the screen has a new layout (its list put away while it
    // was hidden): it is painted afresh once the layout has settled, so no piece of the
    // old one stays on the screen.
    QTimer::singleShot(0, this, forms::guarded([this] { update(); }));
}

void frm_verify_bill::form_unload(bool&)
{
    open_main_menu();
}

void frm_verify_bill::Get_dates()
{
    // If the read fails, the dates already on the screen are kept.
    std::vector<PendingDate> dates;
    if (!trapped([&] {
            open_connection();
            dates = pending_dates(main_db(), session().current_fid);
        }))
        return;
    show_dates(dates);
}

void frm_verify_bill::show_dates(const std::vector<PendingDate>& dates)
{
    // Row 0 is the heading, so dates[i] stands in row i + 1. The "Pending" cell is written only
    // for a date that has agents without a bill number.
    msgflx_dates->set_rows(1);
    if (dates.empty()) {
        lbl_date->setText("Sorry No Data Found");
        msgflx_dates->hide();
    } else {
        msgflx_dates->set_rows(int(dates.size()) + 1);
        for (size_t i = 0; i < dates.size(); ++i) {
            const int r = int(i) + 1;
            msgflx_dates->set_text_matrix(r, 0, QString::number(r));
            msgflx_dates->set_text_matrix(r, 1, dates[i].date.toString("dd-MM-yyyy"));
            if (dates[i].agents_without_bill_no > 0)
                msgflx_dates->set_text_matrix(r, 2, QString::number(dates[i].agents_without_bill_no));
        }
        Frame13->show();
        msgflx_dates->show();
        lbl_date->setText("Dates");
    }
    // Refreshing the dates also puts the bill list away. A caller that wants to keep the list in
    // view has to show it again, as cmd_post_Click does.
    msgflx_list->hide();
    lbl->hide();
    txt_pre->clear();
    txt_pre->hide();
}

// --- Keys ------------------------------------------------------------------------------------

bool frm_verify_bill::form_key_down(QKeyEvent* e)
{
    QWidget* focus = QApplication::focusWidget();
    // The cell editor comes before everything else, so that Esc empties the number instead of
    // closing the form. Keys it does not use return false from here and never get to the function
    // keys below.
    if (focus == Text1 && Text1->isVisible()) return Text1_KeyDown(e);
    if (forms::is_enter_key(e)) {
        if (focus == txt_date) {
            txt_date_Enter();
            return true;
        }
        if (focus == txt_search) {
            txt_search_Enter();
            return true;
        }
        if (focus == txt_to) {
            txt_to_Enter();
            return true;
        }
        if (focus == cmb_item) {
            cmb_item_Click();
            return true;
        }
        // Enter anywhere else is not used here, which leaves it to the control or to the general
        // handling of Enter.
        return false;
    }
    switch (e->key()) {
    case Qt::Key_F2:
        // The undo button is kept out of sight until F2 is pressed with at least one bill listed,
        // and cmd_undo_Click hides it again afterwards.
        if (msgflx_list->isVisible() && msgflx_list->rows() > 1) cmd_undo->show();
        return true;
    case Qt::Key_F3:
        show_repeated_bill_numbers();
        return true;
    case Qt::Key_F4:
        if (const FormOpener open = form_opener("frm_cancel_purchase")) {
            // The other screen may change the postings, so the marks have to be cleared when this
            // one is activated again.
            marks_cleared_at_opening_ = false;
            trapped(open);
        }
        return true;
    case Qt::Key_Escape:
        unload();
        return true;
    default:
        return false;
    }
}

bool frm_verify_bill::form_event_filter(QObject* watched, QEvent* e)
{
    // A list popping up and closing again is no change of field, and neither is the focus
    // coming back with the window (a message box closed, the agent's bill closed).
    const auto reason = e->type() == QEvent::FocusIn ? static_cast<QFocusEvent*>(e)->reason() : Qt::OtherFocusReason;
    if (e->type() == QEvent::FocusIn && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        // Tab from the last control of the screen wraps round to the list while one is
        // shown: only a deliberate move into the date box (Shift+Tab, a click) puts the
        // list away.
        if (watched == txt_date && reason == Qt::TabFocusReason && msgflx_list->isVisible()) {
            // Put off until the present focus change is finished, since moving the focus from
            // inside its own event would have the two changes cross. Returning here skips
            // txt_date_GotFocus, which would hide the list.
            QTimer::singleShot(0, this, forms::guarded([this] { focus_list(); }));
            return Form::form_event_filter(watched, e);
        }
        if (watched == txt_date) txt_date_GotFocus();
        else if (watched == cmb_item) cmb_item_GotFocus();
        else if (watched == txt_search) txt_search->clear();
        else if (watched == msgflx_list->table()) show_current_agent();
    }
    return Form::form_event_filter(watched, e);
}

// --- Date and commodity ------------------------------------------------------------------------

void frm_verify_bill::txt_date_GotFocus()
{
    // A different date may be about to be keyed, and the list on the screen belongs to the old
    // one.
    lbl->hide();
    lnotice->hide();
    lbl_smry->clear();
    msgflx_list->hide();
    // After the box's own focus handling, which would select all of it.
    QTimer::singleShot(0, txt_date, forms::guarded([box = txt_date] { box->setSelection(0, 2); }));
}

void frm_verify_bill::txt_date_Enter()
{
    // Blank is tested before and after check_masked_date, so a box that the check leaves empty
    // also ends here without filling the commodities.
    if (masked_date_is_blank(txt_date)) return;
    check_masked_date(txt_date);
    if (masked_date_is_blank(txt_date)) return;
    const QDate d = date_in_box(txt_date);
    if (!d.isValid()) return;
    fill_lot_items_without_purchase_bill(cmb_item, d);
    // This focus change runs cmb_item_GotFocus, which clears away whatever was listed for the
    // previous date.
    cmb_item->setFocus();
}

void frm_verify_bill::msgflx_dates_DblClick()
{
    const int r = msgflx_dates->row();
    // Row 0 is the heading and has no date to take over.
    if (r < 1 || r >= msgflx_dates->rows()) return;
    lnotice->hide();
    lbl_smry->clear();
    msgflx_list->hide();
    txt_date->setText(msgflx_dates->text_matrix(r, 1));
    // Goes the same way as a date keyed by hand, so the check and the commodity fill are shared.
    txt_date_Enter();
}

void frm_verify_bill::cmb_item_GotFocus()
{
    // With no date keyed there is nothing to check, and the screen is left as it is.
    if (masked_date_is_blank(txt_date)) return;
    check_masked_date(txt_date);
    lbl->hide();
    txt_pre->clear();
    txt_pre->hide();
    txt_search->clear();
    txt_search->hide();
    // Done by the method rather than by hiding the box alone, because editor_row_ must not go on
    // pointing into a list that is being put away.
    hide_cell_editor();
    msgflx_list->hide();
    cmd_post->hide();
    Label3->clear();
    lbl_smry->hide();
    cmd_print->hide();
    lnotice->hide();
}

void frm_verify_bill::cmb_item_Click()
{
    // No name means the whole day and hides the search box. A search passes a text, even an empty
    // one, and so keeps the box in place while the list is built again.
    fill_list(std::nullopt);
}

void frm_verify_bill::txt_search_Enter()
{
    fill_list(txt_search->text().trimmed());
}

// The day list: the commodity's bills of the date (or those of the agents named like the
// search text), with their figures.
void frm_verify_bill::fill_list(const std::optional<QString>& name)
{
    frm->hide();
    if (!name) {
        lbl->hide();
        txt_search->hide();
    }
    const QDate date = date_in_box(txt_date);
    lbl_smry->clear();
    // The highlight and the editor refer to rows of the old list. Left set, the next click would
    // recolour a row of the new one.
    highlighted_row = 0;
    hide_cell_editor();
    // Cut down to the heading before anything can fail, so that after an error or an early return
    // no old bills remain to be posted.
    msgflx_list->set_rows(1);
    cmd_post->hide();
    cmd_print->hide();
    if (!date.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbOKOnly, "Error");
        txt_date->setFocus();
        return;
    }

    DayList list;
    DaySummary summary;   // read with the list
    const QString item_name = cmb_item->currentText();
    const bool built = trapped([&] {
        open_connection();
        // The item list comes from the date's lots: its names are in the kept item list.
        const qint64 it_id = listed_item_id_by_name(session_books(), item_name);
        // Posting and the bill number editor use these remembered values and not the boxes, which
        // may have changed since. They are set before the list is built, but if that fails there
        // are no rows to use them on.
        list_date_ = date;
        list_item_id_ = it_id;
        list_item_name_ = item_name;
        DayListRequest req;
        req.date = date;
        req.fid = session().current_fid;
        req.it_id = it_id;
        req.verified = Check1->isChecked();
        req.name = name;
        // The caption's day summary is read with the list.
        ReadsTogether also;
        // The summary is filled when build_day_list carries out the reads it is given, so it has
        // to be declared outside this block to be there for the caption.
        read_day_purchase_summary_with(also, date, req.fid, it_id, summary);
        list = build_day_list(session_books(), req, std::move(also));
    });
    if (!built) return;
    // This is a notice only; the list is still shown after it.
    if (list.hubli_rates_missing) show_hubli_rates_missing();
    if (list.weight_mismatch) {
        // weight_mismatch holds an account's id. The account's name is shown and the list is not,
        // so nothing can be posted from it.
        HeadDetails head;
        trapped([&] { head = load_head_details(session_books(), *list.weight_mismatch); });
        ui::msg_box(head.found_head_name, ui::vbOKOnly);
        return;
    }
    if (list.rows.empty()) return;

    pr->setMaximum(int(list.rows.size()));
    pr->show();
    // Held back while the cells are written and switched on again after the last fit; a return
    // added in between would leave the grid without redrawing.
    msgflx_list->set_redraw(false);
    msgflx_list->set_cols(kAgentListColumns);
    set_grid_headers_10(msgflx_list, "S,No", "Party Name", "Place", "No Of Lots", "Bags", "Weight", "Bastani", "",
                        "Grand Total", "Bill No");
    // Nine widths for columns 0 to 8; "Bill No" in column 9 gets its own below. Columns 3 and 7
    // have no width, and 7 still carries the lot type that other methods read.
    const int widths[] = {650, 3500, 1300, 0, 1000, 1200, 1500, 0, 1500};
    for (int i = 0; i < 9; ++i) msgflx_list->set_col_width(i, widths[i]);
    msgflx_list->set_col_width(kBillNoColumn, 1200);
    // The remaining columns carry keys out of sight, among them the agent's account id in column
    // 10 and the stored bill number in column 20.
    for (int i = 10; i < kAgentListColumns; ++i) msgflx_list->set_col_width(i, 0);
    fit_grid_width_600(msgflx_list);
    msgflx_list->set_rows(int(list.rows.size()) + 1);
    for (size_t i = 0; i < list.rows.size(); ++i) {
        const int r = int(i) + 1;
        pr->setValue(r);
        // rows and figures run in step: entry i of both describes the same bill.
        const QStringList cells = agent_list_cells(r, list.rows[i], list.figures[i]);
        for (int col = 0; col < kAgentListColumns; ++col) msgflx_list->set_text_matrix(r, col, cells[col]);
    }
    // The agents' names and places show whole; the list is as wide as its columns.
    widen_col_to_texts(msgflx_list, 1);
    widen_col_to_texts(msgflx_list, 2);
    // Widening the two columns has upset the first fit, so the widths are fitted once more.
    fit_grid_width_600(msgflx_list);
    msgflx_list->set_redraw(true);
    if (list.last_gst_half) {
        // One half serves for both boxes, as the two taxes are equal shares.
        txt_sgst->setText(plain_number_text(*list.last_gst_half));
        txt_cgst->setText(plain_number_text(*list.last_gst_half));
    }
    if (name && list.urd_rows > 0) {
        // The URD counter: the firm's last URD bill number and one for each URD bill listed.
        trapped([&] {
            // With 40 as the largest number and 3 URD bills listed, the box shows 43.
            txt_urd_bill->setText(QString::number(largest_urd_bill_no(main_db(), session().current_fid) + list.urd_rows));
        });
    }

    pr->hide();
    msgflx_list->show();
    lnotice->show();
    cmd_post->show();
    cmd_print->show();
    lbl->show();
    txt_search->show();
    // rows() counts the heading, so the range boxes appear from 20 bills on (21 rows). The
    // proposed range 1 to 20 then lies wholly inside the list.
    if (msgflx_list->rows() > 20) {
        frm->show();
        txt_fr->setText("1");
        txt_to->setText("20");
    }
    // Lots re-weighed for the list have moved the day's value since.
    if (list.lots_reweighed > 0)
        trapped([&] { summary = day_purchase_summary(main_db(), date, session().current_fid, list_item_id_); });
    lbl_smry->setText(day_summary_caption(summary));
    lbl_smry->show();
    cmd_post->setFocus();
}

// --- The list --------------------------------------------------------------------------------------

void frm_verify_bill::msgflx_list_Click(int row)
{
    // Comes before the range check, so a click on the heading still takes the old highlight away.
    if (highlighted_row > 0) color_grid_row(msgflx_list, highlighted_row, kWhite);
    if (row < 1 || row >= msgflx_list->rows()) return;
    color_grid_row(msgflx_list, row, kHighlightRed);
    highlighted_row = row;
}

void frm_verify_bill::msgflx_list_DblClick()
{
    const int r = msgflx_list->row();
    if (r < 1 || r >= msgflx_list->rows()) return;
    const RequestOpener<AgentBillRequest> open = request_opener<AgentBillRequest>("frm_show_bill");
    if (!open) return;
    Session& s = session();
    const auto cell = [&](int c) { return msgflx_list->text_matrix(r, c); };
    AgentBillRequest bill;
    // Uses the stored number and not the one in the "Bill No" cell, which may have been keyed
    // without Enter and then matches no lots.
    bill.bill_number = read_leading_whole_number(cell(20));
    bill.head_id = hd_id_for_tds = read_leading_whole_number(cell(10));
    bill.lot_type = int(read_leading_whole_number(cell(7)));
    bill.head_name = cell(1).trimmed() + "-" + cell(2).trimmed();
    bill.place = cell(2).trimmed();
    bill.date = date_in_box(txt_date);
    bill.item_id = list_item_id_;
    // A row the list no longer matches (its lots posted by another screen, moved or
    // deleted since the list was filled) would open an empty bill: say so instead.
    // The bill's read tells it, and is handed to the bill for its load.
    bool has_lots = false;
    if (!trapped([&] {
            open_connection();
            DayBillRequest req;
            req.key = {bill.date, s.current_fid, bill.head_id, bill.item_id, bill.lot_type};
            req.place = bill.place;
            req.bill_no = bill.bill_number;
            DayBillRead read = read_day_bill(session_books(), req);
            has_lots = !read.lots.empty();
            // Kept only when there are lots, so that the bill's form can take over this read
            // instead of repeating it.
            if (has_lots) keep_day_bill_read(std::move(read));
        }))
        return;
    if (!has_lots) {
        ui::msg_box("No Lots Of This Bill Are Left To Show. Choose The Commodity Again To Refresh The List.",
                    ui::vbInformation, "Notice");
        return;
    }
    hide_cell_editor();
    msgflx_list->hide();
    marks_cleared_at_opening_ = false;
    trapped([&] { forms::open_in_place_of(this, [&] { open(bill); }); });
    // Runs whether or not the bill opened, because trapped catches the failure. A read nobody
    // picked up must not be left for a later bill.
    put_down_day_bill_read();
}

void frm_verify_bill::focus_list()
{
    msgflx_list->table()->setFocus(Qt::TabFocusReason);
    show_current_agent();
}

// The list's current cell is an agent's cell in view, so the keys act on a row the
// operator sees.
void frm_verify_bill::show_current_agent()
{
    // Besides having no agent to show, a list of fewer than two rows would give std::clamp an
    // upper bound below its lower one.
    if (msgflx_list->rows() < 2) return;
    // With 8 rows the result lies between 1 and 7, so a current cell on the heading moves to the
    // first agent. The column is likewise moved out of the fixed column 0.
    const int r = std::clamp(msgflx_list->row(), 1, msgflx_list->rows() - 1);
    const int c = std::max(msgflx_list->col(), msgflx_list->fixed_cols());
    if (r != msgflx_list->row() || c != msgflx_list->col()) {
        msgflx_list->set_row(r);
        msgflx_list->set_col(c);
    }
    msgflx_list->show_cell(r, c);
}

bool frm_verify_bill::msgflx_list_KeyPress(QKeyEvent* e)
{
    const int r = msgflx_list->row();
    if (r < 1 || r >= msgflx_list->rows()) return false;
    // Enter moves on to the next cell; Ctrl+Enter opens the agent's bill as a double click does.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::ControlModifier) {
        msgflx_list_DblClick();
        return true;
    }
    if (forms::is_enter_key(e)) {
        const int c = msgflx_list->col();
        // Two steps from column 4, five from column 7 and one from elsewhere. The column is read
        // once before the loop, so the count does not change as the cell moves.
        const int steps = c == 4 ? 2 : c == 7 ? 5 : 1;
        for (int i = 0; i < steps; ++i) move_to_next_cell();
        return true;
    }
    if (e->key() == Qt::Key_Backspace) {
        const QString t = msgflx_list->text_matrix(r, kBillNoColumn);
        // The key counts as used even on an empty cell, where there is nothing to shorten.
        if (t.isEmpty()) return true;
        // Starts editing with the last digit gone: 1204 becomes 120. The lots keep their number
        // until Enter is pressed in the editor.
        msgflx_list->set_text_matrix(r, kBillNoColumn, t.left(t.size() - 1));
        place_cell_editor(t.left(t.size() - 1));
        return true;
    }
    // A digit typed on an agent's row starts keying its "Bill No"; the list takes no
    // other typing.
    const QString t = e->text();
    if (t.size() == 1 && t[0].isDigit() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        msgflx_list->set_col(kBillNoColumn);
        // The first digit replaces the old number and is not added to it: 7 typed on a cell
        // showing 45 gives 7, and the digits after it are appended in the editor.
        msgflx_list->set_text_matrix(r, kBillNoColumn, t);
        place_cell_editor(t);
        return true;
    }
    return false;
}

void frm_verify_bill::move_to_next_cell() { step_to_next_cell(msgflx_list); }

void frm_verify_bill::place_cell_editor(const QString& text)
{
    // Remembered apart from the grid's current row, so the typed text goes to the row the editor
    // was opened on.
    editor_row_ = msgflx_list->row();
    msgflx_list->set_col(kBillNoColumn);
    const QRect cell = msgflx_list->cell_rect(editor_row_, kBillNoColumn);
    Text1->setGeometry(cell);
    Text1->setText(text);
    Text1->show();
    Text1->raise();
    // The cursor stands behind the text so that further digits follow it. The focus comes last,
    // once the box is visible and can take it.
    Text1->setCursorPosition(int(text.size()));
    Text1->setFocus();
}

void frm_verify_bill::hide_cell_editor()
{
    Text1->hide();
    // Row 0 is the heading and so serves as "no row"; callers that still need the row copy it
    // before calling this.
    editor_row_ = 0;
}

bool frm_verify_bill::Text1_KeyDown(QKeyEvent* e)
{
    if (forms::is_enter_key(e)) {
        Text1_Enter();
        return true;
    }
    const int r = editor_row_;
    switch (e->key()) {
    case Qt::Key_Escape:
        // Esc empties what is being keyed, in the box and in the cell.
        Text1->clear();
        // Clearing the box sends no textEdited, so the cell has to be emptied here. The number on
        // the lots is untouched until Enter.
        if (r > 0 && r < msgflx_list->rows()) msgflx_list->set_text_matrix(r, kBillNoColumn, QString());
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int to = r + (e->key() == Qt::Key_Up ? -1 : 1);
        // At either end of the list the key is swallowed and the editor stays open.
        if (to < 1 || to >= msgflx_list->rows()) return true;
        // Leaving with an arrow key does not store the number on the lots, but the typed text
        // stays in the cell, and posting takes the number from that cell.
        hide_cell_editor();
        msgflx_list->set_row(to);
        msgflx_list->set_col(kBillNoColumn);
        msgflx_list->setFocus();
        return true;
    }
    default:
        return false;
    }
}

// Enter on the agent's "Bill No": stores (or clears) the number on the agent's lots.
void frm_verify_bill::Text1_Enter()
{
    // Copied first, since hide_cell_editor resets editor_row_ while the row is still needed below.
    const int r = editor_row_;
    if (r < 1 || r >= msgflx_list->rows()) {
        hide_cell_editor();
        return;
    }
    if (!check_number_box(Text1)) return;
    const QString text = Text1->text().trimmed();
    msgflx_list->set_text_matrix(r, kBillNoColumn, text);
    // Agent, lot type, commodity and day together pick the lots that get the number; the first two
    // come from the columns without width.
    const qint64 agent = read_leading_whole_number(msgflx_list->text_matrix(r, 10));
    const int lot_type = int(read_leading_whole_number(msgflx_list->text_matrix(r, 7)));
    const QDate day = date_in_box(txt_date);
    if (!day.isValid()) {
        ui::msg_box("Enter Valid Date", ui::vbOKOnly, "Error");
        return;
    }
    AgentBillNumberResult result;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = trapped([&] {
        open_connection();
        const Session& s = session();
        result = store_agents_bill_number(main_db(), s.current_fid, day, agent, lot_type, list_item_id_, s.year_from,
                                          s.year_to, text);
    });
    // Restored before the result is looked at, so a failed write does not leave the wait cursor
    // on.
    QApplication::restoreOverrideCursor();
    if (!ok) return;

    const bool last_row = r == msgflx_list->rows() - 1;
    switch (result.kind) {
    case AgentBillNumberResult::refused:
        ui::msg_box("This Agent Bill Number Is Already Used On Date : " + result.used_on.toString("dd-MM-yyyy"),
                    ui::vbOKOnly);
        // The editor stays open on the same row with its text selected, so the next digit typed
        // replaces the refused number.
        select_all_text(Text1);
        Text1->setFocus();
        return;
    case AgentBillNumberResult::cleared:
        msgflx_list->set_text_matrix(r, kBillNoColumn, QString());
        // The stored number goes as well, or a double click would look for the bill under a number
        // its lots no longer have.
        msgflx_list->set_text_matrix(r, kStoredBillNoColumn, QString());
        hide_cell_editor();
        color_grid_row(msgflx_list, r, kWhite);
        break;
    case AgentBillNumberResult::stored:
        // Brings the key column into line with the lots, so that a double click finds the bill
        // under its new number.
        msgflx_list->set_text_matrix(r, kStoredBillNoColumn, text);
        hide_cell_editor();
        ui::msg_box("Bill No Updated", ui::vbInformation, "Success");
        color_grid_row(msgflx_list, r, kWhite);
        if (!last_row) color_grid_row(msgflx_list, r + 1, kPostedGrey);
        break;
    }
    if (!last_row) {
        // Moving on and giving the list the focus lets the operator key number after number: the
        // next digit opens the editor one row down. On the last row the cell stays where it is.
        msgflx_list->set_row(r + 1);
        msgflx_list->set_col(kBillNoColumn);
    }
    msgflx_list->setFocus();
}

// --- Posting ---------------------------------------------------------------------------------------

std::vector<ListBill> frm_verify_bill::list_bills() const
{
    std::vector<ListBill> bills;
    // Starts below the heading, so bills[i] is grid row i + 1. Callers depend on this shift when
    // they turn an index into a row.
    for (int r = 1; r < msgflx_list->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < msgflx_list->cols(); ++c) cells << msgflx_list->text_matrix(r, c);
        bills.push_back(list_bill_from_cells(cells));
    }
    return bills;
}

PostingDay frm_verify_bill::posting_day() const
{
    const Session& s = session();
    PostingDay day;
    // The rows belong to the date and commodity the list was filled for.
    day.date = list_date_;
    day.fid = s.current_fid;
    day.it_id = list_item_id_;
    day.item_name = list_item_name_;
    day.firm_is_tds = s.firm_is_tds;
    day.year_from = s.year_from;
    day.year_to = s.year_to;
    day.user_id = s.current_user_id;
    return day;
}

void frm_verify_bill::review_stop(int row)
{
    ui::msg_box("Please Review Bill Of  " + msgflx_list->text_matrix(row, 1), ui::vbOKOnly | ui::vbInformation,
                "Action Needed");
    msgflx_list->set_top_row(row);
}

bool frm_verify_bill::post_rows(int from, int to, PostRoute route)
{
    // Posts bill by bill, with the day taken once for all of them. The first failure ends the run
    // with false; the rows before it have already been posted by their own calls and stay grey.
    const PostingDay day = posting_day();
    AppState& s = app_state();
    for (int r = from; r <= to && r < msgflx_list->rows(); ++r) {
        msgflx_list->set_top_row(r);
        Text1->clear();
        // The number goes through the editor box, and what the box then holds is the number the
        // bill is posted with.
        Text1->setText(msgflx_list->text_matrix(r, kBillNoColumn));
        QStringList cells;
        for (int c = 0; c < msgflx_list->cols(); ++c) cells << msgflx_list->text_matrix(r, c);
        ListBill bill = list_bill_from_cells(cells);
        bill.agents_bill_number = Text1->text();
        // A row that is not ready is passed over without a message and keeps its colour; the run
        // goes on.
        if (!bill_is_ready(bill)) continue;
        hd_id_for_tds = bill.hd_id;
        std::optional<PostedBill> posted;
        if (!trapped([&] {
                open_connection();
                posted = post_list_bill(session_books(), day, bill, route);
            }))
            return false;
        // Nothing was posted for this row, so neither the numbers nor the colour may change.
        if (!posted) continue;
        // Overwritten by each posted row; after the run the application state holds the numbers of
        // the last one.
        s.next_number_result = posted->p_bl_no;
        s.current_voucher_id = posted->q_id;
        // The posted lots carry the number the row was posted with: the row's bill opens by it.
        msgflx_list->set_text_matrix(r, kStoredBillNoColumn, bill.agents_bill_number);
        color_grid_row(msgflx_list, r, kPostedGrey);
    }
    return true;
}

void frm_verify_bill::cmd_post_Click()
{
    hide_cell_editor();
    const std::vector<ListBill> bills = list_bills();
    // One unreviewed bill stops the whole run before anything is posted. The index counts from 0,
    // so index 4 is grid row 5.
    if (const auto unreviewed = first_unreviewed_bill(bills)) {
        review_stop(int(*unreviewed) + 1);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!check_valid_date_tint_form(txt_date, this)) {
        // The wait cursor is already on, so this early way out has to take it off too.
        QApplication::restoreOverrideCursor();
        return;
    }
    lbl_smry->hide();
    post_rows(1, msgflx_list->rows() - 1, PostRoute::post_amounts);
    QApplication::restoreOverrideCursor();
    // Done even if the run stopped half way, as some bills may have been posted. It hides the
    // list, which is shown again below with its posted rows in grey.
    Get_dates();
    msgflx_list->show();
    cmd_print->show();
}

// Enter in "To": the rows From..To on the older route, then the next 20.
void frm_verify_bill::txt_to_Enter()
{
    if (!check_number_boxes(frm)) return;
    hide_cell_editor();
    const int last = msgflx_list->rows() - 1;
    // Fitted to the list's last row before use, because the loops below index bills with it.
    const RowRange range = trimmed_range({int(read_leading_whole_number(txt_fr->text())),
                                          int(read_leading_whole_number(txt_to->text()))},
                                         last);
    const std::vector<ListBill> bills = list_bills();
    // The whole range is checked for bill numbers first and then for totals, so a bill that fails
    // either check stops the run before the first posting.
    for (int r = range.from; r <= range.to; ++r)
        if (read_leading_number(bills[size_t(r - 1)].agents_bill_number).is_zero()) {
            ui::msg_box("Sorry,Bill Of  " + bills[size_t(r - 1)].party_name + " Not Yet Verified ",
                        ui::vbOKOnly | ui::vbInformation, "Action Needed");
            return;
        }
    for (int r = range.from; r <= range.to; ++r)
        if (bills[size_t(r - 1)].grand_total.is_zero()) {
            review_stop(r);
            return;
        }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!check_valid_date_tint_form(txt_date, this)) {
        QApplication::restoreOverrideCursor();
        return;
    }
    lbl_smry->hide();
    const bool done = post_rows(range.from, range.to, PostRoute::range);
    QApplication::restoreOverrideCursor();
    // After a failure the range boxes keep their values, and Enter in "To" tries the same rows
    // again.
    if (!done) return;

    const RowRange next = next_range(range, last);
    txt_fr->setText(QString::number(next.from));
    txt_to->setText(QString::number(next.to));
    // A From beyond its To means no rows are left: the list is put away, the dates are read again
    // and the purchase list is printed.
    if (next.from > next.to) {
        msgflx_list->hide();
        Get_dates();
        cmd_print_Click();
    }
}

// --- Taking postings back ---------------------------------------------------------------------------

void frm_verify_bill::cmd_cancel_Click()
{
    hide_cell_editor();
    // The right is checked before any question is asked, and both questions must be answered with
    // yes before the database is touched.
    if (!check_right(Right::pur_ed)) return;
    if (!check_valid_date_tint_form(txt_date, this)) return;
    if (ui::msg_box("Are You Sure to to Cancel Posting Of " + masked_date_text(txt_date) + " ?",
                    ui::vbYesNo | ui::vbQuestion, "Alert-1") != ui::vbYes)
        return;
    if (ui::msg_box("Have you Selected Correct Date?", ui::vbYesNo | ui::vbQuestion, "Alert-2") != ui::vbYes) {
        txt_date->setFocus();
        return;
    }
    const QDate day = date_in_box(txt_date);
    if (!trapped([&] {
            open_connection();
            // Only firm, day and user are passed, so the cancelling is not limited to the
            // commodity or the agents on the screen.
            cancel_posting_of_date(main_db(), session().current_fid, day, session().current_user_id);
        }))
        return;
    ui::msg_box("Posted Amounts Removed", ui::vbInformation);
    Get_dates();
    txt_date->setFocus();
}

void frm_verify_bill::cmd_undo_Click()
{
    hide_cell_editor();
    if (!check_right(Right::pur_ed)) return;
    if (!check_valid_date_tint_form(txt_date, this)) return;
    const QDate day = date_in_box(txt_date);
    std::vector<qint64> agents;
    // Takes the account ids from the rows now listed, so after a search only the agents found are
    // undone. No commodity is passed along with them.
    for (int r = 1; r < msgflx_list->rows(); ++r) agents.push_back(read_leading_whole_number(msgflx_list->text_matrix(r, 10)));
    if (ui::msg_box("Are You Sure to Undo Posting Of The Listed Parties On " + day.toString("dd-MM-yyyy") + " ?",
                    ui::vbYesNo | ui::vbQuestion, "Confirm") != ui::vbYes)
        return;
    if (!trapped([&] {
            open_connection();
            undo_posting_of_agents(main_db(), session().current_fid, day, agents, session().current_user_id);
        }))
        return;
    ui::msg_box("Please Resave the Bills", ui::vbInformation);
    // Put away until F2 calls it up again, so a second undo needs a deliberate step.
    cmd_undo->hide();
}

// --- Prints and the repeated numbers ---------------------------------------------------------------

void frm_verify_bill::cmd_print_Click()
{
    if (!check_valid_date_tint_form(txt_date, this)) return;
    // The formula is built from the date and the firm alone, so the print does not follow the
    // commodity or the search on the screen.
    print_report(session_books(), "Purchase_List_New", false, false, 1, CrystalReport1,
                 purchase_list_formula(date_in_box(txt_date), session().current_fid));
}

void frm_verify_bill::cm_bags_Click()
{
    if (!check_valid_date_tint_form(txt_date, this)) return;
    print_report(session_books(), "bags", false, false, 1, CrystalReport1, bags_report_formula(date_in_box(txt_date), session().current_fid));
}

void frm_verify_bill::show_repeated_bill_numbers()
{
    // The form has loaded by the time it is returned, which is what makes has_rows meaningful
    // here. It is false after a failed read too, and the form is then unloaded.
    auto* f = forms::get<frm_check_multiple_bill_nos>();
    // With nothing repeated the screen has closed itself already.
    if (f->has_rows()) f->show_modal();
    else f->unload();
}
