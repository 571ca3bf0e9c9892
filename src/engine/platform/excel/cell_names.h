#pragma once
#include <QString>

// How a sheet's cells are named, read or written.
namespace excel {

// "A", "Z", "AA" ... for a column number from 0; "B4" for row 3, column 1.
QString column_letters(int col);
QString cell_name(int row, int col);

}
