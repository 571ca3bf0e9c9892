#pragma once
#include "screens/platform/forms/form.h"
#include "engine/returns/vat/mdl_vat_return.h"
#include <optional>

class Grid;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The one window of the seven monthly VAT e-returns. The operator picks a month (or types
// both dates and presses Enter in the To box), sees the month's lines of the kind checked,
// mends what blocks the file (the account editor, the TIN list, the negative charges) and
// writes the month's XML file from the last complete gathering as his corrections left
// it. The kinds differ in their texts, grid columns, keys and what Esc does: each window
// is this screen with its kind.
class vat_return_form : public Form {
public:
    explicit vat_return_form(vat_return::Kind kind);

    vat_return::Kind kind() const { return kind_; }

    QLabel* Label5 = nullptr;           // the title
    QComboBox* cmb_mnth = nullptr;      // "April" ... "March"
    QLineEdit* Text1 = nullptr;         // From (masked date)
    QLineEdit* txt_date = nullptr;      // To; Enter gathers
    QComboBox* cmb_ord_by = nullptr;
    QLineEdit* txt_min_yr = nullptr;    // hidden: the year of the financial year's first day
    QLineEdit* txt_max_yr = nullptr;    // hidden: ... of its last day
    QPushButton* cmd_xml = nullptr;     // "Create File" / "XML File"
    QPushButton* cmd_edit = nullptr;    // "Edit TIN" (local sales and purchases)
    QPushButton* cmd_ignore = nullptr;  // "Ignore  Negatives" (local sales and purchases)
    QLabel* Label8 = nullptr;           // firm TIN and return period
    Grid* MSFlexGrid1 = nullptr;        // the return lines and their total row
    Grid* MSFlexGrid2 = nullptr;        // local sales: the lump sum of the unregistered dealers
    QGroupBox* fram_problems = nullptr;
    QListWidget* lst_problems = nullptr;
    QPushButton* Command4 = nullptr;    // "&Close" of the problems
    QFrame* Frame3 = nullptr;           // Find (F8)
    QLineEdit* Text3 = nullptr;
    QRadioButton* Option1 = nullptr;    // "&Account Name"
    QRadioButton* Option2 = nullptr;    // "&TIN"
    QRadioButton* Option3 = nullptr;    // "&Invoice Number"

    // The last gathering that ran to its end or stopped; nothing before the first.
    const std::optional<vat_return::Fill>& fill() const { return fill_; }

    void cmb_mnth_Click();
    void cmb_ord_by_Click();
    // Enter in the To box: gathers the kind's lines for the period in the two boxes.
    void gather();
    void cmd_xml_Click();
    void cmd_edit_Click();
    void cmd_ignore_Click();
    void Text3_Enter();

protected:
    void form_load() override;
    void form_activate() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void show_fill();
    void show_lump_sum();
    void update_tin();

    vat_return::Kind kind_;
    std::optional<vat_return::Fill> fill_;
};
