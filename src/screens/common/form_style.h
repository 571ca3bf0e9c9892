#pragma once
#include <QColor>
#include <QStringList>

class Grid;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

// The common look of the forms, applied at load; the same calls bring a form back to an
// empty state (every text box, combo box text and grid is emptied).

// Key preview on, the year and firm reloaded, caption "firm-yyyy-yyyy" (the years alone
// while the firm name is blank), white background, the program's icon; then every
// control by kind: text boxes emptied and bold, combo texts emptied, grids cleared to the
// heading row, labels bold dark blue on a transparent background, frames light grey,
// bold and borderless, check boxes and option buttons on grey with dark red text (check
// boxes bold), date pickers moved to today's month and year. Masked date boxes, buttons,
// lists and pictures are left as they are. Forms set their grid headings afterwards.
void style_form(QWidget* form);
// The same with the year and firm as the caller has just read them (read_year_period_and_firm_with).
void style_form_as_read(QWidget* form);

// The flatter look of the GST-era forms: Verdana text boxes, Arial labels and lists,
// white frames without captions; key preview and date pickers untouched. The caption
// always begins with the firm name.
void style_gst_form(QWidget* form);

// The title block of the GST hub forms (dashboard, GSTR-1): the title in white bold 20
// points on grey-green, the grey bar along the top, and the firm's name over it (without
// a background) in `name_colour`.
void style_gst_title(QLabel* title, QLabel* bar, QLabel* firm_name, const QColor& name_colour);

// Paints the data rows of a grid white (odd rows) and lavender (even rows) in every
// column; the heading row is left alone. The current cell is left on the last cell painted.
void stripe_grid(Grid* grid);
// The background stripe_grid gives row r (rows written as they come into view take it so).
QColor stripe_color(int row);

// Background and text colours of a form or control, as the styling routines and the
// field checks set them.
QColor back_color(const QWidget* w);
void set_back_color(QWidget* w, const QColor& c);
void set_fore_color(QWidget* w, const QColor& c);

// A text box: a line edit without an input mask, or a multi-line box.
bool is_text_box(const QWidget* w);

// The form's controls collection: every widget placed on the form, inside frames too,
// but not the inner parts of compound controls (a combo box's edit, a grid's cells and
// editor, a date picker's edit) and nothing of another window.
QList<QWidget*> form_controls(QWidget* form);

// The common step of the list fillers: empties the box, sets its font name and size
// (its other font attributes stay) and adds the names in order.
void fill_list_box(QComboBox* box, const QStringList& names, const QString& font_name, int point_size);
void fill_list_box(QListWidget* box, const QStringList& names, const QString& font_name, int point_size);

// Small pieces the forms are built from.

// A centred heading in the default font at 14 points.
QLabel* heading_label(const QString& text, QWidget* parent);
// An editable combo box that offers only its own list: typed text is never added to it.
QComboBox* typing_combo(QWidget* parent);
// A box of figures: right-aligned, at most `width` pixels wide.
QLineEdit* figure_box(QWidget* parent, int width);
// Widens a box to show `sample` whole in the box's own font (its frame and margins
// included); call it once the form's styling has set the font.
void fit_box_to_text(QWidget* box, const QString& sample);
// A "caption  box" row of a grid: the caption at (row, col), the box beside it over
// `span` columns; the caption is the box's buddy, so its mnemonic moves there.
void add_caption_row(QGridLayout* grid, int row, int col, const QString& caption, QWidget* box, int span = 1);
