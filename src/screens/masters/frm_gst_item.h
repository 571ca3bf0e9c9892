#pragma once
#include "screens/platform/forms/form.h"
#include "engine/masters/mdl_items.h"

class Grid;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;

// The GST item master: creates and edits items with their GST data (and each new item's
// account in the current firm), lists them in a grid from which one is picked, applies
// the unit, type, HSN code, rates and trading flag to all items at once, keeps two title
// texts per item, and deletes items that nothing refers to (F4 shows "&Delete"). F2
// opens the workbook import. Closing it shows the dashboard of a quantity-billing firm,
// else the main menu.
class frm_gst_item : public Form {
public:
    frm_gst_item();

    QLabel* lbl_items = nullptr;
    QLabel* lbl_firm = nullptr;
    QLabel* lbl_hint = nullptr;
    QLabel* lbl_category = nullptr;
    QLineEdit* txt_category = nullptr;
    QLabel* lbl_item_code = nullptr;
    QLineEdit* txt_item_code = nullptr;
    QLineEdit* txt_item_name = nullptr;
    QComboBox* cmb_type = nullptr;
    QComboBox* cmb_uom = nullptr;
    QLineEdit* txt_hsn = nullptr;
    QLineEdit* txt_sgst = nullptr;
    QLineEdit* txt_cgst = nullptr;
    QLineEdit* txt_igst = nullptr;
    QLineEdit* txt_ob = nullptr;
    QCheckBox* Check1 = nullptr;   // "Trading Commodity"
    QCheckBox* Check2 = nullptr;   // "Apply To All Items"
    QFrame* frm_titles = nullptr;
    QLineEdit* txt_first_title = nullptr;
    QLineEdit* txt_second = nullptr;
    QLineEdit* txt_id = nullptr;   // hidden: the picked item's id, empty for a new item
    QPushButton* cmd_save = nullptr;
    QPushButton* cmd_delete = nullptr;
    QPushButton* cmd_show_all = nullptr;
    Grid* msgflx_kot = nullptr;

    void cmd_save_Click();
    void cmd_delete_Click();
    void cmd_show_all_Click();
    void save_titles();
    // Picks the item of a grid row into the fields.
    void pick_row(int row);
    // CGST takes the SGST rate and IGST twice it.
    void fill_rates_from_sgst();

    // The grid's tick texts of the "Is Trading?" column, in the symbol font: "þ" a ticked
    // box, "q" an empty one (the grid draws them as boxes).
    static QString ticked_text();
    static QString unticked_text();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;
    // A right-button press on the form's background opens the e-return codes editor.
    void mousePressEvent(QMouseEvent* e) override;

private:
    void reload();
    void fill_grid(bool all_items);
    qint64 picked_id() const;
    // A tax rate is a percent from 0 to 100: a box outside that is refused with a message
    // and takes the focus, its text selected. A text that is not a number is the number
    // boxes' own refusal.
    static constexpr int kMaxRate = 100;
    bool rate_in_range(QLineEdit* box, const QString& caption);
    bool rates_in_range();
    GstItemFields fields(bool creating) const;
};
