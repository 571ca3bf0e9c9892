#pragma once
#include "engine/books/final_accounts/mdl_balance_sheet.h"
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"
#include <QPointer>

class Grid;
class QLabel;
class QPushButton;

// "Balance Sheet": the liabilities (left) and the assets (right) of the current firm up to
// the year's last day, computed once when the form loads; "&Print" prints them. Esc closes
// the form, which brings back the form that hid itself to open it (the trading account),
// or the main menu when no other form is left on screen.
class frm_balance_Sheet : public Form {
public:
    frm_balance_Sheet();

    // Shows the sheet for `opener`, which hides itself meanwhile: closing the sheet shows
    // it again.
    void show_for(Form* opener);

    QLabel* Label1 = nullptr;  // "Balance Sheet"
    Grid* msgflx = nullptr;        // liabilities
    Grid* msgflx_asset = nullptr;  // assets
    QPushButton* Command1 = nullptr;  // "&Print"
    report::ReportControl CrystalReport1;

    void Command1_Click();
    const balance_sheet::Sheet& sheet() const { return sheet_; }

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;

private:
    balance_sheet::Sheet sheet_;
    QPointer<Form> opener_;
};
