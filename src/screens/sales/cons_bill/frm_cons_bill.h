#pragma once
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/screen_state.h"
#include "engine/sales/cons_bill/mdl_cons_bill.h"

class Grid;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// The consignment (F form) bill: party, hand-typed number and date, goods lines (item,
// bags, kilograms, rate) with their amounts and totals, the charge boxes, less expenses
// and the grand total; saved and posted, recalled by party and number, deleted, and the
// F form number recorded for a saved bill. Lines are typed in the grid: the item picker
// over the Item cell, then the grid's editor on Bags, Total WT and Rate, then the next
// line.
class frm_cons_bill : public Form {
public:
    frm_cons_bill();

    QLabel* Label3 = nullptr;                  // the firm's name
    QLineEdit* txt_closing_stock = nullptr;
    QLineEdit* cmb_p_names = nullptr;          // the party
    QListWidget* lst_nms = nullptr;
    QLineEdit* txt_inv_no = nullptr;
    QLineEdit* txt_date = nullptr;
    QLineEdit* txt_cno = nullptr;              // the F form number received
    Grid* mfgOrder = nullptr;
    QComboBox* cboUse = nullptr;               // the item picker over the Item cell
    QLineEdit* txt_ttl_bags = nullptr;
    QLineEdit* txt_ttl_wt = nullptr;
    QLineEdit* txt_ttl_amt = nullptr;
    QLineEdit* txt_less_Exp = nullptr;
    QLineEdit* txt_grand_total = nullptr;
    QPushButton* cmd_total = nullptr;          // "&Save"
    QPushButton* Command1 = nullptr;           // "&Clear All"
    QPushButton* cmd_del = nullptr;            // "&Delete"
    QLineEdit* txt_from = nullptr;
    QLineEdit* txt_to = nullptr;
    QLineEdit* txt_l_no = nullptr;
    QLineEdit* txt_own = nullptr;
    QLineEdit* txt_dr = nullptr;
    QLineEdit* txt_lrfx = nullptr;
    QLineEdit* txt_lradv = nullptr;
    QLineEdit* txt_lr_bal = nullptr;
    QLineEdit* txt_rmrks = nullptr;
    QLineEdit* txt_vat = nullptr;              // "CST"
    QLineEdit* txt_lr_fr = nullptr;            // "Lr.Fr.Adv"
    QLineEdit* txt_h = nullptr;                // "Others"
    QLineEdit* txt_po = nullptr;               // "Postage"
    QLineEdit* txt_round_off = nullptr;        // "Round Off"

    // The grid's columns: 6 holds the line's kilograms, never shown.
    enum Col { c_sno = 0, c_item, c_bags, c_wt, c_rate, c_amount, c_kg };

    void cmd_total_Click();
    void cmd_del_Click();
    void Command1_Click();
    void recall();
    void caclculate_total();
    void store_form_number();

protected:
    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void build();
    void set_grid_layout();
    void show_picker(int row);
    void picker_enter();
    void editor_enter();
    void open_cell(int row, int col);
    void cell_committed(int row, int col, const QString& text);
    void charges_changed(QLineEdit* box);
    void show_closing_stock();
    bool number_is_numeric();
    qint64 party_id() const;
    cons_bill::Bill screen_bill() const;
    std::vector<int> line_rows() const;

    TypeAheadBox* party_ahead_ = nullptr;
    bool filling_ = false;
    cons_bill::Recalled recalled_;  // the bill recalled or saved here
    forms::HeldDocument held_;      // and as the screen showed it then
    void bill_shown(qint64 number);
};
