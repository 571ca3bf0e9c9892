#pragma once
#include "screens/platform/forms/form.h"
#include <QString>
#include <map>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Market Rates": the charge rates of a commodity for a date (hamali, packing and
// weighman fee per bag kind in the farmer's and the sales bill, and the percentages
// and fees of the bills), saved as the firm's row of that item and date. F12 switches
// to the rates of a market town (Hubli or Gadag), F2 shows the C/H/R values. The form
// also keeps the inventory flag of the chosen item and the sales VAT and CST rates.
class frm_market_rates : public Form {
public:
    frm_market_rates();

    // The item of the item box, as choosing an item, saving and taking its last rates took it.
    qint64 found_item_id = 0;

    QLabel* lbl_heading = nullptr;
    QComboBox* cmb_item = nullptr;
    QCheckBox* Check1 = nullptr;          // "Inventory Item"
    QLineEdit* txt_date = nullptr;

    QGroupBox* Frame_farmer_bill = nullptr;   // "In Farmenr Bill"
    QLineEdit* txt_adgi_fh = nullptr;
    QLineEdit* txtnoofbags_fh = nullptr;
    QLineEdit* txt_bodh_fh = nullptr;
    QLineEdit* txt_plst_fh = nullptr;
    QLineEdit* txt_anpk = nullptr;
    QLineEdit* txt_bgspk = nullptr;
    QLineEdit* txt_bpdhpk = nullptr;
    QLineEdit* txt_plstpk = nullptr;
    QLineEdit* txt_anwtf = nullptr;
    QLineEdit* txt_bgswtf = nullptr;
    QLineEdit* txt_bodhwtf = nullptr;
    QLineEdit* txt_plstwtf = nullptr;

    QGroupBox* Frame_sales_bill = nullptr;    // "In Sales Bill"
    QLineEdit* txt_ankh = nullptr;
    QLineEdit* txt_bgskh = nullptr;
    QLineEdit* txt_bodh_kh = nullptr;
    QLineEdit* txt_plstkh = nullptr;
    QLineEdit* txt_Asf = nullptr;
    QLineEdit* txt_wtf = nullptr;
    QLineEdit* txt_vat = nullptr;
    QLineEdit* txt_cmn = nullptr;
    QLineEdit* txt_cess = nullptr;
    QLabel* lbl_tds = nullptr;                // hidden with its box
    QLineEdit* txt_tds = nullptr;
    QLineEdit* txt_place = nullptr;           // the market town; shown by F12
    QPushButton* Command1 = nullptr;          // "&Save"

    QGroupBox* Frame_sales = nullptr;         // "Sales"
    QLineEdit* txt_svat = nullptr;
    QLineEdit* txt_cst = nullptr;
    QPushButton* cmd_sales = nullptr;

    QPushButton* Command4 = nullptr;          // "&Default Rates"

    QGroupBox* Frame_chr = nullptr;           // "C          H              R", shown by F2
    QLineEdit* txt_cmn_rt = nullptr;
    QLineEdit* txt_per_bg = nullptr;
    QLineEdit* txt_rnd_to = nullptr;
    QLineEdit* txt_unloading = nullptr;       // hidden

    // Hidden holders of values
    QLineEdit* txt_yr = nullptr;
    QComboBox* cmb_grp_nms = nullptr;
    QLineEdit* txt_lst_bg = nullptr;
    QPushButton* Command3 = nullptr;          // "Get &Last Rates"

    // The box of a rate_master rate column.
    QLineEdit* rate_box(const QString& column) const;
    // Town mode: the save writes the town's table.
    bool town_mode() const;

    void cmb_item_Click();
    void Command3_Click();
    void Command4_Click();
    void Command1_Click();
    void Check1_Click();
    void cmd_sales_Click();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void load_afresh();
    // Esc: hides the C/H/R panel when it shows, else closes the form.
    void escape_pressed();
    bool leaving_commodity_ = false;
    std::map<QString, QLineEdit*> rate_boxes_;
};
