/*
 * Collects four charge rates and two base choices for one of two types and stores them for the
 * current firm. The constructor builds and connects the controls once; loading fills the lists and
 * puts starting figures in the boxes; saving checks, reads, stores, reports and closes, in that
 * order. List positions, not captions, are what gets stored, so the order of the entries is part
 * of the data.
 */
#include "screens/purchase/padatal/frm_pdtl_rt.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/field_check_boxes.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/dialog_boxes.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/purchase/padatal/mdl_padatal.h"
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frm_pdtl_rt::frm_pdtl_rt()
{
    Frame1 = new QFrame(this);
    Combo1 = new QComboBox(Frame1);
    txt_crt_rt = new QLineEdit(Frame1);
    txt_pal_rt = new QLineEdit(Frame1);
    txt_mkd_rt = new QLineEdit(Frame1);
    txt_cmn_rt = new QLineEdit(Frame1);
    make_number_box(txt_crt_rt, NumberKind::Rate, "Cartage");
    make_number_box(txt_pal_rt, NumberKind::Rate, "Pala Majuri");
    make_number_box(txt_mkd_rt, NumberKind::Rate, "Makadam");
    make_number_box(txt_cmn_rt, NumberKind::Rate, "Commission");
    cmb_cmn_to = new QComboBox(Frame1);
    cmb_vat_to = new QComboBox(Frame1);
    Command1 = new QPushButton("&Save", Frame1);

    auto* grid = new QGridLayout(Frame1);
    add_caption_row(grid, 0, 0, "Type", Combo1);
    add_caption_row(grid, 1, 0, "Cartage", txt_crt_rt);
    add_caption_row(grid, 2, 0, "Pala Majuri", txt_pal_rt);
    add_caption_row(grid, 3, 0, "Makadam", txt_mkd_rt);
    add_caption_row(grid, 4, 0, "Commission", txt_cmn_rt);
    add_caption_row(grid, 5, 0, "Commission To", cmb_cmn_to);
    add_caption_row(grid, 6, 0, "VAT To", cmb_vat_to);
    grid->addWidget(Command1, 7, 1, Qt::AlignLeft);
    grid->setColumnMinimumWidth(1, 160);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    set_key_preview(true);
}

// Each list is cleared before it is filled, since a second load of the same form would otherwise
// double its entries.
void frm_pdtl_rt::form_load()
{
    style_form(this);
    Combo1->clear();
    Combo1->addItems({"As It Is", "Refilled"});
    Combo1->setCurrentIndex(0);
    txt_crt_rt->setText("6");
    txt_pal_rt->setText("1");
    txt_mkd_rt->setText("5");
    txt_cmn_rt->setText("3");
    cmb_vat_to->clear();
    // These entries give positions 0 to 3. The sheet's own VAT list has two entries, so the sheet
    // converts a stored position with sheet_vat_position before using it.
    cmb_vat_to->addItems({"Ttl Amt", "Sub Total", "First Total", "Zero"});
    cmb_vat_to->setCurrentIndex(0);
    cmb_cmn_to->clear();
    cmb_cmn_to->addItems({"Ttl Amt", "Sub Total", "First Total", "Second Total"});
    cmb_cmn_to->setCurrentIndex(0);
    centre_on_screen(this);
}

bool frm_pdtl_rt::form_key_down(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}

void frm_pdtl_rt::Command1_Click()
{
    // A failed check ends the save here, before any rate is read.
    if (!check_number_boxes(this)) return;
    padatal::DefaultRates r;
    r.cartage = read_leading_number(txt_crt_rt->text());
    r.pala = read_leading_number(txt_pal_rt->text());
    r.makadam = read_leading_number(txt_mkd_rt->text());
    r.commission = read_leading_number(txt_cmn_rt->text());
    r.cmn_to = cmb_cmn_to->currentIndex();
    r.vat_to = cmb_vat_to->currentIndex();
    const bool saved = report_errors([&] {
        open_connection();
        // The position in Combo1 is the type the row is stored under: 0 for "As It Is", 1 for
        // "Refilled". The manual sheet asks for type 0.
        padatal::save_default_rates(main_db(), session().current_fid, Combo1->currentIndex(), r);
    });
    // After an error the dialog stays open with the typed figures, so Save can be pressed again.
    if (!saved) return;
    ui::msg_box("Details Saved Successfully.       ", ui::vbOKOnly);
    unload();
}
