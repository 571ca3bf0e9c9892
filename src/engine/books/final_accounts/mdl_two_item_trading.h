#pragma once
#include "engine/platform/money.h"
#include "engine/platform/weight.h"
#include <QColor>
#include <QDate>
#include <QString>
#include <array>
#include <vector>

struct Books;
namespace db { class Connection; }

// The fixed two-item trading statement: "Dry Chillies" bought and sent to production,
// "Chillies Powder" received from it and sold, and a production summary. Ten rows of nine
// texts, as the two-item trading form shows them; nothing is written to the database.
namespace two_item_trading {

inline const QString kFirstItem = QStringLiteral("Dry Chillies");
inline const QString kSecondItem = QStringLiteral("Chillies Powder");

constexpr int kRows = 10;
constexpr int kCols = 9;  // 7: the item id (hidden); 8: unused (hidden)
constexpr int kExportedCols = 7;

struct Statement {
    // Rows 0-3 the first item, 4-7 the second, 8-9 the production summary. Weights are
    // "0-00.0", amounts "00.00"; a sum over no rows leaves its cell empty.
    std::array<std::array<QString, kCols>, kRows> cells;
    // The total boxes as the computation leaves them: txt_grsf holds the first item's gross
    // profit; txt_p, txt_s and txt_swt the second item's figures only; txt_pwt the opening,
    // purchased and received weights of both items.
    QString txt_p, txt_pwt, txt_s, txt_swt, txt_grsf;
    qint64 first_item_id = 0;   // 0 when item_master has no item of that name
    qint64 second_item_id = 0;
    // The year-end shortages the items' opening stocks took off, in the order drawn: the
    // screen tells each.
    std::vector<Weight> shortages;

    const QString& at(int row, int col) const { return cells[row][col]; }
};

// Draws the statement up for the books' firm over from..to (both included). The
// openings come from before `from`, the closing stock and its value from up to `to`, the
// shortage from every date. The closing value is the average purchase rate times the
// closing weight, rounded to two places half to even, and only for a weight above 0.
// Database failures throw db::Error.
Statement compute_statement(const Books& b, const QDate& from, const QDate& to);

// Background of a row: one colour band per item and one for the production summary.
QColor band_colour(int row);

}
