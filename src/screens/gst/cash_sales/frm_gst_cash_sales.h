#pragma once
#include "screens/gst/gst_bill_template.h"
#include "engine/gst/cash_sales/mdl_gst_cash_sales.h"

class QBoxLayout;
class QPushButton;

// The counter cash bill under GST for walk-in customers paying in cash or by card: the
// customer's name, place, mobile number and referrer, goods found by item code or name by
// boxes and quantity a box (or a total quantity), a rate, a discount by percent or amount;
// each line taxed at its own item's rates and credited to "Sales @ r%", the discount
// debited to "Discount In Sales", the total raised to the next rupee, the bill's account
// "Cash Sales". Numbered in the invoice series, journal tp 7. F2 saves and prints, F4
// lists the day's bills (a double-click opens one), F6 creates an item, F8 clears, F10 and
// F1 print the day's list (of cash or card bills by their commands).
class frm_gst_cash_sales : public gst_bill_template {
public:
    frm_gst_cash_sales();

    QLineEdit* txt_customer_name = nullptr;
    QLineEdit* txt_customer_place = nullptr;
    QLineEdit* txt_cell_no = nullptr;
    QLineEdit* txt_ref_by = nullptr;
    QLineEdit* txt_card = nullptr;
    QLabel* lbl_card = nullptr;
    QLineEdit* txt_ttl_discount = nullptr;   // "Total Discount"
    QLabel* ld = nullptr;
    QLabel* lrf = nullptr;                    // "Round Off"
    // The command labels, each with its key.
    QPushButton* lprint = nullptr;            // "Print Bill [F2]"
    QPushButton* lbillist = nullptr;          // "Bill List [F4]"
    QPushButton* lcreate = nullptr;           // "Create Item [F6]"
    QPushButton* lclear = nullptr;            // "Clear [F8]"
    QPushButton* lbl_list_print = nullptr;    // "Print List [F10]"
    QPushButton* lbl_olny_cash = nullptr;     // "Only Cash [F12]"
    QPushButton* lbl_olny_card = nullptr;     // "Only Card"
    Grid* msgflx_bill_list = nullptr;         // the day's bills

    // Save, then print the bill when the save stored it.
    void lprint_Click();
    // The day's bills of the screen, after clearing the bill on screen.
    void lbillist_Click();
    // The day's list: all bills, or those paid in cash (false) or by card (true).
    void print_day_list(std::optional<bool> card = std::nullopt);
    void bill_list_double_click(int row);

protected:
    gst_bill::Family family() const override;
    ScreenParts screen_parts() const override;
    void screen_caption_hook() override;
    void go_home() override;
    QString legend_text() const override;
    gst_bill::LineTax item_tax(const gst_bill::Item& it, Money amount) const override;
    qint64 write_pending_line(const gst_bill::Line& l) override;
    void set_grid_headings() override;
    void write_grid_row(int row, const gst_bill::Line& l) override;
    void set_unit_captions(const QString&) override {}
    void show_item(const gst_bill::Item& it) override;
    void show_bill(const gst_bill::StoredBill& s) override;
    void Calculate_Round_off() override;
    gst_bill::Bill screen_bill() const override;
    bool form_key_down(QKeyEvent* e) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    void build_cash_layout();
    void lay_out_totals(QBoxLayout* body);
    QWidget* qty_totals_ = nullptr;           // "Total Box" and "Total Qty" under the grid
    void item_code_enter();
    void create_item();
};
