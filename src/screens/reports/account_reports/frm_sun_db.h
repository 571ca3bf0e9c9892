#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/money.h"
#include "engine/platform/report/report_control.h"
#include <QComboBox>
#include <functional>

class Grid;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

// A combo box without items whose drop-down runs `on_drop` instead of opening a list.
class DropDownButtonCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> on_drop;
    void showPopup() override
    {
        if (on_drop) on_drop();
    }
};

// "Receivables": the parties of the firm that owe money as on a date, of the ticked places
// (Show) or of every place (Enter in "Above"), above a minimum amount, with their total;
// their open bills and the list itself printed; F2 opens the panel that keeps whole account
// groups on the list.
class frm_sun_db : public Form {
public:
    frm_sun_db();

    QLabel* Label1 = nullptr;  // "Receivables"
    QLineEdit* txt_date = nullptr;
    QLineEdit* Text2 = nullptr;  // "Above"
    DropDownButtonCombo* Combo1 = nullptr;
    QListWidget* lst_pls = nullptr;
    QPushButton* cmd_show = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QGroupBox* Frame1 = nullptr;  // "Balance Details"
    Grid* MSFlexGrid1 = nullptr;
    QPushButton* cmd_bill_wise = nullptr;
    QPushButton* cmd_print = nullptr;
    QLineEdit* txt_total = nullptr;
    QFrame* fram_grp = nullptr;
    QListWidget* lst_all = nullptr;
    QListWidget* lst_selected = nullptr;
    QPushButton* cmd_add = nullptr;
    QPushButton* cmd_remove = nullptr;
    QPushButton* Command1 = nullptr;  // "&Hide"
    report::ReportControl CrystalReport1;

    // The grid's columns; the last, hidden, keeps the account id.
    enum Col { c_sno = 0, c_till_today, c_name, c_amount, c_tds, c_less_tds, c_hd_id, c_count };

    void cmd_show_Click();
    void list_all_places();  // Enter in "Above"
    void cmd_add_Click();
    void cmd_remove_Click();
    void Command1_Click();
    void cmd_bill_wise_Click();
    void cmd_print_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void refill_lists();
    void reset_grid();
    // Completes the as-on date and refuses a blank or invalid one ("Notice").
    bool read_as_on(QDate& as_on);
    // Lists the parties of one place (every place when empty) below the rows already there.
    bool append_place(const QString& place, const QDate& as_on, Money& total);
    void mark_chosen(QListWidget* list, bool on);
};
