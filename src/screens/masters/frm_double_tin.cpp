/*
 * Lists the TINs shared by several accounts and lets one of those accounts be given another.
 * build_list fills the left grid; a click or Enter on a row fills List1 with the accounts of that
 * TIN and shows the right frame. Enter in List1 moves to Text1, and Enter there asks for
 * confirmation, stores the new TIN and builds the list again. holder_ids_ runs parallel to List1,
 * so the two have to be cleared and filled together.
 */
#include "screens/masters/frm_double_tin.h"
#include "engine/app/session.h"
#include "screens/masters/account_form_aids.h"
#include "screens/common/grid_routines.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "engine/masters/mdl_tin_list.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

frm_double_tin::frm_double_tin()
{
    Frame1 = new QFrame(this);
    Label1 = heading_label("Multiple TIN List", Frame1);
    MSFlexGrid1 = new Grid(Frame1);
    auto* left = new QVBoxLayout(Frame1);
    left->addWidget(Label1);
    left->addWidget(MSFlexGrid1, 1);

    Frame2 = new QFrame(this);
    Label2 = heading_label("Update TIN", Frame2);
    List1 = new QListWidget(Frame2);
    Text1 = new QLineEdit(Frame2);
    auto* right = new QVBoxLayout(Frame2);
    right->addWidget(Label2);
    right->addWidget(List1, 1);
    right->addWidget(Text1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addWidget(Frame2, 1);
    forms::set_own_enter(Text1);

    connect(MSFlexGrid1, &Grid::clicked, this, [this] { MSFlexGrid1_Click(); });
    connect(MSFlexGrid1, &Grid::key_pressed, this, [this](QKeyEvent* e) {
        if (!is_enter_key(e)) return;
        e->accept();
        MSFlexGrid1_Click();
    });
}

void frm_double_tin::form_load() { build_list(); }

void frm_double_tin::build_list()
{
    open_account_form(this);
    List1->clear();
    holder_ids_.clear();
    // The right frame belongs to a picked TIN, so it stays hidden until a row is chosen again.
    Frame2->hide();
    Grid* grid = MSFlexGrid1;
    grid->set_cols(3);
    grid->set_rows(1);
    set_grid_headers_3(grid, "S.No", "TIN", "Nos");
    grid->set_col_width(1, 2500);
    std::vector<SharedTin> tins;
    try {
        tins = shared_tins(session_books());
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (tins.empty()) {
        ui::msg_box("No Multiple TIN", ui::vbInformation, "Notice");
        return;
    }
    // The header takes row 0, so the entry at index 0 goes to row 1 and is numbered 1.
    grid->set_rows(int(tins.size()) + 1);
    for (int i = 0; i < int(tins.size()); ++i) {
        grid->set_text_matrix(i + 1, 0, QString::number(i + 1));
        grid->set_text_matrix(i + 1, 1, tins[size_t(i)].tin);
        grid->set_text_matrix(i + 1, 2, QString::number(tins[size_t(i)].count));
    }
    grid->set_row(1);
    grid->set_col(1);
    grid->table()->setFocus();
}

void frm_double_tin::MSFlexGrid1_Click()
{
    const int row = MSFlexGrid1->row();
    // Row 0 is the header and holds no TIN to look up.
    if (row < 1 || row >= MSFlexGrid1->rows()) return;
    std::vector<TinHolder> holders;
    try {
        holders = accounts_of_tin(session_books(), MSFlexGrid1->text_matrix(row, 1));
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    if (holders.empty()) return;
    List1->clear();
    holder_ids_.clear();
    for (const TinHolder& h : holders) {
        List1->addItem(h.name);
        // Pushed in step with addItem: the account shown at list row 2 has its id at
        // holder_ids_[2].
        holder_ids_.push_back(h.hd_id);
    }
    Frame2->show();
    List1->setFocus();
}

void frm_double_tin::Text1_Enter()
{
    if (ui::msg_box("Are You Sure to Save This Information?", ui::vbYesNo | ui::vbQuestion, "Notice") != ui::vbYes)
        return;
    const int chosen = List1->currentRow();
    // A Qt list can have a current item that is not selected, so the selection is tested as well.
    // The range tests come first, which keeps currentItem() from being used when there is no
    // current row.
    if (chosen < 0 || chosen >= int(holder_ids_.size()) || !List1->currentItem()->isSelected()) {
        ui::msg_box("Select the Account From the List", ui::vbOKOnly, "Notice");
        return;
    }
    try {
        if (!store_tin(session_books(), holder_ids_[size_t(chosen)], Text1->text())) {
            ui::msg_box("Select the Account From the List", ui::vbOKOnly, "Notice");
            return;
        }
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    show_saved_message();
    // Read afresh, since the change can leave the old TIN with a single holder or make the new one
    // shared. If no shared TIN is left, build_list says so and the grid keeps only its header.
    build_list();
}

bool frm_double_tin::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (!is_enter_key(e)) return false;
    if (focusWidget() == Text1) {
        Text1_Enter();
        return true;
    }
    if (focusWidget() == List1) {
        Text1->setFocus();
        return true;
    }
    return false;
}
