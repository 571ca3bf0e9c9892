#pragma once
#include "gst/mdl_gst_bill.h"
#include "platform/forms/form.h"
#include "platform/report/report_control.h"
#include <array>
#include <vector>

class Grid;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// The GST bill screen that the whole family shares: header and party, line entry into
// pending lines, the line grid, totals with other charges and round-off, the lorry panel,
// save and posting, print, recall, cancel, forced delete, proforma and debit-note modes,
// and the function keys. Arithmetic and storage are gst_bill's; this class reads its
// controls, calls the model and shows the result.
//
// A screen of the family derives from it and may override:
//  - family(): what it stores (kind value, line and proforma tables, number columns,
//    journal and register columns); the goods invoice keeps the defaults;
//  - screen_caption_hook(): captions and visibility after the load's styling;
//  - go_home(): what closing the screen shows (the main menu here);
//  - legend_text(): the F1 key legend;
//  - screen_parts(): which of the shared parts the screen shows and how its load and
//    recall treat the bill (below).
// Everything else (control names, procedures, keys) is the same on every screen.
class gst_bill_template : public Form {
public:
    gst_bill_template();

    // Header
    QLabel* lbl_frame = nullptr;          // "Sales" / "Debit Note"
    QLabel* lbl_firm_name = nullptr;
    QLabel* lbl_type = nullptr;           // the bill kind caption
    QCheckBox* chk_deemed = nullptr;
    QLineEdit* txt_ord_by = nullptr;
    QLineEdit* txt_eway = nullptr;
    QLineEdit* txt_party_nm = nullptr;
    QListWidget* lst_nms = nullptr;
    QLineEdit* txt_date = nullptr;
    QLineEdit* txt_inv_no = nullptr;
    QLineEdit* txt_state = nullptr;
    QLineEdit* txt_code = nullptr;
    QLabel* lbl_code = nullptr;           // "Code"
    QLineEdit* txt_gstn = nullptr;
    QLineEdit* txt_hd_id = nullptr;       // hidden: the party's account
    QLineEdit* txt_state_code = nullptr;  // hidden
    QLineEdit* txt_country = nullptr;     // hidden
    QLineEdit* txt_to = nullptr;          // hidden: the party's place
    QLineEdit* txt_from = nullptr;        // hidden: the firm's place
    QFrame* fram_show_address = nullptr;
    QListWidget* lst_show_address = nullptr;
    QFrame* fram_gstn = nullptr;
    QLabel* lblgstn = nullptr;
    QLineEdit* txt_firm_gstn = nullptr;

    // Line entry
    QLineEdit* txt_sno = nullptr;         // hidden
    QLabel* lbl_select_item = nullptr;    // "Select Item"
    QLineEdit* txt_item = nullptr;
    QListWidget* lst_it_nms = nullptr;
    QLabel* lp = nullptr;
    QLabel* lq = nullptr;
    QLabel* lt = nullptr;
    QLabel* lr = nullptr;
    QLineEdit* txt_bagwt = nullptr;
    QLineEdit* txt_bags = nullptr;
    QLineEdit* txt_wt = nullptr;
    QLineEdit* txt_rate = nullptr;
    QLineEdit* txt_amt = nullptr;
    QLineEdit* txt_descr = nullptr;
    QLineEdit* txt_uom = nullptr;         // hidden
    QLineEdit* txt_edit_sr_no = nullptr;  // hidden: the line taken back for editing
    QFrame* Frame1 = nullptr;             // hidden: the item's data
    QLineEdit* txt_hsn = nullptr;
    QLineEdit* txt_sgst = nullptr;
    QLineEdit* txt_cgst = nullptr;
    QLineEdit* txt_igst = nullptr;
    QLabel* lbl_hint = nullptr;
    Grid* msgflx_kot = nullptr;

    // Totals
    QFrame* fram_totals = nullptr;
    QLineEdit* txt_ttl_bags = nullptr;
    QLineEdit* txt_ttl_wt = nullptr;
    QLineEdit* txt_ttl_amt = nullptr;
    QLabel* l1 = nullptr;
    QLabel* l2 = nullptr;
    QLabel* l3 = nullptr;
    QLabel* lblg = nullptr;
    QLineEdit* txt_sub_total = nullptr;
    QLineEdit* txt_ttl_tax = nullptr;
    QFrame* fram_tax = nullptr;
    QLineEdit* txt_ttl_sgst = nullptr;
    QLineEdit* txt_ttl_cgst = nullptr;
    QLineEdit* txt_ttl_igst = nullptr;
    QLineEdit* txt_frieght = nullptr;
    QLineEdit* txt_grand = nullptr;
    QFrame* Line3 = nullptr;
    std::array<QLineEdit*, 4> txt_prt{};      // txt_prt1 ... txt_prt4
    std::array<QListWidget*, 4> lst_acnms{};  // lst_acnms, lst_acnms2 ... lst_acnms4
    std::array<QLineEdit*, 4> txt_amt_k{};    // txt_amt1 ... txt_amt4

    // Buttons
    QPushButton* cmd_save = nullptr;
    QPushButton* cmd_print = nullptr;
    QPushButton* cmd_cancel = nullptr;
    QPushButton* cmd_clear = nullptr;
    QPushButton* Command5 = nullptr;      // "Prin&t": the quantity print, shown by F3
    QPushButton* cmd_pro = nullptr;       // "&Profarma Bill": shown in proforma mode
    QPushButton* Command2 = nullptr;      // "Save All" (hidden)
    QPushButton* Command1 = nullptr;      // "HELP" (hidden)
    QPushButton* cmd_pro_list = nullptr;  // hidden
    QCheckBox* chk_n = nullptr;           // "Remarks" (hidden)

    // Delivery address (F4)
    QFrame* fram_address = nullptr;
    QLabel* lbl_delivery = nullptr;           // "Delivery To"
    std::array<QLineEdit*, 4> txt_add{};      // txt_add1 ... txt_add4 (the fourth hidden)
    QLabel* lbl_del_state = nullptr;          // "State"
    QComboBox* cmb_Del_state = nullptr;
    QLineEdit* txt_del_state_code = nullptr;  // hidden
    Grid* MSFlexGrid2 = nullptr;
    QPushButton* Command3 = nullptr;          // "&Close"
    QPushButton* Command4 = nullptr;          // "Clear"

    // Lorry (F12)
    QFrame* fram_lorry = nullptr;
    QLineEdit* txt_transport = nullptr;
    QLineEdit* txt_l_no = nullptr;
    QLineEdit* txt_own = nullptr;
    QLineEdit* txt_dr = nullptr;
    QLineEdit* txt_dlno = nullptr;
    QLineEdit* txt_checkpost = nullptr;
    QListWidget* lst_less = nullptr;          // "Own Lorry Frieght", "Party Lorry Frieght"
    QLineEdit* txt_per_bag = nullptr;
    QLineEdit* txt_lrfx = nullptr;
    QLineEdit* txt_lradv = nullptr;
    QLineEdit* txt_lr_bal = nullptr;
    QLineEdit* txt_areno = nullptr;
    QLineEdit* txt_aredate = nullptr;
    QPushButton* cmd_lorry_close = nullptr;
    QListWidget* lst_lorry = nullptr;
    QLineEdit* txt_list = nullptr;            // hidden: "T" or "L", whose list lst_lorry shows

    // Net rate (F6)
    QFrame* Frame_net_amt = nullptr;
    QLineEdit* txt_qnty = nullptr;
    QLineEdit* txt_vat11 = nullptr;
    QLineEdit* txt_net_amt = nullptr;
    QLabel* lbl_rate = nullptr;
    QLabel* lbl_diff = nullptr;
    QPushButton* Command6 = nullptr;

    // Forced delete (F8)
    QFrame* Frame_delete = nullptr;
    QLineEdit* txt_inv_no_for_del = nullptr;
    QPushButton* cmd_delete_bill = nullptr;

    // Remarks
    QFrame* fram_n = nullptr;
    std::array<QLineEdit*, 6> txt_n{};        // txt_n1 ... txt_n6

    report::ReportControl CrystalReport1;

    // True while the screen shows pending lines typed on it (an unsaved bill).
    bool zer_bill = false;

    // The procedures other screens and the keys call. Those marked virtual are where a
    // screen storing its bills elsewhere (the purchase side) puts its own storage.
    void cmd_clear_Click();
    virtual void Get_current_bill_details();
    void running_update();
    virtual void Calculate_Round_off();
    // Enter in the bill-number box: the pending lines of an unsaved bill, else the stored
    // document of the number.
    virtual void txt_inv_no_KeyPress_enter();
    virtual void cmd_save_Click();
    void Sae_profarma();
    virtual void cmd_print_Click();
    void Command5_Click();
    void Print_debit_note();
    virtual void cmd_cancel_Click();
    virtual void cmd_delete_bill_Click();
    void Command2_Click();
    void cmd_pro_Click();
    void chk_deemed_Click();
    void store_line();                 // Enter in the description
    void choose_item();                // Enter in the item list
    void grid_double_click(int row, int col);
    void net_rate_enter();
    virtual void book_cash_receipt();  // F9

    // The document the modes select.
    bool proforma_mode() const { return proforma_mode_; }
    bool debit_note_mode() const;
    gst_bill::Doc doc() const;
    const std::vector<gst_bill::Line>& lines() const { return lines_; }

protected:
    // The parts of the shared screen a screen of the family has; the goods invoice has
    // the defaults.
    struct ScreenParts {
        bool deemed = true;           // the "Deemed Export" tick
        bool firm_gstn = true;        // the firm's GSTN asked for before the first line
        bool state_code = true;       // the header's state-code box
        bool delivery_state = true;   // the delivery state and its code
        bool cancel = true;           // the Cancel button
        bool help = false;            // the HELP button (frm_gst_help)
        bool grand_caption = true;    // "Grand Total" beside the grand total
        bool recall_notice = false;   // how to edit and delete a line, told after a recall
        bool keeps_pending = false;   // the load keeps this screen's pending lines and shows them
    };
    virtual ScreenParts screen_parts() const { return ScreenParts(); }
    virtual gst_bill::Family family() const { return gst_bill::Family(); }
    virtual void screen_caption_hook() {}
    virtual void go_home();
    virtual QString legend_text() const;
    // The load's document part: the proposed number, this copy's pending lines discarded
    // and a drill-down bill recalled.
    virtual void load_document();
    // The tax of a line of the item on this screen's kind.
    virtual gst_bill::LineTax item_tax(const gst_bill::Item& it, Money amount) const;
    // Whether the bill-number box holds what the line fields need before them.
    virtual bool number_given() const;
    // Where the screen's lines are kept while typed and edited. A new line's key; 0 when
    // the line was not stored (the line fields stay as typed).
    virtual qint64 write_pending_line(const gst_bill::Line& l);
    virtual void write_line(const gst_bill::Line& l);
    virtual void erase_line(qint64 sr_no);
    // The party's row was highlighted (details shown) or accepted in the list.
    virtual void party_highlighted();
    virtual void party_accepted();
    virtual void gstn_enter();
    // A correction of the party's account typed while no party is chosen.
    void party_first();

    void form_load() override;
    void form_unload(bool& cancel) override;
    bool form_key_down(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    void build();
    void build_header(QWidget* parent);
    void build_lines(QWidget* parent);
    void build_totals(QWidget* parent);
    void build_panels(QWidget* parent);
    void wire();
    bool load_screen();
    void show_totals_area(bool shown);
    void show_screen_parts(const ScreenParts& parts);
    void set_grid_headings();
    void fill_grid(const std::vector<gst_bill::Line>& lines);
    void sum_grid_into_totals();
    void show_bill(const gst_bill::StoredBill& s);
    // A recalled bill's lorry panel; its party's name, state and GSTN, its date and its
    // lines' tax rates.
    void show_lorry(const gst_bill::Lorry& lo);
    void show_party(qint64 hid, const QDate& date, const std::vector<gst_bill::Line>& lines);
    void clear_header_for_recall();
    void empty_line_fields();
    void end_line_edit();
    void set_unit_captions(const QString& uom);
    void show_item(const gst_bill::Item& it);
    std::optional<gst_bill::Item> typed_item();
    gst_bill::Kind kind() const;
    gst_bill::Bill screen_bill() const;
    gst_bill::Line line_from_fields(const gst_bill::Item& it) const;
    gst_bill::FreightMode freight_mode() const;
    qint64 number_in_box() const;
    QDate date_in_box() const;
    bool entry_order_ok(QWidget* field, int checks);
    bool firm_gstn_ok();
    void recompute_line(QLineEdit* changed);
    void lorry_changed(QLineEdit* changed);
    void advance_left();
    void state_enter();
    void firm_gstn_enter();
    void state_code_enter();
    void lorry_list_enter();
    void show_delivery_panel();
    void show_net_rate_panel();
    void debit_note_start();
    void propose_new_number();
    void print_copies(const gst_bill::PrintChoice& p);
    bool handle_enter(QWidget* w);
    void hide_side_panels();
    bool ask(const QString& text, int flags, const QString& title);
    void show_refusal(const gst_bill::Refusal& r);

    gst_bill::Item current_item_;
    std::vector<gst_bill::Line> lines_;
    QString grid_table_ = "invoice_details_master";  // where the grid's lines are stored
    qint64 proposed_number_ = 0;                      // the number the screen proposed
    qint64 owned_number_ = 0;                         // the stored bill recalled or saved here
    bool proforma_mode_ = false;
    bool debit_note_mode_ = false;
    bool in_totals_ = false;
    bool filling_ = false;                            // the program sets boxes: no guards, no lists
    TypeAheadBox* party_ahead_ = nullptr;
    TypeAheadBox* item_ahead_ = nullptr;
    std::array<TypeAheadBox*, 3> head_ahead_{};
    TypeAheadBox* transport_ahead_ = nullptr;
    TypeAheadBox* lorry_ahead_ = nullptr;
};

inline constexpr const char* kRecallNotice = "To Delete Double Click on S No    To Edit Double Click on any Other Column";
