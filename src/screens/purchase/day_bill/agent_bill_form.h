#pragma once
// This folder holds the agent day bill: the family of its screens, its corrections and
// expenses, and the charge rates of an agent.

#include "screens/platform/forms/form.h"
#include "screens/platform/forms/screen_state.h"
#include "engine/purchase/day_bill/mdl_show_bill.h"
#include "engine/purchase/day_bill/mdl_show_bill_corrections.h"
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
class QHBoxLayout;

// An agent's bill on the screen: its lots with their weights and amounts, the charges,
// the tax, four expense lines, the round-off and the grand total; the corrections of the
// lots (bag weights, rates, lots deleted or taken out of the bill), the moves of the bill
// (to another day, the bill or one lot to another account) and its deletion; the
// agent's own rates ("Expense Settings") and the SMS that tells him his bill is wrong.
// Enter in "Bill No" saves and posts the bill; Esc (or the close box) closes it.
//
// The agent day bill and the posted agent bills opened from a ledger are its variants:
// each loads its bill (the key, the place and what the form shows), saves it, and says
// what its deletion and moves write and how it closes. Every step takes the bill's day,
// agent and place from the key the load left, not from the hand-over values.
class agent_bill_form : public Form {
public:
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

    // The bill's agent (found_head_id); a move that changed nothing leaves it so.
    qint64 found_head_id() const { return key_.hd_id; }

protected:
    explicit agent_bill_form(const QString& caption);
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

    // --- What a variant gives ---
    // Loads the bill: sets key_ and place_, and shows it (prepare_bill, show_bill).
    virtual void load_bill() = 0;
    // Saves the bill as the boxes hold it; the form shows a refusal, or closes.
    virtual DayBillSaveResult save(const DayBillSave& bill) = 0;
    // The writes of a deletion, a move to another day and a transfer.
    virtual void delete_bill(const std::vector<qint64>& lot_codes);
    virtual void redate_bill(const std::vector<qint64>& lot_codes, const QDate& new_date);
    virtual BillMoveResult transfer_bill(const BillMove& move);
    // Whether the operator may delete, re-date or transfer the bill (a refusal is shown).
    virtual bool may_change_bill() { return true; }
    virtual QString transfer_question(bool one_lot) const;
    // A double click on a lot's "S.No" takes it out of the bill.
    virtual bool takes_lots_out() const { return true; }
    // After a correction of the lots has loaded the bill again.
    virtual void after_correction() {}
    // Where the focus goes once an expense line's account is chosen from its list.
    virtual void expense_name_chosen(int line);
    // The bill date the SMS to the agent names.
    virtual QDate sms_bill_date() const { return key_.date; }
    // The stored bill the screen shows ("Purchase Bill No 5"). Empty: a bill no Save stored
    // yet, which the question names "This bill".
    virtual QString held_name() const { return QString(); }
    // Closing asks first when the bill's boxes hold changes no Save stored, the expense
    // lines typed on a bill not yet saved among them (Yes closes without saving, No keeps
    // the screen); then the variant's own closing.
    void form_unload(bool& cancel) final;
    // What a variant does once its screen closes.
    virtual void closed() {}
    // The screen closes after its bill was written (saved, deleted or moved): nothing is
    // asked.
    void unload_written();

    // --- For the variants ---
    // The tax caption by the era, the interstate code lists, Frame_IS by the lot type.
    // `codes`: the code lists as read with the bill (none: read here).
    void prepare_bill(bool gst_era, int lot_type, const std::optional<ReturnCodeLists>& codes = std::nullopt);
    // The loaded bill (bill_) on the grid, its expense lines and its figures.
    void show_bill();
    // The figures a posted bill's lots carry, shown where the bill has none computed.
    void show_stored_figures(const StoredBillFigures& stored, std::optional<Money> round_off,
                             AgentBillRules::Unfigured shown);
    // The row of the moves and the delete button, for buttons of a variant.
    QHBoxLayout* moves_row() const { return moves_row_; }
    // The lots of the grid, rows 1 .. Rows - 2.
    std::vector<qint64> grid_lot_codes() const;
    // The bill as the boxes hold it, for the save and the print.
    DayBillSave bill_of_boxes() const;
    BillScope bill_scope() const;
    std::array<QLineEdit*, 4> names() const { return {txt_prt1, txt_prt2, txt_prt3, txt_prt4}; }
    std::array<QLineEdit*, 4> amounts() const { return {txt_amt1, txt_amt2, txt_amt3, txt_amt4}; }

    ShowBillKey key_;
    QString place_;
    LoadedDayBill bill_;
    bool rates_hidden_at_rerovo_ = true;     // "Expense Settings" hidden for an agent of "Rerovo"

private:
    forms::HeldDocument held_;
    void show_figures();
    void build_corrections();
    bool corrections_key_down(QKeyEvent* e);
    void show_bag_weights(int row);
    void change_lot_rate(int row);
    void delete_lot(int row);
    void build_expense_panels(QBoxLayout* column);  // expense-line lists; rates and SMS panels into column
    void load_expense_panels();

    bool loading_ = false;
    TypeAheadBox* transfer_names_ = nullptr;
    QHBoxLayout* moves_row_ = nullptr;
};
