#pragma once
#include "engine/app/mdl_outlet_sales.h"
#include "screens/platform/forms/form.h"

class Grid;
class QLabel;
class QLineEdit;
class QPushButton;

// The home screen of quantity-billing (outlet) firms: a column of tiles, each hiding the
// dashboard and opening one working form, which shows the dashboard again when it closes.
// Its load brings the database up to date and puts the run into quantity mode. F3 shows
// the outlet-sales import ("1.csv" into sale_bills); F4 opens the firm details editor;
// Esc closes it and leads to the backup window.
class frm_bar_dashboard : public Form {
public:
    frm_bar_dashboard();

    QLabel* lbl_frame = nullptr;        // "Dashboard"
    QLabel* lbl_firm_name = nullptr;
    QLabel* lbl_grey = nullptr;
    // Tiles
    QPushButton* lbl_billing = nullptr; // "Brands/Items"
    QPushButton* Label1 = nullptr;      // "Sales"
    QPushButton* lbl_clear = nullptr;   // "&Purchase Entry"
    QPushButton* lbl_save = nullptr;    // "Cash/ Bank Entries"
    QPushButton* lbl_users = nullptr;   // "Reports"
    QPushButton* Label2 = nullptr;      // "GSTR-1"
    QLineEdit* txt_gstdate = nullptr;   // hidden
    QLineEdit* txt_country = nullptr;   // hidden
    // Outlet-sales import, shown by F3
    QPushButton* cmd_import = nullptr;  // "&Imort"
    QPushButton* Command1 = nullptr;    // item lookup
    QPushButton* cmd_save = nullptr;    // "&Save"
    Grid* msgflx = nullptr;

    void Label1_Click();
    void lbl_clear_Click();
    void lbl_billing_Click();
    void lbl_save_Click();
    void lbl_users_Click();
    void Label2_Click();
    void cmd_import_Click();
    void Command1_Click();
    void cmd_save_Click();

    // The lines of the last import, as the grid shows them.
    const OutletSalesFile& imported() const { return import_; }

protected:
    void form_load() override;
    void form_activate() override;
    void showEvent(QShowEvent* e) override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    // Hides the dashboard and opens the form; nothing when the form is not in the program.
    void open_tile(const QString& form_name);
    void enable_tiles();
    void fill_grid();

    OutletSalesFile import_;
};

// The tile "Sales" and "&Purchase Entry" open the quantity bill in a quantity-billing run,
// else the GST sale bill or the GST purchase bill.
QString sales_tile_form();
QString purchase_tile_form();
