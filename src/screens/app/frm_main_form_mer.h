#pragma once
#include "screens/masters/frm_tds_rates.h"
#include "engine/platform/db.h"
#include <QStringList>
#include <optional>
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"
#include <QKeySequence>
#include <QString>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class CommissionTdsPanel;
class Grid;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

// The main menu: the hub every working form is opened from. An item or key sets the
// values its form reads (the menu map), hides the menu and shows the form; the form
// shows the menu again when it closes. The load brings the database up to date and
// decides which menus the firm's options, the settings and the user's rights allow.
class frm_main_form_mer : public Form {
public:
    frm_main_form_mer();

    QMenuBar* menu_bar = nullptr;
    // Key legend and the financial year
    // The legend's captions, each greyed while its key has nothing to open.
    std::vector<std::pair<QLabel*, QKeySequence>> key_legend;
    QLabel* Label1 = nullptr;       // first day of the year
    QLabel* Label2 = nullptr;       // last day
    // GSTIN message panel
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtcellno = nullptr;
    QLabel* lblgstn = nullptr;
    QPushButton* cmd_gst = nullptr;
    QLabel* lbl_internet = nullptr;
    QLabel* lbl_sms = nullptr;
    // Customers of a place
    QComboBox* cmb_pls = nullptr;
    report::ReportControl CrystalReport1;
    // Transfer panel
    QGroupBox* Frame_update_sales = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    // TDS on the agents' commission; hidden, nothing on the menu shows it
    CommissionTdsPanel* Frame1 = nullptr;

    // The action of the menu entry (item, submenu or menu title) of that control name.
    QAction* menu_action(const QString& name) const;
    // Runs a menu entry as its click or key would.
    enum class Reach { menu, key };
    void run_menu_entry(const QString& name, Reach how);

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void cmd_gst_Click();
    void build_menu_bar();
    void apply_menu_visibility();
    void label_menu_entries();
    // The places and the TDS rates as read with the upgrade (nullopt: not read, read now).
    void load_places(const std::optional<QStringList>& read);
    void load_tds_commission_rates(const std::optional<std::optional<TdsRates>>& read);
    void cmb_pls_Click();

    std::map<QString, QAction*> actions_;
};

// Shows the main menu again: the unload of a working form opened from it calls this.
void show_main_menu();

// The firm chooser the main menu returns to when it closes (shown again as it was left).
// A test may put its own opener here; empty: the firm chooser frm_select_Firm.
std::function<void()>& firm_chooser_opener();
void show_firm_chooser();

// The record-selection formula of the customer list of a place: the place's quotes
// doubled, so a name with an apostrophe selects that place.
QString customer_list_formula(const QString& place, qint64 fid);
