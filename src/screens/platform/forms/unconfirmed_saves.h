#pragma once
#include "engine/platform/db.h"
#include "screens/platform/forms/screen_state.h"
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

// A save whose COMMIT went unanswered (or was answered without its standby's word) and
// whose server could not be asked whether it was stored is remembered for its document (its
// screen, its family's key of it) with the mark the save stored (see db::Transaction) until
// its outcome is known, and only a Save of that document on that screen settles it: stored
// after all, the screen becomes the stored document and nothing is stored again; not
// stored, the Save goes on; not yet known, the Save is refused. Nothing else ever looks at
// it: no other screen, document or transaction. A screen is its form's class (one form of
// a class at a time), so a save stays remembered when its form is opened again.
namespace forms {

// A save left unconfirmed found stored by the next Save of its document.
struct Settled : db::SavedDocument {
    // The screen had changed since that save (a line typed after it): what it showed then
    // is what was stored, and what was typed after it was not. The screen shows the stored
    // document again.
    bool typed_after = false;
};

// Runs a Save on `screen` of the document `key` (its family's key of the document the
// screen recalled or saved and now saves again; empty for a new document): the save of
// that document left unconfirmed (for a new one, the save of the new document the screen
// still shows) is settled first. Stored after all: the operator is told ("Saved As Bill No
// 10."), `save` does not run, and the stored document is returned for the screen to become
// it, as after its own save. Not stored: forgotten, and `save` runs. Not yet known (the
// server says it is under way, or cannot be asked): db::Error naming the document, nothing
// stored. A failure of `save` that leaves it unconfirmed is remembered, then passed on.
std::optional<Settled> save_settled(db::Connection& c, const QObject* screen, const QString& key,
                                    const std::function<void()>& save);
// The same for a screen that tells what it holds as its Save begins (`now`, before the save
// touches the screen): a save found stored while the screen holds something else than it
// did at that save (or when it showed the document again, below) is told as stored as it
// stood then, what was typed after it not saved, and the Settled says so.
std::optional<Settled> save_settled(db::Connection& c, const QObject* screen, const QString& key,
                                    const ScreenState& now, const std::function<void()>& save);

// The screen shows the document `key` again as stored (recalled after another was saved):
// a save of it left unconfirmed is compared from now on with what the screen holds now.
void document_taken_up(const QObject* screen, const QString& key, const ScreenState& now);

// The screen takes up another document (a new one, one recalled): the save left
// unconfirmed of the new document it showed stays remembered, settled only by a Save of
// that document recalled (by its key).
void document_left(const QObject* screen);

// A line stored at once as it is typed (a bill's pending line) whose write was left
// unconfirmed (db::Error::unconfirmed_mark): whether the server holds it, asked as a
// save's next Save asks (nullopt: it cannot tell yet, or cannot be asked). The screen that
// wrote it keeps the mark and asks before it writes the line again.
std::optional<bool> line_stored(db::Connection& c, qint64 mark);
// Its box when the server cannot tell.
QString line_not_yet_known();
// Whether the server the connection is on holds that line (committed there, whatever its
// standby holds; db::SaveMarks::save_held): what the screen shows of its lines at once,
// while the standby's word may be long to come. False when the server cannot be asked.
bool line_held(db::Connection& c, qint64 mark);

// Forgets every save left unconfirmed (the tests, between cases).
void forget_unconfirmed_saves();

// Test seam: how the server is asked whether the save that stored a mark is stored
// (nullopt: it cannot tell yet), and whether it holds a line (true only). Empty:
// SaveMarks::save_stored and SaveMarks::save_held.
void set_outcome_seam(std::function<std::optional<bool>(db::Connection& c, qint64 mark)> ask);

}
