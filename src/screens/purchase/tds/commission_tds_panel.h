#pragma once
#include "engine/purchase/tds/mdl_commission_tds.h"
#include <QGroupBox>
#include <functional>

class Grid;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The main menu's panel for TDS on the commission agents' commission (the frame Frame1 of
// the menu, hidden: nothing on the menu shows it). A month lists the agents with RD
// purchases in the year; a double click on an agent loads its commissions (those after
// its TDS position, else the year's) with a running total and at once posts the TDS due
// on them, a voucher per deduction. "Save" posts the loaded table again, which never taxes
// a commission already taxed; the second "Save" does every listed agent in turn.
class CommissionTdsPanel : public QGroupBox {
public:
    explicit CommissionTdsPanel(QWidget* parent = nullptr);

    // Where the TDS processing form (frm_commission_master) differs from the menu's panel.
    struct Options {
        // The TDS processing form (TdsRun::processing_form): the grid's hidden column 5 holds
        // the bill-number cell (processing_form_bill_cell) that the particulars name
        // ("-Bill No " + it) and the deduction is filed under; column 6 stays empty.
        bool processing_form = false;
        // The second "Save" asks first ("Are You Sure Run TDS?"), takes back and works out
        // afresh the TDS of every listed agent in one transaction, and says "Processing
        // Done"; `after_run_all` runs when it is done.
        bool run_all_afresh = false;
        std::function<void()> after_run_all;
    };
    void set_options(Options options) { options_ = std::move(options); }

    QListWidget* List1 = nullptr;           // the agents; each line keeps its account id
    QGroupBox* Frame2 = nullptr;            // "Date Range"
    QComboBox* cmb_mnth = nullptr;
    QLineEdit* txt_fr_dt = nullptr;
    QLineEdit* txt_to_Dt = nullptr;
    QLineEdit* txt_tds_rate = nullptr;
    QLabel* lbl_mnth = nullptr;             // "Month"
    QLabel* lbl_rate = nullptr;             // "Rate"
    Grid* msgflx_list = nullptr;
    QPushButton* cmd_running_total = nullptr;
    QPushButton* cmd_save = nullptr;
    QPushButton* cmd_Save_all = nullptr;
    // The two calendar years of the financial year, as the menu's load fills them.
    QLineEdit* txt_min_yr = nullptr;
    QLineEdit* txt_max_yr = nullptr;

    // The menu's load: the months, the grid's columns, the years; the panel hidden.
    void prepare();

    void cmb_mnth_Click();
    void txt_to_Dt_Enter();
    void List1_DblClick();
    void cmd_running_total_Click();
    void cmd_save_Click();
    void cmd_Save_all_Click();

    // The account loaded last (0: none).
    qint64 agent() const { return agent_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void show_table(const CommissionTable& table);
    CommissionTable table_in_grid() const;
    TdsRun run_for(qint64 agent) const;

    qint64 agent_ = 0;
    CommissionTable shown_;  // the rows of the grid, with their bill numbers
    Options options_;
};
