/*
 * Shows liabilities and assets side by side from a sheet computed in form_load and kept in sheet_,
 * which printing reuses. show_for records the opener before the form appears, and form_unload
 * reads it to decide which window comes back.
 */
#include "screens/books/final_accounts/frm_balance_Sheet.h"
#include "engine/app/session.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Row 0 stays blank and unfixed: lines[0] lands in row 1, and a side without lines keeps a single
// empty row. The widths are starting values, adjusted to the texts at the end.
void lay_out_side(Grid* grid, const std::vector<balance_sheet::Line>& lines)
{
    grid->clear();
    grid->set_cols(4);
    grid->set_fixed_rows(0);
    grid->set_rows(1 + int(lines.size()));
    grid->set_fixed_cols(1);
    const int widths[4] = {1500, 2000, 1300, 1300};
    for (int c = 0; c < 4; ++c) grid->set_col_width(c, widths[c]);
    for (int r = 0; r < int(lines.size()); ++r)
        for (int c = 0; c < 4; ++c) grid->set_text_matrix(r + 1, c, lines[r][c]);
    // A long account or group name ("Purchase Commission Account") shows whole.
    widen_cols_to_texts(grid);
}

}

frm_balance_Sheet::frm_balance_Sheet()
{
    Label1 = heading_label("Balance Sheet", this);
    msgflx = new Grid(this);
    msgflx_asset = new Grid(this);
    Command1 = new QPushButton("&Print", this);

    auto* grids = new QHBoxLayout;
    grids->addWidget(msgflx, 1);
    grids->addWidget(msgflx_asset, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frm_balance_Sheet::show_for(Form* opener)
{
    opener_ = opener;
    show_modeless();
}

void frm_balance_Sheet::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    style_form(this);
    try {
        // If this throws, sheet_ keeps its earlier value and both grids are still laid out from
        // it.
        sheet_ = balance_sheet::compute(session_books());
    } catch (const db::Error& e) {
        show_error(e);
    }
    lay_out_side(msgflx, sheet_.liabilities);
    lay_out_side(msgflx_asset, sheet_.assets);
    set_key_preview(true);
}

// opener_ is a QPointer, so a destroyed opener reads as null and the second branch decides. An
// opener that is still visible leads there too, and the main menu opens only when no other form is
// visible.
void frm_balance_Sheet::form_unload(bool&)
{
    // The operator is never left without a window.
    if (opener_ && opener_ != this && !opener_->isVisible())
        opener_->show_modeless();
    else if (!forms::other_form_visible(this))
        open_main_menu();
}

bool frm_balance_Sheet::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    return false;
}

void frm_balance_Sheet::Command1_Click()
{
    try {
        // Takes the sheet computed at load; it is not computed again for printing.
        balance_sheet::print(session_books(), sheet_, CrystalReport1);
    } catch (const db::Error& e) {
        show_error(e);
    }
}
