#pragma once
#include "engine/sales/export_bill/mdl_export_bill.h"
#include "screens/sales/vat_bill_template.h"

class QDateEdit;

// The direct-export bill (kind 10), opened by the menu's "Direct Export" with the menu
// left usable beside it: the family's screen with a 13-column grid (kilograms and metric
// tons, a dollar rate per ton and a rupee rate per quintal), the shipping lines, port,
// cargo and dispatch names under it and a Sub No beside the number. Its charge lines,
// insurance, freight box and bill totals are kept but not shown. Its prints are the
// invoice in rupees ("&Print(Rs)") and in dollars ("&Print($)") and the bill's delivery
// challan ("&Print").
class frm_export_bill : public vat_bill_template {
public:
    frm_export_bill();

    QLineEdit* txt_inv_no_sub = nullptr;      // "Sub No"
    QLineEdit* txt_ship1 = nullptr;
    QLineEdit* txt_ship2 = nullptr;
    QLineEdit* txt_ship3 = nullptr;
    QLineEdit* txt_port_code = nullptr;
    QLineEdit* txt_lorry = nullptr;           // "Lorry No"
    QLineEdit* txt_onwer = nullptr;           // "Owner"
    QLineEdit* txt_driver = nullptr;          // "Driver"
    QLineEdit* txt_dl = nullptr;              // "DL No"
    QLineEdit* txt_cno = nullptr;             // "Cargo No"
    QDateEdit* txt_from_date = nullptr;       // "Cargo Date"
    QPushButton* cmd_print = nullptr;         // "&Print": the bill's delivery challan
    // Command7 is "&Print($)" here.

    void Command2_Click() override;           // "&Print(Rs)"
    void Command7_dollar_Click();             // "&Print($)"
    void cmd_print_Click();                   // "&Print"
    // The boxes and grid cells of the export bill beyond the family's.
    vat_bill::ExportDetails screen_export() const;

protected:
    vat_bill::Family family() const override;
    void screen_caption_hook() override;
    int screen_kind() const override { return vat_bill::kExportKind; }
    bool screen_return_mode() const override { return false; }
    std::vector<vat_bill::GridColumn> grid_headings() const override;
    LineColumns line_columns() const override;
    QString zero_text(int col, bool in_editor) const override;
    void after_totals(const vat_bill::Bill& b, const vat_bill::Totals& t) override;
    void show_stored_extras(const vat_bill::StoredBill& s) override;
    void line_weight_written(int row) override;
    bool grid_key(QKeyEvent* e) override;
    void editor_enter() override;
    bool form_key_down(QKeyEvent* e) override;
    bool esc_closes_lists_first() const override { return true; }
    bool form_event_filter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void build_export();
    void write_tons(int row);
    void first_empty_ship_line(QWidget* arrived);
};
