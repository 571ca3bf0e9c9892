/*
 * Turns workbook rows into new GST items in two separate steps. Import settles on a workbook path,
 * reads the rows and puts them in the grid; Save then reads the grid, not the workbook, and hands
 * the cells to import_items. The grid is what links the two steps, so Save refuses to run until an
 * import has shown it with at least one row.
 */
#include "screens/masters/frm_item_from_excel.h"
#include "engine/app/session.h"
#include "screens/common/grid_routines.h"
#include "screens/common/form_style.h"
#include "engine/masters/mdl_items.h"
#include "screens/common/workbook_reading.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/settings.h"
#include "engine/common/mdl_messages.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frm_item_from_excel::frm_item_from_excel()
{
    Text1 = new QLineEdit(this);
    cmd_import = new QPushButton("Import", this);
    cmd_save = new QPushButton("&Save", this);
    msgflx = new Grid(this);
    msgflx->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Workbook", this));
    top->addWidget(Text1, 1);
    top->addWidget(cmd_import);
    top->addWidget(cmd_save);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(msgflx, 1);

    // textEdited reports typing only, not setText, so writing a chosen path into the box does not
    // clear chosen_path_ again.
    connect(Text1, &QLineEdit::textEdited, this, [this] { chosen_path_.clear(); });
    connect(Text1, &QLineEdit::returnPressed, this, [this] { cmd_import_Click(); });
    connect(cmd_import, &QPushButton::clicked, this, [this] { cmd_import_Click(); });
    connect(cmd_save, &QPushButton::clicked, this, [this] { cmd_save_Click(); });
}

void frm_item_from_excel::form_load()
{
    style_form(this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void frm_item_from_excel::cmd_import_Click()
{
    QString path;
    // A chosen path may lie outside the program folder, so it skips the check of typed names, but
    // only while the box still shows exactly that path.
    if (!chosen_path_.isEmpty() && Text1->text() == chosen_path_) {
        path = chosen_path_;
    } else if (Text1->text().trimmed().isEmpty()) {
        // Nothing typed: the operator picks the workbook.
        path = ui::choose_open_file("Import Items", "Excel Workbook (*.xlsx)", platform::program_folder());
        if (path.isEmpty()) return;
        chosen_path_ = path;
        Text1->setText(path);
    } else {
        // A typed name stands for a workbook in the program folder and may not leave it.
        const auto resolved = item_workbook_path(Text1->text());
        if (!resolved) {
            ui::msg_box("Type Only The Name Of A Workbook In The Program Folder, Without A Folder.",
                        ui::vbExclamation, "Error");
            Text1->setFocus();
            return;
        }
        path = *resolved;
    }

    // One row per item, no heading row.
    const std::optional<std::vector<QStringList>> rows = read_workbook_rows("Import Items", path);
    // A failed read leaves the grid as it was, so rows of an earlier import stay and can still be
    // saved.
    if (!rows) return;
    fill_grid_rows(msgflx, *rows, 0, 2500);
    msgflx->show();
    if (rows->empty()) ui::msg_box("The Workbook Holds No Items.", ui::vbInformation, "Notice");
}

void frm_item_from_excel::cmd_save_Click()
{
    if (msgflx->isHidden() || msgflx->rows() == 0) {
        ui::msg_box("Import A Workbook First.", ui::vbInformation, "Notice");
        return;
    }
    std::vector<QStringList> rows;
    for (int r = 0; r < msgflx->rows(); ++r) {
        QStringList cells;
        // Takes at most the first three columns. A sheet five columns wide gives rows of three
        // cells, one two columns wide gives rows of two.
        for (int c = 0; c < std::min(msgflx->cols(), 3); ++c) cells << msgflx->text_matrix(r, c);
        rows.push_back(cells);
    }
    ImportResult result;
    try {
        result = import_items(session_books(), rows);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // The grid keeps its rows after a save, so pressing Save again sends the same rows once more.
    ui::msg_box(QString("Items Added : %1\nItems Skipped (Already Present Or Without A Name) : %2")
                    .arg(result.added)
                    .arg(result.skipped),
                ui::vbInformation, "Success");
}
