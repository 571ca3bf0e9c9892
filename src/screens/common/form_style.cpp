#include "screens/common/form_style.h"
#include "engine/app/session.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/grid.h"
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

namespace {

const QColor white(255, 255, 255);
const QColor label_grey(228, 228, 228);
const QColor frame_grey(241, 241, 241);
const QColor label_blue(23, 55, 94);
const QColor option_red(192, 0, 0);
const QColor stripe_lavender(200, 200, 255);

// Compound controls whose inner widgets are not controls of the form.
bool is_compound(const QWidget* w)
{
    return qobject_cast<const Grid*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QCalendarWidget*>(w);
}

void clear_text_box(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->clear();
    else if (auto* t = qobject_cast<QTextEdit*>(w)) t->clear();
}

void clear_combo_text(QComboBox* c)
{
    c->setCurrentIndex(-1);
    if (c->isEditable()) c->clearEditText();
}

void clear_grid(Grid* grid)
{
    grid->clear();
    grid->set_rows(1);
}

// A plain QFrame with a line shape stands for a drawn shape; any other plain QFrame, and a
// group box, is a frame holding controls.
bool is_shape(const QWidget* w)
{
    if (w->metaObject() != &QFrame::staticMetaObject) return false;
    const auto shape = static_cast<const QFrame*>(w)->frameShape();
    return shape == QFrame::HLine || shape == QFrame::VLine;
}

bool is_frame(const QWidget* w)
{
    if (qobject_cast<const QGroupBox*>(w)) return true;
    return w->metaObject() == &QFrame::staticMetaObject && !is_shape(w);
}

bool is_picture_label(const QLabel* l) { return !l->pixmap().isNull() || l->movie(); }

void set_bold(QWidget* w, bool on)
{
    QFont f = w->font();
    f.setBold(on);
    w->setFont(f);
}

void set_font_family(QWidget* w, const QString& family, double points = 0)
{
    QFont f = w->font();
    f.setFamily(family);
    if (points > 0) f.setPointSizeF(points);
    w->setFont(f);
}

void set_role_color(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

// A frame's font reaches the controls inside it; a control keeps the weight it was
// designed with unless its own row of the styling changes it.
void keep_weights_inside_frames(const QList<QWidget*>& controls)
{
    for (QWidget* w : controls) {
        bool in_frame = false;
        for (QWidget* p = w->parentWidget(); p && !in_frame; p = p->parentWidget()) in_frame = is_frame(p);
        if (!in_frame) continue;
        QFont f = w->font();
        f.setWeight(f.weight());
        w->setFont(f);
    }
}

void set_caption_and_look(QWidget* form, bool years_only_when_blank)
{
    const Session& s = session();
    const QString years = QString::number(s.year_from.year()) + "-" + QString::number(s.year_to.year());
    if (years_only_when_blank && s.firm_name.trimmed().isEmpty()) form->setWindowTitle(years);
    else form->setWindowTitle(s.firm_name + "-" + years);
    set_back_color(form, white);
    form->setWindowIcon(QApplication::windowIcon());
}

void set_picker_to_this_month(QDateTimeEdit* d)
{
    const QDate today = QDate::currentDate();
    QDate v = d->date();
    if (!v.isValid()) v = today;
    // Month first, then year, each keeping the day where the month allows it.
    const auto with = [](int y, int m, int day) { return QDate(y, m, std::min(day, QDate(y, m, 1).daysInMonth())); };
    v = with(v.year(), today.month(), v.day());
    v = with(today.year(), v.month(), v.day());
    d->setDate(v);
}

}

QList<QWidget*> form_controls(QWidget* form)
{
    QList<QWidget*> out;
    if (!form) return out;
    const QList<QWidget*> all = form->findChildren<QWidget*>();
    for (QWidget* w : all) {
        bool inner = w->isWindow();
        for (QWidget* p = w->parentWidget(); p && p != form && !inner; p = p->parentWidget())
            inner = p->isWindow() || is_compound(p);
        if (!inner) out.append(w);
    }
    return out;
}

QColor back_color(const QWidget* w) { return w->palette().color(QPalette::Window); }

void set_back_color(QWidget* w, const QColor& c)
{
    set_role_color(w, QPalette::Window, c);
    w->setAutoFillBackground(true);
}

void set_fore_color(QWidget* w, const QColor& c) { set_role_color(w, QPalette::WindowText, c); }

namespace {
template <typename Box>
void fill_box(Box* box, const QStringList& names, const QString& font_name, int point_size)
{
    box->clear();
    QFont f = box->font();
    f.setFamily(font_name);
    f.setPointSize(point_size);
    box->setFont(f);
    box->addItems(names);
}
}

void fill_list_box(QComboBox* box, const QStringList& names, const QString& font_name, int point_size)
{
    fill_box(box, names, font_name, point_size);
}

void fill_list_box(QListWidget* box, const QStringList& names, const QString& font_name, int point_size)
{
    fill_box(box, names, font_name, point_size);
}

void style_form(QWidget* form)
{
    Session& s = session();
    if (s.current_yr_id == 0) s.current_yr_id = 1;
    load_year_period_and_firm();
    style_form_as_read(form);
}

void style_form_as_read(QWidget* form)
{
    if (auto* f = qobject_cast<Form*>(form)) f->set_key_preview(true);
    set_caption_and_look(form, true);

    const QList<QWidget*> controls = form_controls(form);
    keep_weights_inside_frames(controls);
    for (QWidget* w : controls) {
        if (is_text_box(w)) {
            clear_text_box(w);
            set_bold(w, true);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            clear_combo_text(c);
        } else if (auto* grid = qobject_cast<Grid*>(w)) {
            clear_grid(grid);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            if (is_picture_label(l)) continue;
            set_role_color(l, QPalette::Window, label_grey);
            set_fore_color(l, label_blue);
            set_bold(l, true);
            l->setAutoFillBackground(false);
        } else if (is_frame(w)) {
            set_back_color(w, frame_grey);
            set_bold(w, true);
            if (auto* gb = qobject_cast<QGroupBox*>(w)) gb->setFlat(true);
            else static_cast<QFrame*>(w)->setFrameShape(QFrame::NoFrame);
        } else if (auto* cb = qobject_cast<QCheckBox*>(w)) {
            set_back_color(cb, label_grey);
            set_fore_color(cb, option_red);
            set_bold(cb, true);
        } else if (auto* rb = qobject_cast<QRadioButton*>(w)) {
            set_back_color(rb, label_grey);
            set_fore_color(rb, option_red);
        } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
            set_picker_to_this_month(d);
        }
    }
}

void style_gst_form(QWidget* form)
{
    Session& s = session();
    if (s.current_fid == 0) s.current_fid = 1;
    load_year_period_and_firm();
    set_caption_and_look(form, false);

    const QPalette system = QApplication::palette();
    const QList<QWidget*> controls = form_controls(form);
    keep_weights_inside_frames(controls);
    for (QWidget* w : controls) {
        if (is_text_box(w)) {
            clear_text_box(w);
            QFont f = w->font();
            f.setFamily("Verdana");
            f.setPointSize(9);
            f.setBold(false);
            w->setFont(f);
            set_role_color(w, QPalette::Base, white);
            if (auto* e = qobject_cast<QLineEdit*>(w)) e->setFrame(true);
        } else if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) {
            set_role_color(w, QPalette::Button, system.color(QPalette::Base));
        } else if (auto* cb = qobject_cast<QCheckBox*>(w)) {
            set_back_color(cb, frame_grey);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            set_role_color(c, QPalette::Base, QColor(245, 245, 245));
            set_role_color(c, QPalette::Button, QColor(245, 245, 245));
            clear_combo_text(c);
        } else if (auto* grid = qobject_cast<Grid*>(w)) {
            clear_grid(grid);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            if (is_picture_label(l)) continue;
            l->setAutoFillBackground(true);
            set_font_family(l, "Arial");
        } else if (is_shape(w)) {
            auto* shape = static_cast<QFrame*>(w);
            shape->setFrameShadow(QFrame::Plain);
            set_fore_color(shape, QColor(171, 171, 171));
        } else if (is_frame(w)) {
            set_back_color(w, white);
            set_bold(w, true);
            if (auto* gb = qobject_cast<QGroupBox*>(w)) {
                gb->setTitle(QString());
                gb->setFlat(true);
            } else {
                static_cast<QFrame*>(w)->setFrameShape(QFrame::NoFrame);
            }
        } else if (auto* rb = qobject_cast<QRadioButton*>(w)) {
            set_back_color(rb, QColor(217, 217, 217));
            set_fore_color(rb, system.color(QPalette::ButtonText));
        } else if (qobject_cast<QListView*>(w) && !qobject_cast<QTableView*>(w)) {
            set_role_color(w, QPalette::Base, QColor(192, 255, 255));
            set_font_family(w, "Arial", 14);
        }
    }
}

void style_gst_title(QLabel* title, QLabel* bar, QLabel* firm_name, const QColor& name_colour)
{
    title->setAutoFillBackground(true);
    set_back_color(title, QColor(151, 187, 185));
    set_fore_color(title, white);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(20);
    title->setFont(f);
    bar->setAutoFillBackground(true);
    set_back_color(bar, QColor(161, 161, 161));
    firm_name->setAutoFillBackground(false);
    set_fore_color(firm_name, name_colour);
}

QColor stripe_color(int row) { return row % 2 == 1 ? white : stripe_lavender; }

void stripe_grid(Grid* grid)
{
    const bool redraw = grid->redraw();
    grid->set_redraw(false);
    // Row by row, the current cell left on the last cell as the painting cell by cell
    // left it.
    if (grid->rows() > 1 && grid->cols() > 0) {
        for (int r = 1; r < grid->rows(); ++r)
            grid->set_range_back_color(r, 0, r, grid->cols() - 1, stripe_color(r));
        grid->set_row(grid->rows() - 1);
        grid->set_col(grid->cols() - 1);
    }
    grid->set_redraw(redraw);
}

QLabel* heading_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPointSize(14);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QComboBox* typing_combo(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QLineEdit* figure_box(QWidget* parent, int width)
{
    auto* b = new QLineEdit(parent);
    b->setMaximumWidth(width);
    b->setAlignment(Qt::AlignRight);
    return b;
}

void fit_box_to_text(QWidget* box, const QString& sample)
{
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(sample) + 16);
}

void add_caption_row(QGridLayout* grid, int row, int col, const QString& caption, QWidget* box, int span)
{
    auto* label = new QLabel(caption, box->parentWidget());
    label->setBuddy(box);
    grid->addWidget(label, row, col);
    grid->addWidget(box, row, col + 1, 1, span);
}

bool is_text_box(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->inputMask().isEmpty();
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}
