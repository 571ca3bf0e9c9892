#pragma once
// This folder holds the purchase bill checking (an agent's lots priced, charged and
// checked as a bill) and the paise-wise report of checked bills.

#include "screens/platform/forms/form.h"
#include "screens/platform/forms/screen_state.h"
#include "engine/platform/report/report_control.h"
#include "engine/purchase/checking/mdl_check_bill.h"
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <vector>

class Grid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TypeAheadBox;

// "Check Purchase Bills": a commission agent's lots of one day and item checked as one
// purchase bill. The operator types a date (the date frame), chooses the item, the agent
// and one of the agent's bills of the day (by the paise of its lots' rates, or by the
// agent's own bill number once checked); the bill is loaded with its bag weights,
// priced with the day's market charges, the part bought for parties set apart, and the
// operator adds the other expenses, a round-off and the agent's bill number and saves it
// as a numbered purchase bill, posted to the journal. The same form lists the day's
// bills, corrects rates and bag weights, marks lots bought for parties, and cancels,
// deletes, re-dates and moves bills. One instance, modeless; Esc closes the innermost
// view and, on the date frame, the form.
class frm_lot_details : public Form {
public:
    frm_lot_details();

    // The date frame
    QGroupBox* Frame8 = nullptr;              // "Enter Date"
    QLineEdit* txt_op_date = nullptr;
    QRadioButton* Option4 = nullptr;          // "Bills &Already Checked"
    QRadioButton* Option3 = nullptr;          // "Bills &To Be Checked"
    QPushButton* cmd_cancell_all = nullptr;   // "&Cancel All"
    QPushButton* Command4 = nullptr;          // "Cancel &Purchase" (a right click shows it)
    QGroupBox* Frame13 = nullptr;
    QLabel* lbl_date = nullptr;
    Grid* msgflx_dates = nullptr;
    // The bill header
    QGroupBox* Frame6 = nullptr;
    QLineEdit* txt_date = nullptr;            // "Date"
    QComboBox* cmb_item = nullptr;            // "Item"
    QComboBox* cmb_commission_agents_name = nullptr;  // "Party Name"
    QComboBox* cmb_dec = nullptr;             // "Paisa/Bill No": paise codes
    QComboBox* cmb_agents_bill_numbers = nullptr;     // ... or the agent's bill numbers
    QLineEdit* txt_agnts_bill_number = nullptr;       // "Agents Bill No"
    QComboBox* cmb_ddl = nullptr;             // "D D Less"
    QLineEdit* txt_tin = nullptr;             // "TIN"
    QLineEdit* txt_pan = nullptr;             // "PAN"
    QLabel* lbl_ph = nullptr;
    QLineEdit* txt_bill_number = nullptr;     // "Purchase Bill No." (hidden)
    // The bill body
    QGroupBox* Frame1 = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* txt_ttla = nullptr;            // "Lots"
    QLineEdit* txt_total_bags = nullptr;      // "Bags"
    QLineEdit* Text5 = nullptr;               // "Weight"
    QLineEdit* txt_total = nullptr;           // "Total"
    QLineEdit* txt_ttlbd = nullptr;           // the bodh and plastic-bag totals (hidden)
    QLineEdit* txt_ttlpl = nullptr;
    QGroupBox* Frame4 = nullptr;              // the charges
    QLineEdit* txtpacking = nullptr;          // "PK"
    QLineEdit* txthamali = nullptr;           // "HAMALI"
    QLineEdit* txtweight = nullptr;           // "WT"
    QLineEdit* txtasso = nullptr;             // "AF"
    QLineEdit* txtfirstgrand = nullptr;       // "Sub Total"
    QLineEdit* txtsalestax = nullptr;         // "VAT"
    QLineEdit* txtdd = nullptr;               // "DD"
    QLineEdit* txtcess = nullptr;             // "CESS"
    QLineEdit* txt_tds = nullptr;             // "Others"
    QLineEdit* txt_round_off = nullptr;       // "Round Off"
    QLineEdit* txtsecondgrand = nullptr;      // "Total"
    QGroupBox* Frame2 = nullptr;              // "Other Expences"
    QLineEdit* txt_prt1 = nullptr;
    QLineEdit* txt_prt2 = nullptr;
    QLineEdit* txt_prt3 = nullptr;
    QLineEdit* txt_prt4 = nullptr;
    QLineEdit* txt_amt1 = nullptr;
    QLineEdit* txt_amt2 = nullptr;
    QLineEdit* txt_amt3 = nullptr;
    QLineEdit* txt_amt4 = nullptr;
    QListWidget* lst_acnms = nullptr;
    QListWidget* lst_acnms2 = nullptr;
    QListWidget* lst_acnms3 = nullptr;
    QListWidget* lst_acnms4 = nullptr;
    QGroupBox* Frame_IS = nullptr;
    QComboBox* cmb_tranType = nullptr;        // "Tran Type"
    QComboBox* cmb_purpose = nullptr;         // "Purpose"
    QLineEdit* txt_place = nullptr;           // the agent's place (hidden)
    // The bought part ("PCA Details")
    QGroupBox* Frame10 = nullptr;
    QLineEdit* txt_buying_bags = nullptr;     // "A-Bd-B-Pl"
    QLineEdit* txt_buying_et = nullptr;       // "Buying Wt"
    QLineEdit* txt_byuing_amt = nullptr;      // "Buying Amt"
    QLineEdit* txt_b_pk = nullptr;
    QLineEdit* txt_b_hml = nullptr;
    QLineEdit* txt_b_wt = nullptr;
    QLineEdit* txt_b_asf = nullptr;
    QLineEdit* txt_b_vat = nullptr;
    QLineEdit* txt_b_dd = nullptr;
    QLineEdit* txt_b_cess = nullptr;
    QLineEdit* txt_pca_rndf = nullptr;
    // The bill's commands
    QGroupBox* Frame7 = nullptr;
    QPushButton* cmd_ok = nullptr;            // "&Save"
    QPushButton* cmd_transer = nullptr;       // "&Transfer Bill"
    QPushButton* cmd_cancel = nullptr;        // "&Cancel Bill"
    QPushButton* cmd_delete = nullptr;        // "&Delete Bill"
    QPushButton* cmd_chng_dt = nullptr;       // "C&hange Date"
    QPushButton* Command6 = nullptr;          // "S&et as PCA"
    QPushButton* Command12 = nullptr;         // "Se&t as Self"
    QPushButton* Command5 = nullptr;          // "Cancel Lot"
    QPushButton* cmd_save_all = nullptr;      // "Save A&LL" (hidden)
    QPushButton* cmd_urd_print = nullptr;     // "&Print" (URD bills)
    // The day's bills
    QGroupBox* fram_bill_list = nullptr;
    QLabel* Label56 = nullptr;
    QPushButton* cmd_refresh = nullptr;       // "Re&fresh"
    QProgressBar* ProgressBar2 = nullptr;
    QLabel* ls = nullptr;                     // "Select Commodity"
    QComboBox* cmb_select_comoodity = nullptr;
    QLineEdit* txt_bags_search = nullptr;     // "Search Bags"
    QLineEdit* txt_bastani_search = nullptr;  // "Search Bastani"
    Grid* msgflx_list = nullptr;
    // The small panels
    QGroupBox* fram_wt_dtls = nullptr;        // "Indiviaul Weights"
    QLabel* Label36 = nullptr;
    Grid* msg_wts = nullptr;
    QGroupBox* Frame_item_edit = nullptr;     // "Transfer Item"
    QComboBox* cmb_item_edit = nullptr;
    QPushButton* cmd_item_edit = nullptr;     // "Save"
    QGroupBox* Frame_delete = nullptr;
    QComboBox* Combo2 = nullptr;              // "Name"
    QLineEdit* Text3 = nullptr;               // "Date"
    QLineEdit* Text4 = nullptr;               // "Bill Number"
    QPushButton* cmd_forced_delete = nullptr; // "Forced Delete"
    QGroupBox* Frame9 = nullptr;              // "Mark as Buying"
    QLineEdit* txt_mark = nullptr;            // "Lot Code"
    QLineEdit* cmb_p_name = nullptr;          // the buying party
    QListWidget* lst_nms = nullptr;
    QPushButton* Command8 = nullptr;          // "&Save"
    QPushButton* Command7 = nullptr;          // "&Close"
    QPushButton* Command13 = nullptr;         // "Transfer All Lots"
    QGroupBox* Frame11 = nullptr;             // "Remove from Buying"
    QLineEdit* Text1 = nullptr;               // "Lot Code"
    QPushButton* Command10 = nullptr;         // "&Save"
    QPushButton* Command11 = nullptr;         // "&Close"
    QGroupBox* Frame12 = nullptr;             // "Cancel Lot"
    QLineEdit* txt_cancel_lot = nullptr;
    QGroupBox* Frame5 = nullptr;              // "Change Date"
    QLineEdit* MaskEdBox1 = nullptr;
    QGroupBox* Frame3 = nullptr;              // "Transfer Bill To"
    QLineEdit* txt_nm = nullptr;
    QListWidget* lst_transfer_nm = nullptr;
    QGroupBox* fram_purchase_discount = nullptr;  // "Taxable Expense"
    QLineEdit* txt_purchase_disc = nullptr;
    Grid* msgflx_multiples = nullptr;         // F10
    report::ReportControl CrystalReport1;

    // The form's shared state.
    int purchase_type = 0;
    int pr = 0;
    bool get_cheked = false;
    int tp = 0;
    QString form_caption;
    bool saving_all_bills = false;
    std::array<qint64, 4> expense_account_ids{};
    bool lots_removed_flag = false;
    // The agent and the item of the bill the boxes name (0: none), as find_agent and
    // find_item last took them; the bill's load and save are of them.
    qint64 found_head_id = 0;
    qint64 found_item_id = 0;

    // The lot codes of the bill on the screen (grid column 0), for the lot tools.
    std::vector<qint64> grid_lot_codes() const;

    // Handlers other code runs.
    void txt_op_date_Enter();
    void read_day(const QDate& day);
    void txt_date_Enter();
    void cmb_item_Click();
    void cmb_commission_agents_name_Click();
    void cmb_dec_Click();
    void cmb_dec_Enter();                     // every unbilled lot of the agent and day
    void cmb_agents_bill_numbers_Click();
    void Get_Details();
    void cmd_ok_Click();
    void cmd_Save_all_Click();
    void cmb_select_comoodity_Click();
    void cmd_refresh_Click();
    void search_list(ListSearch by);
    void msgflx_list_DblClick();
    void cmd_cancel_Click();
    void cmd_cancell_all_Click();
    void cmd_delete_Click();
    void cmd_forced_delete_Click();
    void Command4_Click();                    // Cancel Purchase
    void cmd_chng_dt_Click();
    void MaskEdBox1_Enter();
    void cmd_transer_Click();
    void txt_nm_Enter();
    void cmd_item_edit_Click();
    void Command5_Click();
    void txt_cancel_lot_Enter();
    void Command6_Click();
    void Command8_Click();
    void Command13_Click();
    void Command12_Click();
    void Command10_Click();
    void cmd_urd_print_Click();
    void MSFlexGrid1_DblClick();
    void msg_wts_Click();
    void txt_tin_Enter();
    void txt_pan_Enter();
    void set_clear_all();
    void clear_after_save();
    // What the screen holds of its bill, as a save left unconfirmed is compared with.
    forms::ScreenState screen_state();
    forms::HeldDocument held_;   // the bill on the screen as it was loaded (saved before or not)
    bool decimal_is(const QString& code) const;

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    // The item and the agent the boxes name (found_item_id and found_head_id), from the
    // kept lists: the boxes' names come from the day's lots.
    void find_item();
    void find_agent();
    void build_header();
    void build_body();
    void build_side();
    void build_panels();
    void wire();
    void load_bill(CheckLoad how, const QString& code);
    void show_bill();
    void show_figures();
    void show_pca();
    void recompute();
    void write(QLineEdit* box, const QString& text);
    Money box(const QLineEdit* b) const;
    QDate bill_date() const;
    bool dry_chillies() const;
    CheckingEntries entries_from_boxes() const;
    CheckedBillSave bill_to_save() const;
    void reload_keeping_expenses();
    void after_grid_edit();
    void drop_lot(int row);
    void open_weights(int row, int col);
    void change_rate(int row);
    void store_weight(int row, const QString& text);
    void fill_bill_list(const CheckList& list);
    void show_bill_list();
    void focus_bill_list();
    void list_bill_no_Enter();
    void key_legend();
    void hamali_per_bag();
    void dates_with_several_items_grid();
    bool lot_in_bill(const QString& typed) const;
    void hide_small_panels();
    void set_agent(const QString& name);
    void fill_return_codes();
    void show_taxable_expense(const std::optional<Money>& expense);
    bool taxable_expense_mode() const;
    void taxable_expense_changed();
    void round_off_typed();
    void amounts_changed();
    BillScope scope() const;
    std::array<QLineEdit*, 4> names() const { return {txt_prt1, txt_prt2, txt_prt3, txt_prt4}; }
    std::array<QLineEdit*, 4> amounts() const { return {txt_amt1, txt_amt2, txt_amt3, txt_amt4}; }
    std::array<QListWidget*, 4> name_lists() const { return {lst_acnms, lst_acnms2, lst_acnms3, lst_acnms4}; }

    CheckBill bill_;
    bool bill_loaded_ = false;
    std::optional<Money> typed_round_off_;
    std::optional<Money> hamali_per_bag_;
    bool sub_total_refreshed_ = false;  // an expense amount changed or a lot dropped since the load
    int writing_ = 0;               // boxes written by the form: their change handling is the form's own
    BagKind weights_kind_ = BagKind::gunny;
    bool weights_open_ = false;
    std::vector<CheckListRow> list_rows_;
    // What the date's Enter reads with the date's items, for the item it then takes up: the
    // agents of every item of the day and, listing the day's bills, the bills of its one
    // item. Used by that Enter alone.
    struct DayReadAhead {
        QDate day;
        std::map<qint64, QStringList> agents;
        qint64 sole_item = 0;
        bool listed = false;
        CheckListRead list;
    };
    std::optional<DayReadAhead> day_ahead_;
    // What a bill opened from the day's list reads in the double-click's one wait, for the
    // steps that take it up: the agent's details, his bills of the day and the bill's own
    // reads. Used by that double-click alone.
    struct BillReadAhead {
        QDate day;
        qint64 hd_id = 0;
        qint64 it_id = 0;
        AgentDetails details;
        QStringList codes;
        std::shared_ptr<ReadsAhead> bill = std::make_shared<ReadsAhead>();
        bool of(const QDate& d, qint64 agent, qint64 item) const { return d == day && agent == hd_id && item == it_id; }
    };
    std::optional<BillReadAhead> bill_ahead_;
    void read_bill_ahead(const CheckListRow& row);
    TypeAheadBox* party_names_ = nullptr;
    TypeAheadBox* transfer_names_ = nullptr;
    std::array<TypeAheadBox*, 4> expense_names_{};
};
