/*
 * Measures the texts bound to an INSERT or UPDATE against the lengths their columns declare, and
 * throws before the statement is sent. check_text_lengths() lets other statements pass on their
 * first word, then takes the statement's bounds from a cache that read_statement() fills by
 * pairing placeholders with columns. The bounds depend on the SQL text alone, so a repeated
 * statement costs a lookup and the measuring of its values. A statement in a form the reading does
 * not follow gets no bounds, and its texts are not measured here.
 */
#include "engine/platform/db_text_lengths.h"
#include "engine/platform/schema_base.h"
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace db {
namespace {

// A placeholder of a statement bound straight to a column with a declared length.
struct Bound {
    // Zero-based index into the statement's Params, counting its "?" from the left.
    int param = 0;
    QString table;
    QString column;
    int length = 0;
};

// Splits at the commas outside parentheses and quotes; false when the parentheses do
// not balance inside the text (a form this reading does not follow).
bool split_top_level(const QString& text, QStringList& parts)
{
    int depth = 0;
    QChar quote;
    QString cur;
    for (const QChar c : text) {
        // A doubled quote closes and reopens at once, so 'a''b,c' stays one part.
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // A VALUES list of several rows ends here: "?, ?), (?, ?" closes a parenthesis it
            // never opened.
            if (--depth < 0) return false;
        } else if (c == ',' && depth == 0) {
            parts << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    parts << cur.trimmed();
    return depth == 0 && quote.isNull();
}

int placeholders_in(const QString& text)
{
    int n = 0;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) { if (c == quote) quote = QChar(); }
        else if (c == '\'' || c == '"') quote = c;
        else if (c == '?') ++n;
    }
    return n;
}

// Pairs each value expression with its column; a plain "?" becomes a Bound.
void bind_pairs(const QString& table, const QStringList& columns, const QStringList& values, int first_param,
                std::vector<Bound>& out)
{
    // In "a = ?, b = upper(?), c = ?" the bounds get parameters 0 and 2: b is not measured, since
    // its value is an expression, but its placeholder still moves the index on.
    int param = first_param;
    for (qsizetype i = 0; i < values.size() && i < columns.size(); ++i) {
        if (values[i] == "?") {
            const int length = schema::text_length(table, columns[i]);
            if (length > 0) out.push_back({param, table, columns[i], length});
        }
        param += placeholders_in(values[i]);
    }
}

std::vector<Bound> read_statement(const QString& sql)
{
    static const QRegularExpression insert_re(
        "^\\s*INSERT\\s+INTO\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*\\(([^()]*)\\)\\s*VALUES\\s*\\((.*)\\)"
        "(\\s+RETURNING\\s+[A-Za-z_][A-Za-z0-9_]*)?\\s*;?\\s*$",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // SET is read up to the first WHERE, so a subquery with its own WHERE leaves a parenthesis
    // open and the statement gets no bounds. Placeholders of the WHERE come after those of SET and
    // shift no index.
    static const QRegularExpression update_re(
        "^\\s*UPDATE\\s+([A-Za-z_][A-Za-z0-9_]*)\\s+SET\\s+(.*?)(\\s+WHERE\\s.*)?;?\\s*$",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    std::vector<Bound> out;
    if (const auto m = insert_re.match(sql); m.hasMatch()) {
        QStringList columns, values;
        if (!split_top_level(m.captured(2), columns) || !split_top_level(m.captured(3), values)) return out;
        if (columns.size() != values.size()) return out;
        bind_pairs(m.captured(1), columns, values, placeholders_in(sql.left(m.capturedStart(3))), out);
    } else if (const auto u = update_re.match(sql); u.hasMatch()) {
        QStringList assignments, columns, values;
        if (!split_top_level(u.captured(2), assignments)) return out;
        for (const QString& a : assignments) {
            // The first "=" parts column from value; later ones belong to the expression.
            const qsizetype eq = a.indexOf('=');
            if (eq < 0) return {};
            columns << a.left(eq).trimmed();
            values << a.mid(eq + 1).trimmed();
        }
        bind_pairs(u.captured(1), columns, values, placeholders_in(sql.left(u.capturedStart(2))), out);
    }
    return out;
}

// Statements are few and repeated: each is read once.
const std::vector<Bound>& bounds_of(const QString& sql)
{
    static QMutex mutex;
    static QHash<QString, std::vector<Bound>> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.find(sql);
    if (it == cache.end()) {
        // Texts built with varying content would otherwise grow the cache without end.
        if (cache.size() > 4096) cache.clear();
        it = cache.insert(sql, read_statement(sql));
    }
    return *it;
}

// Characters as a declared text length counts them (PostgreSQL's varchar(n) counts
// characters): a character beyond the basic plane is one, though it takes two UTF-16
// units.
qsizetype characters_in(const QString& text)
{
    qsizetype n = 0;
    for (const QChar c : text)
        if (!c.isLowSurrogate()) ++n;
    return n;
}

bool may_write(const QString& sql)
{
    const QString head = sql.trimmed().left(6);
    return head.compare("INSERT", Qt::CaseInsensitive) == 0 || head.compare("UPDATE", Qt::CaseInsensitive) == 0;
}

}

// Callers run this before about_to_run(), so a statement refused here is not yet counted as a
// write.
void check_text_lengths(const QString& sql, const Params& params, Backend b)
{
    if (!may_write(sql)) return;
    for (const Bound& x : bounds_of(sql)) {
        if (size_t(x.param) >= params.size()) continue;
        const QVariant v = params[size_t(x.param)].to_variant(b);
        // Only strings are measured; a null one counts 0 characters and passes.
        if (v.typeId() != QMetaType::QString) continue;
        const qsizetype n = characters_in(v.toString());
        // The bound is inclusive: with a length of 20, 20 characters pass and 21 throw.
        if (n > x.length)
            throw Error(QString("The text for %1 is too long: %2 characters, where %3.%1 holds at most %4.")
                            .arg(x.column.toLower()).arg(n).arg(x.table.toLower()).arg(x.length));
    }
}

}
