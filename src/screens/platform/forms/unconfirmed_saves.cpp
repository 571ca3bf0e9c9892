/*
 * Keeps a process-wide list of saves whose outcome is unknown and settles an entry when the same
 * document is saved again from the same class of screen. Both save_settled overloads go through
 * settle_then_save, which first looks for a matching entry and asks the server about its mark,
 * then runs the save only if nothing was found stored. A failed save enters the list through
 * remember, while document_taken_up and document_left adjust entries as the screen changes what it
 * shows. The line functions ask about a mark directly and leave the list alone.
 */
#include "screens/platform/forms/unconfirmed_saves.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/common/mdl_messages.h"
#include <algorithm>
#include <typeindex>
#include <vector>

namespace forms {

namespace {

struct Unconfirmed {
    std::type_index screen;
    db::SavedDocument document;
    qint64 mark = 0;   // the save's mark (see db::Transaction)
    bool shown = false;   // the screen still shows the (new) document it saved
    std::optional<ScreenState> held;   // what the screen held at that save (or showed since)
};

std::vector<Unconfirmed>& pending()
{
    static std::vector<Unconfirmed> p;
    return p;
}

std::function<std::optional<bool>(db::Connection&, qint64)>& outcome_seam()
{
    static std::function<std::optional<bool>(db::Connection&, qint64)> ask;
    return ask;
}

// A db::Error while asking becomes nullopt, the same answer as "not known yet"; other exceptions
// pass through. With a seam installed, taken is left untouched.
std::optional<bool> ask_outcome(db::Connection& c, qint64 mark, std::optional<qint64>* taken = nullptr)
{
    try {
        return outcome_seam() ? outcome_seam()(c, mark) : c.marks().save_stored(mark, taken);
    } catch (const db::Error&) {
        // A server that cannot be asked cannot tell: the save stays unknown.
    }
    return std::nullopt;
}

// Dereferencing makes typeid give the object's run-time class, so two instances of one form class
// compare equal. The pointer must not be null, or typeid throws.
std::type_index screen_of(const QObject* screen) { return std::type_index(typeid(*screen)); }

void remember(const QObject* screen, const std::exception& failure, const std::optional<ScreenState>& held)
{
    const auto* e = dynamic_cast<const db::Error*>(&failure);
    // A save that does not say what it stores cannot be settled: its box alone tells.
    if (!e || e->unconfirmed_mark() == 0 || e->saved_document().key.isEmpty()) return;
    const std::type_index s = screen_of(screen);
    auto& p = pending();
    // A repeated failure for the same document replaces its earlier entry, so a key occurs at most
    // once per screen class.
    std::erase_if(p, [&](const Unconfirmed& u) { return u.screen == s && u.document.key == e->saved_document().key; });
    // Clearing the flag on the older entries leaves at most one shown per screen class, which is
    // what lets settle find a new document by an empty key.
    for (Unconfirmed& u : p)
        if (u.screen == s) u.shown = false;
    p.push_back({s, e->saved_document(), e->unconfirmed_mark(), true, held});
}

std::optional<Settled> settle(db::Connection& c, const QObject* screen, const QString& key,
                              const std::optional<ScreenState>& now)
{
    const std::type_index s = screen_of(screen);
    auto& p = pending();
    const auto it = std::find_if(p.begin(), p.end(), [&](const Unconfirmed& u) {
        return u.screen == s && (key.isEmpty() ? u.shown : u.document.key == key);
    });
    if (it == p.end()) return std::nullopt;
    // A copy, because the entry is erased below while its document and held state are still
    // needed.
    Unconfirmed u = *it;
    // A number the server took may be another than the one the save proposed: its mark
    // keeps it.
    std::optional<qint64> taken;
    const std::optional<bool> committed = ask_outcome(c, u.mark, u.document.number_on_server ? &taken : nullptr);
    // Thrown before the erase, so the entry survives and the next Save asks again.
    if (!committed)
        throw db::Error("The database server cannot tell yet whether " + u.document.name +
                        " was saved: look for it before saving it again.");
    std::erase_if(p, [&](const Unconfirmed& x) { return x.screen == s && x.document.key == u.document.key; });
    if (!*committed) return std::nullopt;
    // If the save proposed 10 but the mark holds 12, the document is renumbered to 12 before the
    // box names it and the screen receives it.
    if (taken && *taken != u.document.number) u.document = u.document.renumbered(*taken);
    Settled stored;
    static_cast<db::SavedDocument&>(stored) = u.document;
    // Stays false when either state is missing, as with the overload that passes no state.
    stored.typed_after = now && u.held && *now != *u.held;
    if (stored.typed_after)
        ui::msg_box("Saved As " + u.document.name +
                        ", as it stood when it was first saved.\nWhat was typed after that Save was not saved.",
                    ui::vbOKOnly | ui::vbExclamation, "Notice");
    else
        show_saved_as(u.document.name);
    return stored;
}

std::optional<Settled> settle_then_save(db::Connection& c, const QObject* screen, const QString& key,
                                        const std::optional<ScreenState>& now, const std::function<void()>& save)
{
    if (auto stored = settle(c, screen, key, now)) return stored;
    try {
        save();
    } catch (const std::exception& e) {
        // Remembered with the state taken before the save ran; the bare throw then passes on the
        // original exception with its type intact.
        remember(screen, e, now);
        throw;
    }
    return std::nullopt;
}

}

std::optional<Settled> save_settled(db::Connection& c, const QObject* screen, const QString& key,
                                    const std::function<void()>& save)
{
    return settle_then_save(c, screen, key, std::nullopt, save);
}

std::optional<Settled> save_settled(db::Connection& c, const QObject* screen, const QString& key,
                                    const ScreenState& now, const std::function<void()>& save)
{
    return settle_then_save(c, screen, key, now, save);
}

void document_taken_up(const QObject* screen, const QString& key, const ScreenState& now)
{
    const std::type_index s = screen_of(screen);
    for (Unconfirmed& u : pending())
        if (u.screen == s && u.document.key == key && u.held) u.held = now;
}

void document_left(const QObject* screen)
{
    const std::type_index s = screen_of(screen);
    // With the flag cleared, a Save with an empty key no longer matches this entry, so the next
    // new document is not mistaken for it.
    for (Unconfirmed& u : pending())
        if (u.screen == s) u.shown = false;
}

std::optional<bool> line_stored(db::Connection& c, qint64 mark) { return ask_outcome(c, mark); }

bool line_held(db::Connection& c, qint64 mark)
{
    try {
        // Comparing with true turns both false and nullopt from the seam into false.
        return outcome_seam() ? outcome_seam()(c, mark) == true : c.marks().save_held(mark);
    } catch (const db::Error&) {
        // A server that cannot be asked: the line stays unknown.
    }
    return false;
}

QString line_not_yet_known()
{
    return "The database server cannot tell yet whether the line was saved: press Enter again once it can.";
}

void forget_unconfirmed_saves() { pending().clear(); }

void set_outcome_seam(std::function<std::optional<bool>(db::Connection& c, qint64 mark)> ask)
{
    // Passing an empty function brings back the real queries.
    outcome_seam() = std::move(ask);
}

}
