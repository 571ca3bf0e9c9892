#pragma once
#include "screens/purchase/lists/purchase_list_window.h"

// "Purchase List (Summary)": prints the list of the purchase bills posted on a date, or
// the date's chopada. Its load brings the stored weights of the firm's posted lots into
// line with their bags. Its grid is never filled.
class frm_purchase_list : public purchase_list_window {
public:
    frm_purchase_list();

    QPushButton* cmd_print = nullptr;  // "Print List"
    QPushButton* cmd_post = nullptr;   // "Print Chopada"

    void cmd_print_Click();
    void cmd_post_Click();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;

private:
    // The date the prints take; shows "Enter Valid Date" and returns an invalid date when
    // the box holds none.
    QDate print_date();
};
