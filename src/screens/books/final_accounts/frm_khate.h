#pragma once
#include "engine/books/final_accounts/mdl_trial_balance_details.h"
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"

class Grid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Trial Balance Details": the accounts of a group (chosen in Group, which also writes
// and prints the group's balance-sheet lines), of the whole firm (Enter in To) or of the
// year's opening ("Print Opening Balance"), with opening, period and closing figures.
// "&Print" prints the balance-sheet lines of the listing, a limit typed in "+ or -" lists
// the small closing balances and "Save Discount" writes them off. F2 groups accounts, F6
// the group settings, F8 the balance sheet; a right click on the form's own surface
// switches to the trial balance.
class frm_khate : public Form {
public:
    frm_khate();

    QLabel* Label4 = nullptr;      // heading
    QGroupBox* Frame2 = nullptr;   // "Date"
    QLineEdit* text5 = nullptr;    // "From"
    QLineEdit* text6 = nullptr;    // "To"
    QGroupBox* Frame5 = nullptr;
    QComboBox* cmb_grp = nullptr;  // "Group"
    QPushButton* cmb_ob = nullptr; // "Print Opening Balance"
    QLineEdit* Text8 = nullptr;    // "+ or -"
    QGroupBox* Frame1 = nullptr;   // the listing panel
    QWidget* Frame4 = nullptr;     // the band shown while a listing runs
    Grid* MSFlexGrid1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLineEdit* Text4 = nullptr;    // opening total (hidden)
    QLineEdit* Text1 = nullptr;    // credits total (hidden)
    QLineEdit* Text2 = nullptr;    // debits total (hidden)
    QLineEdit* Text3 = nullptr;    // "Cash In Hand"
    QPushButton* Command1 = nullptr;  // "&Print"
    QPushButton* Command2 = nullptr;  // "Save Discount"
    report::ReportControl CrystalReport1;

    bool nongrp = false;
    tb_details::SpecialGroups special_groups;

    void cmb_grp_Click();     // the group listing
    void text6_Enter();       // the all-accounts listing
    void cmb_ob_Click();      // the opening-balance listing
    void Text8_Enter();       // the discount list
    void Command1_Click();    // the balance-sheet print
    void Command2_Click();    // "Save Discount"

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool read_dates(QDate& from, QDate& to);
    void start_listing(bool clear_group);
    void reset_grid();
    // The listed accounts' rows, then a totals row of their closing balances when asked for;
    // `striped` shades every other row, the totals row too.
    void fill_rows(const std::vector<tb_details::Account>& listed, tb_details::Listing kind, bool with_totals,
                   bool striped);
    std::vector<QStringList> account_rows() const;  // the rows above a totals row
    std::vector<tb_details::SheetRow> sheet_rows() const;

    tb_details::Listing listing_ = tb_details::Listing::none;
    bool totals_row_ = false;  // the grid's last row is a totals row
};
