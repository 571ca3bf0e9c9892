#pragma once
#include <QString>
#include <optional>
#include <utility>
#include <vector>
#include "engine/common/books.h"
#include "engine/platform/db.h"

// The stored details and options of an existing firm (firm_master), as the firm details
// editor shows and saves them.

// Every firm's id and local-language name (kfnm) in the books' database, in the order
// the firms were made.
std::vector<std::pair<qint64, QString>> firm_local_names(const Books& b);

// The books' firm's row; nullopt when there is none.
std::optional<db::Row> firm_details(const Books& b);

// The detail columns that the Update writes, in the order it writes them, with whether
// the text is stored without its surrounding blanks (shr, tin and pan are stored as typed).
struct FirmDetailColumn {
    const char* column;
    bool trimmed;
};
const std::vector<FirmDetailColumn>& firm_detail_columns();

// One value per column of firm_detail_columns(), by column name; the flags separately.
struct FirmDetailValues {
    std::vector<std::pair<QString, QString>> texts;
    bool v_bl_prnt = false;
    bool k_bl_prnt = false;
    bool prt_voch = false;
};
// Writes the details (not the four options) to the books' firm's row in one statement. A text
// column missing from `texts` is left as it is.
void update_firm_details(const Books& b, const FirmDetailValues& values);

// The four firm options, each stored the moment its switch changes.
enum class FirmOption { is_tds, is_cash_old, qty_billing, is_tax_incl };
// Whether the books' firm bills at rates that include the tax (is_tax_incl); false when
// the firm has no row.
bool firm_rates_include_tax(const Books& b);
QString firm_option_column(FirmOption option);
// Stores the option of the books' firm.
void set_firm_option(const Books& b, FirmOption option, bool on);

// Whether the TIN passes the firm details' state test: it begins with "29" (as typed,
// so a leading blank fails) unless the RMC setting switches the test off.
bool firm_tin_accepted(const QString& tin, bool rmc_flag);
