#pragma once
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/screen_state.h"
#include "engine/platform/report/report_control.h"
#include "engine/purchase/padatal/mdl_padatal.h"
#include <array>
#include <functional>
#include <map>

class Grid;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TypeAheadBox;

// What the two padatal sheets share: the padatal by lot (FRM_PTAL) and the manual
// padatal (frm_padatal_manual) are twins whose controls that hold the same figure carry
// the same name. This base holds those controls and their handling: the charge boxes,
// the totals, the seven extra expense lines (F7), the refill frame, the save and loaded
// names with the "Add to Existing Padatal" list, the F1 legend, F9, and the arithmetic
// of the whole sheet (calculate_all, padatal::compute_sheet). Each screen adds its own
// lines, keys and saves.
class padatal_sheet_form : public Form {
    Q_OBJECT
public:
    QLineEdit* txt_date = nullptr;
    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* txt_ttl_bags = nullptr;
    QLineEdit* txt_tl_wt = nullptr;

    // The charge column.
    QLineEdit* txt_avg = nullptr;
    QLineEdit* txt_crt_per_bag = nullptr;
    QLineEdit* txt_crtg = nullptr;
    QLineEdit* txt_pala_per_bag = nullptr;
    QLineEdit* txt_pala = nullptr;
    QLineEdit* txt_mkdm_per_bag = nullptr;
    QLineEdit* txt_mkdm = nullptr;
    QLineEdit* txt_Frt = nullptr;
    QLineEdit* txt_gbags = nullptr;
    QLineEdit* txt_brkg = nullptr;
    QLineEdit* txt_others = nullptr;
    QLineEdit* txt_ttl_exp = nullptr;

    // The totals.
    QLineEdit* txt_first_ttl = nullptr;
    QLineEdit* txt_pk = nullptr;
    QLineEdit* txt_hml = nullptr;
    QLineEdit* txt_wtf = nullptr;
    QLineEdit* txt_Asf = nullptr;
    QLineEdit* txt_dal = nullptr;
    QLineEdit* txt_cess = nullptr;
    QLineEdit* txt_sub_ttl = nullptr;
    QLineEdit* txt_first_grand = nullptr;
    QLineEdit* txt_cmn_rt = nullptr;
    QLineEdit* txt_cmn_amt = nullptr;
    QComboBox* cmb_vat_to = nullptr;
    QLineEdit* txt_grnd = nullptr;
    QLineEdit* txt_vat = nullptr;
    QComboBox* cmb_cmn_to = nullptr;
    QLineEdit* txt_rate_per_qntl = nullptr;
    QLineEdit* txt_cmn_plus = nullptr;
    QCheckBox* Check3 = nullptr;

    // The names: Text26 saves under a name, txt_pdtl_nm names the saved padatal loaded.
    QFrame* Frame7 = nullptr;
    QLineEdit* Text26 = nullptr;
    QCheckBox* Check4 = nullptr;
    QLineEdit* txt_pdtl_nm = nullptr;
    QListWidget* lst_pdtl_nms = nullptr;
    QLineEdit* txt_party_nm = nullptr;
    QListWidget* lst_nms = nullptr;
    QPushButton* cmd_print = nullptr;
    QPushButton* cmd_Delete = nullptr;

    // The extra expense lines (F7).
    QFrame* fram_Expns = nullptr;
    std::array<QLineEdit*, 7> txt_prt{};
    std::array<QLineEdit*, 7> txt_amt{};
    QLineEdit* txt_grand_total = nullptr;
    QPushButton* cmd_cancel_bill = nullptr;

    // The refill details.
    QFrame* Frame4 = nullptr;
    QLineEdit* txt_rf_bags = nullptr;
    QLineEdit* txt_rfkg = nullptr;
    Grid* MSFlexGrid2 = nullptr;
    QLineEdit* txt_rf_ttl_bgs = nullptr;
    QLineEdit* txt_rf_ttl_wt = nullptr;
    QLineEdit* txt_pdtl_rt = nullptr;
    QLineEdit* txt_shrtg = nullptr;
    QPushButton* cmd_shrtg_Save = nullptr;
    QPushButton* cmd_clear = nullptr;

    report::ReportControl CrystalReport1;

    // The whole sheet worked out again from its lines, boxes and the market rates of the
    // padatal date; nothing while the date is not valid.
    void calculate_all();
    // Enter in the GST box: the typed GST with the commission on the chosen basis.
    void txt_vat_Enter();
    // calculate_all, then Enter in the GST box again with `entered_gst` when the sheet
    // stood on that step (its figures are the ones saved and shown again).
    void calculate_all_then_gst(const std::optional<QString>& entered_gst);
    // The GST the sheet's Enter in the GST box was worked with, while it stands.
    std::optional<QString> entered_gst() const;
    // The starting rates of the firm (pdtl_rate_master) into the rate boxes and bases.
    void load_default_rates();
    // The firm's open padatals of this sheet's kind into lst_pdtl_nms.
    void list_open_padatals();
    // Enter in txt_pdtl_nm: the saved padatal of that name onto the sheet.
    void txt_pdtl_nm_Enter();
    void lst_pdtl_nms_Click();
    void Check4_Click();
    void txt_rfkg_Enter();
    void cmd_clear_Click();

protected:
    explicit padatal_sheet_form(padatal::PadatalKind kind);

    padatal::PadatalKind kind() const { return kind_; }
    bool by_lot() const { return kind_ == padatal::PadatalKind::by_lot; }

    // --- What each screen gives -----------------------------------------------------
    // The grid columns of a line's bags, weight and amount.
    virtual void sheet_line_columns(int& bags, int& weight, int& amount) const = 0;
    // The screen's own inputs of the arithmetic (type, gunny bags, collie ...).
    virtual void fill_sheet_input(padatal::SheetInput& in) const = 0;
    // The screen's own boxes a save stores (collie, notes ...).
    virtual void fill_sheet_boxes(padatal::SheetBoxes& b) const {}
    // The stored rates' type: the by-lot sheet's type list; the manual sheet's 0.
    virtual int default_rates_type() const = 0;
    virtual QString legend() const = 0;
    // Esc: closes the innermost open item and returns true, or false when none is open.
    virtual bool close_innermost() = 0;
    // Keys of the screen (F2 ... F8); true when handled.
    virtual bool sheet_key(int key, Qt::KeyboardModifiers mods) { return false; }
    // Before the loaded padatal's values go onto the sheet (its type and refill state).
    virtual void before_loading(const padatal::LoadedPadatal& p) {}
    // After its values, before the sheet is worked out again; and after that.
    virtual void after_loading(const padatal::LoadedPadatal& p) {}
    virtual void after_loaded_calculation(const padatal::LoadedPadatal& p) {}
    // "Add to Existing Padatal" ticked or unticked by a user who may edit padatals.
    virtual void on_check4_changed() = 0;
    // The refill group step after the group's row and totals were written.
    virtual void after_refill_group(const padatal::RefillGroup& g) = 0;

    // --- Shared pieces the screens use ---------------------------------------------
    // Builds the shared controls; the screen lays them out with lay_out_sheet.
    void build_shared_controls();
    // A row of the charge column or the totals: caption and up to three controls; a row
    // without caption and control is a rule.
    struct SheetRow {
        QString caption;
        QWidget* box = nullptr;
        QWidget* second = nullptr;
        QWidget* third = nullptr;
    };
    struct SheetLayout {
        QList<QWidget*> top;                    // the rows above the grid
        int totals_offset = 0, bags_width = 0, weight_width = 0;   // twips: the grid totals under their columns
        std::vector<SheetRow> charges;          // the charge column
        std::vector<SheetRow> totals;           // the totals from "Ttl Amt" to the total value
        QStringList red_captions;
        QPushButton* refill_button = nullptr;   // the refill frame's third button
        QList<QWidget*> side;                   // the column of frames beside the sheet
    };
    // The sheet: the rows above, the grid with its totals, the charge column with the name
    // and buttons under it, the totals with the commission, GST and rate rows, the side.
    void lay_out_sheet(const SheetLayout& l);
    // A "caption  box" row.
    static void add_row(QGridLayout* grid, int row, const QString& caption, QWidget* box, QWidget* second = nullptr,
                        QWidget* third = nullptr);
    // The grid's columns: their widths (twips) and headings.
    static void set_up_columns(Grid* grid, const std::vector<int>& widths, const QStringList& headings);
    // Asks for a line's bags, weight or rate (empty `col` answers leave it) and writes it:
    // the amount follows the weight and the rate; 0 bags or weight zero the line's bags,
    // weight, rate and amount. Then the sheet is worked out again.
    void ask_line_figure(int row, int col, int bags_col, int weight_col, int rate_col, int amount_col);

    // Enter in `box` runs `action` (the runtime's move to the next field does not follow).
    void on_enter(QWidget* box, std::function<void()> action);
    // `action`, then the focus to the next field.
    void on_enter_then_next(QWidget* box, std::function<void()> action);
    // Small letters typed into the box arrive as capitals.
    void capitals_box(QLineEdit* box) { capitals_.push_back(box); }
    // The load of the screen: the common styling and emptying, then the screen's own steps.
    void reset_sheet();
    bool resetting() const { return resetting_; }

    // The bases lists with their entries, at position 0.
    void fill_bases();
    void set_combo_position(QComboBox* box, int position);
    // The grid's lines as rows of cell texts.
    std::vector<QStringList> grid_rows(Grid* grid) const;
    // The sheet's boxes as a save stores them.
    padatal::SheetBoxes sheet_boxes() const;
    // The save request of the sheet: kind, firm, user, right, names, lines and refill rows.
    padatal::SaveRequest save_request(padatal::SaveKind kind, const QString& replaces) const;
    // Shows the refusal of a save; true when it was saved.
    bool saved_or_refused(padatal::SaveResult r);
    // Stores the sheet (save_padatal); the padatal saved is then the one opened here.
    padatal::SaveResult save_sheet(const padatal::SaveRequest& r);
    // A Save of the sheet `r`: `save` runs its refusals, questions and save_sheet and
    // tells whether it stored. A save of that padatal left unconfirmed on this screen is
    // settled first; found stored, `save` does not run, the sheet becomes that padatal
    // (as save_sheet leaves it) with its print tables filled again, and the Save counts
    // as stored; changed since that save, the sheet keeps what was typed after it for its
    // next Save and counts as not stored. True when stored.
    bool settle_then_save(const padatal::SaveRequest& r, const std::function<bool()>& save);
    // The print of the sheet `r` just stored: a failure of it says the sheet is saved.
    void print_saved(const padatal::SaveRequest& r, const QString& report_name);
    // At the screen's close: true when it may close (the padatal shown, stored or new,
    // holds no change that no Save stored, or the operator answered Yes to the question).
    bool may_close();
    // The same before Clear All empties the sheet.
    bool may_clear();
    // The sheet now holds a new padatal (opened, cleared, its padatal deleted): what the
    // operator puts on it from now on is asked about before Esc or Clear All drop it.
    void new_sheet_shown();
    // The load of the screen, then the new padatal it shows.
    void form_load() override;
    void print(const QString& report_name);
    // The seven expense lines and their total emptied.
    void clear_expense_lines();
    // The refill grid back to its heading row (with or without the headings).
    void reset_refill_grid(bool headings);
    void fit_refill_grid();
    // The loaded padatal's boxes, lines and refill rows onto the sheet.
    void show_loaded(const padatal::LoadedPadatal& p);
    // Its refill groups into the refill frame, which is shown.
    void show_loaded_refill(const padatal::LoadedPadatal& p);
    // "&Delete": the padatal deleted after the question, the sheet loaded afresh and
    // "Add to Existing Padatal" unticked.
    void delete_padatal_and_reset();
    // The load of the screen (also after a deletion).
    virtual void load_steps() = 0;
    // Asks "Are You Sure to Delete this PADATAL?"; deletes the firm's padatal of the
    // loaded name (the right asked when it is a saved one). False on No, a refused right
    // or a failure: the sheet then stays as it is.
    bool ask_and_delete_padatal();
    QLineEdit* box_named(const QString& name) const;

    bool form_key_down(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

    // Writes the padatal arithmetic into the boxes (calculate_all's output).
    void show_sheet(const padatal::SheetOutput& out);
    bool calculating_ = false;

private:
    void amount_changed();
    void per_bag_enter(QLineEdit* rate, QLineEdit* amount, QWidget* next);
    bool type_capital(QKeyEvent* e);
    void size_name_list(const QStringList& names);
    QFrame* make_expense_frame();
    QFrame* make_refill_frame(QPushButton* extra_button);
    QFrame* make_name_frame();

    padatal::PadatalKind kind_;
    std::map<QWidget*, std::function<void()>> enter_actions_;
    std::vector<QLineEdit*> capitals_;
    TypeAheadBox* party_names_ = nullptr;
    bool resetting_ = false;
    // The saved padatal opened (or saved) on the sheet and the revision it stood at then.
    QString opened_name_;
    qint64 opened_revision_ = 0;
    // The padatal on the sheet (opened, saved or new) as the sheet showed it: what the
    // operator changed on it since is asked about before the screen closes (may_close) or
    // Clear All empties it (may_clear).
    forms::HeldDocument held_;
    bool typing_counted_ = false;   // held_ counts the operator's typing on this screen
    void sheet_shown();
};
