#pragma once
#include "screens/platform/forms/form.h"

class Grid;

// The agent bill numbers the purchase register holds more than once for one agent, with
// how often each occurs, so that a number keyed twice can be found. With nothing repeated
// the screen has nothing to show and closes.
class frm_check_multiple_bill_nos : public Form {
public:
    frm_check_multiple_bill_nos();

    Grid* MSFlexGrid1 = nullptr;

    bool has_rows() const { return rows_ > 0; }

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    int rows_ = 0;
};
