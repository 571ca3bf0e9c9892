#include "screens/common/form_keys.h"
#include "screens/common/form_style.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QWidget>
#include <cmath>
#include <stdexcept>

namespace {

struct Stroke {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

struct NamedKey {
    int key;
    QString text;   // the character a real key event of this key carries
};

const QHash<QString, NamedKey>& key_names()
{
    static const QHash<QString, NamedKey> names = [] {
        QHash<QString, NamedKey> h;
        const auto add = [&h](std::initializer_list<const char*> ns, int key, const QString& text = QString()) {
            for (const char* n : ns) h.insert(QString::fromLatin1(n), NamedKey{key, text});
        };
        add({"BACKSPACE", "BS", "BKSP"}, Qt::Key_Backspace, "\b");
        add({"BREAK", "PAUSE"}, Qt::Key_Pause);
        add({"CAPSLOCK"}, Qt::Key_CapsLock);
        add({"DELETE", "DEL"}, Qt::Key_Delete, QString(QChar(127)));
        add({"DOWN"}, Qt::Key_Down);
        add({"END"}, Qt::Key_End);
        add({"ENTER"}, Qt::Key_Return, "\r");
        add({"ESC"}, Qt::Key_Escape, QString(QChar(27)));
        add({"HELP"}, Qt::Key_Help);
        add({"HOME"}, Qt::Key_Home);
        add({"INS", "INSERT"}, Qt::Key_Insert);
        add({"LEFT"}, Qt::Key_Left);
        add({"NUMLOCK"}, Qt::Key_NumLock);
        add({"PGDN"}, Qt::Key_PageDown);
        add({"PGUP"}, Qt::Key_PageUp);
        add({"PRINT", "PRTSC", "PRTSCN", "PRINTSCRN", "PRINTSCREEN"}, Qt::Key_Print);
        add({"RIGHT"}, Qt::Key_Right);
        add({"SCROLLLOCK"}, Qt::Key_ScrollLock);
        add({"SELECT"}, Qt::Key_Select);
        add({"TAB"}, Qt::Key_Tab, "\t");
        add({"UP"}, Qt::Key_Up);
        for (int i = 1; i <= 16; ++i) h.insert("F" + QString::number(i), NamedKey{Qt::Key_F1 + i - 1, QString()});
        return h;
    }();
    return names;
}

// Characters typed with Shift on the standard keyboard, and the unshifted key each is on.
const QString shifted_chars = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
const QString unshifted_chars = QStringLiteral("`1234567890-=[]\\;',./");

constexpr int max_repeat = 256;

class KeySequence {
public:
    explicit KeySequence(const QString& text) : text_(text) {}

    std::vector<Stroke> parse()
    {
        while (pos_ < text_.size()) next_token();
        return std::move(out_);
    }

private:
    const QString& text_;
    qsizetype pos_ = 0;              // next character to read
    Qt::KeyboardModifiers held_;
    std::vector<Stroke> out_;

    void next_token()
    {
        if (pos_ >= text_.size())
            throw std::invalid_argument("A Shift, Ctrl or Alt sign (+ ^ %) ends the key text without a key after it");
        const QChar c = text_.at(pos_++);
        switch (c.unicode()) {
        case '+': with_modifier(Qt::ShiftModifier, Qt::Key_Shift); break;
        case '^': with_modifier(Qt::ControlModifier, Qt::Key_Control); break;
        case '%': with_modifier(Qt::AltModifier, Qt::Key_Alt); break;
        case '(': char_group(); break;
        case '{': braced_key(); break;
        default: literal(c, true); break;
        }
    }

    void with_modifier(Qt::KeyboardModifier m, int key)
    {
        // A modifier key's own event carries the modifiers as they were before it.
        out_.push_back({QEvent::KeyPress, key, held_, QString()});
        held_ |= m;
        next_token();
        out_.push_back({QEvent::KeyRelease, key, held_, QString()});
        held_ &= ~Qt::KeyboardModifiers(m);
    }

    // At "(": the characters up to the first ")" are typed as they are, under the held
    // modifiers. "()" types nothing for the "(" and goes on with the ")".
    void char_group()
    {
        const qsizetype close = text_.indexOf(')', pos_);
        if (close < 0 || close == pos_) return;
        for (qsizetype i = pos_; i < close; ++i) literal(text_.at(i), true);
        pos_ = close + 1;
    }

    // At "{": a named key with an optional repeat count, or one character typed as itself.
    // Without a closing brace the "{" types nothing and the rest is read as characters.
    void braced_key()
    {
        const qsizetype close = text_.indexOf('}', pos_ + 1);
        if (close < 0) return;
        const QString content = text_.mid(pos_, close - pos_);
        pos_ = close + 1;
        const QStringList words = content.split(' ');
        const int count = repeat_count(words.size() > 1 ? words.at(1) : QString());
        const QString name = words.at(0).toUpper();
        const auto it = key_names().constFind(name);
        for (int i = 0; i < count; ++i) {
            if (it != key_names().constEnd()) {
                if (name == "F11" || name == "F12") continue;
                stroke(it->key, held_, it->text);
            } else {
                literal(content.at(0), false);
            }
        }
    }

    static int repeat_count(const QString& word)
    {
        static const QRegularExpression number("^[+-]?(\\d+\\.?\\d*|\\.\\d+)");
        const auto m = number.match(word);
        const double v = m.hasMatch() ? m.captured(0).toDouble() : 0;
        const double n = std::nearbyint(v);
        if (n > max_repeat) throw std::invalid_argument("Too many repetitions of one key in the key text");
        return n <= 0 ? 1 : int(n);
    }

    void stroke(int key, Qt::KeyboardModifiers mods, const QString& text)
    {
        out_.push_back({QEvent::KeyPress, key, mods, text});
        out_.push_back({QEvent::KeyRelease, key, mods, text});
    }

    // One character: "~" is Enter (outside braces); letters, digits and the signs of the
    // standard keyboard go as their keys, with Shift added around them when the character
    // needs it; any other character goes as text alone.
    void literal(QChar c, bool tilde_is_enter)
    {
        if (c == '~' && tilde_is_enter) {
            stroke(Qt::Key_Return, held_, "\r");
            return;
        }
        const ushort u = c.unicode();
        if (u < 32 || u >= 127) {
            stroke(0, held_, QString(c));
            return;
        }
        const bool shift_needed = c.isUpper() || shifted_chars.contains(c);
        const bool shift_held = held_.testFlag(Qt::ShiftModifier);
        QChar typed = c;
        if (shift_held && !shift_needed) {
            // Shift held by a "+" prefix types the shifted character of the key.
            if (c.isLetter()) typed = c.toUpper();
            else if (const qsizetype i = unshifted_chars.indexOf(c); i >= 0) typed = shifted_chars.at(i);
        }
        // Key codes follow the character typed, letters in capitals, as real key events do.
        const int key = typed.toUpper().unicode();
        Qt::KeyboardModifiers mods = held_;
        if (shift_needed) mods |= Qt::ShiftModifier;
        // A character typed with Ctrl or Alt is a command, not text.
        const QString text = mods & (Qt::ControlModifier | Qt::AltModifier) ? QString() : QString(typed);
        if (shift_needed && !shift_held) out_.push_back({QEvent::KeyPress, Qt::Key_Shift, held_, QString()});
        stroke(key, mods, text);
        if (shift_needed && !shift_held) out_.push_back({QEvent::KeyRelease, Qt::Key_Shift, mods, QString()});
    }
};

void deliver(const Stroke& s)
{
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    if (!target) return;
    QKeyEvent e(s.type, s.key, s.modifiers, s.text);
    QCoreApplication::sendEvent(target, &e);
}

class EnterToTab : public QObject {
public:
    using QObject::QObject;
    static EnterToTab* instance()
    {
        static QPointer<EnterToTab> f;
        if (!f) f = new EnterToTab(qApp);
        return f;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                send_keys("{TAB}");
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }
};

}

void send_keys(const QString& keys, bool wait)
{
    const std::vector<Stroke> strokes = KeySequence(keys).parse();
    for (const Stroke& s : strokes) {
        if (wait) deliver(s);
        else QMetaObject::invokeMethod(qApp, [s] { deliver(s); }, Qt::QueuedConnection);
    }
}

void enter_sends_tab(QWidget* field)
{
    if (!field) return;
    field->removeEventFilter(EnterToTab::instance());
    field->installEventFilter(EnterToTab::instance());
}

void enter_sends_tab_for_fields(QWidget* form)
{
    for (QWidget* w : form_controls(form)) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            enter_sends_tab(w);
    }
}

namespace {

// Tells a combo box's choices of an item from the box's other activations: a choice is made
// with the list (its container hides as an item is taken), the arrow keys or the wheel, and
// counts until the events queued meanwhile have run. The box's match of a typed name, as its
// editing ends, is none of them.
class ChoiceWatch : public QObject {
public:
    explicit ChoiceWatch(QComboBox* box) : QObject(box), box_(box)
    {
        box->installEventFilter(this);
        if (QWidget* list = box->view()->window(); list && list != box->window()) list->installEventFilter(this);
    }
    // A box that takes no typing activates an item only when one is chosen (its list, its
    // keys, a letter that picks the next item of that letter).
    bool choosing() const { return choosing_ || !box_->isEditable(); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        bool choice = false;
        if (watched == box_) {
            if (e->type() == QEvent::KeyPress) {
                switch (static_cast<QKeyEvent*>(e)->key()) {
                case Qt::Key_Up:
                case Qt::Key_Down:
                case Qt::Key_PageUp:
                case Qt::Key_PageDown:
                    choice = true;
                    break;
                default:
                    break;
                }
            } else if (e->type() == QEvent::Wheel) {
                choice = true;
            }
        } else if (e->type() == QEvent::Hide) {
            choice = true;
        }
        if (choice) {
            choosing_ = true;
            QTimer::singleShot(0, this, [this] { choosing_ = false; });
        }
        return false;
    }

private:
    QComboBox* box_;
    bool choosing_ = false;
};

}

void on_item_chosen(QComboBox* box, QObject* context, std::function<void()> chosen)
{
    auto* watch = new ChoiceWatch(box);
    QObject::connect(box, qOverload<int>(&QComboBox::activated), context, [watch, chosen = std::move(chosen)] {
        if (watch->choosing()) chosen();
    });
}

void move_on_when_chosen(QComboBox* box, QWidget* next)
{
    QPointer<QWidget> to = next;
    on_item_chosen(box, box, [to, next] {
        if (!next) send_keys("{TAB}");
        else if (to) to->setFocus(Qt::TabFocusReason);
    });
}
