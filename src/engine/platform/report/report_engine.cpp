#include "engine/platform/report/report_engine.h"
#include "engine/platform/schema_base.h"
#include <QRegularExpression>
#include <QElapsedTimer>
#include <limits>

namespace report {

namespace {

// The write order of the scratch table a source's FROM clause begins with ("tmp_x", "tmp_x t",
// "tmp_x AS t"), as the SQL names it; empty when it begins otherwise.
QString scratch_write_order(const QString& from)
{
    static const QRegularExpression lead("^\\s*([A-Za-z_][A-Za-z0-9_]*)(?:\\s+(?:AS\\s+)?([A-Za-z_][A-Za-z0-9_]*))?",
                                         QRegularExpression::CaseInsensitiveOption);
    static const QStringList words{"LEFT", "RIGHT", "INNER", "OUTER", "FULL", "CROSS", "JOIN", "NATURAL", "WHERE", "ON", "USING"};
    const QRegularExpressionMatch m = lead.match(from);
    if (!m.hasMatch()) return QString();
    const schema::TableDef* t = schema::find_table(m.captured(1));
    if (!t || !t->scratch) return QString();
    const QString alias = m.captured(2);
    const QString name = alias.isEmpty() || words.contains(alias.toUpper()) ? m.captured(1) : alias;
    return name + "." + schema::kWriteOrder;
}

Query query_of(const Design& design, const QString& select, const QString& formula, const ColumnResolver& resolve,
               bool ordered)
{
    const Source& s = design.source;
    const Condition cond = parse_formula(formula, s.tables, resolve);
    Query q;
    q.sql = "SELECT " + select + " FROM " + s.from;
    QStringList where;
    if (!s.where.isEmpty()) where << "(" + s.where + ")";
    if (!cond.sql.isEmpty()) where << "(" + cond.sql + ")";
    if (!where.isEmpty()) q.sql += " WHERE " + where.join(" AND ");
    if (ordered) {
        // Rows a design's order leaves alike come as they were written.
        QStringList order;
        if (!s.order_by.isEmpty()) order << s.order_by;
        if (const QString written = scratch_write_order(s.from); !written.isEmpty()) order << written;
        if (!order.isEmpty()) q.sql += " ORDER BY " + order.join(", ");
    }
    q.params = cond.params;
    return q;
}
}

Query build_query(const Design& design, const QString& formula, const ColumnResolver& resolve)
{
    return query_of(design, design.source.select, formula, resolve, true);
}

std::optional<db::Row> fetch_common(const Design& design, db::Connection& c, const QString& formula)
{
    if (design.source.common.isEmpty()) return std::nullopt;
    // Every row holds them alike: any one row serves, unsorted.
    Query q = query_of(design, design.source.common, formula, schema_resolver(&c), false);
    q.sql += " LIMIT 1";
    return c.first(q.sql, q.params);
}

db::Rows fetch_rows(const Design& design, db::Connection& c, const QString& formula, const RowProgress& progress)
{
    const Query q = build_query(design, formula, schema_resolver(&c));
    if (!progress) return c.query(q.sql, q.params);
    db::Rows rows;
    bool cancelled = false;
    c.each_row(q.sql, q.params, [&](db::Row& r) {
        rows.push_back(std::move(r));
        if (rows.size() % 5000 == 0 && !progress(qint64(rows.size()))) cancelled = true;
        return !cancelled;
    });
    // The last count told is the whole.
    if (cancelled || !progress(qint64(rows.size()))) throw Cancelled();
    return rows;
}

std::vector<db::Rows> fetch_section_rows(const Design& design, db::Connection& c, const QString& formula)
{
    const QStringList named = formula_tables(formula);
    std::vector<db::Rows> out;
    for (const Design& sec : design.sections) {
        bool takes = !named.isEmpty();
        for (const QString& t : named) {
            bool found = false;
            for (const SourceTable& st : sec.source.tables) found = found || st.ref.compare(t, Qt::CaseInsensitive) == 0;
            takes = takes && found;
        }
        out.push_back(fetch_rows(sec, c, takes ? formula : QString()));
    }
    return out;
}

Layout build_report(const QString& design_file, db::Connection& c, const QString& formula, const Values& values,
                    std::optional<QPageLayout::Orientation> orientation, const RowProgress& reading,
                    const RowProgress& laying_out)
{
    const Design d = load_design(design_file);
    // Each row is laid out as it is read: a year's rows are never held whole. Reading is
    // laying out, so the rows read are told as they come and the whole once laid out.
    const std::optional<db::Row> common = d.columns.empty() ? std::nullopt : fetch_common(d, c, formula);
    LayoutWriter w(d, values, orientation, {}, common ? &*common : nullptr);
    qint64 rows = 0;
    if (!d.columns.empty()) {
        const Query q = build_query(d, formula, schema_resolver(&c));
        bool cancelled = false;
        c.each_row(q.sql, q.params, [&](db::Row& r) {
            w.add(std::move(r));
            if (++rows % 5000 == 0 && reading && !reading(rows)) cancelled = true;
            return !cancelled;
        });
        // The last count told is the whole.
        if (cancelled || (reading && !reading(rows))) throw Cancelled();
    }
    Layout out = w.finish(fetch_section_rows(d, c, formula));
    if (rows > 0 && laying_out && !laying_out(rows)) throw Cancelled();
    return out;
}

FedReport::FedReport(const QString& design_file, db::Connection& c, const Values& values, std::optional<db::Row> common,
                     RowBatches batches, std::optional<QPageLayout::Orientation> orientation)
    : design_(load_design(design_file)), sections_(fetch_section_rows(design_, c, QString())), common_(std::move(common)),
      batches_(std::move(batches))
{
    writer_ = std::make_unique<LayoutWriter>(design_, values, orientation, RowProgress(), common_ ? &*common_ : nullptr);
}

FedReport::~FedReport() = default;

void FedReport::end()
{
    writer_->end(sections_);
    done_ = true;
    batches_ = nullptr;
}

bool FedReport::step(size_t pages, qint64 budget_ms)
{
    QElapsedTimer t;
    t.start();
    const auto add = [this](db::Row&& r) {
        writer_->add(std::move(r));
        ++rows_;
    };
    if (failed_) throw Error("The report's rows could not all be read.");
    // The last page laid out may still grow: the pages before it are whole.
    try {
        while (!done_ && layout().pages.size() <= pages && t.elapsed() < budget_ms) {
            switch (batches_(add)) {
            case Batch::more: break;
            case Batch::done: end(); break;
            case Batch::later: return false;
            }
        }
    } catch (...) {
        failed_ = true;
        throw;
    }
    return true;
}

void FedReport::complete(const RowProgress& progress)
{
    while (!done_) {
        // Asked from a handler that runs within a transaction: its rows wait for its end.
        if (!step(std::numeric_limits<size_t>::max(), 100))
            throw Error("The report's pages cannot be laid out while a save is under way.");
        if (progress && !progress(rows_)) throw Cancelled();
    }
}

}
