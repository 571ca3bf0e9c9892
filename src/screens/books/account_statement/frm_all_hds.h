#pragma once
#include "engine/books/account_statement/mdl_ledger.h"
#include "engine/books/account_statement/mdl_statement.h"
#include "engine/books/account_statement/mdl_statement_tools.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/platform/report/report_control.h"
#include <memory>
#include <vector>

class Grid;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TypeAheadBox;

// "Account Statement": the ledger of one account of the current firm over a period,
// with its opening balance, the particulars that name the other side, the running and
// closing balance; views by kind of entry, payments, receipts and TDS; a line opens the
// bill or voucher behind it; the ledger goes to a CSV file or a workbook and the
// month-wise summary to its report; an account's entries can be moved to another
// account and the TDS on commission deleted. The frames of the statement tools
// (day entries, moving one entry, month-wise summary, printing, interest) are laid out
// here; their actions belong to the tools.
class frm_all_hds : public Form {
public:
    frm_all_hds();

    // What the line last opened handed over (its account always; its day, voucher, bill
    // and the ledger's name as the line's kind gives them), whether its form opened or not.
    LedgerRequest handed;
    // The account the form found last (the statement's, a transfer's or the TDS account);
    // a right click shows it. A print finds its account afresh and keeps it here too.
    mutable qint64 found_head_id = 0;

    QCheckBox* Check2 = nullptr;          // "Detailed", hidden; F10 flips it
    QCheckBox* Check1 = nullptr;          // "Month Wise"
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txt_fr_dt = nullptr;
    QLineEdit* txt_to_Dt = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLineEdit* Combo1 = nullptr;          // the account's name; its list is lstnms
    QLineEdit* txtpls = nullptr;          // the place of the name highlighted in lstnms
    QLineEdit* txt_rt = nullptr;          // "Rate/Year" of the interest sheet
    QPushButton* cmd_asc = nullptr;       // " 0  to  9"
    QPushButton* cmd_dec = nullptr;       // "9  to 0"
    QComboBox* cmb_cr_dr_only = nullptr;  // the kind list, shown by F12

    QGroupBox* Frame1 = nullptr;          // "Account Details"
    QRadioButton* opt_payment = nullptr;
    QRadioButton* opt_receipts = nullptr;
    QRadioButton* opt_tds = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QPushButton* cmd_csv = nullptr;
    QPushButton* cmd_to_Excel = nullptr;
    QPushButton* Command2 = nullptr;      // "P&rint Int", hidden
    QGroupBox* Frame5 = nullptr;          // "Period Transaction"
    QLineEdit* txt_prd_crd = nullptr;
    QLineEdit* txt_prd_dbt = nullptr;
    QPushButton* Command1 = nullptr;      // "&Print"
    QLineEdit* txt_total_credit = nullptr;
    QLineEdit* txt_total_jamaa = nullptr;
    QLineEdit* txt_cl_balance = nullptr;
    QLineEdit* txt_ttl_int = nullptr;

    QListWidget* lstnms = nullptr;        // names beginning with the typed text
    QListWidget* lst_ids = nullptr;       // their places, entry for entry (never shown)

    QFrame* Frame_tds = nullptr;          // TDS on commission
    QLabel* Label22 = nullptr;
    Grid* MSFlexGrid2 = nullptr;
    QPushButton* Label5 = nullptr;        // "         Delete All", painted red

    QGroupBox* fram_tr = nullptr;         // "Transfer To" (F5)
    QComboBox* cmb_transfer_to = nullptr;
    QPushButton* cmd_transfer = nullptr;

    QGroupBox* fram_day_entries = nullptr;  // "Edit/Delete Entries"
    Grid* msgflx_day_entries = nullptr;

    QGroupBox* fram_update_hid = nullptr;   // "Transffer A Transaction"
    QLineEdit* txt_old_nm = nullptr;
    QLineEdit* txt_old_pls = nullptr;
    QLineEdit* Text5 = nullptr;
    QLineEdit* txt_id = nullptr;
    QListWidget* lst_nms = nullptr;
    QLineEdit* txt_sr_No = nullptr;
    QLineEdit* txt_csh_sr_no = nullptr;
    QLineEdit* txt_edit_prt = nullptr;

    QGroupBox* fram_mnth = nullptr;       // "Monthwise Summary"
    Grid* msgflx_mnth = nullptr;
    QPushButton* cmd_mnth_print = nullptr;

    QCheckBox* Option1 = nullptr;         // "Detailed" of the print, hidden

    report::ReportControl CrystalReport1;

    // The ledger fills and the handlers that start them.
    void txt_to_Dt_KeyPress(int key_ascii);
    void cmd_asc_Click();
    void cmd_dec_Click();
    void Combo1_Click();
    void Check1_Click();
    void Check2_Click();
    void opt_payment_Click();
    void opt_receipts_Click();
    void opt_tds_Click();

    // A line of the ledger: its bill or voucher.
    void MSFlexGrid1_DblClick();
    // Exports.
    void cmd_csv_Click();
    void cmd_to_Excel_Click();
    void cmd_mnth_print_Click();
    // Corrections.
    void cmd_transfer_Click();
    // The statement tools: the day's entries, moving one row, the month's ledger, the
    // ledger print and the interest sheet.
    void msgflx_day_entries_DblClick();
    void save_transfer();           // Enter in Text5 or txt_edit_prt
    void msgflx_mnth_KeyPress(int key_ascii);
    void Command1_Click();          // "&Print"
    void txt_rt_KeyPress(int key_ascii);
    void Command2_Click();          // "P&rint Int"
    bool interest_sheet_shown() const { return interest_sheet_; }
    void show_commission_tds();     // F4
    void Label5_Click();            // "         Delete All"

    // The account the last fill showed: opening a line and the exports work on it.
    qint64 shown_hd_id() const { return shown_hd_id_; }
    // The fill that made the grid.
    const ledger::Ledger& shown_ledger() const { return shown_; }
    // Whether the closing balance stands under the debit total.
    bool closing_under_debit() const { return closing_under_debit_; }

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void load_window();
    // Steps 1 to 4 of every fill: reset, date checks, totals, account. False when a date
    // check refused.
    bool begin_fill(bool complete_to_date, bool hide_month_summary);
    void run_fill(ledger::Fill fill);
    void fill_and_show(ledger::Fill fill, qint64 hd_id);
    void place_closing_balance(bool under_debit);
    void show_month_summary(qint64 hd_id);
    void open_purchase_bill(const LineKeys& keys);
    void show_transfer_entry(qint64 sr_no, bool from_statement = true);
    void show_ledger(qint64 hd_id);
    qint64 print_account() const;
    // The print's heading from the boxes: the dates (an invalid one refused, "Enter Valid
    // Date"), the account, the totals and the closing balance as shown.
    statement_tools::PrintHeader print_header() const;
    // A cell of the ledger as its fill wrote it (before an interest sheet took columns over).
    QString filled_cell(int row, int col) const;
    void show_day_entries(const QDate& date, qint64 sr_no);
    QString cell(int row, int col) const;

    TypeAheadBox* names_ = nullptr;
    TypeAheadBox* to_names_ = nullptr;    // Text5's list
    bool interest_sheet_ = false;
    QGridLayout* totals_ = nullptr;
    qint64 shown_hd_id_ = 0;
    ledger::Ledger shown_;
    // The ledger shown when the grid's rows are composed as they are read from it; a print
    // reads its rows from it the same way.
    std::shared_ptr<const ledger::LazyLedger> lazy_;
    const ledger::LazyLedger* shown_lazily() const;
    bool closing_under_debit_ = true;
    qint64 tds_hd_id_ = 0;
    std::vector<TdsPosting> tds_postings_;
};
