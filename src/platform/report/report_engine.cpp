/*
 * Turns a design and a record-selection formula into a SELECT, reads the rows and passes them on
 * to be laid out. build_report drives the steps: it loads the design, reads the main rows, then
 * each section's rows, and calls lay_out. Both kinds of read go through fetch_rows, and so through
 * build_query.
 */
#include "platform/report/report_engine.h"

namespace report {

Query build_query(const Design& design, const QString& formula, const ColumnResolver& resolve)
{
    const Source& s = design.source;
    const Condition cond = parse_formula(formula, s.tables, resolve);
    Query q;
    q.sql = "SELECT " + s.select + " FROM " + s.from;
    QStringList where;
    // The parentheses keep an OR inside one condition: "a OR b" with "c" gives (a OR b) AND (c).
    if (!s.where.isEmpty()) where << "(" + s.where + ")";
    if (!cond.sql.isEmpty()) where << "(" + cond.sql + ")";
    if (!where.isEmpty()) q.sql += " WHERE " + where.join(" AND ");
    if (!s.order_by.isEmpty()) q.sql += " ORDER BY " + s.order_by;
    q.params = cond.params;
    return q;
}

db::Rows fetch_rows(const Design& design, db::Connection& c, const QString& formula, const RowProgress& progress)
{
    const Query q = build_query(design, formula, schema_resolver(&c));
    if (!progress) return c.query(q.sql, q.params);
    db::Rows rows;
    bool cancelled = false;
    c.each_row(q.sql, q.params, [&](db::Row& r) {
        rows.push_back(std::move(r));
        // Asked at 5000 rows, 10000 and so on; after a refusal the throw below discards the rows
        // read so far.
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
        // A formula that names no table leaves takes false, so the section is read without it.
        bool takes = !named.isEmpty();
        for (const QString& t : named) {
            bool found = false;
            for (const SourceTable& st : sec.source.tables) found = found || st.ref.compare(t, Qt::CaseInsensitive) == 0;
            takes = takes && found;
        }
        // One entry for each section, empty or not, because the layout pairs rows with sections by
        // index.
        out.push_back(fetch_rows(sec, c, takes ? formula : QString()));
    }
    return out;
}

Layout build_report(const QString& design_file, db::Connection& c, const QString& formula, const Values& values,
                    std::optional<QPageLayout::Orientation> orientation, const RowProgress& reading,
                    const RowProgress& laying_out)
{
    const Design d = load_design(design_file);
    // A design made only of sections has no columns of its own, and no main query is run.
    const db::Rows rows = d.columns.empty() ? db::Rows() : fetch_rows(d, c, formula, reading);
    return lay_out(d, rows, values, orientation, fetch_section_rows(d, c, formula), laying_out);
}

}
