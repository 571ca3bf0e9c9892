#pragma once
#include "engine/purchase/lists/mdl_purchase_lists.h"
#include "screens/purchase/lists/purchase_list_window.h"

class QProgressBar;

// What a period list window has of its own: its title, the kind of breakup its run
// shows, the two reports its buttons print and whether it exports the grid.
struct BreakupScreen {
    QString title;
    purchase_lists::BreakupKind kind = purchase_lists::BreakupKind::purchase;
    QString datewise_report;
    QString partywise_report;
    bool exports = false;
};

// A list window over a period: from- and to-date, Enter in the to-date runs the breakup
// of the firm's posted purchase bills (one row a bill, a totals row), "&Datewise" and
// "&Partywise" print the last run's Tmp_breakup rows, "&To Excel" exports the grid.
class purchase_breakup_window : public purchase_list_window {
public:
    QLabel* Label4 = nullptr;
    QLineEdit* txt_to_date = nullptr;
    QPushButton* cmd_datewise = nullptr;
    QPushButton* cmd_partywise = nullptr;
    QPushButton* cmd_excel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // Enter in the from-date: checks it and moves to the to-date.
    void txt_date_Enter();
    // Enter in the to-date: the breakup of the period.
    void txt_to_date_Enter();
    void cmd_datewise_Click();
    void cmd_partywise_Click();
    void cmd_excel_Click();

protected:
    explicit purchase_breakup_window(const BreakupScreen& screen);
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void show_run(const purchase_lists::BreakupRun& run);
    BreakupScreen screen_;
};
