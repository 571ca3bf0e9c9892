#pragma once
// This folder holds the padatal (the landed-cost sheet of lots, by lot or typed by
// hand), its rates and its stored lines.

#include "engine/platform/db.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include "engine/purchase/padatal/mdl_padatal_sheet.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// The stored padatals: pdtl_master holds one row per line of a saved padatal with the
// sheet-wide figures repeated on every row; a padatal is the rows of one name, and a name
// belongs to one padatal over all firms. Lines of a padatal by lot carry their lot_code
// and no lt_no; lines of a manual padatal carry their typed lot number in lt_no (never
// NULL). shrtg_master holds the refill groups of a padatal by name. pdtl and tmp_shrtg
// are the print tables, private to this copy of the program.
//
// Every read, replacement, deletion and dispatch mark of pdtl_master is the given firm's;
// shrtg_master is touched only for a name that firm holds (or one nobody holds). Each
// change runs in one transaction, serialised against other copies saving a padatal.
namespace padatal {

enum class PadatalKind { by_lot, manual };

// --- The grids' columns ---------------------------------------------------------------
// The lot grid of the padatal by lot.
enum LotCol { lc_sno, lc_code, lc_bags, lc_weight, lc_rate, lc_amount, lc_pdate, lc_lot_no, lc_extra, lc_agent,
              lot_cols };
// The purchase-line grid of the manual padatal.
enum ManualCol { mc_sno, mc_from, mc_lot_no, mc_bags, mc_weight, mc_rate, mc_amount, mc_typed, mc_pur_date,
                 manual_cols };

// --- Lots taken into a padatal by lot -------------------------------------------------

// A lot of the firm as the take needs it: its own figures read afresh by lot code, and
// what saved padatals and this copy's pending takes (tmp_for_padatal) hold of it.
struct LotForTake {
    qint64 lot_code = 0;
    bool chilli = false;        // of the item padatals take
    double bags = 0, weight = 0;
    Money rate;
    QDate date;
    qint64 lot_number = 0;
    QString agent;              // "CHI" when the lot has no agent account
    LotQuantity saved, taken;
    LotQuantity free() const { return free_of_lot({bags, weight}, saved, taken); }
};

// Which lots of the firm a pick names; the lots come in lot code order.
struct LotPick {
    enum class By { code_range, date, quality, rate_range } by = By::code_range;
    qint64 code_from = 0, code_to = 0;
    QDate date;
    QString quality;                    // quality pick; a lot without one reads "--"
    Money rate_from, rate_to;
};
// The firm's lots of the pick (of any item: `chilli` tells which the padatal may take),
// in one set of queries.
std::vector<LotForTake> lots_for_take(db::Connection& c, qint64 fid, qint64 chilli_it_id, const LotPick& pick);
// One lot of the firm by code; nullopt when the firm has no lot of that code.
std::optional<LotForTake> lot_for_take(db::Connection& c, qint64 fid, qint64 chilli_it_id, qint64 lot_code);

// A part of a lot taken into the sheet being built.
struct Take {
    qint64 lot_code = 0;
    double bags = 0, weight = 0;
};
void record_takes(db::Connection& c, const std::vector<Take>& takes);
// Forgets the pending takes of one lot (its line left a new padatal).
void forget_takes(db::Connection& c, qint64 lot_code);

// The cells of a lot line for a part of a lot (the S.No cell is the caller's).
QStringList lot_line_cells(qint64 lot_code, double bags, double weight, const Money& rate, const QDate& date,
                           qint64 lot_number, const QString& agent);

// The firm's padatal lines of a lot: name, bags and weight, in name order.
struct LotInPadatal {
    QString name;
    double bags = 0, weight = 0;
};
std::vector<LotInPadatal> padatals_of_lot(db::Connection& c, qint64 fid, qint64 lot_code);

// The quality of one of the firm's lots; false when the firm has no lot of that code.
bool set_lot_quality(db::Connection& c, qint64 fid, qint64 lot_code, const QString& quality, qint64 user_id);

// --- Default rates (pdtl_rate_master) -------------------------------------------------

// The starting rates of a new sheet of one type (0 "As It Is", 1 "Refilled"): cartage,
// pala majuri and makadam per bag, the commission percent, and the positions of
// "Commission To" and "VAT To" (the latter in the rate master's four-entry list).
struct DefaultRates {
    Money cartage = Money(6), pala = Money(1), makadam = Money(5), commission = Money(3);
    int cmn_to = 0, vat_to = 0;
};
std::optional<DefaultRates> stored_default_rates(db::Connection& c, qint64 fid, int type);
// Replaces the firm's row of the type.
void save_default_rates(db::Connection& c, qint64 fid, int type, const DefaultRates& r);
// The position in a padatal's two-entry GST list ("First Total", "Zero") of a stored
// rate-master position ("Ttl Amt", "Sub Total", "First Total", "Zero").
int sheet_vat_position(int rate_master_position);

// --- Open padatals and dispatch marks -------------------------------------------------

// The firm's open (not dispatched) padatals of one kind, by name.
QStringList open_padatal_names(db::Connection& c, qint64 fid, PadatalKind kind);
// The firm's open padatals of both kinds, by name.
QStringList open_padatal_names(db::Connection& c, qint64 fid);
// Every padatal of the firm with its mark (a padatal whose rows differ comes twice).
struct PadatalMark {
    QString name;
    bool dispatched = false;
};
std::vector<PadatalMark> padatal_marks(db::Connection& c, qint64 fid);
// Marks the firm's padatal of that name dispatched, or open again; a blank name changes
// nothing. Returns the rows changed.
qint64 set_dispatched(db::Connection& c, qint64 fid, const QString& name, bool dispatched, qint64 user_id);

// --- Saving ----------------------------------------------------------------------------

// The four ways a sheet is stored: the padatal by lot's "Save &&  Print" and its refill
// "&Save", the manual padatal's "Save &&  Print" and its refill "&Save".
enum class SaveKind { lot_plain, lot_refill, manual_plain, manual_refill };
PadatalKind kind_of(SaveKind k);

// The texts of the sheet's boxes that a save stores.
struct SheetBoxes {
    QString date;   // "dd-mm-yyyy"
    QString first_ttl, dal, asf, pk, vat, cess, hml, wtf, sub_ttl;
    QString cmn_rt, cmn_amt, cmn_plus, first_grand;
    QString crtg, pala, mkdm, frt, gbags, rf_bgs, rf_rt, others, brkg, col, postage, phn;
    QString crt_per_bag, pala_per_bag, mkdm_per_bag;
    QString ttl_exp, grnd, rate_per_qntl;
    QString ttl_bags, tl_wt, shrtg, pdtl_rt;
    int vat_to = 0, cmn_to = 0;
    std::array<QString, 4> notes;
    std::array<QString, 7> prt, amt;
    QString party;
};

struct SaveRequest {
    SaveKind kind = SaveKind::lot_plain;
    qint64 fid = 0;
    qint64 user_id = 0;
    bool may_edit = false;       // the user may change a saved padatal
    QString name;                // the name to save under (trimmed here)
    QString replaces;            // the saved padatal being replaced; empty for a new one
    // The saved padatal opened on the sheet and the revision it stood at then: replacing it
    // is refused when another copy has saved or deleted it since (empty: none opened).
    QString opened;
    qint64 revision = 0;
    SheetBoxes boxes;
    std::vector<QStringList> lines;   // the grid's lines, cells as shown
    std::vector<QStringList> refill;  // the refill grid's rows: S.No, bags, kg a bag, total
    ChargeRates rates;           // the padatal date's rates (stored by the padatal by lot)
};

enum class SaveResult { saved, empty_name, name_taken, no_right };
// The refusals of a save, checked before its questions (the save checks them again).
SaveResult check_save(db::Connection& c, const SaveRequest& r);
// A padatal as the operator knows it ("Padatal PT1") and its key among the documents a
// save left unconfirmed remembers: its name is the padatal (letter case aside), a new
// sheet's taken at its save.
QString padatal_document_name(const QString& name);
QString padatal_key(qint64 fid, PadatalKind kind, const QString& name);
// Stores the sheet and fills the print tables, or refuses with nothing written. The
// saved padatal it replaces (the firm's padatal of that name and kind) goes, its refill
// groups follow the new name (a refill save writes its own); a new padatal first drops
// refill groups left under its name. A replaced padatal keeps its first user. Replacing the
// padatal opened on the sheet after another copy saved or deleted it is refused
// (bill::Refusal). `revision`, when given, takes the revision the saved padatal stands at.
// The save says what it stores (padatal_key, its revision) for a COMMIT left unanswered.
SaveResult save_padatal(db::Connection& c, const SaveRequest& r, qint64* revision = nullptr);
// The print tables alone (the manual padatal's "P&rint").
void fill_print_tables(db::Connection& c, const SaveRequest& r);
// The report a save or print runs.
QString report_of(SaveKind kind, int vat_to);

// --- Loading and deleting --------------------------------------------------------------

// A saved padatal as the sheet shows it again: each box's text by control name, in the
// order the load writes them, the grid lines, the refill rows and their totals.
struct LoadedPadatal {
    bool found = false;
    std::vector<std::pair<QString, QString>> boxes;
    std::optional<int> vat_to, cmn_to;
    std::vector<QStringList> lines;
    std::vector<QStringList> refill;
    // The refill totals as the refill entry carries them: the weight rounded to a tenth
    // at each group, so the padatal rate is worked on the weight it was saved with.
    QString shrtg, pdtl_rt, rf_ttl_bgs, rf_ttl_wt;
    QString party;               // empty when the stored account is not one of the firm's
    // The GST that Enter in the GST box applied last before the save (the commission on
    // its basis, the second total and the grand total followed it); nullopt when the
    // sheet was saved as its recomputation left it.
    std::optional<QString> gst_entered;
    qint64 revision = 0;         // the revision its rows stood at (common/mdl_document_revision)
};
LoadedPadatal load_padatal(db::Connection& c, qint64 fid, const QString& name, PadatalKind kind);

enum class DeleteResult { deleted, not_found, no_right };
// The firm's padatal of that name and kind with its refill groups.
DeleteResult delete_padatal(db::Connection& c, qint64 fid, const QString& name, PadatalKind kind, bool may_edit);
// The refill groups of the firm's padatal by lot of that name.
DeleteResult delete_refill_groups(db::Connection& c, qint64 fid, const QString& name, bool may_edit);
// The lines of one lot of the firm's padatal by lot of that name.
DeleteResult remove_lot_from_padatal(db::Connection& c, qint64 fid, const QString& name, qint64 lot_code,
                                     bool may_edit);

}
