#pragma once
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/screen_state.h"
#include "engine/platform/report/report_control.h"

class Grid;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;
struct ProductionChallan;

// "Production Details Entry": enters, lists (F2), reloads (double-click in the list),
// replaces and prints the firm's production challans.
class frm_production : public Form {
    Q_OBJECT
public:
    frm_production();

    QLabel* Label1 = nullptr;
    QLineEdit* txt_date = nullptr;
    QLineEdit* txt_ref_no = nullptr;
    QLineEdit* txt_sent_item = nullptr;
    QLineEdit* txt_weight = nullptr;
    QLineEdit* txt_value = nullptr;
    QLineEdit* txt_item_received = nullptr;
    QLineEdit* txt_rcd_qty = nullptr;
    QPushButton* cmd_save = nullptr;
    QListWidget* lst_items = nullptr;
    QListWidget* lst_received = nullptr;
    QFrame* fram_wt_dtls = nullptr;
    Grid* msg_wts = nullptr;
    QPushButton* cmdprnt = nullptr;
    report::ReportControl CrystalReport1;

    void cmd_save_Click();
    void show_challan_list();
    void load_challan(int row);
    void cmdprnt_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    // The checks a field makes of the fields before it when it takes the focus.
    void guard_entry(QWidget* field);
    bool is_guarded_field(const QObject* o) const;
    bool refuse_unknown_item(QLineEdit* box);
    TypeAheadBox* sent_names_ = nullptr;
    TypeAheadBox* received_names_ = nullptr;
    // Asks before Esc drops a challan typed and not saved.
    void challan_shown(const QString& name);
    QString proposed_number_;
    bool guarding_ = false;
    forms::HeldDocument typed_;
};
