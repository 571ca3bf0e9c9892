#pragma once
#include "engine/books/payments/mdl_payment_lists.h"
#include "engine/books/payments/mdl_payment_save.h"
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"
#include <memory>

class Grid;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QVBoxLayout;

// What the payables list and the DD-less cheque list share: the payment grid (15 columns
// read by number, payments::col) with its cell editor and keys, the total of the amounts to
// pay, the paid date with its batches, the bank lists, the save, the cheque and list prints,
// the percentage panel and the function keys. Each list fills the grid its own way.
class PaymentGridForm : public Form {
public:
    explicit PaymentGridForm(payments::ListKind kind);

    QLabel* Label1 = nullptr;  // the title
    QGroupBox* Frame1 = nullptr;  // "Balance Details"
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* txt_paid_dt = nullptr;
    QComboBox* txt_nm = nullptr;  // "Select Bank"
    QPushButton* cmd_save = nullptr;
    QPushButton* cmd_list = nullptr;   // "P&rint List"
    QPushButton* cmd_chq = nullptr;    // "Pri&nt Cheque"
    QLineEdit* txt_ch_prefix = nullptr;
    QLabel* lblb = nullptr;            // "Batch(s)"
    QComboBox* cmb_batch = nullptr;
    QLineEdit* txt_total = nullptr;
    QLineEdit* txt_ttl_pay = nullptr;
    QLineEdit* Text4 = nullptr;        // "Amt Greater Than"
    QPushButton* cmd_print = nullptr;  // "&Print"
    QPushButton* Command1 = nullptr;   // "&Billwise"
    QPushButton* Command4 = nullptr;   // "&Hide Over Payment"
    QPushButton* Command6 = nullptr;   // "&To Excel"
    QLineEdit* Text2 = nullptr;        // "Search Name"
    QGroupBox* Frame2 = nullptr;       // "Select Name"
    QLineEdit* Text3 = nullptr;
    QListWidget* lst_nms = nullptr;
    QListWidget* lst_ids = nullptr;
    QGroupBox* Frame_print_list = nullptr;
    QLineEdit* txt_fr_dt = nullptr;
    QLineEdit* txt_to_Dt = nullptr;
    QPushButton* Command5 = nullptr;   // "Print &List"
    QComboBox* Combo1 = nullptr;       // "Bank Name"
    QLineEdit* txt_chno_fr = nullptr;
    QLineEdit* txt_chno_to = nullptr;
    QPushButton* cmd_chno_print = nullptr;
    QGroupBox* Frame_per = nullptr;    // "Payment Percentage"
    QLineEdit* txt_per = nullptr;
    QLineEdit* txt_per_amt = nullptr;
    QPushButton* cmd_per = nullptr;
    QGroupBox* fram_cross_check = nullptr;
    // Says so while the check of the year's bills runs (empty otherwise): the list is
    // worked meanwhile.
    QLabel* lbl_cross_checking = nullptr;
    Grid* msgflx_p = nullptr;
    Grid* msgflx_s = nullptr;
    QPushButton* cmd_hide = nullptr;
    report::ReportControl CrystalReport1;

    // The cross-check of the load still reading the year's bills.
    bool cross_check_running() const { return cross_check_ != nullptr; }

    void get_total();
    void cmd_save_Click();
    void cmd_chq_Click();
    void cmd_chno_print_Click();
    void cmd_list_Click();
    void Command5_Click();
    void cmd_print_Click();
    void Command1_Click();
    void cmd_per_Click();
    void Command4_Click();
    void Command6_Click();
    void txt_paid_dt_LostFocus();
    void Text2_Enter();

protected:
    // The list's own fill, run again after a save.
    virtual void fill_list() = 0;
    // The list date of the prints (the payables list date; the paid date on DD-less).
    virtual QDate list_date() const = 0;
    // A double-click on column 0: takes the row off the list.
    virtual void remove_row(int row) = 0;
    // After an opening balance typed on the list was written: the list is to be built again.
    virtual void opening_balance_entered() {}

    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

    // The shared part of the load: the cross-check grids and the bank lists. The reads go in
    // one wait: the year and firm and the banks, with the form's own (`also`); then the form
    // is styled, the grids laid out and the banks listed. The grids get their bills as the
    // check reads them once the list is on screen, the first slice of both lists in one wait,
    // then a slice at a time (a year's bills are many); the panel shows when the check is done
    // and found any. A failure of the reads is shown and gives false (the form is styled all
    // the same, its lists left empty and no check begun).
    bool load_styled(bool with_bill_numbers, ReadsTogether& also);
    // Sets up the grid's 15 columns and headings (before a fill's rows).
    void reset_grid(const QString& balance_heading);
    QVBoxLayout* top_area() const { return top_; }

    payments::ListKind kind_;

private:
    void begin_cross_check(bool with_bill_numbers);
    void lay_out_cross_check(bool with_bill_numbers);
    void show_banks(const std::vector<payments::Bank>& banks);
    void cross_check_step();
    // The check stopped (done, failed or the form closing) and its caption hidden.
    void end_cross_check();
    void move_to_next_cell();
    void grid_key(QKeyEvent* e);
    void grid_double_click(int row, int col);
    bool check_edit(int row, int col, QString& text);
    void edit_committed(int row, int col);
    void add_name_to_last_row();
    // Enter in "This Year OB": the row's account gets the typed opening balance.
    void enter_opening_balance();
    void number_cheques();
    QDate paid_date_or_ask();
    qint64 chosen_bank(QComboBox* box) const;

    QVBoxLayout* top_ = nullptr;
    QTimer* cross_check_timer_ = nullptr;
    std::unique_ptr<payments::CrossCheck> cross_check_;
    bool cross_check_numbers_ = false;
    bool cross_check_begun_ = false;   // the first slices of both lists read
};
