/*
 * Brings workbook data into the books by way of a grid: a load button fills the grid, set_loaded
 * notes which layout it holds, and the matching save reads the grid back and hands it to an
 * excel_import routine. loaded_ ties the two halves together; it changes only after a load has
 * succeeded, so a failed load leaves the earlier grid and its save usable. The saves share
 * run_save, which shows failures and refusals and greys the rows that were done. Saves work from
 * the grid and not from the file, so a workbook edited after loading has to be loaded again.
 * Deleting the cash book stands apart and uses neither the grid nor loaded_.
 */
#include "screens/tools/frm_from_excel.h"
#include "engine/app/session.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/common/workbook_reading.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/wait_cursor.h"
#include "engine/platform/settings.h"
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kSheetColumnWidth = 2500;
const QColor kSavedRowGrey(217, 217, 217);

}

frm_from_excel::frm_from_excel()
{
    Command1 = new QPushButton("&Get Excel Data", this);
    Command3 = new QPushButton("&Get OB", this);
    cmdcategory = new QPushButton("&Get Category", this);
    Command6 = new QPushButton("Day Book", this);
    Label1 = new QLabel("Import Data From Excel", this);
    Label1->setFont(QFont("Verdana", 14));
    Command5 = new QPushButton("Save Cat", this);
    Command4 = new QPushButton("Save OB", this);
    Command2 = new QPushButton("&Save", this);
    Command7 = new QPushButton("Save Day Book", this);
    Command8 = new QPushButton("Delete Cash Book", this);
    Command9 = new QPushButton("Account", this);
    Command10 = new QPushButton("&Save", this);
    Text1 = new QLineEdit(this);
    Text2 = new QLineEdit(this);
    Text1->setPlaceholderText("First Row");
    Text2->setPlaceholderText("Last Row");
    Frame1 = new QFrame(this);
    MSFlexGrid1 = new Grid(Frame1);
    auto* in_frame = new QVBoxLayout(Frame1);
    in_frame->setContentsMargins(0, 0, 0, 0);
    in_frame->addWidget(MSFlexGrid1);

    auto* top = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command3),
                       static_cast<QWidget*>(cmdcategory), static_cast<QWidget*>(Command6)})
        top->addWidget(w);
    top->addWidget(Label1);
    top->addStretch();
    for (QPushButton* b : {Command5, Command4, Command2, Command7, Command8}) top->addWidget(b);
    // The statement buttons and the day book's range stand in a narrow column at the right
    // edge, whether or not the grid is shown beside them.
    auto* column = new QWidget(this);
    column->setFixedWidth(170);
    auto* right = new QVBoxLayout(column);
    right->setContentsMargins(0, 0, 0, 0);
    // The casts give the braced list a single element type; buttons and line edits together would
    // not deduce one.
    for (QWidget* w : {static_cast<QWidget*>(Command9), static_cast<QWidget*>(Command10),
                       static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2)})
        right->addWidget(w);
    right->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(Frame1, 1);
    // While Frame1 is hidden this spacer takes the free width and keeps the column at the right
    // edge. Once the frame shows, its stretch of 1 wins over the 0 here.
    body->addStretch(0);
    body->addWidget(column, 0, Qt::AlignRight);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(cmdcategory, &QPushButton::clicked, this, [this] { cmdcategory_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
}

void frm_from_excel::form_load()
{
    // The result is not used: a styling failure is reported and the form still loads.
    report_errors([this] { style_form(this); });
    setWindowState(windowState() | Qt::WindowMaximized);
    set_key_preview(true);
    // The grid and these two save buttons appear only after a load that calls for them; the other
    // saves are visible from the start but disabled.
    Frame1->hide();
    Command5->hide();
    Command4->hide();
    set_loaded(Loaded::nothing);
    Command1->setFocus();
}

bool frm_from_excel::form_key_down(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}

// Enabling follows the current load exactly, while showing only ever adds. After categories,
// Command5 is visible and enabled; if accounts are loaded next, Command5 stays visible but
// disabled, Command2 is enabled, and Command4 appears but stays disabled until opening balances
// are loaded.
void frm_from_excel::set_loaded(Loaded kind)
{
    loaded_ = kind;
    Command5->setEnabled(kind == Loaded::categories);
    Command2->setEnabled(kind == Loaded::accounts);
    Command4->setEnabled(kind == Loaded::opening_balances);
    Command7->setEnabled(kind == Loaded::day_book);
    Command10->setEnabled(kind == Loaded::statement);
    if (kind == Loaded::categories) Command5->show();
    if (kind == Loaded::accounts || kind == Loaded::opening_balances) Command4->show();
}

bool frm_from_excel::load_workbook_to_grid(const QString& name)
{
    std::optional<excel_import::Rows> read = read_workbook_rows(Label1->text(), excel_import::workbook_path(name));
    // Leaves before the grid is touched, so loaded_ still describes what the grid holds.
    if (!read) return false;
    excel_import::Rows rows = std::move(*read);
    // An empty sheet shows as its one empty cell, as a used range never has none.
    if (rows.empty()) rows.push_back(QStringList(QString()));
    fill_grid_rows(MSFlexGrid1, rows, 0, kSheetColumnWidth);
    MSFlexGrid1->show();
    Frame1->show();
    return true;
}

// Copies the grid from row 0 without skipping any, so index r in the result is grid row r;
// mark_rows needs that match to colour the right rows. Each row gets the same number of cells,
// cols(), however short it was in the source.
excel_import::Rows frm_from_excel::grid_rows() const
{
    excel_import::Rows rows;
    rows.reserve(size_t(MSFlexGrid1->rows()));
    for (int r = 0; r < MSFlexGrid1->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < MSFlexGrid1->cols(); ++c) cells << MSFlexGrid1->text_matrix(r, c);
        rows.push_back(cells);
    }
    return rows;
}

std::optional<excel_import::SaveResult> frm_from_excel::run_save(
    Loaded kind, const std::function<excel_import::SaveResult(const Books&, const excel_import::Rows&)>& save)
{
    // The buttons already prevent this, but the click handlers are public; a save meant for
    // another layout ends here without a message.
    if (loaded_ != kind) return std::nullopt;
    excel_import::SaveResult r;
    if (!report_errors([&] {
            // Lives inside the lambda, so the wait cursor is gone before a box about a refusal or
            // a failure appears.
            forms::WaitCursor busy;
            r = save(session_books(), grid_rows());
        }))
        return std::nullopt;
    // A refusal is a normal result with its errors listed, unlike a failure, which report_errors
    // has already shown. Neither marks any row.
    if (r.refused()) {
        ui::msg_box("Nothing Was Saved:\n\n" + message_list(r.errors, 25), ui::vbCritical, "Error");
        return std::nullopt;
    }
    // loaded_ is left alone after a save, so the same grid can be saved again; the day book
    // depends on this to go in range by range from one load.
    mark_rows(r.rows_done);
    return r;
}

void frm_from_excel::mark_rows(const std::vector<int>& rows)
{
    // The numbers are used directly as grid rows. Only colour is added, so rows greyed by an
    // earlier save of the same grid stay grey.
    for (int r : rows) color_grid_row(MSFlexGrid1, r, kSavedRowGrey);
}

void frm_from_excel::cmdcategory_Click()
{
    // The kind is set only after the grid is filled; the other way round, a failed load would
    // enable a save for rows that are not there.
    if (load_workbook_to_grid(excel_import::kCategoryWorkbook)) set_loaded(Loaded::categories);
}

void frm_from_excel::Command5_Click()
{
    // An empty result means run_save has already shown the reason or had nothing to do, so OK
    // appears only after a completed save.
    if (run_save(Loaded::categories, excel_import::save_categories)) ui::msg_box("OK", ui::vbOKOnly);
}

void frm_from_excel::Command1_Click()
{
    if (load_workbook_to_grid(excel_import::kAccountWorkbook)) set_loaded(Loaded::accounts);
}

// The result is dropped: success shows only as greyed rows, with no message box.
void frm_from_excel::Command2_Click() { run_save(Loaded::accounts, excel_import::save_workbook_accounts); }

void frm_from_excel::Command3_Click()
{
    const QString path = ui::choose_open_file(QString(), QString(), platform::program_folder());
    // Cancelling the file dialog gives an empty path, and the grid and buttons stay as they were.
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::msg_box(QString("%1 Cannot Be Read: %2").arg(QFileInfo(path).fileName(), file.errorString()),
                    ui::vbCritical, "Error");
        return;
    }
    const excel_import::OpeningBalanceFile read = excel_import::read_opening_balance_file(file.readAll());
    // One error is enough to turn the whole file away, before the grid is changed.
    if (!read.errors.isEmpty()) {
        ui::msg_box(QFileInfo(path).fileName() + " Cannot Be Loaded:\n\n" + message_list(read.errors, 25),
                    ui::vbCritical, "Error");
        return;
    }
    Grid* grid = MSFlexGrid1;
    // The first row of read.grid is left out, so a result without errors must hold at least one
    // row for begin() + 1 to be valid.
    fill_grid_rows(grid, excel_import::Rows(read.grid.begin() + 1, read.grid.end()), 1, kSheetColumnWidth);
    // Set after the fill, which is given one common width, so that the first three columns end up
    // with their own.
    grid->set_col_width(0, 4500);
    grid->set_col_width(1, 3500);
    grid->set_col_width(2, 2500);
    grid->show();
    Frame1->show();
    set_loaded(Loaded::opening_balances);
}

void frm_from_excel::Command4_Click()
{
    if (run_save(Loaded::opening_balances, excel_import::save_opening_balance_rows)) ui::msg_box("OK", ui::vbOKOnly);
}

void frm_from_excel::Command6_Click()
{
    if (load_workbook_to_grid(excel_import::kDayBookWorkbook)) set_loaded(Loaded::day_book);
}

void frm_from_excel::Command7_Click()
{
    const excel_import::RowRange range = excel_import::day_book_range(Text1->text(), Text2->text());
    // Capturing range by reference is sound because run_save calls the lambda before it returns
    // and does not keep it.
    const auto r = run_save(Loaded::day_book, [&](const Books& b, const excel_import::Rows& grid) {
        return excel_import::save_day_book(b, grid, range);
    });
    // After a failure or refusal both boxes keep their text, so the same range can be corrected
    // and tried again.
    if (!r) return;
    ui::msg_box(QString("Done\n\nJournal Rows Written : %1").arg(r->written), ui::vbOKOnly);
    // Prepares the next range: if the last row saved was 200, the first box now reads 201 and the
    // second is empty, ready for a new end row.
    Text1->setText(QString::number(range.last + 1));
    Text2->clear();
}

void frm_from_excel::Command9_Click()
{
    if (load_workbook_to_grid(excel_import::kStatementWorkbook)) set_loaded(Loaded::statement);
}

// As with the accounts, the greyed rows are the only sign of success.
void frm_from_excel::Command10_Click() { run_save(Loaded::statement, excel_import::save_account_statement); }

void frm_from_excel::Command8_Click()
{
    // Only user type 1 may delete; the check comes before the question, so others are never asked.
    if (session().user_type != 1) {
        show_right_refused();
        return;
    }
    // The second button, No, is the default, so pressing Enter by habit deletes nothing.
    if (ui::msg_box("Delete Every Journal Row Of This Firm Except The Opening Balances?", ui::vbYesNo | ui::vbQuestion |
                        ui::vbDefaultButton2, "Confirm") != ui::vbYes)
        return;
    qint64 deleted = 0;
    // On a failure the button stays enabled, so the deletion can be tried again.
    if (!report_errors([&] { deleted = excel_import::delete_cash_book(session_books()); })) return;
    // Nothing else in this form enables the button again, so one successful deletion is all a
    // loaded form allows.
    Command8->setEnabled(false);
    ui::msg_box(QString("%1 Journal Rows Deleted.").arg(deleted), ui::vbInformation, "Notice");
}
