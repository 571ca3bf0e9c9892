#include "screens/admin/frm_shop.h"
#include "screens/admin/firm_bank_boxes.h"
#include "engine/admin/mdl_copy_old_year.h"
#include "engine/admin/mdl_firm_details.h"
#include "engine/admin/mdl_firm_seeding.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_firm_year.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_msgbox.h"
#include "screens/common/frm_yes_no.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/field_check_boxes.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_messages.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The firm_master column of each field, in tab order, and the name the required-field
// message gives it (empty: not required while moving through the fields).
struct FieldDef {
    const char* column;
    const char* required_caption;
};
const FieldDef kFields[27] = {
    {"shr", ""},
    {"kfnm", "Firm Name In Kannada"},
    {"fnm", "Firm Name In English"},
    {"ttl", "Firm Title"},
    {"adrs", "Address"},
    {"pls", "Place"},
    {"dist", "District"},
    {"st", "State"},
    {"ph", ""},
    {"mbl_no", ""},
    {"e_ml", ""},
    {"cst", ""},
    {"tan", ""},
    {"pan", ""},
    {"tin", ""},
    {"bnk1_nm", ""}, {"bnk1_if", ""}, {"bnk1_ac", ""},
    {"bnk2_nm", ""}, {"bnk2_if", ""}, {"bnk2_ac", ""},
    {"bnk3_nm", ""}, {"bnk3_if", ""}, {"bnk3_ac", ""},
    {"bnk4_nm", ""}, {"bnk4_if", ""}, {"bnk4_ac", ""},
};
constexpr int kLastRequired = 7;   // State
constexpr int kTin = 14;

}

frm_shop::frm_shop()
{
    Frame1 = new QGroupBox("Enter Firm Details", this);
    auto* fg = new QGridLayout(Frame1);
    auto add_line = [&](int row, int col, const QString& caption, QLineEdit*& box, int span = 1) {
        box = new QLineEdit(Frame1);
        add_caption_row(fg, row, col * 2, caption, box, span);
    };
    add_line(0, 0, "Shree", txt_shr, 3);
    add_line(1, 0, "Name in Kannada", txt_nm, 3);
    add_line(2, 0, "Name", txt_n_eng_nm, 3);
    add_line(3, 0, "Title", txt_kst, 3);
    add_line(4, 0, "Adress", txt_add);
    add_line(4, 1, "Place", txt_pls);
    add_line(5, 0, "District", txt_dist);
    add_line(5, 1, "State", txt_state);
    add_line(6, 0, "Phone", txt_ph);
    add_line(6, 1, "Mobile", txt_mob);
    add_line(7, 0, "e-mail", txt_e_ml);
    add_line(8, 0, "CST", txt_cst);
    add_line(8, 1, "TAN", txt_tan);
    add_line(9, 0, "PAN", txt_pan);
    add_line(9, 1, "TIN", txt_tin);

    // The Kannada names keep the form's own local-language font; the fallback draws the
    // letters where that font is not installed.
    QFont kannada = txt_nm->font();
    kannada.setFamilies({"Nudi 01 e", "Noto Sans Kannada", "Noto Serif Kannada"});
    txt_shr->setFont(kannada);
    txt_nm->setFont(kannada);

    Frame2 = new QGroupBox(this);
    add_bank_boxes(Frame2, txt_bnk_nm, txt_bnk_if, txt_bnk_ac);

    Command1 = new QPushButton("&Save", this);
    Command2 = new QPushButton("Copy From Old Software", this);
    Command2->setVisible(false);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    Frame3 = new QFrame(this);
    auto* pl = new QHBoxLayout(Frame3);
    ProgressBar1 = new QProgressBar(Frame3);
    ProgressBar2 = new QProgressBar(Frame3);
    ProgressBar1->setOrientation(Qt::Vertical);
    ProgressBar2->setOrientation(Qt::Vertical);
    pl->addWidget(ProgressBar1);
    pl->addWidget(ProgressBar2);
    Frame3->setVisible(false);

    const auto fields = fields_in_order();
    for (size_t i = 0; i < fields.size(); ++i) limit_to_column(fields[i], "firm_master", kFields[i].column);

    QWidget* previous = nullptr;
    for (QLineEdit* box : fields) {
        if (previous) setTabOrder(previous, box);
        previous = box;
    }
    setTabOrder(previous, Command1);
    setTabOrder(Command1, Command2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(Frame1);
    left->addWidget(Frame2);
    left->addLayout(buttons);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addStretch();
    layout->addLayout(left, 4);
    layout->addWidget(Frame3);
    layout->addStretch();
}

std::vector<QLineEdit*> frm_shop::fields_in_order() const
{
    std::vector<QLineEdit*> out = {txt_shr, txt_nm, txt_n_eng_nm, txt_kst, txt_add, txt_pls, txt_dist, txt_state,
                                   txt_ph, txt_mob, txt_e_ml, txt_cst, txt_tan, txt_pan, txt_tin};
    for (int i = 0; i < 4; ++i) {
        out.push_back(txt_bnk_nm[i]);
        out.push_back(txt_bnk_if[i]);
        out.push_back(txt_bnk_ac[i]);
    }
    return out;
}

void frm_shop::form_load()
{
    try {
        open_connection();
        app_state().font_name = read_font_name();
        close_connection();
    } catch (const db::Error& e) {
        show_error(e);
    }
    // The copy button starts hidden whether or not firms exist.
    Command2->setVisible(false);
    txt_state->setText("Karnataka");
    setWindowState(windowState() | Qt::WindowMaximized);
    set_key_preview(true);
    setWindowTitle(QString());
    txt_shr->setFocus();
}

void frm_shop::form_unload(bool&)
{
    ui::end_program();
}

bool frm_shop::required_chain(int last_index)
{
    const auto fields = fields_in_order();
    for (int i = 1; i <= last_index && i <= kLastRequired; ++i)
        if (!check_required_field(fields[size_t(i)], kFields[i].required_caption)) return false;
    return true;
}

void frm_shop::move_on_from(QLineEdit* field)
{
    const auto fields = fields_in_order();
    for (size_t i = 0; i + 1 < fields.size(); ++i)
        if (fields[i] == field) { fields[i + 1]->setFocus(); return; }
    Command1->setFocus();
}

bool frm_shop::form_key_down(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        unload();
        return true;
    }
    if (key == Qt::Key_F2) {
        Command2->setVisible(true);
        return true;
    }
    const auto fields = fields_in_order();
    auto* focused = qobject_cast<QLineEdit*>(focusWidget());
    int index = -1;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == focused) index = int(i);
    if (index < 0) return false;

    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (index == 0) {
            txt_nm->setFocus();
        } else if (index <= kLastRequired) {
            if (required_chain(index)) move_on_from(focused);
        } else {
            move_on_from(focused);
        }
        return true;
    }
    if (key == Qt::Key_Down) {
        if (index == 0) { txt_nm->setFocus(); return true; }
        if (index == 1) { move_on_from(focused); return true; }
        if (index == kTin) { txt_ph->setFocus(); return true; }
    }
    if (key == Qt::Key_Up) {
        if (index == 1) { txt_shr->setFocus(); return true; }
        if (index == kTin) { txt_nm->setFocus(); return true; }
    }
    return false;
}

void frm_shop::Command1_Click()
{
    const auto fields = fields_in_order();
    for (int i = 1; i <= kLastRequired; ++i)
        if (!check_required_field(fields[size_t(i)], kFields[i].required_caption)) return;
    if (!check_required_field(txt_tin, "TIN")) return;
    // Only the first two characters count, exactly as typed; a new firm has no RMC exception.
    if (!firm_tin_accepted(txt_tin->text(), false)) {
        show_msgbox_dialog("First Two Digits of TIN Must be 29");
        txt_tin->setFocus();
        select_all_text(txt_tin);
        return;
    }
    if (!ask_yes_no(msg_confirm_save())) return;

    FirmSaveResult result;
    try {
        if (firm_name_exists(session_books(), txt_n_eng_nm->text())) {
            show_msgbox_dialog("Sorry Duplicate Entry");
            return;
        }
        FirmFields values;
        for (size_t i = 0; i < fields.size(); ++i) values.emplace_back(kFields[i].column, fields[i]->text());
        result = create_firm(session_books(), values);
        // The new firm is the one the session goes on with.
        if (!result.duplicate) select_firm_by_id(result.fid);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // Another workstation may have saved the same name since the check above.
    if (result.duplicate) {
        show_msgbox_dialog("Sorry Duplicate Entry");
        return;
    }
    show_msgbox_dialog(msg_details_saved());
    if (result.first_firm) show_year_creation_form();
    else ui::end_program();
}

void frm_shop::Command2_Click()
{
    Frame3->setVisible(true);
    ProgressBar1->setRange(0, 4);
    ProgressBar1->setValue(0);
    ProgressBar2->setRange(0, 1);
    ProgressBar2->setValue(0);
    CopyOldYearProgress progress;
    progress.step = [this](int n) {
        ProgressBar1->setValue(n);
        ProgressBar1->repaint();
    };
    progress.row = [this](int done, int total) {
        if (ProgressBar2->maximum() != total) ProgressBar2->setRange(0, total);
        ProgressBar2->setValue(done);
        if (done == total || done % qMax(1, total / 100) == 0) ProgressBar2->repaint();
    };
    CopyOldYearResult result;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        db::Connection* old = nullptr;
        try {
            open_old_connection();
            old = &old_db();
        } catch (const db::Error& e) {
            if (!is_missing_database(e)) throw;
        }
        result = copy_old_year(main_db(), old, progress);
        if (result.outcome == CopyOldYearOutcome::copied) {
            close_connection();
            close_old_connection();
            Session& s = session();
            if (result.last_fid) s.current_fid = result.last_fid;
            s.year_from = result.year_from;
            s.year_to = result.year_to;
        }
    } catch (const db::Error& e) {
        QApplication::restoreOverrideCursor();
        // The copy is undone as a whole, so the progress it showed is gone as well.
        Frame3->setVisible(false);
        show_error(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    Frame3->setVisible(false);
    switch (result.outcome) {
    case CopyOldYearOutcome::copied:
        ui::end_program();
        return;
    case CopyOldYearOutcome::no_previous_year:
        ui::msg_box(copy_old_year_refusal_text(result.outcome), ui::vbOKOnly);
        return;
    case CopyOldYearOutcome::not_empty:
    case CopyOldYearOutcome::no_previous_period:
        ui::msg_box(copy_old_year_refusal_text(result.outcome), ui::vbOKOnly | ui::vbExclamation, "Sorry");
        return;
    }
}

void show_year_creation_form()
{
    open_form("frm_trnct_yr");
}
