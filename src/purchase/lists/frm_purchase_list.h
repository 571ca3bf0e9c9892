#pragma once
#include "platform/forms/form.h"
#include "platform/report/report_control.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Purchase List (Summary)": prints the list of the purchase bills posted on a date, or
// the date's chopada. Its load brings the stored weights of the firm's posted lots into
// line with their bags. F4 opens the cancel purchase posting window.
class frm_purchase_list : public Form {
public:
    frm_purchase_list();

    QLabel* Label2 = nullptr;
    QLabel* Label18 = nullptr;
    QLineEdit* txt_date = nullptr;
    QPushButton* cmd_print = nullptr;  // "Print List"
    QPushButton* cmd_post = nullptr;   // "Print Chopada"
    report::ReportControl CrystalReport1;

    void cmd_print_Click();
    void cmd_post_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The date the prints take; shows "Enter Valid Date" and returns an invalid date when
    // the box holds none.
    QDate print_date();
};
