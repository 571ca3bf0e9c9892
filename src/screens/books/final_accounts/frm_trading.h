#pragma once
#include <utility>
#include <vector>
#include "engine/books/final_accounts/mdl_trading_statement.h"
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"

class Grid;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// F1's key legend, the same on both trading windows.
inline const char kTradingKeyLegend[] =
    "F2   = Grouping Of Accounts\r\n\r\nF4   = Shortage Declaration\r\n\r\n"
    "F6   = Show Finalize Button\r\n\r\nF8   = Delete Finalized\r\n\r\nF10   = Refresh";

// "Trading Account": the trading account of every traded item in weight and value, the
// direct expenses and gross profit, the profit and loss account and the net profit of
// the current firm for a period of the year; the year-end closing (F6 shows "Finalize"
// and "&Finalize" on the year's last day, F8 "Delete Finalized"), the print, the
// declared closing stock (F4) and the regrouping of accounts.
class frm_trading : public Form {
    Q_OBJECT
public:
    frm_trading();

    QGroupBox* Frame2 = nullptr;
    QLineEdit* text1 = nullptr;
    QLineEdit* txt_date = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmd_sh = nullptr;

    QFrame* Frame1 = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* txt_pwt = nullptr;
    QLineEdit* txt_p = nullptr;
    QLineEdit* txt_swt = nullptr;
    QLineEdit* txt_s = nullptr;
    QLineEdit* txt_grsf = nullptr;
    QPushButton* cmd_trading = nullptr;

    QFrame* Frame3 = nullptr;
    Grid* msg_Exp = nullptr;
    Grid* msg_income = nullptr;
    QLineEdit* txt_expences = nullptr;
    QLineEdit* txt_income = nullptr;
    QLineEdit* txt_net = nullptr;
    QPushButton* cmd_print = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* cmd_del_finalized = nullptr;

    QFrame* Frame4 = nullptr;
    QComboBox* cmb_names = nullptr;
    QComboBox* cmb_grp = nullptr;
    QPushButton* cmd_balance_sheet = nullptr;
    QPushButton* cmd_trial = nullptr;
    QPushButton* cmd_acst = nullptr;

    QFrame* fram_shortage = nullptr;
    QComboBox* cmb_item = nullptr;
    QLineEdit* txt_shortage = nullptr;
    QLineEdit* txt_cls_stock = nullptr;
    QLineEdit* txt_rate = nullptr;
    QLineEdit* txt_cls_value = nullptr;
    QPushButton* cmd_shrtg_Save = nullptr;
    QPushButton* cmd_delete = nullptr;

    report::ReportControl CrystalReport1;

    // The statement of the period in the two date boxes (Enter in the To box).
    // `ahead`: the statement's first reads, read with the opening's.
    void compute_statement(trading::StatementAhead* ahead = nullptr);
    // The statement as painted.
    const trading::Statement& statement() const { return statement_; }

    void cmd_trading_Click();
    void Command2_Click();
    void cmd_del_finalized_Click();
    void cmd_print_Click();
    void MSFlexGrid1_DblClick(int row, int col);
    void MSFlexGrid1_Enter();
    void MSFlexGrid1_RightClick(int row, int col);
    void profit_grid_DblClick(Grid* grid, int row);
    void cmb_names_Click();
    void cmb_grp_Click();
    void cmb_item_Click();
    void cmd_shrtg_Save_Click();
    void cmd_delete_Click();
    void show_shortage_frame(bool coloured);

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void paint();
    void reload();
    // The "Weight" and "Amount" headings over their grid columns, wherever the columns'
    // widths put them.
    void place_headings();
    QWidget* headings_ = nullptr;
    std::vector<std::pair<QLabel*, int>> heading_cols_;
    void add_weight_from_input();
    // The item named in the declaration frame; 0 after "Sorry,Invalid Item".
    qint64 chosen_item();
    trading::Statement statement_;
};
