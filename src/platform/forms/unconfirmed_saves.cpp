/*
 * Keeps at most one save whose outcome is unknown, in a single slot that two database hooks share.
 * remember fills the slot when a save goes unconfirmed; settle, run by the transaction hook, asks
 * the server how that transaction ended and empties the slot. An answer of stored or undecided
 * ends the new save with an exception, while not stored lets it go on.
 */
#include "platform/forms/unconfirmed_saves.h"
#include "platform/db.h"
#include "platform/forms/ui_seam.h"
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace forms {

namespace {

// The screen a save is made from: the window in front (none in a suite that shows none).
struct Screen {
    QPointer<QWidget> window;
    bool had_window = false;
    static Screen current()
    {
        QWidget* w = QApplication::activeWindow();
        if (!w && QApplication::focusWidget()) w = QApplication::focusWidget()->window();
        return {w, w != nullptr};
    }
    // A QPointer turns null when its window is destroyed, so had_window tells a closed window from
    // a save made with none in front.
    bool gone() const { return had_window && !window; }
    bool same(const Screen& other) const { return window == other.window; }
};

struct Unconfirmed {
    qint64 xid = 0;
    QString saved_as;
    Screen screen;
};

std::optional<Unconfirmed>& pending()
{
    static std::optional<Unconfirmed> p;
    return p;
}

void remember(const db::Error& e) { pending() = Unconfirmed{e.unconfirmed_xid(), e.saved_as(), Screen::current()}; }

void settle(db::Connection& c)
{
    auto& p = pending();
    if (!p) return;
    if (p->screen.gone()) {
        p.reset();
        return;
    }
    if (!p->screen.same(Screen::current())) return;
    std::optional<bool> committed;
    try {
        committed = c.transaction_committed(p->xid);
    } catch (const db::Error& e) {
        // The slot is still filled here, so the screen's next save asks again.
        throw e.with_outcome(db::kNotSaved);
    }
    // Copied out first, because p refers to the slot that the reset empties.
    const Unconfirmed last = *p;
    p.reset();
    if (committed == false) return;   // not stored: this save goes on as a new one
    if (!committed)
        throw db::Error("The database server could not tell whether the last save of this document was stored: "
                        "look for it before saving it again.");
    ui::msg_box(last.saved_as.isEmpty() ? QString("The last save of this document was stored: it was not saved again.")
                                        : "Saved As " + last.saved_as + ".",
                ui::vbOKOnly | ui::vbExclamation, "Success");
    throw AlreadyTold{};
}

}

void watch_unconfirmed_saves()
{
    static const bool installed = [] {
        db::set_transaction_hook(settle);
        db::set_unconfirmed_hook(remember);
        return true;
    }();
    (void)installed;
}


void forget_unconfirmed_save() { pending().reset(); }

}
