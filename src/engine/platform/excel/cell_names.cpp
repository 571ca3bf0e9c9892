/*
 * Spells cell positions counted from 0 the way Excel shows them.
 */
#include "engine/platform/excel/cell_names.h"

namespace excel {

QString column_letters(int col)
{
    QString s;
    // Letters have no zero, hence the n - 1: col 27 starts at n = 28, gives B, then n = 1 gives A,
    // so "AB".
    for (int n = col + 1; n > 0; n = (n - 1) / 26) s.prepend(QChar('A' + (n - 1) % 26));
    return s;
}

QString cell_name(int row, int col)
{
    return column_letters(col) + QString::number(row + 1);
}

}
