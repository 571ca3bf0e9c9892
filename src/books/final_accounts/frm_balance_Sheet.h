#pragma once
#include "books/final_accounts/mdl_balance_sheet.h"
#include "platform/forms/form.h"
#include "platform/report/report_control.h"
#include <QPointer>

class Grid;
class QLabel;
class QPushButton;

// "Balance Sheet": the liabilities (left) and the assets (right) of the current firm up to
// the year's last day, computed once when the form loads; "&Print" prints them. Esc closes
// the form, which brings back the form it was opened from when that one had hidden itself.
class frm_balance_Sheet : public Form {
public:
    frm_balance_Sheet();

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
    QPointer<QWidget> opener_;
};
