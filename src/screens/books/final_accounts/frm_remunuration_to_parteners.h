#pragma once
#include "screens/platform/forms/form.h"

class QLabel;
class QLineEdit;
class QListWidget;
class TypeAheadBox;

// "Remuneration To Partners": posts a partner's remuneration for the year, dated the
// last day of the financial year. Enter in the amount posts.
class frm_remunuration_to_parteners : public Form {
    Q_OBJECT
public:
    frm_remunuration_to_parteners();

    QLabel* Label1 = nullptr;
    QLineEdit* txt_date = nullptr;
    QLineEdit* txt_name = nullptr;
    QListWidget* lst_list_all = nullptr;
    QLineEdit* txt_amt = nullptr;

    void post_amount();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    TypeAheadBox* names_ = nullptr;
};
