#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"

class QGroupBox;
class QLabel;
class QLineEdit;

// "Paisa Wise Purchase Report": the firm's purchased lots of a range of dates, by the
// paise of their rates. Enter in "To" prints; Esc closes and the main menu shows again.
class frm_paisa : public Form {
public:
    frm_paisa();

    QLabel* Label1 = nullptr;          // the heading
    QGroupBox* Frame2 = nullptr;       // "Date Range"
    QLineEdit* txt_fr_dt = nullptr;
    QLineEdit* txt_to_Dt = nullptr;    // "To"
    report::ReportControl CrystalReport1;

    void txt_to_Dt_Enter();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
};

// The report's selection: the firm's lots dated from `from` to `to`.
QString paisa_report_formula(const QDate& from, const QDate& to, qint64 fid);
