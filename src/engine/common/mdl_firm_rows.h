#pragma once
#include <QString>
#include <optional>

namespace db { class Connection; }

// Reads of the firms' rows (firm_master) on a given connection.

// The firm's TIN and its filing type ("M" unless the firm's f_tp says otherwise); "" and
// "M" when the firm has no row.
struct FirmTinAndType {
    QString tin;
    QString filing_type = QStringLiteral("M");
};
FirmTinAndType firm_tin_and_type(db::Connection& c, qint64 fid);

// The id of the firm of exactly that name (of several, the lowest); nullopt when none.
std::optional<qint64> firm_id_of_name(db::Connection& c, const QString& firm_name);
// The same by the firm's local-language name (kfnm).
std::optional<qint64> firm_id_of_local_name(db::Connection& c, const QString& local_name);
