#pragma once
#include "screens/common/bill_screen.h"
#include "screens/common/type_ahead_box.h"
#include "engine/sales/mdl_vat_bill.h"
#include <array>
#include <functional>
#include <map>
#include <optional>
#include "screens/common/date_boxes.h"

class Grid;
class QButtonGroup;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The VAT-era sale bill screen the family shares: the bill kept in the screen's boxes and
// its line grid until the save, the line grid with its cell editor, party and delivery
// address, tax rates, charges and notes, the lorry panel and freight options, totals,
// recall, Save All, save, sales return, cancel and forced delete, prints, the cash-sale
// receipt and the dispatch SMS, and the function keys with their panels. Arithmetic and
// storage are vat_bill's: this class reads its controls into a vat_bill::Bill, asks the
// model and shows the answer.
//
// A screen of the family derives from it and may override:
//  - family(): what it stores (line tables, number and journal columns, whether posted,
//    the extra columns a variant stores); the sale bill keeps the defaults;
//  - screen_caption_hook(): captions and visibility after the load has shaped the form;
//  - go_home(): what closing shows (the main menu here);
//  - legend_text(): the F1 key legend;
//  - a grid of its own (grid_headings(), line_columns()) with its keys (grid_key(),
//    editor_enter()) and the figures it keeps beside the family's (after_totals(),
//    show_stored_extras(), line_weight_written()): the export bill's tons and dollars.
// The bill kind and the return mode are read from the global state at every load.
class vat_bill_template : public bill_screen {
public:
    vat_bill_template();

    // ---- The upper frame: heading, party, lines, tax and totals
    QFrame* txt_nm = nullptr;
    QLabel* Label10 = nullptr;                // the kind's caption
    QLineEdit* txt_tax_per = nullptr;
    QListWidget* lst_taxes = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* Text1 = nullptr;               // the grid's cell editor
    QComboBox* cmb_item = nullptr;
    QLineEdit* txt_cl_wt = nullptr;
    QLineEdit* txt_ttl_ans = nullptr;
    QLineEdit* txt_ttl_bds = nullptr;
    QLineEdit* txt_ttl_bags = nullptr;
    QLineEdit* txt_ttl_pl_bags = nullptr;
    QLineEdit* txtwt = nullptr;
    QLineEdit* txtamt = nullptr;
    QLineEdit* txt_lr_no = nullptr;
    QLineEdit* txthdprt = nullptr;
    QLineEdit* txt_po = nullptr;
    QLabel* lbl_bill_time = nullptr;
    QLineEdit* txt_bil_time = nullptr;
    QLineEdit* txt_inv_ext = nullptr;         // hidden, nothing shows it

    // ---- The lower frame: charges, notes, transport, totals and buttons
    QFrame* Frame3 = nullptr;
    QLineEdit* txt_ins = nullptr;
    std::array<QLineEdit*, vat_bill::kCharges> txt_prt{};     // txt_prt1 ... txt_prt7
    std::array<QLineEdit*, vat_bill::kCharges> txt_amt_k{};   // txt_amt1 ... txt_amt7
    std::array<QListWidget*, vat_bill::kCharges> lst_acnms{}; // lst_acnms, lst_acnms2 ... lst_Acnms7
    std::array<QLineEdit*, 6> txt_n{};                         // txt_n1 ... txt_n6
    QLineEdit* txt_ord_by = nullptr;
    QLineEdit* txt_rmrks = nullptr;
    QLineEdit* txt_vat = nullptr;
    QLineEdit* txt_aft_frt = nullptr;
    QLineEdit* txt_grand_total = nullptr;
    QPushButton* cmd_grnd_ttl = nullptr;
    QLineEdit* txt_lr_fr = nullptr;
    QLineEdit* txt_from = nullptr;
    QLineEdit* txt_to = nullptr;
    QPushButton* cmd_total = nullptr;         // "&Save"
    QPushButton* cmd_sal_ret = nullptr;       // "&Save Sales Return"
    QPushButton* Command2 = nullptr;          // "&Print"
    QPushButton* cmd_Sms = nullptr;           // "&Send SMS"
    QFrame* Frame_IS = nullptr;               // hidden
    QComboBox* cmb_tranType = nullptr;
    QFrame* Frame_sls_ret = nullptr;          // "Original": the bill a sales return takes back
    QLineEdit* txt_org_inv = nullptr;
    QLineEdit* txt_org_date = nullptr;

    // ---- On the form
    QPushButton* cmd_cancel_bill = nullptr;   // "Cancel &Bill"
    QPushButton* Command1 = nullptr;          // "&Clear All"
    QPushButton* Command5 = nullptr;          // "Genarate DC"
    QPushButton* cmd_sls_smry = nullptr;      // "Party Wise Sales Summary"
    QPushButton* Command7 = nullptr;          // "Save All", shown by Alt+D
    QLineEdit* txtpls = nullptr;              // hidden: the party's place
    QListWidget* lst_it_nms = nullptr;
    QListWidget* lst_ids = nullptr;           // hidden
    QFrame* Frame4 = nullptr;
    QRadioButton* Option1 = nullptr;          // "Own Lorry Frieght": freight less
    QRadioButton* Option2 = nullptr;          // "Party Lorry Frieght": freight plus
    QLineEdit* txt_sr_No = nullptr;
    QLineEdit* txt_sel = nullptr;
    QListWidget* lst_sel = nullptr;

    // ---- Panels
    QFrame* fram_show_address = nullptr;
    QListWidget* lst_show_address = nullptr;
    QLineEdit* txt_gst_date = nullptr;
    QFrame* fram_sms = nullptr;
    QLineEdit* txt_cell_no = nullptr;
    QPlainTextEdit* txt_sms = nullptr;
    QLabel* lbl_len = nullptr;
    QLabel* lbl_sms = nullptr;
    QLineEdit* unm = nullptr;
    QLineEdit* pw = nullptr;
    QPushButton* cmd_Send_Sms = nullptr;
    QFrame* fram_brokarage = nullptr;         // F3: shows its boxes and keeps nothing
    QLineEdit* txt_bgs = nullptr;
    QLineEdit* txt_rt = nullptr;
    QLineEdit* txt_amt = nullptr;
    QListWidget* lstcr = nullptr;
    QLineEdit* txt_credit = nullptr;
    QListWidget* lstdb = nullptr;
    QLineEdit* txt_debit = nullptr;
    QPushButton* cmd_brkg_Save = nullptr;
    QFrame* Frame6 = nullptr;                 // F2
    QListWidget* List1 = nullptr;

    // Set while the screen shows a stored bill (or return) found by its number.
    bool bill_recalled = false;

    // ---- Procedures other screens, the keys and the tests call
    enum class SaveOutcome { saved, refused, failed, declined };
    void caclculate_total();
    void cmd_grnd_ttl_Click();
    SaveOutcome cmd_total_Click(bool cash_receipt = false);  // "&Save" (F9: with the cash receipt)
    SaveOutcome Save_Bill();                                // the save without questions (Save All)
    void cmd_sal_ret_Click();
    virtual void cmd_cancel_bill_Click();
    void cmd_delete_bill_Click();
    void Command1_Click();                    // "&Clear All"
    virtual void Command2_Click();            // the invoice
    virtual void cmd_sls_smry_Click();
    void Command5_Click();
    void Command7_Click();                    // Save All
    void cmd_Sms_Click();
    void cmd_Send_Sms_Click();
    void Option1_Click();
    void Option2_Click();
    void cmd_lorry_close_Click();
    void txt_lr_no_GotFocus();
    void recall(bool by_enter);               // Enter (true) or the right button on the number
    void txt_tax_per_enter();
    void print_cash_sale_invoice();           // F10

    int kind() const { return kind_; }
    bool return_mode() const { return return_mode_; }
    // The bill as the boxes and the grid hold it.
    vat_bill::Bill screen_bill() const;

protected:
    virtual vat_bill::Family family() const { return vat_bill::Family(); }
    virtual void screen_caption_hook() {}
    // The kind and return mode the screen works in (read at every load): the menu's.
    virtual int screen_kind() const;
    virtual bool screen_return_mode() const;
    // The line grid's columns (the last, the line's own tax rate, may be left out).
    virtual int grid_columns() const { return vat_bill::kGridColumns; }
    // The grid's headings and widths: the family's layout, its first grid_columns().
    virtual std::vector<vat_bill::GridColumn> grid_headings() const;
    // Where the line grid keeps a line's rate, amount, description and own tax rate (-1:
    // nowhere), and the column whose figure above 0 marks a line finished for the next.
    struct LineColumns {
        int rate = vat_bill::c_rate;
        int amount = vat_bill::c_amount;
        int des = vat_bill::c_des;
        int own_rate = vat_bill::c_own_rate;
        int finished = vat_bill::c_amount;
        int typed_after = vat_bill::c_des;  // a character typed on it goes after the cell's text
    };
    virtual LineColumns line_columns() const { return {}; }
    LineColumns cols() const { return line_columns(); }
    // What a variant shows beside the family's figures once the totals are written, and
    // of a stored bill before its totals are worked out (its own columns of the rows).
    virtual void after_totals(const vat_bill::Bill&, const vat_bill::Totals&) {}
    virtual void show_stored_extras(const vat_bill::StoredBill&) {}
    // A line's weight written by the program (the net-rate panel).
    virtual void line_weight_written(int) {}
    // The grid's keys with its editor closed, and Enter in its editor.
    virtual bool grid_key(QKeyEvent* e);
    virtual void editor_enter();
    // The place the dispatch narration names as the goods' starting point.
    virtual QString narration_from() const;
    // The refusal of a Weight or Rate of 0, on the grid or in its editor.
    virtual QString zero_text(int col, bool in_editor) const;
    // Whether a line-grid column holds a figure: its cell editor then takes only a number.
    // Every column but S.No, Item and Description.
    virtual bool number_column(int col) const;
    // Whether Esc first closes a list dropped over the screen, before its panels and the
    // screen itself (the export bill and the proforma); the sale bill's Esc goes by its
    // panels alone.
    virtual bool esc_closes_lists_first() const { return false; }
    // After a save with its questions, once it is told: the saved bill stays on the screen
    // to print.
    virtual void after_save(const vat_bill::SaveResult& res);
    virtual void show_refusal(const vat_bill::Refusal& r);

    // The party's type-ahead list (the parties of the debtor and creditor groups here).
    void set_party_source(TypeAheadKind kind);
    // A print choice through the report control, the printer turned for a landscape one.
    void show_print(const vat_bill::PrintChoice& p);
    bool attempt(const std::function<void()>& command);
    void compose_narration();
    QHBoxLayout* buttons_row_ = nullptr;      // the buttons under the bill
    bool all_charge_lines_ = false;           // charge lines 5 to 7 always shown
    bool filling_ = false;                    // the program sets boxes: their handlers stay quiet
    qint64 proposed_number_ = 0;              // the number the screen proposed for a new bill
    qint64 recalled_number_ = 0;              // the stored bill recalled or saved here
    qint64 recalled_revision_ = 0;            // the revision it (or the recalled return) stood at then

    // The cell editor opened on the current cell with a text; the item list under it.
    void open_cell_editor(const QString& text);
    void show_item_list();
    // A changed line: a recalled bill's kept tax is taxed again.
    void forget_kept_tax();
    // The item's closing stock up to the date, less `less`, shown in its box once the server
    // answers (a figure only shown: the key waits on nothing); an answer to an earlier ask is
    // passed over.
    void show_closing_stock(qint64 it_id, const QDate& date, double less);
    quint64 stock_asked_ = 0;
    QDate date_in_box() const;
    qint64 number_in_box() const;

    void form_load() override;
    bool own_key(QKeyEvent* e) override;
    bool handle_enter(QWidget* w) override;
    void recall_by_number() override;
    void show_delivery_panel() override;
    void show_net_rate_panel() override;
    std::vector<QWidget*> side_panels() const override;
    std::vector<QWidget*> tools() const override;
    void switch_panel(QWidget* shown) override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

private:
    // Building (vat_bill_template.cpp)
    void build();
    QGridLayout* build_upper(QWidget* p);     // returns the layout it builds in `p`
    void build_lower(QWidget* p);
    void build_panels(QWidget* p);
    void wire();                              // vat_bill_template_entry.cpp
    bool load_screen();
    void set_grid_layout();
    void reset_bill_area();
    void reset_every_box();
    void show_stored(const vat_bill::StoredBill& s);
    void show_totals(const vat_bill::Totals& t, const vat_bill::Bill& b);
    void show_charge(int k, const vat_bill::Charge& c, bool amount_00_00);
    void show_lines_5_to_7();
    void write_lorry_figures();
    void grand_only();
    vat_bill::FreightMode freight_mode() const;
    void set_freight_mode(vat_bill::FreightMode m);
    std::pair<qint64, QString> item_of_name(const QString& name) const;
    QWidget* control_named(const QString& name) const;

    // Entry (vat_bill_template_entry.cpp)
    void party_highlighted();
    void party_accepted();
    void date_enter();
    void tax_per_focused();
    void item_combo_chosen();
    void item_list_enter();
    void cell_committed(int row, int col);
    void shape_cell_editor(int col);
    void tax_list_enter();
    void description_enter();
    void net_rate_enter();
    void take_delivery_address();
    void lorry_accepted();
    void lorry_changed();
    void account_kind_enter();

    // Commands (vat_bill_template_actions.cpp)
    SaveOutcome save(bool ask_questions, bool cash_receipt);
    // The bill saved here shown again as stored.
    void show_saved_bill();
    bool line_may_open(bool date_silently, const QString& outside_year_text);

    int kind_ = 1;
    bool return_mode_ = false;
    bool in_totals_ = false;
    std::optional<vat_bill::FreightMode> preview_mode_;   // figures shown by the lorry panel's close
    std::optional<Money> kept_tax_;           // a recalled bill's stored tax
    std::optional<vat_bill::ReturnId> recalled_return_;
    mutable std::map<QString, std::pair<qint64, QString>> items_;   // item name -> id and unit
    QButtonGroup* freight_group_ = nullptr;
    TypeAheadBox* party_ahead_ = nullptr;
    std::array<TypeAheadBox*, vat_bill::kCharges> head_ahead_{};
    TypeAheadBox* lorry_ahead_ = nullptr;
    TypeAheadBox* des_ahead_ = nullptr;
};
