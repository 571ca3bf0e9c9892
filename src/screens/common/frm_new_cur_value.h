#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/money.h"
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The new-amount box: Enter leaves the typed amount in new_amount_value; leaving the
// window any other way keeps the value the caller preset.
class frm_new_cur_value : public Form {
public:
    frm_new_cur_value();
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* cmd_ok = nullptr;  // hidden, as Enter in the box is the way to accept

protected:
    void form_load() override;

private:
    void accept_value();
};

// The modal exchange: presets new_amount_value with `current`, shows the box (its
// top-left corner at `at`, in screen coordinates, when given) and returns
// new_amount_value.
Money ask_new_amount(Money current, std::optional<QPoint> at = std::nullopt);
