/*
 * Edits three kinds of e-return codes in one window, with three panels that share one layout.
 * Picking from a panel's list looks the entry up and fills its boxes; Save hands the texts to an
 * engine function that either stores them or returns a CodeRefusal naming the box to mend.
 * Database work runs inside report_errors after open_connection, and a false result ends the save.
 * After a stored save form_load runs again, so the lists are read afresh and the boxes of all
 * three panels are emptied.
 */
#include "screens/returns/vat/frm_edit_item.h"

#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_item_lookups.h"
#include "screens/common/item_lookup_boxes.h"
#include "engine/common/mdl_messages.h"
#include "engine/common/mdl_return_codes.h"
#include "engine/common/mdl_road_links.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/ui_seam.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace {

// A refused save: its message, the cursor in the box it names, the whole text selected.
void edit_item_refused(const CodeRefusal& r, const std::map<QString, QWidget*>& boxes)
{
    // The fields code and disc belong to the two lower panels and item, main and sub to the upper
    // one, so the field name also picks the message style.
    ui::msg_box(r.text, r.field == "code" || r.field == "disc" ? ui::vbOKOnly : ui::vbExclamation,
                r.text.startsWith("Enter ") ? QString("Error") : QString());
    // A refusal naming a field that the caller did not map ends after the message, with the focus
    // left where it was.
    const auto it = boxes.find(r.field);
    if (it == boxes.end()) return;
    it->second->setFocus();
    // The item list is a combo box, so the cast gives null for it and it gets the focus without a
    // selection.
    if (auto* box = qobject_cast<QLineEdit*>(it->second)) box->selectAll();
}

// One of the editor's three panels: a list and two boxes under their captions, and a Save
// button below them.
struct EditItemPanel {
    QGroupBox* box;
    QComboBox* list;
    QLineEdit* first;
    QLineEdit* second;
    QPushButton* save;
};

// The captions go to the list and the two boxes from top to bottom. The group box is the parent of
// the rest, so Qt deletes them with it, and the returned struct, which holds only pointers, can be
// copied and dropped.
EditItemPanel edit_item_panel(const QString& heading, const std::array<const char*, 3>& captions, QWidget* parent)
{
    EditItemPanel p;
    p.box = new QGroupBox(heading, parent);
    auto* grid = new QGridLayout(p.box);
    p.list = typing_combo(p.box);
    p.first = new QLineEdit(p.box);
    p.second = new QLineEdit(p.box);
    p.save = new QPushButton("&Save", p.box);
    add_caption_row(grid, 0, 0, captions[0], p.list);
    add_caption_row(grid, 1, 0, captions[1], p.first);
    add_caption_row(grid, 2, 0, captions[2], p.second);
    grid->addWidget(p.save, 3, 1, Qt::AlignRight);
    return p;
}

} // namespace

frm_edit_item::frm_edit_item()
{
    setWindowTitle("E-Return Codes");
    const EditItemPanel item_panel =
        edit_item_panel("Item Code", {"Item", "Main Commodity Code", "Sub Commodity Code"}, this);
    const EditItemPanel type_panel = edit_item_panel("Tran Type", {"Old", "New", "Code"}, this);
    const EditItemPanel purpose_panel = edit_item_panel("Purpose", {"Old", "New", "Code"}, this);
    QGroupBox* items = item_panel.box;
    QGroupBox* types = type_panel.box;
    QGroupBox* purposes = purpose_panel.box;
    cmb_item = item_panel.list;
    txt_m_code = item_panel.first;
    txt_s_code = item_panel.second;
    cmd_item_save = item_panel.save;
    cmb_tt_old = type_panel.list;
    txt_tt_disc = type_panel.first;
    txt_tt_code = type_panel.second;
    cmd_tt_save = type_panel.save;
    cmb_purpose = purpose_panel.list;
    txt_pur_disc = purpose_panel.first;
    txt_pur_code = purpose_panel.second;
    cmd_purpose_save = purpose_panel.save;

    auto* lower = new QHBoxLayout;
    lower->addWidget(types);
    lower->addWidget(purposes);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(items);
    layout->addLayout(lower);
    layout->addStretch(1);
    for (QComboBox* box : {cmb_item, cmb_tt_old, cmb_purpose}) box->setMinimumContentsLength(24);

    // activated is sent only when the user picks an entry, so the clearing and filling in
    // form_load starts no lookup.
    connect(cmb_item, &QComboBox::activated, this, [this](int) { cmb_item_Click(); });
    connect(cmb_tt_old, &QComboBox::activated, this, [this](int) { cmb_tt_old_Click(); });
    connect(cmb_purpose, &QComboBox::activated, this, [this](int) { cmb_purpose_Click(); });
    connect(cmd_item_save, &QPushButton::clicked, this, [this] { cmd_item_save_Click(); });
    connect(cmd_tt_save, &QPushButton::clicked, this, [this] { cmd_tt_save_Click(); });
    connect(cmd_purpose_save, &QPushButton::clicked, this, [this] { cmd_purpose_save_Click(); });
}

void frm_edit_item::form_load()
{
    style_form(this);
    set_key_preview(true);
    setWindowState(windowState() | Qt::WindowMaximized);
    for (QLineEdit* box : {txt_m_code, txt_s_code, txt_tt_disc, txt_tt_code, txt_pur_disc, txt_pur_code}) box->clear();
    report_errors([this] {
        open_connection();
        fill_item_list(cmb_item);
        cmb_tt_old->clear();
        cmb_tt_old->addItems(trantype_descriptions(main_db()));
        cmb_purpose->clear();
        cmb_purpose->addItems(purpose_descriptions(main_db()));
    });
    // An empty QComboBox selects the first entry added to it, so the selection and the text are
    // taken away after the filling. This stands outside report_errors and so runs after a failed
    // reading too.
    for (QComboBox* box : {cmb_item, cmb_tt_old, cmb_purpose}) {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
}

void frm_edit_item::form_unload(bool&) { open_main_menu(); }

bool frm_edit_item::form_key_down(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}

void frm_edit_item::cmb_item_Click()
{
    // The boxes are emptied before the lookup, so an item without codes, or a failed reading, does
    // not leave the codes of the item picked before.
    txt_m_code->clear();
    txt_s_code->clear();
    report_errors([this] {
        open_connection();
        if (const auto codes = item_code_texts(main_db(), cmb_item->currentText())) {
            txt_m_code->setText(codes->main);
            txt_s_code->setText(codes->sub);
        }
    });
}

void frm_edit_item::cmb_tt_old_Click()
{
    // Both boxes are written only after the lookup has returned, with empty texts when no entry
    // has this description.
    report_errors([this] {
        open_connection();
        const auto entry = trantype_by_description(main_db(), cmb_tt_old->currentText());
        txt_tt_disc->setText(entry ? entry->disc : QString());
        txt_tt_code->setText(entry ? entry->code : QString());
    });
}

void frm_edit_item::cmb_purpose_Click()
{
    report_errors([this] {
        open_connection();
        const auto entry = purpose_by_description(main_db(), cmb_purpose->currentText());
        txt_pur_disc->setText(entry ? entry->disc : QString());
        txt_pur_code->setText(entry ? entry->code : QString());
    });
}

void frm_edit_item::cmd_item_save_Click()
{
    std::optional<CodeRefusal> refused;
    // report_errors returns false when the work did not finish; the typed texts then stay in the
    // boxes and no success message appears.
    if (!report_errors([&] {
            open_connection();
            refused = save_item_codes(main_db(), cmb_item->currentText(), txt_m_code->text(), txt_s_code->text());
        }))
        return;
    if (refused) {
        edit_item_refused(*refused, {{"item", cmb_item}, {"main", txt_m_code}, {"sub", txt_s_code}});
        return;
    }
    ui::msg_box("Details Saved Successfully.");
    form_load();
}

namespace {

using CodeSave = std::optional<CodeRefusal> (*)(db::Connection&, const QString&, const QString&, const QString&,
                                                bool*);

// The save of a code panel: the "Old" entry, the "New" description and the code.
// Returns whether it was stored.
bool edit_item_save_code(CodeSave save, QComboBox* old_box, QLineEdit* disc, QLineEdit* code)
{
    std::optional<CodeRefusal> refused;
    // The save function sets this through its last argument, and it only chooses between the two
    // messages at the end.
    bool updated = false;
    if (!report_errors([&] {
            open_connection();
            refused = save(main_db(), old_box->currentText(), disc->text(), code->text(), &updated);
        }))
        return false;
    if (refused) {
        edit_item_refused(*refused, {{"code", code}, {"disc", disc}});
        return false;
    }
    ui::msg_box(updated ? "Details Updated Successfully." : "Details Saved Successfully.");
    return true;
}

} // namespace

void frm_edit_item::cmd_tt_save_Click()
{
    // save_trantype and save_purpose have the same signature, which lets one function serve both
    // panels. The reload waits for a true result, so refused texts stay in place to be mended.
    if (edit_item_save_code(save_trantype, cmb_tt_old, txt_tt_disc, txt_tt_code)) form_load();
}

void frm_edit_item::cmd_purpose_save_Click()
{
    if (edit_item_save_code(save_purpose, cmb_purpose, txt_pur_disc, txt_pur_code)) form_load();
}
