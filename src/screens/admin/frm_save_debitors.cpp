#include "screens/admin/frm_save_debitors.h"
#include "engine/common/mdl_messages.h"
#include "engine/admin/mdl_copy_parties.h"
#include "engine/app/session.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The firm chosen in a list (its id travels with the name, so two firms of one name are
// told apart); 0 when none is chosen.
qint64 chosen_fid(const QComboBox* box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toLongLong();
}
}

frm_save_debitors::frm_save_debitors()
{
    Combo1 = new QComboBox(this);
    Combo2 = new QComboBox(this);
    MSFlexGrid1 = new Grid(this);
    Command1 = new QPushButton("&Save", this);

    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel("Select Firm Name :", this));
    choices->addWidget(Combo1, 1);
    choices->addSpacing(20);
    choices->addWidget(new QLabel("Save To :", this));
    choices->addWidget(Combo2, 1);

    auto* body = new QHBoxLayout;
    body->addStretch(1);
    auto* centre = new QVBoxLayout;
    centre->addLayout(choices);
    centre->addWidget(MSFlexGrid1, 1);
    centre->addWidget(Command1, 0, Qt::AlignRight);
    body->addLayout(centre);
    body->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);

    setTabOrder(Combo1, MSFlexGrid1);
    setTabOrder(MSFlexGrid1, Combo2);
    setTabOrder(Combo2, Command1);

    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo1_Click(); });
    connect(MSFlexGrid1, &Grid::double_clicked, this, [this](int r, int c) { MSFlexGrid1_DblClick(r, c); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frm_save_debitors::set_up_grid()
{
    MSFlexGrid1->clear();
    MSFlexGrid1->set_cols(kPartyGridColumns);
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->set_fixed_rows(1);
    MSFlexGrid1->set_text_matrix(0, 0, "Sl No");
    MSFlexGrid1->set_text_matrix(0, 1, "Name");
    MSFlexGrid1->set_text_matrix(0, 2, "Place");
    MSFlexGrid1->set_col_width(0, 700);
    MSFlexGrid1->set_col_width(1, 4000);
    MSFlexGrid1->set_col_width(2, 1500);
    for (int c = 3; c < kPartyGridColumns; ++c) MSFlexGrid1->set_col_width(c, 0);
    MSFlexGrid1->set_width_twips(6600);
}

void frm_save_debitors::form_load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    set_up_grid();
    Combo1->clear();
    Combo2->clear();
    try {
        for (const FirmEntry& f : firm_entries(session_books())) {
            Combo1->addItem(f.fnm, f.fid);
            Combo2->addItem(f.fnm, f.fid);
        }
    } catch (const db::Error& e) {
        show_error(e);
    }
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
}

void frm_save_debitors::Combo1_Click()
{
    const qint64 fid = chosen_fid(Combo1);
    if (fid == 0) return;
    std::vector<QStringList> rows;
    try {
        rows = party_account_rows(session_books().of_firm(fid));
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    MSFlexGrid1->set_redraw(false);
    MSFlexGrid1->set_rows(1);
    MSFlexGrid1->set_rows(int(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < kPartyGridColumns && c < rows[i].size(); ++c)
            MSFlexGrid1->set_text_matrix(int(i) + 1, c, rows[i][c]);
    MSFlexGrid1->set_redraw(true);
}

void frm_save_debitors::MSFlexGrid1_DblClick(int row, int col)
{
    // Only a name strikes its account off the copy; the rows keep their numbers.
    if (col != 1 || row < MSFlexGrid1->fixed_rows() || row >= MSFlexGrid1->rows()) return;
    MSFlexGrid1->remove_item(row);
}

void frm_save_debitors::Command1_Click()
{
    if (Combo1->currentIndex() < 0) {
        ui::msg_box("Select Firm");
        Combo1->setFocus();
        return;
    }
    if (Combo2->currentIndex() < 0) {
        ui::msg_box("Select Firm");
        Combo2->setFocus();
        return;
    }
    const qint64 source = chosen_fid(Combo1);
    const qint64 target = chosen_fid(Combo2);
    if (source == target || target == 0) return;

    std::vector<QStringList> rows;
    for (int r = MSFlexGrid1->fixed_rows(); r < MSFlexGrid1->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < kPartyGridColumns; ++c) cells << MSFlexGrid1->text_matrix(r, c);
        rows.push_back(cells);
    }
    std::vector<bool> present;
    try {
        present = copy_party_accounts(session_books().of_firm(target), rows);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    for (size_t i = 0; i < present.size(); ++i) {
        const int r = MSFlexGrid1->fixed_rows() + int(i);
        if (present[i]) MSFlexGrid1->set_range_fore_color(r, 1, r, 1, QColor(255, 0, 0));
    }
    ui::msg_box("Details Saved Successfully");
}
