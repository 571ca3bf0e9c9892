#pragma once
#include "screens/platform/forms/form.h"
#include "engine/platform/report/report_control.h"
#include "engine/purchase/lot_tools/mdl_lot_tools.h"

class Grid;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// "Akada Printing": an item's lots of a period listed by quality, by the agents' line or by
// agent, with their bag weights, totals and the average rate a quintal; printed, summed up
// after re-weighing the period's lots, copied to a workbook; F2 corrects a lot's quality.
class frm_qtwise : public Form {
public:
    frm_qtwise();

    QLabel* Label6 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QComboBox* cmb_item = nullptr;
    QLineEdit* txt_date = nullptr;
    QLineEdit* txt_to_Dt = nullptr;
    QComboBox* cmb_q_nms = nullptr;
    QLineEdit* txt_nm = nullptr;
    QListWidget* lst_nms = nullptr;
    QComboBox* cmb_ln_wise = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* txt_avg = nullptr;
    QLineEdit* txt_ttl_bags = nullptr;
    QLineEdit* txt_tl_wt = nullptr;
    QLineEdit* txt_first_ttl = nullptr;
    QPushButton* Command2 = nullptr;       // "Print &Summary "
    QPushButton* cmd_print = nullptr;      // "&Print"
    QPushButton* cmd_to_Excel = nullptr;   // "&To Excel"
    QGroupBox* fram_edit_qty = nullptr;    // "Edit Quality"
    QLineEdit* txt_lot_code = nullptr;
    QLineEdit* txt_cur_qty = nullptr;
    QLineEdit* txt_new_qty = nullptr;
    report::ReportControl CrystalReport1;

    void txt_date_Enter();
    void txt_to_Dt_Enter();
    void cmb_q_nms_Click();
    void cmb_ln_wise_Click();
    void lst_nms_Enter();
    void cmd_print_Click();
    void Command2_Click();
    void cmd_to_Excel_Click();
    void txt_lot_code_Enter();
    void txt_new_qty_Enter();

    // The lots the grid shows.
    const std::vector<QualityLot>& lots() const { return lots_; }

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void cut_grid(bool keep_totals);
    void show_lots(const std::vector<QualityLot>& lots, bool fill_even_when_empty);
    void list(QualityListKind kind, qint64 line_or_agent);
    bool period(QDate& from, QDate& to);

    TypeAheadBox* names_ = nullptr;
    qint64 item_id_ = 0;
    std::vector<QualityLot> lots_;
};
