// The scratch tables of a connection (see db_scratch.h): the TEMPORARY tables its session
// made, the ones it wrote, and those whose rows went with a session lost under the program.
#include "engine/platform/db.h"
#include <QRegularExpression>

namespace db::detail {

bool ScratchTables::note_made(const QString& sql)
{
    static const QRegularExpression temp_re("^\\s*CREATE\\s+TEMP(?:ORARY)?\\s+TABLE(?:\\s+IF\\s+NOT\\s+EXISTS)?\\s+"
                                            "([A-Za-z_][A-Za-z0-9_]*)",
                                            QRegularExpression::CaseInsensitiveOption);
    if (!sql.contains("TEMP", Qt::CaseInsensitive)) return false;
    const auto m = temp_re.match(sql);
    if (!m.hasMatch()) return false;
    tables_.insert(m.captured(1).toLower());
    return true;
}

void ScratchTables::note_write(const QStringList& tables, const QString& sql)
{
    static const QRegularExpression emptied_re(
        "^\\s*(?:DELETE\\s+FROM|TRUNCATE(?:\\s+TABLE)?|DROP\\s+TABLE(?:\\s+IF\\s+EXISTS)?)\\s+[A-Za-z_][A-Za-z0-9_]*\\s*;?\\s*$",
        QRegularExpression::CaseInsensitiveOption);
    // Emptied whole, the table holds only what this session gathers.
    if (!gone_.isEmpty() && emptied_re.match(sql).hasMatch())
        for (const QString& table : tables) gone_.remove(table);
    for (const QString& table : tables) written_.insert(table);
}

void ScratchTables::refuse_gone_rows(const QString& sql, const QString& connection_lost) const
{
    const QString text = sql.toLower();
    const auto word_char = [&](qsizetype i) {
        return i >= 0 && i < text.size() && (text[i].isLetterOrNumber() || text[i] == '_');
    };
    for (const QString& table : gone_)
        for (qsizetype at = text.indexOf(table); at >= 0; at = text.indexOf(table, at + 1))
            if (!word_char(at - 1) && !word_char(at + table.size()))
                throw Error(Error::Cause::ConnectionLost, connection_lost,
                            "the rows gathered before it went with it", "Run the report again.", sql);
}

void ScratchTables::session_lost()
{
    gone_.unite(written_);
    written_.clear();
}

void ScratchTables::forget_rows()
{
    written_.clear();
    gone_.clear();
}

}
