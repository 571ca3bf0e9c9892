#pragma once
// What a failure of the database layer tells: db::Error (its cause, the operator's text, the
// statement kept apart) and SavedDocument, what a save whose COMMIT went unanswered says it
// stored.
#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace db {

// What a save stores, as the screen that made it finds it again: told with a COMMIT whose
// answer never came (Transaction::describe), so that screen can settle the save once the
// server tells whether it was stored.
struct SavedDocument {
    QString name;          // as the operator knows it: "Bill No 10"
    QString key;           // the document among its screen's, as its family writes it (kind and number)
    qint64 number = 0;     // the number the save gave it
    qint64 revision = 0;   // the revision the save gave it
    // The number is the one the save proposed and the server took the number itself
    // (db::ProposedNumber): it may have taken another, which the save's mark keeps. The name
    // and the key then end with the number.
    bool number_on_server = false;
    // The same document under the number the server took.
    SavedDocument renumbered(qint64 taken) const;
};

// A database failure. When the database itself fails (the connection to the server lost,
// no answer within the bound, a full disk, a database that cannot be written, or any other
// error of the driver), the text's first line says in plain words what failed and what
// became of the work ("this document was not saved" for a write), and the driver's own
// text follows. Other refusals (a check of the layer or of a form) carry their own text.
// Forms show text() in an "Error" box; the statement is kept apart, not shown.
class Error : public std::runtime_error {
public:
    // Busy: a lock another copy of the program holds (its save under way) was not given
    // within the bound. Damaged: the database's file is not a whole database (cut short,
    // overwritten): trying again cannot help, only its backup can.
    enum class Cause { Refused, Failed, ConnectionLost, TimedOut, DiskFull, ReadOnly, Busy, Damaged };
    explicit Error(const QString& text) : Error(Cause::Refused, text, QString(), QString(), QString()) {}
    // `what` is the first line's subject, `outcome` what became of the work (may be empty),
    // `detail` the driver's text and whatever helps the operator mend the cause.
    Error(Cause cause, const QString& what, const QString& outcome, const QString& detail, const QString& statement);
    const QString& text() const { return text_; }
    Cause cause() const { return cause_; }
    const QString& statement() const { return statement_; }
    // The driver's text and the help that follow the first line.
    const QString& detail() const { return detail_; }
    // The same failure told with another outcome (a failure while a database is opened is
    // no document's). A refusal stays as it is.
    Error with_outcome(const QString& outcome) const;
    // A save whose COMMIT was sent but never answered, or answered without the word that
    // the server's standby holds it, and that the server could not be asked about: the mark
    // the save stored with its rows (see Transaction; 0 for any other failure, and for a
    // save that stored none) and what the save said it stored (see Transaction::describe).
    Error unconfirmed(qint64 mark, const SavedDocument& saved) const;
    qint64 unconfirmed_mark() const { return unconfirmed_mark_; }
    const SavedDocument& saved_document() const { return saved_; }
    // A save the server undid because another copy's save came first (something it read
    // before it took the number lock had moved once it held it, or the server chose it to
    // end a deadlock): nothing of it was stored, and it may run again from its start
    // (db::run_save).
    Error moved() const;
    bool is_moved() const { return moved_; }
private:
    Cause cause_;
    QString what_, detail_, statement_;
    QString text_;
    qint64 unconfirmed_mark_ = 0;
    SavedDocument saved_;
    bool moved_ = false;
};

// What becomes of a write that fails.
inline const char kNotSaved[] = "this document was not saved";

}
