#pragma once
// This folder holds the verification of the day's agent bills and their posting, with
// the purchase journal writer and the lists of bills that differ.

#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include <QDate>
#include <QString>

class Grid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Verify Purchase Bills": the commission agents' bills of a day. The operator picks a
// date (or a pending date from the list beside it) and a commodity and gets one row per
// agent bill with its charges and grand total; keys each agent's own bill number into
// the "Bill No" column; and posts the ready bills with "Post Amounts" (or, for long lists,
// a range of rows with Enter in "To"). "Cancel Posting" takes back the date's RD
// postings, F2 shows "Undo Posting" for the listed agents, F3 lists repeated agent bill
// numbers, F4 opens the cancel screen of one agent's posting, and a double click (or
// Ctrl+Enter on the row) opens an agent's day bill. Esc returns to the main menu.
class frm_verify_bill : public Form {
public:
    frm_verify_bill();

    QLabel* Label2 = nullptr;       // "Verify Purchase Bills"
    QLabel* Label18 = nullptr;      // "Date"
    QLineEdit* txt_date = nullptr;
    QLabel* Label1 = nullptr;       // "Select Commodity"
    QComboBox* cmb_item = nullptr;
    QCheckBox* Check1 = nullptr;    // "Verified Bills"
    QGroupBox* Frame13 = nullptr;
    QLabel* lbl_date = nullptr;
    Grid* msgflx_dates = nullptr;
    Grid* msgflx_list = nullptr;
    QLabel* lbl_smry = nullptr;
    QLabel* lnotice = nullptr;
    QLabel* Label6 = nullptr;       // "(F4: Cancel Posting Of A Party)"
    QLabel* lbl_open_hint = nullptr;  // "(Ctrl+Enter: Open The Bill Of A Party)"
    QLabel* lbl = nullptr;          // the search hint
    QLineEdit* txt_search = nullptr;
    QLineEdit* Text1 = nullptr;     // the agent's own bill number, over the "Bill No" cell
    QLabel* Label3 = nullptr;
    QLineEdit* txt_pre = nullptr;
    QPushButton* cmd_post = nullptr;    // "Post Amounts"
    QPushButton* cmd_undo = nullptr;    // "Undo Posting"
    QPushButton* cmd_cancel = nullptr;  // "Cancel Posting"
    QPushButton* cmd_print = nullptr;   // "Print List"
    QPushButton* cm_bags = nullptr;     // "Purchase &Report"
    QLineEdit* txt_sgst = nullptr;
    QLineEdit* txt_cgst = nullptr;
    QLineEdit* txt_urd_bill = nullptr;
    QGroupBox* frm = nullptr;           // the row range of a long list
    QLabel* Label4 = nullptr;
    QLineEdit* txt_fr = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txt_to = nullptr;
    QProgressBar* pr = nullptr;
    report::ReportControl CrystalReport1;

    // The grid row shown in the highlight colour (0: none).
    int highlighted_row = 0;
    // The agent whose commission TDS is being worked out.
    qint64 hd_id_for_tds = 0;

    // Refills the grid of dates with lots not yet posted.
    void Get_dates();
    // The pending dates on the dates grid.
    void show_dates(const std::vector<PendingDate>& dates);
    // What the list was last filled for: its date and commodity.
    QDate list_date() const { return list_date_; }
    qint64 list_item_id() const { return list_item_id_; }

protected:
    void form_load() override;
    void form_activate() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    // The left-out marks were cleared by the opening and no bill was opened from here since.
    bool marks_cleared_at_opening_ = false;
    void open_screen();
    void txt_date_GotFocus();
    void txt_date_Enter();
    void msgflx_dates_DblClick();
    void cmb_item_GotFocus();
    void cmb_item_Click();
    void txt_search_Enter();
    void fill_list(const std::optional<QString>& name);
    void msgflx_list_Click(int row);
    void msgflx_list_DblClick();
    void focus_list();
    void show_current_agent();
    bool msgflx_list_KeyPress(QKeyEvent* e);
    void move_to_next_cell();
    void place_cell_editor(const QString& text);
    bool Text1_KeyDown(QKeyEvent* e);
    void Text1_Enter();
    void hide_cell_editor();
    void cmd_post_Click();
    void txt_to_Enter();
    void cmd_cancel_Click();
    void cmd_undo_Click();
    void cmd_print_Click();
    void cm_bags_Click();
    void show_repeated_bill_numbers();

    // The list rows as the posting reads them; the day the posting works on.
    std::vector<ListBill> list_bills() const;
    PostingDay posting_day() const;
    // Posts rows [from, to] (1-based) on a route; false when a failure stopped the run.
    bool post_rows(int from, int to, PostRoute route);
    void review_stop(int row);

    QDate list_date_;
    qint64 list_item_id_ = 0;
    QString list_item_name_;
    int editor_row_ = 0;
};
