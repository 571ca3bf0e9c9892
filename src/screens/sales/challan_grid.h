#pragma once
#include "screens/common/field_check_boxes.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "engine/sales/mdl_challan_lines.h"
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

class Grid;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QWidget;
class TypeAheadBox;

// The goods lines of the delivery challan and of the VAT-era debit note: the same six
// columns (the bill the goods belong to, a description, bags, quantity and value), typed
// cell by cell through the grid's editor, with the descriptions stored earlier offered
// under the Description cell and the totals of bags, quantity and value under the grid.
// The grid with its editor, description list and total boxes, built on a form. The form
// lays the widgets out, gives it its keys first (editor_key) and reads and fills the
// lines; the grid keeps its totals up to date after every commit, removal and fill.
//  - On the grid: a character replaces the cell's text and opens the editor on it,
//    Backspace takes the last character off and opens the editor, Enter moves to the next
//    cell (twice from Quantity, past Value of Goods to the next line), a double click on a
//    cell of Inv No removes that line (never the only one).
//  - In the editor: Enter commits, moves one cell on (adding a line after the last) and
//    numbers the line it lands on; the arrows commit and move the editor (the platform
//    grid's rule); in the Description cell the list of stored descriptions follows the
//    typing, Down enters it and Enter there takes the description and commits.
//  - The cells stored as numbers (bags, quantity and value; the bill number too where it
//    is stored as one) take the keys a number box takes, on the grid as in the editor: a
//    letter is dropped, a minus or a second point refused with the notice saying why, and
//    a pasted text that is not a number is refused at the commit.
class ChallanGrid : public QObject {
    Q_OBJECT
public:
    ChallanGrid(QWidget* form, DistinctSource descriptions, bool inv_no_is_number);

    Grid* MSFlexGrid1 = nullptr;
    QLineEdit* Text1 = nullptr;       // the grid's editor
    QListWidget* lst_disc = nullptr;  // floats on the form
    QLineEdit* txtb = nullptr;
    QLineEdit* txtwt = nullptr;
    QLineEdit* txtamt = nullptr;

    // Headings, widths and one empty goods line numbered 1; totals emptied.
    void reset();
    // The first cell of line 1 current, numbered 1, the grid focused.
    void start();
    std::vector<challan::Line> lines() const;
    // The lines of a stored document, numbered 1, 2, ...; one empty line when none.
    void show_lines(const std::vector<challan::Line>& lines);
    void caclculate_total();
    challan::Totals totals() const;
    // The row under the grid: "Total" and the three total boxes, right-aligned.
    QHBoxLayout* totals_row();

    // The form's key preview: Enter in the editor. Returns whether it took the key.
    bool editor_key(QKeyEvent* e);

signals:
    void totals_changed();

private:
    // The number box kind of a column's cells; nullopt for a text.
    std::optional<NumberKind> number_kind(int col) const;
    void shape_editor(int col);
    bool grid_key(QKeyEvent* e);
    void editor_enter();
    void remove_line(int row, int col);

    QWidget* form_ = nullptr;
    TypeAheadBox* des_ahead_ = nullptr;
    bool filling_ = false;
    bool inv_no_is_number_ = false;
};
