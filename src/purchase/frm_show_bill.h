#pragma once
#include "platform/forms/form.h"
#include "purchase/mdl_show_bill.h"
#include <QString>
#include <array>

class Grid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;
class QBoxLayout;

// The agent day bill: one commission agent's lots of one day, item and lot type as a
// bill, opened from a day list (the row handed over in g()'s drill values). The operator
// checks the lots and the charges, types the expense lines and the agent's own bill
// number, and Enter in "Bill No" saves and posts the bill. Esc (or the close box) closes
// it and the day list shows again.
class frm_show_bill : public Form {
public:
    frm_show_bill();

    QLabel* Label1 = nullptr;                // the title
    QLabel* Label11 = nullptr;               // the hint
    QLineEdit* txt_date = nullptr;           // "Alter Date"
    QLineEdit* txt_bill_no = nullptr;        // "Bill No"
    Grid* msgflx_list = nullptr;
    QLineEdit* txt_pkng = nullptr;           // "Packing"
    QLineEdit* txt_hml = nullptr;            // "Hamali"
    QLineEdit* txt_wtf = nullptr;            // "Weighman Charges"
    QLineEdit* txt_txbl = nullptr;           // "Taxable Amount"
    QLineEdit* txt_dd = nullptr;             // "Commission"
    QLineEdit* txt_cess = nullptr;           // "Cess"
    QLabel* lbl_tax = nullptr;               // "VAT" / "Total GST"
    QLineEdit* txt_vat = nullptr;
    QLineEdit* txt_cgst = nullptr;
    QLineEdit* txt_sgst = nullptr;
    QLineEdit* txt_others = nullptr;         // "Others"
    QLineEdit* txt_rndf = nullptr;           // "Round Off"
    QLineEdit* txt_grand = nullptr;          // "Grand Total"
    QLineEdit* txt_prt1 = nullptr;           // "Other Expences": account names
    QLineEdit* txt_prt2 = nullptr;
    QLineEdit* txt_prt3 = nullptr;
    QLineEdit* txt_prt4 = nullptr;
    QLineEdit* txt_amt1 = nullptr;           // and amounts
    QLineEdit* txt_amt2 = nullptr;
    QLineEdit* txt_amt3 = nullptr;
    QLineEdit* txt_amt4 = nullptr;
    QGroupBox* Frame_IS = nullptr;           // interstate return codes
    QComboBox* cmb_tranType = nullptr;       // "Tran Type"
    QComboBox* cmb_purpose = nullptr;        // "Purpose"
    // Corrections and moves of the lots
    QGroupBox* fram_wt_dtls = nullptr;       // the lot's bag weights
    QLabel* Label36 = nullptr;
    Grid* msg_wts = nullptr;
    QLineEdit* txt_transfer_lot = nullptr;   // "Lot No"
    QLabel* Label12 = nullptr;               // "Transfer Bill To"
    QLineEdit* txt_nm = nullptr;
    QListWidget* lst_transfer_nm = nullptr;
    QPushButton* cmd_transfer_bill = nullptr;
    QPushButton* cmd_delete = nullptr;

    // The expense lines' name lists (type-ahead of the firm's accounts).
    QListWidget* lst_acnms = nullptr;
    QListWidget* lst_acnms2 = nullptr;
    QListWidget* lst_acnms3 = nullptr;
    QListWidget* lst_acnms4 = nullptr;
    QGroupBox* fram_gadag = nullptr;         // "Expense Settings": the agent's own rates
    QComboBox* cmb_vatto = nullptr;          // "VAT To"
    QLineEdit* txt_commission = nullptr;     // "Commission"
    QLineEdit* txt_pk = nullptr;             // "Packing"
    QLineEdit* txth = nullptr;               // "Hamali"
    QLineEdit* txtw = nullptr;               // "Weighman Charge": Enter stores the rates
    QLineEdit* txt_from = nullptr;           // "Message From": the SMS to the agent
    QLineEdit* txt_sms_bill_no = nullptr;    // "Bill No"
    QLineEdit* txt_wrong = nullptr;          // "What is Wrong"
    QLineEdit* txt_cell_no = nullptr;        // "Cell No": Enter sends
    QLabel* lbl_sms = nullptr;               // the gateway's reply

    void Form_Load();                        // prepares the form and loads the bill again
    void add_other_expenses();
    void save_bill();                        // Enter in "Bill No"
    void msgflx_list_DblClick(int row, int col);
    void msg_wts_DblClick(int row, int col);
    void cmd_delete_Click();
    void txt_nm_Enter();                     // moves the bill or one lot to another account
    void txt_date_Enter();                   // moves the bill's lots to another day
    void txt_rndf_Enter();
    void txtw_Enter();                       // stores the agent's rates and loads the bill again
    void txt_cell_no_Enter();                // sends the SMS

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void show_figures();
    void build_corrections();
    bool corrections_key_down(QKeyEvent* e);
    void show_bag_weights(int row);
    void change_lot_rate(int row);
    void delete_lot(int row);
    std::vector<qint64> grid_lot_codes() const;
    void build_expense_panels(QBoxLayout* column);  // expense-line lists; rates and SMS panels into column
    void load_expense_panels();
    std::array<QLineEdit*, 4> names() const { return {txt_prt1, txt_prt2, txt_prt3, txt_prt4}; }
    std::array<QLineEdit*, 4> amounts() const { return {txt_amt1, txt_amt2, txt_amt3, txt_amt4}; }

    ShowBillKey key_;
    LoadedDayBill bill_;
    bool loading_ = false;
    TypeAheadBox* transfer_names_ = nullptr;
};
