/*
 * Lists a lot's bag weights on a grid for the session's firm, and asks the operator for a bag's
 * new weight. The two functions share no state: the second takes the weight as shown text and only
 * returns text, changing neither grid nor database.
 */
#include "screens/common/bag_weights_grid.h"
#include "engine/app/session.h"
#include "engine/common/mdl_field_checks.h"
#include "engine/common/mdl_format.h"
#include "engine/platform/operator_seam.h"
#include "screens/platform/forms/grid.h"

void fill_bag_weights_grid(qint64 found_item_id, qint64 lot_code, const QDate& date, qint64, QWidget*, Grid* grid,
                           BagKind kind)
{
    const bool gunny = kind == BagKind::gunny;
    const int cols = kind == BagKind::bodh || kind == BagKind::plastic ? 3 : 4;
    grid->clear();
    grid->set_cols(cols);
    grid->set_rows(1);
    grid->set_text_matrix(0, 0, "S.No");
    grid->set_text_matrix(0, 1, "Weight");
    // Zero width hides the columns from the operator, yet each row still carries its bag's sr_no.
    for (int c = 2; c < cols; ++c) grid->set_col_width(c, 0);
    // Read before redrawing is switched off, so a database error here leaves the heading row alone
    // and painting still on.
    const std::vector<BagWeight> bags = bag_weights(session_books(), found_item_id, lot_code, date, kind);
    if (bags.empty()) return;
    grid->set_redraw(false);
    grid->set_rows(int(bags.size()) + 1);
    int i = 0;
    for (const BagWeight& b : bags) {
        ++i;
        grid->set_text_matrix(i, 0, QString::number(i));
        // A weight of 50.5 shows as 50.50 for gunny bags and as 50.5 for the other kinds.
        grid->set_text_matrix(i, 1, gunny ? format_00_00(Money::from_double(b.weight)) : format_00_0(b.weight));
        grid->set_text_matrix(i, 2, QString::number(b.sr_no));
        if (gunny) grid->set_text_matrix(i, 3, QString::number(b.lot_code));
    }
    grid->set_redraw(true);
}

QString ask_bag_weight(const QString& shown)
{
    const QString answer = ui::input_box("Enter Weight", QString(), shown, 2500, 500);
    // Tested before the number check, so an empty answer or 0 ends without a message.
    if (read_leading_number(answer).is_zero()) return QString();
    if (!text_is_number_of_kind(answer, NumberKind::Weight, false)) {
        ui::msg_box("Sorry, Enter Only Number.    ", ui::vbInformation, "Notice");
        return QString();
    }
    return read_leading_number(answer).round(1).to_string(1);
}
