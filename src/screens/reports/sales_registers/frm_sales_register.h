#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"
#include <QDate>
#include <optional>

class Grid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The register of a month (or of two typed dates) of the firm's sales or sales returns:
// "&Print Register" writes the period row and prints the register in the VAT-era or the
// GST layout (the From date chooses) and fills the register grid under the frame, which
// "&To Excel" exports and F8 searches; the other buttons print the party-wise, day-wise
// or month-wise report. Both registers are this one form with their settings. Esc hides
// the form and shows the main menu.
class sales_register_form : public Form {
public:
    enum class Book { sales, returns };
    explicit sales_register_form(Book book);

    QLabel* Label5 = nullptr;          // heading
    QGroupBox* Frame2 = nullptr;       // "Date Range"
    QComboBox* cmb_mnth = nullptr;
    QLineEdit* Text1 = nullptr;        // From
    QLineEdit* txt_date = nullptr;     // To
    QPushButton* cmd_reg = nullptr;    // "&Print Register"
    QPushButton* cmd_excel = nullptr;  // "&To Excel"
    QPushButton* cmd_datewiese = nullptr;  // "&Partywise" / "&Datewise"
    QPushButton* cmd_month = nullptr;  // "Monthwise" (the return register only)
    QLineEdit* txt_min_yr = nullptr;
    QLineEdit* txt_max_yr = nullptr;
    QGroupBox* Frame3 = nullptr;       // the find panel
    QLineEdit* Text3 = nullptr;
    QRadioButton* Option1 = nullptr;   // "&Account Name"
    QRadioButton* Option2 = nullptr;   // "&TIN"
    QRadioButton* Option3 = nullptr;   // "&Invoice Number"
    QComboBox* cmb_ord_by = nullptr;
    Grid* MSFlexGrid1 = nullptr;       // the register grid
    report::ReportControl CrystalReport1;

    void cmb_mnth_Click();
    void cmd_reg_Click();
    void cmd_excel_Click();
    void cmd_datewiese_Click();
    void cmd_month_Click();
    void Text3_Enter();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    // The two boxes' dates, or nullopt after "Enter Valid Date" on the first that holds none.
    std::optional<std::pair<QDate, QDate>> period();
    void show_register_rows(const std::vector<QStringList>& rows);
    Book book_;
};

class frm_sales_register : public sales_register_form {
public:
    frm_sales_register() : sales_register_form(Book::sales) {}
};

class frm_sales_return_regesietr : public sales_register_form {
public:
    frm_sales_return_regesietr() : sales_register_form(Book::returns) {}
};
