#pragma once
#include "screens/purchase/padatal/padatal_sheet_form.h"

class QLabel;

// The padatal by lot: the landed-cost sheet of Dry Chillies lots taken whole or in part
// by lot code, code range, purchase date, quality or rate range; saved by name (plain or
// with its refill groups), printed, reopened, corrected and deleted.
class FRM_PTAL : public padatal_sheet_form {
    Q_OBJECT
public:
    FRM_PTAL();

    // Lot selection.
    QFrame* Frame5 = nullptr;
    QComboBox* cmb_type = nullptr;
    QLineEdit* txt_lt_form = nullptr;
    QLineEdit* txt_lt_to = nullptr;
    QLineEdit* txt_ltcd_to = nullptr;
    QLineEdit* txt_ltct_from = nullptr;
    QLineEdit* txt_dt = nullptr;
    QLineEdit* txt_qty_nm = nullptr;
    QLineEdit* txt_rt_fr = nullptr;
    QLineEdit* txt_rt_to = nullptr;

    // The header.
    QFrame* Frame1 = nullptr;
    std::array<QLineEdit*, 4> txt_dt_notes{};   // txt_dt1 ... txt_dt4

    // Charges of this sheet only.
    QLineEdit* txt_rf_bgs = nullptr;
    QLineEdit* txt_rf_rt = nullptr;
    QLineEdit* txt_col = nullptr;
    QLineEdit* txt_postage = nullptr;
    QLineEdit* txt_phn = nullptr;
    QPushButton* cmd_Clear_All = nullptr;
    QPushButton* cmd_Deleteshrtg = nullptr;

    // Pop-up groups.
    QFrame* fram_edit_rate = nullptr;
    QLineEdit* txt_pls_minus = nullptr;
    QFrame* fram_qlty = nullptr;
    QLineEdit* txt_qlt_ltcd = nullptr;
    QLineEdit* txt_qlt_nm = nullptr;
    QFrame* fram_date = nullptr;
    QLineEdit* txt_edt_dt = nullptr;
    QFrame* fram_pdtl_dtls = nullptr;
    QLineEdit* txt_pdtl_dtls = nullptr;
    QLabel* lblnmm = nullptr;
    QLabel* lbldtlss = nullptr;
    Grid* lst_pdtls = nullptr;
    QFrame* fram_actual = nullptr;
    QLineEdit* txt_take_bags = nullptr;
    QLineEdit* txt_take_wt = nullptr;
    Grid* msgflx_actual = nullptr;
    QLabel* lblnm = nullptr;
    QLabel* lbldtls = nullptr;
    QLabel* lbldis = nullptr;
    QLineEdit* Text1 = nullptr;   // a typed date completed

    // Lot selection (FRM_PTAL_lots.cpp).
    void txt_ltcd_to_Enter();     // the single-lot take
    void txt_take_wt_Enter();     // the take of the weight
    void txt_lt_to_Enter();       // the code range
    void txt_dt_Enter();          // the purchase date
    void txt_qty_nm_Enter();      // the quality pick
    void txt_rt_to_Enter();       // the rate-range pick
    void txt_qlt_nm_Enter();      // the quality edit
    void txt_pls_minus_Enter();   // Edit Rate
    void txt_pdtl_dtls_Enter();   // the padatals holding a lot
    void txt_edt_dt_Enter();      // one purchase date on every line
    void grid_double_click(int row, int col);
    void grid_right_click(int row);
    void txt_rf_rt_Enter();

    // Saves and deletions (FRM_PTAL_saves.cpp).
    void cmd_print_Click();
    void cmd_shrtg_Save_Click();
    void cmd_delete_Click();
    void cmd_Deleteshrtg_Click();
    // "&Clear All": asked first over what the sheet holds unsaved, then clear_all.
    void cmd_clear_all_Click();
    // The sheet and the pending takes emptied, the padatal type kept: a new padatal.
    void clear_all();
    void Check3_Click();
    void cmb_type_Click();

protected:
    void load_steps() override;
    void form_unload(bool& cancel) override;

    void sheet_line_columns(int& bags, int& weight, int& amount) const override;
    void fill_sheet_input(padatal::SheetInput& in) const override;
    void fill_sheet_boxes(padatal::SheetBoxes& b) const override;
    int default_rates_type() const override;
    QString legend() const override;
    bool close_innermost() override;
    bool sheet_key(int key, Qt::KeyboardModifiers mods) override;
    void before_loading(const padatal::LoadedPadatal& p) override;
    void after_loading(const padatal::LoadedPadatal& p) override;
    void after_refill_group(const padatal::RefillGroup& g) override;
    void on_check4_changed() override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void build_layout();
    void set_up_lot_grid();
    void show_popup(QFrame* frame, QWidget* focus);
    // The single-lot take of `code` as typed; true when the take frame opened.
    bool take_step(const QString& code_text);
    // Shows a lot in the take frame with what is free of it.
    void show_lot_in_take_frame(const padatal::LotForTake& lot);
    // Takes what is free of each lot of a pick, after the single-lot checks of each.
    void take_lots(const std::vector<padatal::LotForTake>& lots, const std::vector<qint64>& codes);
    // The firm's lots of a pick taken (their codes in lot code order).
    void take_pick(const padatal::LotPick& pick);
    void append_lot_line(const QStringList& cells);
    void take_outside_records();
    bool line_has_code(qint64 code) const;
    bool refuse_without_type();
    qint64 chilli_id();
    // What a save needs besides the boxes: numbers that read as numbers, a padatal date,
    // and the rates of that date. False (after its message) when one is missing.
    bool prepare_save(padatal::SaveRequest& r);

    padatal::LotForTake take_lot_;   // the lot the take frame shows
    bool take_lot_found_ = false;
};
