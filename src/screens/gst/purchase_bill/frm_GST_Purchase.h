#pragma once
#include "screens/gst/gst_bill_template.h"
#include "engine/gst/purchase_bill/mdl_gst_purchase.h"
#include <functional>

class QCheckBox;
class QComboBox;

// The GST purchase bill ("Builty Purchase"): the family's screen over a supplier's bill
// bought under GST and its credit note. Lines are typed into this copy's pending purchase
// lines; the supplier's invoice number (a text) recalls a stored bill, which the screen
// then holds by its purchase bill number; save, cancel, the removals, print and the cash
// row work on that number. Arithmetic and storage are gst_purchase's.
//
// The other purchase screens derive from it and may override purchase_family() (what
// they store, gst_purchase::Family), screen_title(), purchase_bill() (what they add to
// the bill) and stored_shown() (what they show of a bill), besides the template's hooks.
class frm_GST_Purchase : public gst_bill_template {
public:
    frm_GST_Purchase();

    // The ledger line the account statement opened the screen on; the load recalls its
    // bill once (a line that names the ledger's party).
    LedgerRequest request;

    QComboBox* cmb_dlr_type = nullptr;     // "Registered Dealer", "Un-Registered Dealer"
    QLineEdit* txt_del_type = nullptr;     // hidden: the supplier's dealer type code
    QLineEdit* txt_lot_code = nullptr;     // hidden: the first line saved
    std::array<QCheckBox*, 3> a{};         // a1 ... a3 "Apply GST" (checked, hidden)
    QFrame* fram_prev_bills = nullptr;
    Grid* msgflx_prev_bills = nullptr;
    QPushButton* cmd_delete = nullptr;     // "Delete": the purchases of the date (Alt+D)

    // The stored bill the screen holds (0: none).
    qint64 current_purchase_bill_no() const { return owned_number_; }
    bool credit_note_mode() const;

    void Get_current_bill_details() override;
    void Calculate_Round_off() override;
    void txt_inv_no_KeyPress_enter() override;
    void cmd_save_Click() override;
    void cmd_print_Click() override;
    void cmd_cancel_Click() override;
    void cmd_delete_bill_Click() override;
    void book_cash_receipt() override;
    void cmd_delete_Click();
    void show_prev_bills();
    void prev_bill_chosen(int row);
    // Recalls the stored bill of that number (a drill, the previous-bills list).
    void recall_number(qint64 number);

protected:
    virtual gst_purchase::Family purchase_family() const { return gst_purchase::Family(); }
    virtual QString screen_title() const;
    virtual gst_purchase::Bill purchase_bill() const;
    // A recalled bill was shown.
    virtual void stored_shown(const gst_purchase::StoredBill&) {}
    gst_purchase::Kind supplier_kind() const;
    // Runs a step; a refusal or failure is shown (a failure titled "Error" when critical)
    // and false returned.
    bool attempt(const std::function<void()>& step, bool critical = false);
    ScreenParts screen_parts() const override;
    void load_document() override;
    gst_bill::LineTax item_tax(const gst_bill::Item& it, Money amount) const override;
    bool number_given() const override;
    qint64 write_pending_line(const gst_bill::Line& l) override;
    std::shared_ptr<bill::PendingLineWrite> send_line(qint64 hid, const QDate& date, const gst_bill::Line& l,
                                                      std::function<void()> answered) override;
    gst_bill::Line line_as_stored(const gst_bill::Line& l, qint64 key) const override;
    QString pending_table() const override;
    void show_written_lines(const std::vector<gst_bill::Line>& pending) override;
    void write_line(const gst_bill::Line& l) override;
    void erase_line(qint64 sr_no) override;
    void party_highlighted() override;
    void party_accepted() override;
    void gstn_enter() override;
    gst_bill::Family family() const override;
    void go_home() override;
    bool form_key_down(QKeyEvent* e) override;

private:
    void build_purchase_controls();
    void show_stored(const gst_purchase::StoredBill& s);
    // Enter in the state box: a state of the state list is stored on the supplier.
    void purchase_state_enter();
    void show_foot(const gst_purchase::Foot& f);

    gst_purchase::Kind supplier_kind_ = gst_purchase::Kind::none;   // the supplier's own kind
    bool reload_owned_ = false;   // a line of the held bill changed: reload that bill
    Money vat_rate_;              // a VAT-era bill's rate, from the day's rates of its items
};

// Shows a purchase screen. A bill the account statement hands over is recalled by the
// load of a screen not yet open; an open screen comes forward as it is.
template <class Screen>
void show_purchase_screen(const LedgerRequest& r = {})
{
    if (auto* f = forms::find<Screen>()) {
        f->show_modeless();
        return;
    }
    forms::get<Screen>([&](Screen* f) { f->request = r; })->show_modeless();
}
void show_gst_purchase_bill();
void show_gst_purchase_bill(const LedgerRequest& r);
