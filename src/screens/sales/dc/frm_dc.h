#pragma once
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/screen_state.h"
#include "engine/platform/report/report_control.h"
#include <array>

class ChallanGrid;
class Grid;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// The delivery challan: typed in full (party, date, goods lines, lorry, freight, places,
// note and delivery address), printed (which stores it, replacing the challan of its
// number), recalled by its number and cancelled. Opened from the main menu, or modal over
// the VAT-era sale bill ("Genarate DC"), to which its closing returns.
class frm_dc : public Form {
public:
    frm_dc();

    QLabel* lbl_title = nullptr;               // "Genarate Delivery Challan"
    QLineEdit* txt_dcno = nullptr;
    QLineEdit* txt_party_nm = nullptr;
    QListWidget* lst_nms = nullptr;
    QLineEdit* txt_date = nullptr;
    ChallanGrid* goods = nullptr;              // MSFlexGrid1, Text1, lst_disc, txtb, txtwt, txtamt
    QLineEdit* txt_l_no = nullptr;
    QLineEdit* txt_own = nullptr;
    QListWidget* lst_own = nullptr;
    QLineEdit* txt_dr = nullptr;
    QListWidget* lst_dr = nullptr;
    QLineEdit* txt_per_bag = nullptr;
    QLineEdit* txt_lrfx = nullptr;
    QLineEdit* txt_lradv = nullptr;
    QLineEdit* txt_lr_bal = nullptr;           // "To Pay"
    QLineEdit* txt_from = nullptr;
    QListWidget* lst_from = nullptr;
    QLineEdit* txt_to = nullptr;
    QListWidget* lst_to = nullptr;
    QLineEdit* txt_note = nullptr;
    QFrame* fram_address = nullptr;            // "Delivery At"
    std::array<QLineEdit*, 4> txt_add{};       // txt_add1 ... txt_add4
    QPushButton* Command3 = nullptr;           // "&Close"
    QPushButton* Command4 = nullptr;           // "Clear"
    QPushButton* cmd_print = nullptr;          // "&Print"
    QPushButton* cmd_cancel = nullptr;         // "&Cancel DC"

    report::ReportControl CrystalReport1;

    void cmd_print_Click();
    void cmd_cancel_Click();
    void recall();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void build();
    void load_screen();
    void date_enter();
    void freight_changed();
    qint64 party_id() const;

    TypeAheadBox* party_ahead_ = nullptr;
    qint64 party_id_ = 0;           // the chosen or recalled party
    qint64 proposed_number_ = 0;    // the number the form proposed for a new challan
    qint64 recalled_number_ = 0;    // the challan recalled or printed here
    qint64 recalled_revision_ = 0;  // and the revision it stood at then
    forms::HeldDocument held_;      // the challan recalled or printed here, as shown
    void challan_shown(qint64 number);
    bool filling_ = false;
};
