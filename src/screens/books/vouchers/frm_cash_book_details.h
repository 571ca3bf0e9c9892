#pragma once
#include "engine/books/vouchers/mdl_day_book.h"
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"

class Grid;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Cash Book Details" (day book mode) or "Journal Book Details" (journal mode, set by the
// menu in journal_print_mode): the books of a period. Enter in the to-date box prints
// the journal book, or fills the cash book day by day into the grid and prints it (or,
// with "Summary", prints one line a day). "&Print" prints the day cash book of the grid.
class frm_cash_book_details : public Form {
public:
    frm_cash_book_details();

    QLabel* Label5 = nullptr;              // the firm's name
    QLabel* Label3 = nullptr;              // the title
    QGroupBox* Frame2 = nullptr;           // "Date Range"
    QLineEdit* txtdate = nullptr;
    QLabel* Label4 = nullptr;              // "To"
    QLineEdit* txt_to_Dt = nullptr;
    QCheckBox* Check2 = nullptr;           // "Only Cash"
    QCheckBox* Check1 = nullptr;           // "Summary"
    QGroupBox* Frame1 = nullptr;           // the results
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* txt_total_jamaa = nullptr;  // credit total
    QLineEdit* txt_total_credit = nullptr; // debit total
    QLineEdit* txt_cl_balance = nullptr;   // closing balance
    QLabel* Label1 = nullptr;              // the totals line
    QLabel* Label2 = nullptr;              // the balance line
    QPushButton* Command1 = nullptr;       // "&Print": the day cash book
    QPushButton* Command2 = nullptr;       // the period cash book print
    report::ReportControl CrystalReport1;

    // Enter in the to-date box.
    void fill_books();
    void Command1_Click();
    void Command2_Click();
    // The cash book of the period into the grid and the total boxes.
    void fill_cash_book_grid(const QDate& from, const QDate& to);
    // The days the grid shows, every one with its entries (read when first asked for).
    const std::vector<DayBookDay>& days() const;

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void clear_results();
    void print(const QString& name);

    QGridLayout* totals_ = nullptr;
    // Shared with the grid's rows and the preview of the cash book, which compose their rows
    // from it as they come to them.
    std::shared_ptr<const LazyDayBook> book_;
    mutable std::optional<std::vector<DayBookDay>> days_;
    QDate from_, to_;
};

// Opens the day book: modal over its opener when show_menu_on_close is off (the daily
// statement and stock book launchers), else modeless from the main menu.
void open_day_book();
