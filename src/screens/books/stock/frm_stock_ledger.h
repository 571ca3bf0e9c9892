#pragma once
#include "engine/books/stock/mdl_stock_ledger_computation.h"
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"
#include <QDate>
#include <QElapsedTimer>

class Grid;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Stock Ledger": one item of the current firm day by day over a period, with its
// opening stock and value, the day's movements by kind with their values, the shortage,
// the closing stock, its value and the average rate, and a total row. Choosing a month
// sets the period; choosing an item computes the ledger; "&Print" prints it. F2 opens
// the shortage declaration. Esc does nothing: the window's close box closes the form,
// which shows the main menu again.
class frm_stock_ledger : public Form {
public:
    frm_stock_ledger();

    QLabel* Label1 = nullptr;           // "Stock Ledger"
    QFrame* Frame1 = nullptr;
    QLabel* Label5 = nullptr;           // "Select Month"
    QComboBox* cmb_mnth = nullptr;
    QLineEdit* txt_fr_dt = nullptr;
    QLineEdit* txt_to_Dt = nullptr;
    QComboBox* cmb_item = nullptr;
    QPushButton* cmd_print = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QFrame* Frame2 = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* txt_min_yr = nullptr;    // never visible: the calendar years of the
    QLineEdit* txt_max_yr = nullptr;    // financial year's first and last day
    report::ReportControl CrystalReport1;

    void cmb_mnth_Click();
    void cmb_item_Click();
    void cmd_print_Click();
    void MSFlexGrid1_DblClick();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    // The heading row alone, with the starting widths.
    void reset_grid();
    void show_ledger(const stock_ledger::Ledger& ledger);
    void show_progress(int value, int maximum);

    // When the progress bar was last set: a year's run paints it a few times, not a
    // thousand (each paint costs more than working a day).
    QElapsedTimer progress_painted_;
    // What the grid shows: the period and item it was computed for.
    QDate shown_from_, shown_to_;
    qint64 shown_item_id_ = 0;
};
