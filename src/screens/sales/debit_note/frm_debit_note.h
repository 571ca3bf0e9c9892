#pragma once
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/screen_state.h"
#include "engine/platform/report/report_control.h"
#include "engine/sales/debit_note/mdl_vat_debit_note.h"
#include <array>

class ChallanGrid;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// The VAT-era debit note: number, date, party, goods lines and four expense lines with
// their particulars; saved (and posted), recalled by its number and printed. Opened from
// the main menu, or modal by F5 over a bill screen; closing it shows the main menu.
class frm_debit_note : public Form {
public:
    frm_debit_note();

    QLineEdit* txt_dn_cn_bill = nullptr;            // "Bill No :"
    QLineEdit* txt_date = nullptr;
    QLineEdit* txt_party_nm = nullptr;
    QLineEdit* txt_pls = nullptr;
    QListWidget* lst_nms = nullptr;
    ChallanGrid* goods = nullptr;                   // MSFlexGrid1, Text1, lst_disc, txtb, txtwt, txtamt
    QLabel* lbl_expenses = nullptr;
    std::array<QLineEdit*, vat_debit_note::kExpenses> txt_dn_ac{};
    std::array<QListWidget*, vat_debit_note::kExpenses> lst_dn_ac{};
    std::array<QLineEdit*, vat_debit_note::kExpenses> txt_prt{};   // txt_prt_1, txt_prt2, txt_prt_3, txt_prt4
    std::array<QLineEdit*, vat_debit_note::kExpenses> txt_dn_amt{};
    std::array<QLineEdit*, vat_debit_note::kExpenses> txt_dn_hid{}; // hidden: the line's account
    QLineEdit* txt_dn_ttl = nullptr;
    QPushButton* cmd_save = nullptr;                // "&Save"
    QPushButton* cmd_dn_print = nullptr;            // "Print"
    QPushButton* cmd_dn_clear = nullptr;            // "Clear"

    report::ReportControl CrystalReport1;

    void cmd_save_Click();
    void cmd_dn_print_Click();
    void clear_note();                              // "Clear", and every change of the number
    void recall();
    void debit_note_total();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void build();
    void load_screen();
    void party_accepted();
    void amount_left(int line);
    vat_debit_note::Note screen_note() const;

    TypeAheadBox* party_ahead_ = nullptr;
    bool filling_ = false;
    qint64 recalled_number_ = 0;    // the note recalled here, and the revision it stood at then
    qint64 recalled_revision_ = 0;
    forms::HeldDocument held_;      // the note recalled here, as shown: its changes are asked about at the close
};
