#pragma once
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/screen_state.h"
#include "engine/platform/report/report_control.h"
#include "engine/purchase/pca/mdl_pca_bill.h"
#include <QString>
#include <array>
#include <map>

class Grid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// "PCA  Bill": a buying party billed for the lots the firm bought on its behalf on one
// market day. The operator confirms the day (the date panel), chooses the item, the party
// and the paise of the rates (a click loads the lots of that paise, Enter every lot of the
// party); more lots come by their codes, a lot taken off the bill loses its buying mark.
// The charges, taxes and totals come with the lots; the operator adds a TDS amount,
// round-offs, up to seven expense lines and the commission, saves (a numbered bill of
// kind 3, posted), reopens a saved bill by its number, cancels it and prints it. One
// instance, modeless, maximised; Esc closes it and shows the main menu.
class frm_buying_bill : public Form {
public:
    frm_buying_bill();

    // The date panel
    QGroupBox* Frame8 = nullptr;               // "Enter Date"
    QLineEdit* txt_op_date = nullptr;
    // The header
    QGroupBox* Frame6 = nullptr;
    QLineEdit* txt_date = nullptr;             // "Date"
    QComboBox* cmb_item = nullptr;             // "Item"
    QComboBox* cmb_commission_agents_name = nullptr;  // "Party Name"
    QLabel* lbl_dec = nullptr;                 // "Decimals"
    QComboBox* cmb_dec = nullptr;
    QLineEdit* txt_inv_no = nullptr;           // "Inv No"
    QLineEdit* txt_ltcd = nullptr;             // "Add Lot Code"
    QPushButton* cmd_Cancel = nullptr;         // "&Cancel"
    QLineEdit* txt_bill_number = nullptr;      // "Purchase Bill No." (hidden)
    QLineEdit* txt_agnts_bill_number = nullptr;  // "Agents Bill No" (hidden)
    // The lots
    QGroupBox* Frame1 = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* txt_ttla = nullptr;             // "Totals": andgi, bodh, gunny and plastic bags
    QLineEdit* txt_ttlbd = nullptr;
    QLineEdit* txt_total_bags = nullptr;
    QLineEdit* txt_ttlpl = nullptr;
    QLineEdit* Text5 = nullptr;                // weight
    QLineEdit* txt_total = nullptr;            // goods total
    QPushButton* Command9 = nullptr;           // "&Print": the agents bill
    QGroupBox* fram_address = nullptr;         // "Delivery At" (never shown)
    QLineEdit* txt_add1 = nullptr;
    QLineEdit* txt_add2 = nullptr;
    QLineEdit* txt_add3 = nullptr;
    QLineEdit* txt_add4 = nullptr;
    // The charges
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txthamali = nullptr;            // "HAMALI"
    QLineEdit* txtweight = nullptr;            // "WT"
    QLineEdit* txtpacking = nullptr;           // "PK"
    QLineEdit* txtasso = nullptr;              // "AF"
    QLineEdit* txtfirstgrand = nullptr;        // the first total
    // The taxes
    QGroupBox* Frame4 = nullptr;
    QLineEdit* txtdd = nullptr;                // "DD"
    QLineEdit* txtsalestax = nullptr;          // "VAT"
    QLineEdit* txtcess = nullptr;              // "CESS"
    QLineEdit* txt_tds = nullptr;              // the TDS amount
    QLineEdit* txt_round_off = nullptr;        // "Round Off"
    QLineEdit* txtsecondgrand = nullptr;       // "Total"
    // The expenses
    QGroupBox* Frame12 = nullptr;              // "Expenses"
    QLineEdit *txt_prt1 = nullptr, *txt_prt2 = nullptr, *txt_prt3 = nullptr, *txt_prt4 = nullptr,
              *txt_prt5 = nullptr, *txt_prt6 = nullptr, *txt_prt7 = nullptr;
    QLineEdit *txt_amt1 = nullptr, *txt_amt2 = nullptr, *txt_amt3 = nullptr, *txt_amt4 = nullptr,
              *txt_amt5 = nullptr, *txt_amt6 = nullptr, *txt_amt7 = nullptr;
    QListWidget *lst_acnms = nullptr, *lst_acnms2 = nullptr, *lst_acnms3 = nullptr, *lst_acnms4 = nullptr,
                *lst_Acnms5 = nullptr, *lst_Acnms6 = nullptr, *lst_Acnms7 = nullptr;
    QLineEdit* txt_grand_total = nullptr;
    QLineEdit* txt_cmn_rate = nullptr;
    QLineEdit* txt_cmn = nullptr;              // "Commission"
    QLineEdit* txtrndf = nullptr;              // "Round Off"
    QLineEdit* txt_final_grnd = nullptr;       // "Grand Total"
    QPushButton* cmd_ok = nullptr;             // "&Save"
    QPushButton* cmd_print = nullptr;          // "&Print"
    report::ReportControl CrystalReport1;

    // The lot type of the last lot loaded; the lot entry charges its lots by it.
    int bill_lot_type() const { return bill_.lot_type; }

    // Handlers other code runs.
    void txt_op_date_Enter();
    void cmb_item_Click();
    void cmb_commission_agents_name_Click();
    void cmb_dec_Click();
    void cmb_dec_Enter();                      // every unbilled lot of the party and day
    void Get_Details();
    void txt_ltcd_Enter();
    void txt_inv_no_Enter();
    void MSFlexGrid1_DblClick();
    void cmd_ok_Click();
    void cmd_Cancel_Click();
    void cmd_print_Click();
    void Command9_Click();
    bool decimal_is(const QString& code) const;

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void build_header();
    void build_body();
    void build_expenses();
    void wire();
    QLineEdit* box(pca::Box b) const;
    std::array<QLineEdit*, 7> names() const { return {txt_prt1, txt_prt2, txt_prt3, txt_prt4, txt_prt5, txt_prt6, txt_prt7}; }
    std::array<QLineEdit*, 7> amounts() const { return {txt_amt1, txt_amt2, txt_amt3, txt_amt4, txt_amt5, txt_amt6, txt_amt7}; }
    std::array<QListWidget*, 7> name_lists() const
    {
        return {lst_acnms, lst_acnms2, lst_acnms3, lst_acnms4, lst_Acnms5, lst_Acnms6, lst_Acnms7};
    }
    // Writes a box as code does (its rules run) and shows every box that changed.
    void write(pca::Box b, const QString& text);
    void show_sheet();
    void show_rows();
    void lay_out_grid(int cols = pca::kGridCols);
    void set_grid_headings(int cols = pca::kGridCols);
    std::vector<pca::GridRow> grid_rows() const;
    void propose_number();
    void show_proposed_number(qint64 number);
    void show_bill_frames();
    QDate bill_date() const;
    pca::LotRates day_rates(const QDate& date);
    void load_party(bool whole_day);
    void reset_after_save();
    // The screen shows a new bill (just opened, a party's lots loaded, saved or
    // cancelled): what the operator types on it from now on is asked about at the close.
    void new_bill_shown();

    pca::Sheet sheet_;
    pca::BillState bill_;
    std::map<pca::Box, QLineEdit*> boxes_;
    std::array<TypeAheadBox*, 7> expense_names_{};
    qint64 found_item_id_ = 0;       // the item of the item box, as the day's rates took it
    qint64 proposed_number_ = 0;
    bool proposal_shown_ = false;   // txt_inv_no still shows the proposed number
    qint64 recalled_number_ = 0;    // the saved bill opened here, and the revision it stood at then
    qint64 recalled_revision_ = 0;
    forms::HeldDocument held_;        // the bill shown here (opened, or new) as the screen showed it
};
