#include "screens/platform/forms/screen_state.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QWidget>

namespace forms {

namespace {

const char kLeftOut[] = "yb_left_out_of_state";

// A figure as its value: sign, whole part without leading zeros, fraction without trailing
// ones, the grouping commas gone. Any other text as it is, without the spaces around it.
QString value_of(const QString& text)
{
    const QString t = text.trimmed();
    static const QRegularExpression figure("^(-?)([0-9,]*)(?:\\.([0-9]*))?$");
    const QRegularExpressionMatch m = figure.match(t);
    if (!m.hasMatch() || !t.contains(QRegularExpression("[0-9]"))) return t;
    QString whole = m.captured(2).remove(',');
    while (whole.size() > 1 && whole.startsWith('0')) whole.remove(0, 1);
    if (whole.isEmpty()) whole = "0";
    QString fraction = m.captured(3);
    while (fraction.endsWith('0')) fraction.chop(1);
    const QString value = whole + (fraction.isEmpty() ? QString() : "." + fraction);
    return value == "0" || m.captured(1).isEmpty() ? value : "-" + value;
}

void gather(const QWidget* w, QStringList& out)
{
    if (w->property(kLeftOut).toBool() || qobject_cast<const QListView*>(w)) return;
    // A box the program hides itself holds its own bookkeeping; a panel it hides still
    // holds what was typed on it.
    const bool hidden_box = w->isHidden() && w->parentWidget();
    if (const auto* g = qobject_cast<const Grid*>(w)) {
        for (int r = 0; r < g->rows(); ++r)
            for (int c = 0; c < g->cols(); ++c) out << value_of(g->text_matrix(r, c));
        out << QString("|");
        return;
    }
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        if (!hidden_box) out << value_of(e->text());
        return;
    }
    if (const auto* b = qobject_cast<const QComboBox*>(w)) {
        if (!hidden_box) out << value_of(b->currentText());
        return;
    }
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w)) {
        if (!hidden_box) out << value_of(s->text());
        return;
    }
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(w)) {
        if (!hidden_box) out << p->toPlainText().trimmed();
        return;
    }
    if (const auto* t = qobject_cast<const QTextEdit*>(w)) {
        if (!hidden_box) out << t->toPlainText().trimmed();
        return;
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->isCheckable() && !hidden_box) out << (b->isChecked() ? "1" : "0");
        return;
    }
    for (const QObject* child : w->children())
        if (child->isWidgetType()) gather(static_cast<const QWidget*>(child), out);
}

}

ScreenState ScreenState::of(const QWidget* screen)
{
    ScreenState s;
    if (screen) gather(screen, s.values_);
    return s;
}

void leave_out_of_state(QWidget* part, bool left_out) { part->setProperty(kLeftOut, left_out); }

void HeldDocument::taken_up(const QWidget* screen, const QString& name)
{
    name_ = name;
    shown_ = ScreenState::of(screen);
    if (typed_) *typed_ = false;
}

void HeldDocument::count_typing_only(QWidget* screen)
{
    if (!typed_) typed_ = std::make_shared<bool>(false);
    const auto typed = [t = typed_] { *t = true; };
    // The signals of the operator's own edits and choices, never of the program's.
    for (QLineEdit* e : screen->findChildren<QLineEdit*>()) QObject::connect(e, &QLineEdit::textEdited, e, typed);
    for (QAbstractButton* b : screen->findChildren<QAbstractButton*>())
        if (b->isCheckable()) QObject::connect(b, &QAbstractButton::clicked, b, typed);
    for (QComboBox* c : screen->findChildren<QComboBox*>()) QObject::connect(c, &QComboBox::activated, c, typed);
    // A click on a grid's cell: the screen may answer it by changing the line (a figure
    // asked in a box of its own, the line taken off).
    for (Grid* g : screen->findChildren<Grid*>()) {
        QObject::connect(g, &Grid::clicked, g, typed);
        QObject::connect(g, &Grid::double_clicked, g, typed);
    }
}

void HeldDocument::put_down()
{
    name_.clear();
    shown_.reset();
}

bool HeldDocument::changed(const QWidget* screen) const
{
    return shown_ && (!typed_ || *typed_) && *shown_ != ScreenState::of(screen);
}

bool HeldDocument::may_close(const QWidget* screen) const
{
    return !changed(screen) || close_without_saving(name_);
}

bool HeldDocument::may_clear(const QWidget* screen) const
{
    return !changed(screen) || clear_without_saving(name_);
}

namespace {

// No is the default: an Enter typed ahead keeps what was typed.
bool drop_without_saving(const QString& document, const QString& question)
{
    return ui::msg_box(document + " has changes that are not saved.\n" + question,
                       ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, "Notice") == ui::vbYes;
}

}

bool close_without_saving(const QString& document) { return drop_without_saving(document, "Do You Want To Exit?"); }

bool clear_without_saving(const QString& document) { return drop_without_saving(document, "Do You Want To Clear It?"); }

}
