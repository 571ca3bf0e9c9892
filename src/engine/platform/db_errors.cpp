// What a failure of the database layer tells the operator: db::Error, and what a driver's
// or server's failure amounts to (its cause, the first line's words, what became of the
// work, the help that mends it).
#include "engine/platform/db.h"
#include "engine/platform/db_session.h"
#include <QRegularExpression>
#include <algorithm>

namespace db {

namespace {
QString compose(Error::Cause cause, const QString& what, const QString& outcome, const QString& detail)
{
    if (cause == Error::Cause::Refused) return what;
    QString text = what + (outcome.isEmpty() ? QString(".") : ": " + outcome + ".");
    if (!detail.isEmpty()) text += "\n" + detail;
    return text;
}
}

Error::Error(Cause cause, const QString& what, const QString& outcome, const QString& detail, const QString& statement)
    : std::runtime_error(compose(cause, what, outcome, detail).toStdString()), cause_(cause), what_(what),
      detail_(detail), statement_(statement), text_(compose(cause, what, outcome, detail))
{
}

Error Error::with_outcome(const QString& outcome) const
{
    if (cause_ == Cause::Refused) return *this;
    Error e(cause_, what_, outcome, detail_, statement_);
    e.unconfirmed_mark_ = unconfirmed_mark_;
    e.saved_ = saved_;
    e.moved_ = moved_;
    return e;
}

SavedDocument SavedDocument::renumbered(qint64 taken) const
{
    SavedDocument d = *this;
    const QString was = QString::number(number);
    for (QString* text : {&d.name, &d.key})
        if (text->endsWith(was)) *text = text->chopped(was.size()) + QString::number(taken);
    d.number = taken;
    d.number_on_server = false;
    return d;
}

Error Error::moved() const
{
    Error e = *this;
    e.moved_ = true;
    return e;
}

Error Error::unconfirmed(qint64 mark, const SavedDocument& saved) const
{
    Error e = *this;
    e.unconfirmed_mark_ = mark;
    e.saved_ = saved;
    return e;
}

QString detail::not_answered_within(const Target& t)
{
    const int seconds = bound_seconds(t);
    return QString("The database server did not answer within %1 second%2").arg(seconds).arg(seconds == 1 ? "" : "s");
}

QString Connection::outcome_of(const QString& sql, Error::Cause cause) const
{
    bool document = false;
    if (sql.isEmpty()) {
    } else if (sql.startsWith("BEGIN")) {
        document = true;   // a transaction is begun to write
    } else if (sql == "COMMIT" || sql == "ROLLBACK") {
        document = tx_.stores;
    } else {
        document = writes_of(sql) == Writes::Stored || (tx_.depth > 0 && tx_.stores);
    }
    if (document) return kNotSaved;
    // A connection found lost at a read is mostly found so by the first step of a save
    // (the server went away while the operator typed): nothing of it was written yet.
    if (cause == Error::Cause::ConnectionLost && !sql.isEmpty()) return "nothing was saved";
    return QString();
}

void Connection::note_silence(Clock::time_point until) const
{
    if (!silent_until_ || Clock::now() >= *silent_until_) silent_until_ = until;
}

Clock::time_point Connection::within_silence(Clock::time_point deadline) const
{
    if (!silent_until_ || Clock::now() >= *silent_until_) return deadline;
    return std::min(deadline, *silent_until_);
}

Error Connection::failure(const DriverError& e, const QString& sql) const
{
    using Cause = Error::Cause;
    // The wait that ran out ended a bound and its grace after it began: what follows ends
    // within five seconds of the bound.
    if (e.timed_out)
        note_silence(Clock::now() + std::chrono::seconds(5 - grace_seconds(bound_seconds(target_))) -
                     std::chrono::milliseconds(500));
    QString driver = e.text;
    if (driver.endsWith("()")) driver = driver.chopped(2).trimmed();   // the driver's empty error code
    // When the wait was given up here, the driver only tells of the socket shut under it.
    if (e.timed_out) driver.clear();
    const detail::Dialect::FailureReading r = detail::dialect_of(backend()).read_failure(
        e, sql, {target_, read_only_, registered_, session_ && session_->ok()});
    const Cause cause = r.cause;
    const bool moved = r.moved, guard_refused = r.guard_refused;
    const QString& help = r.help;
    const QString& what = r.what;
    QString outcome = outcome_of(sql, cause);
    if (cause == Cause::Busy) outcome = outcome.isEmpty() ? QString("nothing was saved. Try again") : outcome + ". Try again";
    QString detail = help;
    if (!driver.isEmpty() && !guard_refused) detail += (detail.isEmpty() ? "" : "\n") + driver;
    const Error told(cause, what, outcome, detail, sql);
    return moved ? told.moved() : told;
}

Error Connection::lost_in_transaction(const QString& sql) const
{
    return Error(Error::Cause::ConnectionLost, detail::dialect_of(backend()).connection_lost(),
                 outcome_of(sql.isEmpty() ? QString("BEGIN") : sql, Error::Cause::ConnectionLost), QString(), sql);
}

Error Connection::unreachable(const DriverError& e) const
{
    // libpq's own words for a wait given up, as they were when libpq bounded the opening.
    if (e.timed_out || e.text.contains("timeout expired"))
        return Error(Error::Cause::TimedOut, detail::not_answered_within(target_), QString(),
                     e.timed_out ? QString() : e.text, QString());
    // A server that turns this account away (no password given or a wrong one, no rule of
    // its access file for this computer or account, no role of the account's name, no right
    // to connect to the database) is in order: the box says so and where the steps that
    // let an account in are written.
    // A connection the setting asks to be secured (sslmode require or verify-*, channel
    // binding required) that could not be: the server offers no TLS, its certificate is not
    // the one expected, or its sign-in cannot be bound to the channel.
    static const QRegularExpression tls("SSL|certificate|channel binding|sslrootcert|root certificate",
                                        QRegularExpression::CaseInsensitiveOption);
    const bool tls_asked = target_.pg_sslmode == "require" || target_.pg_sslmode.startsWith("verify-") ||
                           target_.pg_channel_binding == "require";
    if (tls_asked && tls.match(e.text).hasMatch()) {
        QStringList asked;
        for (const auto& [key, value] : pg_tls_options(target_)) asked << key + "=" + QString::fromUtf8(value);
        return Error(Error::Cause::ConnectionLost,
                     QString("The connection to the database server could not be secured as the setting PATH of "
                             "section DATABASE in cnI.ini asks (%1; see \"The server over TLS\" in README.md)")
                         .arg(asked.join(", ")),
                     QString(), e.text, QString());
    }
    static const QRegularExpression refused(
        "no password supplied|authentication failed for user|no pg_hba\\.conf entry|pg_hba\\.conf rejects|"
        "role \"[^\"]*\" does not exist|permission denied for database");
    if (refused.match(e.text).hasMatch())
        return Error(Error::Cause::ConnectionLost,
                     "The database server refused the sign-in (see \"Setting up the server\" in README.md)", QString(),
                     e.text, QString());
    // Where it was looked for, as the setting names it, above what each address answered.
    QStringList tried;
    for (const PgServer& s : servers_of(target_)) tried << server_address(s);
    const QString where = QString("The setting DATABASE/PATH in cnI.ini names %1: check that the server runs there and "
                                  "takes connections from this computer.")
                              .arg(tried.join(" and "));
    // Of several servers each answer already comes with its address.
    const QString said = tried.size() == 1 && !e.text.isEmpty() ? tried.front() + ": " + e.text : e.text;
    return Error(Error::Cause::ConnectionLost, "The database server could not be reached", QString(),
                 said.isEmpty() ? where : where + "\n" + said, QString());
}

QString Connection::told_passed_over(const QStringList& passed_over, const PgServer& taken) const
{
    if (passed_over.isEmpty()) return QString();
    QStringList addresses;
    for (const QString& said : passed_over) addresses << said.section(": ", 0, 0);
    return QString("The database server %1 that the setting DATABASE/PATH in cnI.ini names could not be reached: the "
                   "program works on %2.")
               .arg(addresses.join(" and "), server_address(taken)) +
           "\n" + passed_over.join("\n");
}

}
