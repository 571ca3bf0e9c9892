#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"
#include <QDate>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The day register ("nonda"): a date and Enter builds and prints the register of that
// day. "Print All" checks every bill-posting day of the year, names the days whose
// credits and debits differ and steps through the balanced ones on a small panel
// (Print, Next, Previous, Exit). A right click on the form writes the day's purchase
// bills into "text.txt" in the program folder.
class frm_nonda_final : public Form {
public:
    frm_nonda_final();

    QLabel* Label1 = nullptr;
    QLineEdit* txt_datde = nullptr;
    QPushButton* Command1 = nullptr;  // Print All
    QFrame* Frame1 = nullptr;
    QLabel* lbl_date = nullptr;
    QPushButton* Command2 = nullptr;  // Print
    QPushButton* Command4 = nullptr;  // Exit
    QPushButton* Command3 = nullptr;  // Next
    QPushButton* Command5 = nullptr;  // Previous
    report::ReportControl CrystalReport1;

    // Enter in the date box: builds and prints the register of the box's day.
    void build_day_register();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    // The right click's text file.
    void write_text_print();

    const std::vector<QDate>& date_list() const { return date_list_; }
    int date_list_position() const { return date_list_position_; }

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void show_position();
    void show_panel(bool on);
    std::vector<QDate> date_list_;
    int date_list_position_ = 0;
};
