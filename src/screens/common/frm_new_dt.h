#pragma once
#include "screens/platform/forms/form.h"
#include <QDate>
#include "screens/common/date_boxes.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The new-date box: OK (or Enter in the box) completes the typed day and month with
// check_masked_date and, when the box then holds a date, leaves it in new_date_value;
// otherwise "Enter Valid Date." and the box stays open for another try.
class frm_new_dt : public Form {
public:
    frm_new_dt();
    QLabel* Label1 = nullptr;
    QLineEdit* txt_date = nullptr;
    QPushButton* cmd_ok = nullptr;

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void ok_clicked();
};

// The modal exchange: presets new_date_value with `current`, shows the box and returns
// new_date_value.
QDate ask_new_date(const QDate& current);
