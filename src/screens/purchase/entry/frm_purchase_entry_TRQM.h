#pragma once
// This folder holds the purchase entry: the lots an agent brings in, their bags and
// weights, and the expenses applied to them.

#include "engine/purchase/entry/mdl_purchase_entry.h"
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"
#include <QDate>

class Grid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// "Purchase Entry": a day's arrivals, agent by agent. The operator picks the lot type,
// the item, the date and the agent; the agent's lots of the day stand in the lots grid
// with an empty entry row below them, typed into cell by cell (Lot No, No Of Bags, Rate,
// Quality), then each bag's weight in the bag-weight grid and "&Save". A saved lot is
// corrected from its row: its quality, its bag weights, or the whole lot deleted.
class frm_purchase_entry_TRQM : public Form {
public:
    frm_purchase_entry_TRQM();

    // Lots grid columns.
    enum { col_lot_no = 0, col_bags = 1, col_rate = 2, col_quality = 3, col_weight = 4, col_code = 5, col_amount = 6 };

    QLabel* Label4 = nullptr;                 // " Purchase Entry"
    QGroupBox* frame_type = nullptr;
    QRadioButton* Option3 = nullptr;          // "RD"
    QRadioButton* Option4 = nullptr;          // "Builty"
    QRadioButton* Option5 = nullptr;          // "URD"
    QRadioButton* Option6 = nullptr;          // "Interstate"
    QLineEdit* tax_rate = nullptr;
    QComboBox* cmb_item = nullptr;
    QLineEdit* txt_date = nullptr;
    QLineEdit* txt_nm = nullptr;              // " Party Name(Alt+N)"
    QListWidget* lst_nms = nullptr;
    QListWidget* lst_show_address = nullptr;
    QLineEdit* txt_pls = nullptr;

    QGroupBox* Frame_andgi = nullptr;
    QLineEdit* txt_adgi = nullptr;            // "Andgi"
    QLineEdit* txt_bodh = nullptr;            // "Bodh"
    QLineEdit* txt_plst = nullptr;            // "Pl Bag"

    QComboBox* cmb_party = nullptr;           // " PCA To"
    QListWidget* lst_p_nms = nullptr;
    QListWidget* lst_ids = nullptr;
    QCheckBox* Check1 = nullptr;              // "Mark For Buying"
    QGroupBox* Frame10 = nullptr;             // the rate correction: "Enter New Rate"
    QLineEdit* txt_lt_cd = nullptr;
    QLineEdit* txt_flex_edit = nullptr;

    Grid* msgflx_lots = nullptr;
    QLineEdit* txt_lot_entry = nullptr;       // the lots grid's cell editor
    QLabel* lbl_hint = nullptr;
    QGroupBox* Frame3 = nullptr;              // "Totals :"
    QLineEdit* txt_ttl_bags = nullptr;
    QLineEdit* txt_ttlpl = nullptr;
    QLineEdit* txt_bastani = nullptr;
    QLineEdit* txt_ttla = nullptr;
    QLineEdit* txt_ttlbd = nullptr;

    QGroupBox* Frame2 = nullptr;              // "Individual Weight"
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* txt_ind_wt = nullptr;          // the bag grid's cell editor
    QLineEdit* txt_quintal = nullptr;         // "Qtls"
    QLineEdit* txt_kg = nullptr;              // "KG"
    QLineEdit* txt_run_amt = nullptr;         // "Bastani"
    QPushButton* Command4 = nullptr;          // "&Save"
    QRadioButton* Option1 = nullptr;          // "Individual Weight[F10]", never shown
    QRadioButton* Option2 = nullptr;          // "Total Weight[F11]", never shown

    QGroupBox* fram_weght_entry = nullptr;    // one kind's weighing
    Grid* msgflx_wts = nullptr;
    QLineEdit* txt_wt = nullptr;
    QLineEdit* txt_sno = nullptr;
    QLineEdit* txt_lot_no = nullptr;
    QLineEdit* Text7 = nullptr;
    QPushButton* cmd_save_wt = nullptr;       // hidden

    QGroupBox* fram_wt_dtls = nullptr;        // a saved lot's bags: "Indiviaul Weights"
    Grid* msg_wts = nullptr;
    QGroupBox* Frame_qlty = nullptr;
    QLineEdit* Text4 = nullptr;               // "Quality"

    QGroupBox* Frame5 = nullptr;              // item options
    QLabel* lbl_hide_options = nullptr;       // "Hide Options"
    QCheckBox* Check2 = nullptr;              // "PCA"
    QCheckBox* Check3 = nullptr;              // "Quality"
    QCheckBox* Check4 = nullptr;              // "Total Weight"
    QCheckBox* Check5 = nullptr;              // "Auto Lot No"
    QPushButton* Command6 = nullptr;          // "Save"

    QGroupBox* fram_list = nullptr;           // "Purchase Summary"
    Grid* msgflx_list = nullptr;

    QGroupBox* Frame9 = nullptr;              // " Recent Entry"
    QLineEdit* txt_lst_nm = nullptr;
    QLineEdit* txt_lst_lot = nullptr;
    QLineEdit* txt_lst_bags = nullptr;
    QLineEdit* txt_lst_dt = nullptr;
    QLineEdit* txt_lot_code = nullptr;
    QLineEdit* txt_warn_wt = nullptr;         // hidden: the weight above which a bag is confirmed

    QGroupBox* Frame4 = nullptr;              // " &Cancel Lot"
    QLineEdit* txt_cancel_lot = nullptr;
    QPushButton* cmd_cancel = nullptr;
    QGroupBox* frm_lot_cancel = nullptr;
    QLineEdit* txt_lot_name = nullptr;
    QLineEdit* txt_lot_date = nullptr;
    QLineEdit* txt_lot_bags = nullptr;

    QGroupBox* frame_report = nullptr;        // "Purchase Report"
    QPushButton* cmd_ratewise = nullptr;      // "Ratewise"
    QPushButton* cmd_variety = nullptr;       // "Varietywise"
    QLabel* lbl_bgs_of_day = nullptr;

    QPushButton* Command2 = nullptr;          // "&Open Verify Bill"
    QPushButton* cmd_download = nullptr;      // "Download": the market lot file import
    QPushButton* cmd_close = nullptr;         // "&Close"
    QPushButton* cmd_Delete_all = nullptr;    // "Delete All", shown by a right click

    report::ReportControl CrystalReport1;
    LotLine Frame1;                           // the lot line, never shown

    // The entry's steps and buttons: the date box left, the day's entries and bags read, the
    // saves, the cancel and delete, the variety.
    void txt_date_LostFocus();
    void get_recent_purchase_entry();
    void show_recent_lot(const std::optional<RecentLot>& lot);
    void Get_todays_entries4();
    void show_bags_of_day();
    void cmd_save_Click();
    void Command1_Click();
    void cmd_save_wt_Click();
    void cmd_cancel_Click();
    void cmd_Delete_all_Click();
    void cmd_variety_Click();
    void Command6_Click();

    // The code of the lot the entry row has stored by a kind weighing (0: none).
    qint64 entry_row_lot_code() const { return entry_row_lot_code_; }

    // The agent and the item the entry works on (0: none found), looked up from the name
    // box and the item box as the steps need them; the day's lots and the saves read them.
    qint64 found_head_id = 0;
    qint64 found_item_id = 0;

protected:
    void form_load() override;
    void form_activate() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    enum class Fill { activation, agent_choice, after_save };

    void build_top();
    void build_middle();
    void build_side();
    void wire();

    // Date, item, agent
    void txt_date_GotFocus();
    void txt_date_Enter();
    void cmb_item_LostFocus();
    void txt_nm_Change();
    void txt_nm_GotFocus();
    void lst_nms_highlight();
    void lst_nms_Enter();
    void show_agent_address(qint64 hd_id);
    bool bill_expenses_needed();
    void fill_agent_lots(Fill caller);
    void show_lots(const AgentDay& day);
    void reset_agent_totals();
    void load_item_options();

    // Lots grid
    void lots_key(QKeyEvent* e);
    bool lot_entry_key(QKeyEvent* e);
    void place_cell_editor();
    void accept_lot_cell();
    int entry_row() const;
    qint64 row_lot_code(int row) const;
    void focus_entry_cell(int col);
    void prepare_next_lot(bool auto_number);

    // Bag weights
    void Option1_Click();
    void bag_grid_key(QKeyEvent* e);
    bool bag_editor_key(QKeyEvent* e);
    void bag_weight_Enter();
    void get_total_of_ind();
    void Command4_Click();
    bool total_weight_step();
    // The keys of the lot a save stores; nullopt, with a message, when the lot is marked
    // for buying ("Mark For Buying" ticked or a name in " PCA To") and the box names no
    // account of the firm: such a lot is not stored.
    std::optional<LotKeys> lot_keys(qint64 agent_id, qint64 lot_number);
    void after_lot_saved(qint64 lot_code, Fill refresh);

    // Kind weighings
    void open_kind_weighing(BagKind kind);
    void txt_wt_Enter();
    void close_kind_weighing(BagKind kind);

    // Corrections
    void lots_double_click(int row, int col);
    void Text4_Enter();
    void delete_lot_from_grid(int row);
    void open_bag_list(int row);
    // Brings a panel to the front under the name lists: a list left open while the operator
    // moves on (" PCA To" typed, then the lot) stays whole above every panel of the screen.
    void raise_panel(QWidget* panel);
    void msg_wts_double_click(int row, int col);
    void txt_cancel_lot_Enter();
    void txt_flex_edit_Enter();
    void Check1_Click();
    bool lot_code_in_grid(qint64 code, int* row = nullptr) const;
    void show_lot_change_refusal(LotChange result);

    // Panels and the way out
    void show_options_panel();
    bool close_first_panel();
    QDate entry_date() const;

    qint64 entry_row_lot_code_ = 0;
    int grid_edit_row_ = 0;
    bool choosing_agent_ = false;
    bool leaving_ = false;
};
