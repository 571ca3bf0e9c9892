#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"
#include "engine/purchase/lists/mdl_purchase_info.h"

class Grid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Purchase Information", modal over the daily purchase entry: an item's bags and weight
// bought in rate bands of a period, band by band; a quality mark stamped on a band's lots;
// the table printed as "Purchase_Ratewise".
class frm_purchase_info : public Form {
public:
    frm_purchase_info();

    QLabel* Label1 = nullptr;  // "Purchase Information"
    QComboBox* cmb_item = nullptr;
    QLineEdit* txt_date = nullptr;
    QLineEdit* txt_to_Dt = nullptr;
    QLineEdit* txt_from_rate = nullptr;
    QLineEdit* txt_to_rate = nullptr;
    QLineEdit* txt_qnm = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QPushButton* cmd_print = nullptr;  // "&Print"
    report::ReportControl CrystalReport1;

    // Enter in "Rate To": the band's sums as one more row of the table.
    void add_band();
    // Enter in "Mark": the band's lots of the item get the mark.
    void stamp_mark();
    void cmd_print_Click();

protected:
    void form_load() override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    bool read_dates(QDate& from, QDate& to);
    void set_table_headings();
    void move_to_next_band();
};
