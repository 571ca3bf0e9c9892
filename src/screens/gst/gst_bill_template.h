#pragma once
#include "engine/gst/mdl_gst_bill.h"
#include "screens/common/bill_screen.h"
#include <QBoxLayout>
#include <array>
#include <map>
#include <vector>
#include "screens/common/date_boxes.h"
#include "screens/platform/forms/form_openers.h"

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
class gst_bill_template : public bill_screen {
public:
    // A bill the account statement opened the screen on; the load recalls it once.
    GstSaleBillRequest recall;

    gst_bill_template();

    // Header
    QLabel* lbl_frame = nullptr;          // "Sales" / "Debit Note"
    QLabel* lbl_firm_name = nullptr;
    QLabel* lbl_type = nullptr;           // the bill kind caption
    QCheckBox* chk_deemed = nullptr;
    QLineEdit* txt_ord_by = nullptr;
    QLineEdit* txt_eway = nullptr;
    QLineEdit* txt_state = nullptr;
    QLineEdit* txt_code = nullptr;
    QLabel* lbl_code = nullptr;           // "Code"
    QLineEdit* txt_gstn = nullptr;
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
    // The line's discount, a percent or an amount, and its net (a screen with discounts).
    QLineEdit* txt_disc_perc = nullptr;
    QLineEdit* txt_disc_amt = nullptr;
    QLineEdit* txt_net = nullptr;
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

    // Delivery address (F4): the delivery state beside the four lines (the fourth hidden).
    QLabel* lbl_delivery = nullptr;           // "Delivery To"
    QLabel* lbl_del_state = nullptr;          // "State"
    QComboBox* cmb_Del_state = nullptr;
    QLineEdit* txt_del_state_code = nullptr;  // hidden

    // Lorry (F12): the freight mode and the ARE number and date beside the shared boxes.
    QListWidget* lst_less = nullptr;          // "Own Lorry Frieght", "Party Lorry Frieght"
    QLineEdit* txt_areno = nullptr;
    QLineEdit* txt_aredate = nullptr;
    QLineEdit* txt_list = nullptr;            // hidden: "T" or "L", whose list lst_lorry shows

    // Remarks
    QFrame* fram_n = nullptr;
    std::array<QLineEdit*, 6> txt_n{};        // txt_n1 ... txt_n6

    // True while the screen shows pending lines typed on it (an unsaved bill).
    bool zer_bill = false;
    // Whether the last Save stored the bill.
    bool saved_last() const { return saved_last_; }

    // The procedures other screens and the keys call. Those marked virtual are where a
    // screen storing its bills elsewhere (the purchase side) puts its own storage.
    void cmd_clear_Click();
    // The operator's Clear (its button, its key, the deemed tick): asked first, No the
    // default, when it would drop what was typed and no Save stored (a recalled or saved
    // bill's changes, a new bill's lines); true when the screen was cleared.
    bool clear_asked();
    virtual void Get_current_bill_details();
    // This copy's pending lines on the grid, the first one's party and date in the header.
    void show_pending_lines(const std::vector<gst_bill::Line>& pending, const std::optional<gst_bill::PendingHead>& head);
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
    virtual void choose_item();        // Enter in the item list
    void grid_double_click(int row, int col);
    void net_rate_enter();
    virtual void book_cash_receipt();  // F9

    // The document the modes select.
    bool proforma_mode() const { return proforma_mode_; }
    bool debit_note_mode() const;
    virtual gst_bill::Doc doc() const;
    const std::vector<gst_bill::Line>& lines() const { return lines_; }
    // The caption beside (above) a field of the header or the line.
    QLabel* field_caption(QWidget* field) const;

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
        bool line_discount = false;   // the line's discount boxes and its net
        // Enter in the description stores the line; without one, Enter in the discount
        // percent (when above 0) or in the discount amount does.
        bool description = true;
        bool lorry = true;            // the lorry panel and the freight box with the totals
        // A line typed on a recalled bill joins it: kept as a pending line, shown with the
        // bill's lines and stored with them by the next save.
        bool joins_recalled = false;
        bool print = true;            // the Print button with the bill's buttons
        bool bill_buttons = true;     // Save, Print, Cancel and Clear shown with the totals
        // The totals shown before the bill's first line (at the opening, after Clear); without
        // it they show with the lines. Either way the screen is laid out as it is with lines:
        // what shows only with lines (the bill's buttons, these totals) keeps its room while
        // hidden, and the lorry panel its width beside the goods.
        bool totals_before_lines = true;
    };
    // The goods invoice's.
    virtual ScreenParts screen_parts() const { return {}; }
    virtual gst_bill::Family family() const { return gst_bill::Family(); }
    virtual void screen_caption_hook() {}
    // The load's document part: the proposed number, this copy's pending lines discarded
    // and a drill-down bill recalled.
    virtual void load_document();
    // The tax of a line of the item on this screen's kind.
    virtual gst_bill::LineTax item_tax(const gst_bill::Item& it, Money amount) const;
    // Whether the bill-number box holds what the line fields need before them.
    virtual bool number_given() const;
    // The line the line fields give, to be stored or written back; nullopt (after saying
    // why) when they give none.
    virtual std::optional<gst_bill::Line> line_to_store();
    // Whether the rate box holds a rate above 0; "Enter Rate" and the focus in the box
    // when not.
    bool rate_given();
    // Where the screen's lines are kept while typed and edited. A new line's key;
    // kKeyToCome when it was sent without waiting (the grid shows it, its key filled in once
    // its answer is taken: take_lines_answered); 0 when the line was not stored (the line
    // fields stay as typed).
    virtual qint64 write_pending_line(const gst_bill::Line& l);
    static constexpr qint64 kKeyToCome = -1;
    // The answers of the lines sent without waiting, taken (waiting for what is left of them
    // when `wait`, before a step that needs their keys or the bill's lines as stored): a key
    // goes to its line on the grid; a line the server refused is taken off the grid and told
    // in the "Error" box; a line whose fate the server cannot tell goes back into the line
    // fields, told as a line left unconfirmed is, and its next Enter asks about it first.
    // True when a line was taken off the grid.
    bool take_lines_answered(bool wait);
    // Counts the lines taken off the grid by their answers (a Save's question up meanwhile
    // leaves the bill other than the one the operator said Yes to).
    quint64 lines_taken_off_ = 0;
    // A line whose write the server did not confirm (its COMMIT answered without its
    // standby's word, or its answer lost and the server unable to tell) is asked about by
    // its mark (forms::line_held) and told at once, naming the line: `held`, the grid shows
    // what the server holds (show_lines_held) and the bill's Save stores the line with the
    // rest; not held, the line goes back into the line fields, whose next Enter asks about
    // it first.
    void tell_line_unconfirmed(const db::Error& e, const gst_bill::Line& l, bool held);
    // The grid as the server holds the bill's lines: an unsaved bill's pending lines, a
    // stored bill's lines held here with the pending lines that join it.
    void show_lines_held();
    // The pending line sent to be stored under the party and date, without waiting on a
    // server; `answered` is called once its answer is taken.
    virtual std::shared_ptr<bill::PendingLineWrite> send_line(qint64 hid, const QDate& date, const gst_bill::Line& l,
                                                              std::function<void()> answered);
    // The line sent, as its table holds it under `key` (0 while its key is to come), as the
    // screen's pending lines read back.
    virtual gst_bill::Line line_as_stored(const gst_bill::Line& l, qint64 key) const;
    // The table the screen's pending lines are kept in.
    virtual QString pending_table() const;
    // The unsaved bill's pending lines shown, those on the grid and the one just stored
    // (nothing read).
    virtual void show_written_lines(const std::vector<gst_bill::Line>& pending);
    // Runs a save of the bill's lines: a throw is passed on once the lines' own fates are
    // told; once it returns, the lines sent without waiting and a line left unconfirmed went
    // with the save. Before the save's question and after it, take_lines_answered(false)
    // tells what came of the lines so far (a line refused while the question was up leaves
    // the bill other than the one the operator said Yes to: not saved).
    void save_lines(const std::function<void()>& save);
    // A pending line taken back and changed, or deleted (a line of the stored bill shown is
    // held on the screen instead: keep_line).
    virtual void write_line(const gst_bill::Line& l);
    virtual void erase_line(qint64 sr_no);
    // A line of the stored bill shown (not a pending one) changed or deleted is held on the
    // screen: the bill's Save writes it with the rest, in its one transaction and under its
    // revision check, and another copy's save meanwhile is never written over.
    bool held_on_screen(const gst_bill::Line& l) const;
    // A line taken back and changed: held on the screen, or written where it is kept.
    void keep_line(const gst_bill::Line& l);
    // The grid again after a line changed: an unsaved bill's pending lines as stored; a
    // stored bill's lines as held here, with the pending lines that join it.
    void show_lines_again();
    // The party's row was highlighted (details shown) or accepted in the list.
    virtual void party_highlighted();
    virtual void party_accepted();
    virtual void gstn_enter();
    // The caption of a bill kind on this screen (a supplier's bill names its own).
    virtual QString kind_caption(gst_bill::Kind k) const;
    // The grid: its columns, one line's cells, and a line taken back into the fields.
    virtual void set_grid_headings();
    virtual void write_grid_row(int row, const gst_bill::Line& l);
    virtual void edit_grid_line(int row);
    void take_line_back(int row);
    // A supplier's bill: kept by the supplier and the number typed, not by a number.
    bool supplier_bill() const;
    // A correction of the party's account typed while no party is chosen.
    void party_first();

    void form_load() override;
    bool own_key(QKeyEvent* e) override;
    std::vector<QWidget*> tools() const override;
    bool handle_enter(QWidget* w) override;
    void recall_by_number() override;
    void show_delivery_panel() override;
    void show_net_rate_panel() override;
    bool form_event_filter(QObject* watched, QEvent* e) override;

    void build();
    void build_header(QWidget* parent);
    void build_lines(QWidget* parent);
    void build_totals(QWidget* parent);
    void build_panels(QWidget* parent);
    void wire();
    bool load_screen();
    // The totals area with the bill's buttons and the lorry panel (hidden: as before the
    // first line, see ScreenParts::totals_before_lines).
    void show_totals_area(bool shown);
    // A part of the screen that shows only at times keeps its room while hidden: nothing
    // moves when it shows.
    static void keep_room(QWidget* w, bool kept = true);
    void show_screen_parts(const ScreenParts& parts);
    void show_field(QWidget* field, bool shown);
    void fill_grid(const std::vector<gst_bill::Line>& lines);
    void sum_grid_into_totals();
    virtual void show_bill(const gst_bill::StoredBill& s);
    // A recalled bill's lorry panel; its party's name, state and GSTN, its date and its
    // lines' tax rates.
    void show_lorry(const gst_bill::Lorry& lo);
    void show_party(qint64 hid, const QDate& date, const std::vector<gst_bill::Line>& lines);
    void clear_header_for_recall();
    void empty_line_fields();
    void end_line_edit();
    virtual void set_unit_captions(const QString& uom);
    virtual void show_item(const gst_bill::Item& it);
    std::optional<gst_bill::Item> typed_item();
    gst_bill::Kind kind() const;
    virtual gst_bill::Bill screen_bill() const;
    gst_bill::Line line_from_fields(const gst_bill::Item& it) const;
    gst_bill::FreightMode freight_mode() const;
    qint64 number_in_box() const;
    QDate date_in_box() const;
    bool entry_order_ok(QWidget* field, int checks);
    bool firm_gstn_ok();
    void recompute_line(QLineEdit* changed);
    void recompute_discount(QLineEdit* changed);
    void discount_enter(QLineEdit* box);
    void lorry_changed(QLineEdit* changed);
    void advance_left();
    void state_enter();
    void firm_gstn_enter();
    void state_code_enter();
    void lorry_list_enter();
    void debit_note_start();
    void propose_new_number();
    // The key of the document a Save stores again (the one recalled or saved here); empty
    // for a new document.
    QString saved_again_key(const gst_bill::SaveRequest& req) const;
    // The Save's request: the bill on the screen, its number and the bill it replaces.
    gst_bill::SaveRequest save_request() const;
    // The own-lorry freight's question, when the freight is taken off the bill.
    bool own_freight_confirmed();
    void take_saved(const gst_bill::SaveRequest& req, gst_bill::SaveResult& res,
                    const std::optional<forms::Settled>& settled);
    // The bill saved or recalled here, as the operator knows it ("Bill No 5"), and its key
    // (empty: none).
    QString saved_name() const;
    QString owned_key() const;
    void show_saved_bill(const std::optional<forms::Settled>& settled,
                         const std::optional<gst_bill::StoredBill>& read = std::nullopt);
    void print_copies(const gst_bill::PrintChoice& p);
    void show_refusal(const gst_bill::Refusal& r);

    gst_bill::Item current_item_;
    // What the screen read when it opened or began this bill (its lists checked with it).
    gst_bill::ScreenStart start_;
    std::optional<QString> firm_gstn_;
    // firm_gstn_ kept in the connection's cache (read again once firm_master changed, on
    // any copy): whether it still stands.
    QString firm_gstn_key() const { return "gst_bill:firm_gstn:" + QString::number(quintptr(this)); }
    // The pending line the screen wrote last, as stored, with the party and date it was
    // stored under; and the first pending line's party and date.
    struct Written {
        gst_bill::Line line;
        gst_bill::PendingHead head;
    };
    std::optional<Written> written_;
    // A line whose write was left unconfirmed (its save mark) until the server tells whether
    // it holds it: the next Enter asks first and never writes it a second time.
    struct UnconfirmedLine {
        qint64 mark = 0;
        gst_bill::Line line;
        bool leaves_bill = false;
    };
    std::optional<UnconfirmedLine> unconfirmed_line_;
    // The lines sent without waiting whose answers the screen has not taken yet, in the order
    // sent: on the grid they are the pending lines without a key, in the same order.
    struct LineAhead {
        std::shared_ptr<bill::PendingLineWrite> write;
        gst_bill::Line line;
    };
    std::vector<LineAhead> lines_ahead_;
    // The line fields filled with a line (its item shown).
    void fill_line_fields(const gst_bill::Line& l);
    // Asks about the line left unconfirmed: stored, the grid shows it, and true when it is
    // the line `typed` (whose Enter is then done); not stored, false. Refused (bill::Refusal)
    // while the server cannot tell.
    bool settle_unconfirmed_line(const gst_bill::Line& typed);
    // The grid after a pending line landed (the S.No box counts it); then, for the line just
    // typed, the entry boxes emptied for the next.
    void show_landed_lines();
    void line_landed();
    // This connection's session and writes of the pending lines' table when the screen last
    // knew the pending lines stored (read, or shown as written here): a line's Enter takes
    // the grid's lines and its own as stored only while nothing else wrote them since (a
    // Save, one left unconfirmed too, takes them away).
    std::pair<quint64, quint64> pending_seen_{};
    std::pair<quint64, quint64> pending_mark() const;
    std::optional<gst_bill::PendingHead> pending_head_;
    // The lorry panel's lists, read at its first key (with this connection's writes of their
    // table then).
    std::map<QString, std::pair<quint64, QStringList>> lorry_lists_;
    std::vector<gst_bill::Line> lines_;
    QString grid_table_ = "invoice_details_master";  // where the grid's lines are stored
    qint64 proposed_number_ = 0;                      // the number the screen proposed
    qint64 owned_number_ = 0;                         // the stored bill recalled or saved here
    qint64 owned_revision_ = 0;                       // and the revision it stood at then
    qint64 owned_supplier_ = 0;                       // a supplier's bill: its supplier and number
    QString owned_supplier_number_;
    bool proforma_mode_ = false;
    bool editing_pending_ = false;                    // the line taken back is a pending line
    bool saved_last_ = false;
    bool debit_note_mode_ = false;
    bool in_totals_ = false;
    bool filling_ = false;                            // the program sets boxes: no guards, no lists
    QBoxLayout* goods_area_ = nullptr;                // the goods grid over the totals
    QWidget* side_room_ = nullptr;                    // the width kept beside it for the lorry panel
    TypeAheadBox* party_ahead_ = nullptr;
    TypeAheadBox* item_ahead_ = nullptr;
    std::array<TypeAheadBox*, 3> head_ahead_{};
    TypeAheadBox* transport_ahead_ = nullptr;
    TypeAheadBox* lorry_ahead_ = nullptr;
    std::map<QWidget*, QLabel*> captions_;
};

inline constexpr const char* kRecallNotice = "To Delete Double Click on S No    To Edit Double Click on any Other Column";
