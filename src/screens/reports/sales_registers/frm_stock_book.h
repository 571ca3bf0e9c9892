#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"

class Grid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// "Stock Book": the closing stock of every item with an HSN code over the financial year
// (opening, purchases, credit notes, sales, debit notes, closing, recent rate and closing
// value, with their total), computed once as the form loads and kept in tmp_stock_book
// for "&Print". The two dates choose the period of the daily sheet (Alt+D) and of its
// summary (a click area); Esc closes the form and shows the dashboard.
class frm_stock_book : public Form {
public:
    frm_stock_book();

    QLabel* lbl_frame = nullptr;          // "Stock Book"
    QLabel* Label3 = nullptr;             // "Closing Stock Report"
    QLabel* lbl_grey = nullptr;
    QLabel* lbl_save = nullptr;           // captions only
    QLabel* Label1 = nullptr;
    QLabel* lbl_clear = nullptr;
    QLabel* lbl_users = nullptr;
    QLabel* lbl_reports = nullptr;
    QDateEdit* txt_from_date = nullptr;
    QDateEdit* txt_to_date = nullptr;
    QLineEdit* txt_select_item = nullptr;
    QListWidget* lst_it_nms = nullptr;
    Grid* msgflx_kot = nullptr;
    QPushButton* cmd_print = nullptr;     // "&Print"
    QPushButton* img_amt_summary = nullptr;
    QPushButton* img_summary = nullptr;
    report::ReportControl CrystalReport1;

    void FirstLast();
    void cmd_print_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    TypeAheadBox* items_ = nullptr;
};
