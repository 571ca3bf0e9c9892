#include "screens/common/field_check_boxes.h"
#include "engine/platform/guard.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/schema_base.h"
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <algorithm>
#include <stdexcept>

namespace {

const QColor error_tint(255, 215, 235);

// The refused field takes the focus with its text selected.
void focus_field(QWidget* control)
{
    control->setFocus(Qt::OtherFocusReason);
    select_all_text(control);
}

// Black behind the message, then focus back to the field and the form left pink.
bool refuse_with_tint(QWidget* control, QWidget* form, const QString& text, const QString& title)
{
    set_back_color(form, Qt::black);
    ui::msg_box(text, ui::vbOKOnly, title);
    focus_field(control);
    set_back_color(form, error_tint);
    return false;
}

// An Alt (or Meta) key with a character that reached a box: a shortcut no button or
// menu of the window took. A line edit would type its letter; a number box never does.
bool is_unclaimed_shortcut(const QKeyEvent* k)
{
    if (!(k->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) || (k->modifiers() & Qt::ControlModifier)) return false;
    const QString text = k->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

class KeyFilter : public QObject {
public:
    KeyFilter(const QString& kind, QObject* parent) : QObject(parent), kind_(kind) { setObjectName(name()); }
    static QString name() { return QStringLiteral("yb_key_filter"); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const QString text = k->text();
        if (text.isEmpty()) return false;
        if (is_unclaimed_shortcut(k)) return kind_ == QLatin1String("Num") || kind_ == QLatin1String("Amt");
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        QString kept;
        bool changed = false;
        for (const QChar c : text) {
            if (c.unicode() < 32 || c.unicode() == 127) {
                kept += c;  // Enter, Tab, Esc, Backspace: the field's own handling
                continue;
            }
            int key = c.unicode();
            const int result = filter_keypress(key, kind_);
            if (result == 0) {
                changed = true;
                continue;
            }
            if (key != c.unicode()) changed = true;
            kept += QChar(key);
        }
        if (!changed) return false;
        if (!kept.isEmpty()) {
            const int code = kept.size() == 1 ? kept.at(0).toUpper().unicode() : k->key();
            QKeyEvent replacement(QEvent::KeyPress, code, k->modifiers(), kept, k->isAutoRepeat(), k->count());
            QCoreApplication::sendEvent(watched, &replacement);
        }
        return true;
    }

private:
    QString kind_;
};

// The key filter of a number box: a character that is no part of a number is dropped
// without a word; a minus, a point or a digit is taken only when the box's text, with it
// typed in at the cursor (over the selection), is still the start of a number. One that
// is not (a second point, a minus anywhere but first or where no negative is allowed, a
// point in a whole number, a digit beyond the box's places) is refused with the notice
// saying why, which takes none of the keys typed after it; the text stays as it was.
// Keys without text and Ctrl combinations pass; an Alt combination that reached the box
// (a shortcut nothing took) types nothing.
class NumberKeyFilter : public QObject {
public:
    NumberKeyFilter(NumberKind kind, bool allow_negative, int places, const QString& caption, QObject* parent)
        : QObject(parent), kind_(kind), negative_(allow_negative), places_(places), caption_(caption)
    {
        setObjectName(name());
    }
    static QString name() { return QStringLiteral("yb_number_key_filter"); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const QString typed = k->text();
        if (typed.isEmpty()) return false;
        if (is_unclaimed_shortcut(k)) return true;
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        for (const QChar c : typed)
            if (c.unicode() < 32 || c.unicode() == 127) return false;   // Enter, Tab, Backspace...
        QLineEdit* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit)
            if (auto* c = qobject_cast<QComboBox*>(watched)) edit = c->lineEdit();
        if (!edit) return false;
        const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int selected = edit->hasSelectedText() ? int(edit->selectedText().size()) : 0;
        const NumberKey verdict =
            judge_number_key(edit->text(), at, selected, typed, kind_, negative_, places_, caption_);
        if (!verdict.refusal.isEmpty()) {
            ui::refusal_notice(verdict.refusal, qobject_cast<QWidget*>(watched));
            return true;
        }
        if (verdict.kept == typed) return false;
        if (!verdict.kept.isEmpty()) {
            const int code = verdict.kept.size() == 1 ? verdict.kept.at(0).unicode() : k->key();
            QKeyEvent replacement(QEvent::KeyPress, code, k->modifiers(), verdict.kept, k->isAutoRepeat(), k->count());
            QCoreApplication::sendEvent(watched, &replacement);
        }
        return true;
    }

private:
    NumberKind kind_;
    bool negative_;
    int places_;
    QString caption_;
};

// Removes the key filters of one kind that an earlier call installed on a field.
template <typename Filter>
void remove_filters(QWidget* w, const QString& name)
{
    for (QObject* old : w->findChildren<QObject*>(name, Qt::FindDirectChildrenOnly)) {
        if (!dynamic_cast<Filter*>(old)) continue;
        w->removeEventFilter(old);
        delete old;
    }
}

}

QString take_number_key(QWidget* control, const QString& text, int at, const QString& typed, NumberKind kind,
                        bool allow_negative, int places, const QString& caption)
{
    const NumberKey verdict = judge_number_key(text, at, 0, typed, kind, allow_negative,
                                               places < 0 ? default_number_places(kind) : places, caption);
    if (!verdict.refusal.isEmpty()) ui::refusal_notice(verdict.refusal, control);
    return verdict.kept;
}

QString control_text(const QWidget* control)
{
    if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(control)) return p->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(control)) return t->toPlainText();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(control)) return s->text();
    throw std::invalid_argument("This control holds no text");
}

bool check_required_field(QWidget* control, const QString& caption)
{
    if (!control_text(control).trimmed().isEmpty()) return true;
    ui::msg_box("Enter " + caption, ui::vbOKOnly, "Error");
    focus_field(control);
    return false;
}

namespace {
// A masked date box is read as it shows its text, blanks included: "01-04-20__" is no
// date (its bare text "01-04-20" would read as 2020).
QString date_text_of(const QWidget* control)
{
    if (auto* e = qobject_cast<const QLineEdit*>(control); e && !e->inputMask().isEmpty())
        return masked_date_text(e);
    return control_text(control);
}
}

bool check_valid_date(QWidget* control)
{
    if (read_typed_date(date_text_of(control)).isValid()) return true;
    ui::msg_box("Enter Valid Date", ui::vbOKOnly, "Notice");
    return false;
}

bool check_valid_date_tint_form(QWidget* control, QWidget* form)
{
    if (read_typed_date(date_text_of(control)).isValid()) return true;
    return refuse_with_tint(control, form, "Enter Valid Date", "Error");
}

bool check_numeric_column(QWidget* control, const QString& caption, QWidget* form)
{
    if (!is_text_box(control)) return false;
    if (text_is_number(control_text(control))) return true;
    return refuse_with_tint(control, form, "Only Numbers are Allowed in " + caption + " Column", QString());
}

bool check_max_length(QWidget* text_box, int limit)
{
    if (control_text(text_box).size() < limit) return true;
    ui::msg_box("Sorry,You have Reached Maximum allowed Characters", ui::vbOKOnly | ui::vbInformation, "Notice");
    return false;
}


void apply_key_filter(QWidget* field, const QString& kind)
{
    QList<QWidget*> targets{field};
    if (auto* c = qobject_cast<QComboBox*>(field); c && c->lineEdit()) targets.append(c->lineEdit());
    for (QWidget* w : targets) {
        remove_filters<KeyFilter>(w, KeyFilter::name());
        remove_filters<NumberKeyFilter>(w, NumberKeyFilter::name());
        w->installEventFilter(new KeyFilter(kind, w));
    }
}

void select_all_text(QWidget* text_box)
{
    if (auto* e = qobject_cast<QLineEdit*>(text_box)) e->selectAll();
    else if (auto* c = qobject_cast<QComboBox*>(text_box); c && c->lineEdit()) c->lineEdit()->selectAll();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(text_box)) p->selectAll();
    else if (auto* t = qobject_cast<QTextEdit*>(text_box)) t->selectAll();
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(text_box)) s->selectAll();
}

void select_text_by_keys(QWidget*) { send_keys("{home}+{end}", false); }

void darken_form(QWidget* form)
{
    app_state().saved_form_color = back_color(form);
    set_back_color(form, Qt::black);
}

void restore_form_color(QWidget* form) { set_back_color(form, app_state().saved_form_color); }


void place_textbox_over_grid_cell(Grid* grid, int col, QWidget* text_box, int offset)
{
    const int width_px = grid->col_width(col) / Grid::twips_per_pixel;
    text_box->setFixedWidth(std::max(width_px, 0));
    grid->set_col(col);
    const int left_px = (grid->col_pos(col) + offset) / Grid::twips_per_pixel;
    QWidget* parent = text_box->parentWidget();
    const QPoint at = parent ? parent->mapFromGlobal(grid->mapToGlobal(QPoint(left_px, 0))) : QPoint(left_px, 0);
    text_box->move(at.x(), text_box->y());
}


namespace {
const char* const kNumberKind = "yb_number_kind";
const char* const kNumberCaption = "yb_number_caption";
const char* const kNumberNegative = "yb_number_negative";
const char* const kNumberPlaces = "yb_number_places";
}

void make_number_box(QWidget* box, NumberKind kind, const QString& caption, bool allow_negative, int places)
{
    if (kind == NumberKind::Count || places < 0) places = default_number_places(kind);
    box->setProperty(kNumberKind, int(kind));
    box->setProperty(kNumberCaption, caption);
    box->setProperty(kNumberNegative, allow_negative);
    box->setProperty(kNumberPlaces, places);
    QList<QWidget*> targets{box};
    if (auto* c = qobject_cast<QComboBox*>(box); c && c->lineEdit()) targets.append(c->lineEdit());
    for (QWidget* w : targets) {
        remove_filters<KeyFilter>(w, KeyFilter::name());
        remove_filters<NumberKeyFilter>(w, NumberKeyFilter::name());
        w->installEventFilter(new NumberKeyFilter(kind, allow_negative, places, caption, w));
    }
}

void clear_number_box(QWidget* box)
{
    for (const char* p : {kNumberKind, kNumberCaption, kNumberNegative, kNumberPlaces}) box->setProperty(p, QVariant());
    QList<QWidget*> targets{box};
    if (auto* c = qobject_cast<QComboBox*>(box); c && c->lineEdit()) targets.append(c->lineEdit());
    for (QWidget* w : targets) remove_filters<NumberKeyFilter>(w, NumberKeyFilter::name());
}

bool is_number_box(const QWidget* box) { return box && box->property(kNumberKind).isValid(); }

int number_box_places(const QWidget* box) { return is_number_box(box) ? box->property(kNumberPlaces).toInt() : -1; }


// A text that is not a number of the box's kind is refused as the number check of a
// grid column is: the form darkens behind the message, the box takes the focus with its
// text selected, and the form stays tinted. The message says why as the box's key check
// says it of a key typed (a minus, a point in a whole number, decimals beyond the box's
// places), so that a pasted or loaded text is not stored otherwise than it shows.
bool check_number_box(QWidget* box)
{
    if (!is_number_box(box)) return true;
    const QString text = control_text(box).trimmed();
    if (text.isEmpty()) return true;
    const auto kind = NumberKind(box->property(kNumberKind).toInt());
    const bool negative = box->property(kNumberNegative).toBool();
    const QString caption = box->property(kNumberCaption).toString();
    QString refusal = refused_number_text(text, kind, negative, number_box_places(box), caption);
    // A minus or a point alone is the start of a number, not yet one.
    if (refusal.isEmpty() && !text_is_number_of_kind(text, kind, negative))
        refusal = "Only Numbers are Allowed in " + caption + " Column";
    if (refusal.isEmpty()) return true;
    return refuse_with_tint(box, box->window(), refusal, QString());
}

bool check_number_boxes(QWidget* container)
{
    // A grid's closed editor holds nothing of the bill: what it last held is in its cell.
    QList<QWidget*> closed_editors;
    for (const Grid* grid : container->findChildren<Grid*>())
        if (!grid->editor_open()) closed_editors.append(grid->editor());
    QList<QWidget*> boxes;
    const auto checked = [&](QWidget* w) { return is_number_box(w) && !boxes.contains(w) && !closed_editors.contains(w); };
    for (QWidget* w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain())
        if (container->isAncestorOf(w) && checked(w)) boxes.append(w);
    for (QWidget* w : container->findChildren<QWidget*>())
        if (checked(w)) boxes.append(w);
    for (QWidget* w : boxes)
        if (!check_number_box(w)) return false;
    return true;
}

void limit_length(QWidget* box, int length)
{
    if (length <= 0) return;
    QLineEdit* edit = qobject_cast<QLineEdit*>(box);
    if (!edit)
        if (auto* c = qobject_cast<QComboBox*>(box)) edit = c->lineEdit();
    // A box may already be held shorter by its own rule.
    if (!edit || length >= edit->maxLength()) return;
    // The column counts characters, the box's own limit UTF-16 units, two for a
    // character beyond the basic plane: the box holds twice as many units and cuts at the
    // character count, never inside a character.
    const char* kLimit = "yb_character_limit";
    const bool wired = edit->property(kLimit).isValid();
    edit->setProperty(kLimit, length);
    edit->setMaxLength(std::min(edit->maxLength(), 2 * length));
    if (wired) return;
    forms::connect(edit, &QLineEdit::textChanged, edit, [edit, kLimit](const QString& text) {
        const int limit = edit->property(kLimit).toInt();
        qsizetype units = 0;
        for (int n = 0; units < text.size(); ++n) {
            if (n == limit) {
                const int cursor = edit->cursorPosition();
                edit->setText(text.left(units));
                edit->setCursorPosition(std::min(cursor, int(units)));
                return;
            }
            units += text[units].isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
        }
    });
}


void limit_to_column(QWidget* box, const QString& table, const QString& column)
{
    limit_length(box, column_length(table, column));
}
