// The agent day bill's corrections (bag weights, rates, deleting and taking out lots)
// and moves (the bill or one lot to another account, the bill to another day).
#include "engine/app/session.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/platform/guard.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_display_wts.h"
#include "screens/common/bag_weights_grid.h"
#include "screens/common/type_ahead_box.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/purchase/day_bill/agent_bill_form.h"
#include "engine/purchase/day_bill/mdl_show_bill_corrections.h"
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds the bag-weights panel and the row of move controls, then turns double clicks, Enter and
// the delete button into writes on the bill. Apart from taking a lot out, each write follows a
// question or a typed value; it runs inside report_errors, and a false result ends the handler. A
// correction of the lots loads the bill again through Form_Load, so the grid shows what was
// stored, while a deletion or move of the whole bill closes the screen through unload_written.
// Column 7 of the lot grid carries the lot code these writes go by.
const QString kBillTo = "Transfer Bill To";

// The engine calls take numbers while the grid gives text, so lot codes and bag serial numbers are
// read back from their cells here.
qint64 cell_whole_number(const Grid* grid, int row, int col)
{
    return read_leading_whole_number(grid->text_matrix(row, col));
}

}  // namespace

// Needs msgflx_list, txt_date and the form's main layout to exist already, because it connects to
// the first two and inserts the moves row into the third. The handlers below rely on the controls
// made here.
void agent_bill_form::build_corrections()
{
    // The panel is put in no layout, so show_bag_weights is free to place it over the lot grid
    // with setGeometry.
    fram_wt_dtls = new QGroupBox(this);
    Label36 = new QLabel(fram_wt_dtls);
    msg_wts = new Grid(fram_wt_dtls);
    auto* wl = new QVBoxLayout(fram_wt_dtls);
    wl->addWidget(Label36);
    wl->addWidget(msg_wts, 1);
    fram_wt_dtls->setStyleSheet("QGroupBox { background-color: #C0FFC0; }");
    fram_wt_dtls->hide();

    txt_transfer_lot = new QLineEdit(this);
    make_number_box(txt_transfer_lot, NumberKind::Count, "Lot No", true);
    Label12 = new QLabel(kBillTo, this);
    txt_nm = new QLineEdit(this);
    lst_transfer_nm = new QListWidget(this);
    lst_transfer_nm->hide();
    cmd_transfer_bill = new QPushButton("&Transfer Bill", this);
    cmd_delete = new QPushButton("&Delete", this);
    auto* moves = new QHBoxLayout;
    moves->addWidget(new QLabel("Lot No", this));
    moves->addWidget(txt_transfer_lot);
    moves->addWidget(Label12);
    moves->addWidget(txt_nm, 1);
    moves->addWidget(cmd_transfer_bill);
    moves->addStretch(1);
    moves->addWidget(cmd_delete);
    // Inserting at count() - 1 keeps the layout's last item last: with five items the row takes
    // index 4 and the old last item moves to 5.
    if (auto* main = qobject_cast<QVBoxLayout*>(layout())) main->insertLayout(main->count() - 1, moves);
    moves_row_ = moves;

    transfer_names_ = new TypeAheadBox(
        txt_nm, lst_transfer_nm,
        [](const QString& prefix, QListWidget* names, QListWidget* places, QListWidget* ids) {
            names->clear();
            // The filler may be given no list for places or ids, so each is tested before it is
            // cleared; only names are filled here.
            if (places) places->clear();
            if (ids) ids->clear();
            names->addItems(account_names_like(main_db(), session().current_fid, prefix));
        },
        this);

    // Enter in these two boxes starts a transfer or a change of date, through
    // corrections_key_down.
    forms::set_own_enter(txt_nm);
    forms::set_own_enter(txt_date);

    connect(msgflx_list, &Grid::double_clicked, this, &agent_bill_form::msgflx_list_DblClick);
    connect(msg_wts, &Grid::double_clicked, this, &agent_bill_form::msg_wts_DblClick);
    connect(cmd_delete, &QPushButton::clicked, this, &agent_bill_form::cmd_delete_Click);
    // The caption follows what Enter in the name box will move: "12" gives "Transfer Lot No 12",
    // while 0 or an emptied box brings back the caption for the whole bill.
    connect(txt_transfer_lot, &QLineEdit::textChanged, this, [this](const QString& text) {
        Label12->setText(read_leading_number(text) > Money() ? "Transfer Lot No " + text : kBillTo);
    });
    // The signal reports focus changes of the whole application, hence the comparison with
    // txt_date. Passing this form as the context ends the connection when the form is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // After the box's own focus handling, which would select all of it: the day.
        if (now == txt_date) QTimer::singleShot(0, txt_date, forms::guarded([box = txt_date] { box->setSelection(0, 2); }));
    });
}

// Returns true when the key was used up here, and false to leave it to the caller's other
// handling.
bool agent_bill_form::corrections_key_down(QKeyEvent* e)
{
    const bool enter = forms::is_enter_key(e);
    // Esc closes the open weights panel first and counts as handled, so that one key press does
    // not also close the bill.
    if (e->key() == Qt::Key_Escape && fram_wt_dtls->isVisible()) {
        fram_wt_dtls->hide();
        return true;
    }
    if (enter && focusWidget() == txt_nm) {
        txt_nm_Enter();
        return true;
    }
    if (enter && focusWidget() == txt_date) {
        txt_date_Enter();
        return true;
    }
    return false;
}

std::vector<qint64> agent_bill_form::grid_lot_codes() const
{
    std::vector<qint64> codes;
    // Row 0 and the last row are left out: a grid of 5 rows gives the codes of rows 1, 2 and 3,
    // and one of 2 rows or fewer gives an empty list.
    for (int r = 1; r <= msgflx_list->rows() - 2; ++r) codes.push_back(cell_whole_number(msgflx_list, r, 7));
    return codes;
}

// --- The lot grid ---------------------------------------------------------------------------

void agent_bill_form::msgflx_list_DblClick(int row, int col)
{
    if (row < 1 || row >= msgflx_list->rows()) return;
    // The column picks the correction: 3 shows the bag weights, 5 changes the rate, 1 deletes the
    // lot and 0 takes it out of the bill.
    switch (col) {
    case 3:
        // show_bag_weights catches nothing itself, so its errors are reported here; the rate and
        // delete steps wrap their own writes.
        report_errors([&] { show_bag_weights(row); });
        break;
    case 5:
        change_lot_rate(row);
        break;
    case 1:
        delete_lot(row);
        break;
    case 0:
        // Out of the bill without a question: saved without it, back once the day list shows.
        if (!takes_lots_out()) break;
        if (report_errors([&] { take_lot_out_of_bill(main_db(), bill_scope(), cell_whole_number(msgflx_list, row, 7)); }))
            Form_Load();
        break;
    default:
        break;
    }
}

void agent_bill_form::show_bag_weights(int row)
{
    Label36->setText("Indiviaul Weights-Lot No " + plain_number_text(read_leading_number(msgflx_list->text_matrix(row, 1))));
    fill_bag_weights_grid(key_.it_id, cell_whole_number(msgflx_list, row, 7), key_.date, key_.fid, fram_wt_dtls, msg_wts);
    // With nothing below row 0 there are no bags to show, and the panel is not opened.
    if (msg_wts->rows() < 2) return;
    const QRect at = msgflx_list->geometry();
    // Offsets the panel into the lot grid and caps its height: a grid 500 high gives a panel of
    // 360, one 200 high gives 200.
    fram_wt_dtls->setGeometry(at.left() + 40, at.top() + 20, 260, qMin(at.height(), 360));
    fram_wt_dtls->show();
    fram_wt_dtls->raise();
    msg_wts->setFocus();
}

void agent_bill_form::change_lot_rate(int row)
{
    if (ui::msg_box("Do You Want To Change Rate?     ", ui::vbYesNo | ui::vbQuestion, "Noticce") != ui::vbYes) return;
    const QString answer = ui::input_box("Enter New Rate", QString(), msgflx_list->text_matrix(row, 5), 2500, 300);
    // An answer typed_lot_rate does not accept comes back empty; the handler then stops before
    // anything is written.
    const std::optional<Money> rate = typed_lot_rate(answer);
    if (!rate) {
        ui::msg_box("Enter Valid Rate.   ");
        return;
    }
    const qint64 code = cell_whole_number(msgflx_list, row, 7);
    if (!report_errors([&] { change_bill_lot_rate(main_db(), bill_scope(), code, *rate); })) return;
    show_saved_message_ok2();
    Form_Load();
    after_correction();
}

void agent_bill_form::delete_lot(int row)
{
    const QString number = plain_number_text(read_leading_number(msgflx_list->text_matrix(row, 1)));
    if (ui::msg_box("Do You Want To Delete Lot No " + number + " ??", ui::vbYesNo | ui::vbQuestion, "Alert") != ui::vbYes)
        return;
    // The code is read before Form_Load refills the grid, since afterwards the same row can hold
    // another lot.
    const qint64 code = cell_whole_number(msgflx_list, row, 7);
    if (!report_errors([&] { delete_bill_lots(main_db(), bill_scope(), {code}); })) return;
    Form_Load();
    after_correction();
    msgflx_list->set_col(3);
    msgflx_list->setFocus();
}

void agent_bill_form::cmd_delete_Click()
{
    // The variant's check comes before the question, so an operator who may not delete is never
    // asked to confirm.
    if (!may_change_bill()) return;
    if (ui::msg_box("Are You sure to Delete This Purchase Entry", ui::vbYesNo, "Notice") != ui::vbYes) return;
    const std::vector<qint64> codes = grid_lot_codes();
    if (!report_errors([&] { delete_bill(codes); })) return;
    ui::msg_box("Purchase Entry Deleted!!", ui::vbInformation, "Success");
    unload_written();
}

// --- The bag-weights panel ------------------------------------------------------------------

void agent_bill_form::msg_wts_DblClick(int row, int col)
{
    if (row < 1 || row >= msg_wts->rows()) return;
    // Columns 2 and 3 of the weights grid hold the serial number and the code that identify the
    // bag in both writes below.
    const qint64 sr_no = cell_whole_number(msg_wts, row, 2);
    const qint64 code = cell_whole_number(msg_wts, row, 3);
    const BillScope scope = bill_scope();
    if (col == 1) {
        const QString shown =
            bag_weight_text(ui::input_box("Enter Weight", QString(), msg_wts->text_matrix(row, 1), 2500, 500));
        if (shown.isEmpty()) return;
        msg_wts->set_text_matrix(row, 1, shown);
        // The weight is taken from the formatted text, so the value stored is the one the cell now
        // shows.
        const double weight = read_leading_number(shown).to_double();
        if (!report_errors([&] { change_bill_bag_weight(main_db(), scope, key_.hd_id, sr_no, code, weight); }))
            return;
    } else if (col == 0) {
        // Row 0 is not a bag: 4 rows mean 3 bags. A lot's last bag cannot be removed, and the
        // count goes on to remove_bill_bag as well.
        const int listed = msg_wts->rows() - 1;
        if (listed <= 1) {
            ui::msg_box("Sorry You Can Not Delete This Weight", ui::vbInformation, "Sorry");
            return;
        }
        // The same question is put three times, and any answer other than Yes leaves the bag in
        // place.
        for (int i = 0; i < 3; ++i)
            if (ui::msg_box("Do You Want To Remove This Bag??", ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
        if (!report_errors([&] { remove_bill_bag(main_db(), scope, sr_no, code, listed); })) return;
    } else {
        return;
    }
    // A further correction starts from a freshly filled list.
    fram_wt_dtls->hide();
    Form_Load();
    after_correction();
}

// --- Moves ------------------------------------------------------------------------------------

void agent_bill_form::txt_nm_Enter()
{
    if (!may_change_bill()) return;
    if (!check_number_box(txt_transfer_lot)) return;
    const QString lot_text = txt_transfer_lot->text();
    // A lot number such as 12 moves that lot alone; a blank or zero box moves the whole bill.
    const bool one_lot = !read_leading_number(lot_text).is_zero();
    if (ui::msg_box(transfer_question(one_lot), ui::vbYesNo, "Notice") != ui::vbYes) return;
    BillMove m;
    m.scope = bill_scope();
    m.agent = key_.hd_id;
    // The codes of all the bill's lots go along even when one lot is moved; lot_number is set only
    // in that case and marks the difference.
    m.lot_codes = grid_lot_codes();
    m.target_name = txt_nm->text();
    if (one_lot) m.lot_number = read_leading_whole_number(lot_text);
    BillMoveResult r;
    if (!report_errors([&] { r = transfer_bill(m); })) return;
    // A wrong name or lot number comes back as a result, not as an exception. The screen then
    // stays open with the focus in the box to correct.
    switch (r.kind) {
    case BillMoveResult::invalid_account:
        ui::msg_box("Sorry Invalid Account Name", ui::vbCritical, "Wrong Entry");
        txt_nm->setFocus();
        return;
    case BillMoveResult::invalid_lot:
        ui::msg_box("Sorry Invalid Lot Number", ui::vbCritical, "Wrong Entry");
        txt_transfer_lot->setFocus();
        return;
    case BillMoveResult::moved:
        break;
    }
    ui::msg_box("Bill Transfereed ,Please Refresh!!", ui::vbInformation, "Success");
    unload_written();
}

void agent_bill_form::txt_date_Enter()
{
    if (!may_change_bill()) return;
    if (masked_date_is_blank(txt_date)) {
        ui::msg_box("Enter Valid Date");
        return;
    }
    check_masked_date(txt_date);
    const QDate new_date = date_in_box(txt_date);
    // Without a valid date the handler ends before the question, and no lot is moved.
    if (!new_date.isValid()) return;
    if (ui::msg_box("Are You sure to Alter Date?", ui::vbYesNo, "Notice") != ui::vbYes) return;
    const std::vector<qint64> codes = grid_lot_codes();
    if (!report_errors([&] { redate_bill(codes, new_date); })) return;
    ui::msg_box("Date Altered!", ui::vbInformation, "Success");
    unload_written();
}

// --- The day bill's writes; the variants give their own ---------------------------------------

void agent_bill_form::delete_bill(const std::vector<qint64>& lot_codes)
{
    delete_bill_lots(main_db(), bill_scope(), lot_codes);
}

// Used unless a variant overrides it. All the listed lots go to the new date in one call, through
// session_books() where the deletion uses main_db().
void agent_bill_form::redate_bill(const std::vector<qint64>& lot_codes, const QDate& new_date)
{
    move_bill_to_date(session_books(), bill_scope(), lot_codes, new_date);
}

// The default transfer hands the engine's result back unchanged, for txt_nm_Enter to turn into a
// message.
BillMoveResult agent_bill_form::transfer_bill(const BillMove& move) { return move_bill_to_account(session_books(), move); }

QString agent_bill_form::transfer_question(bool one_lot) const
{
    return one_lot ? "Are You sure to Transfer This Lot?" : "Are You sure to Transfer This Bill?";
}
