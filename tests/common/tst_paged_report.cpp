#include "engine/platform/report/report_paged.h"
#include "support/fixture.h"
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <QTest>
#include <algorithm>
#include <map>
#include <numeric>

Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(std::vector<size_t>)

namespace {

// A design with everything a page's place depends on: title lines (one filled from the
// first row), column headings, groups with headers and subtotals, a grand total, a closing
// line and the note of a report without rows.
QByteArray design_json(bool titles_every_page, bool wrap = false)
{
    return QByteArray(R"({
  "format": 1,
  "title": "Paged",
  "page": { "size": "A5", "margin_mm": 10, "font_size": 9 },
  "titles": [ { "text": "{firm_name}", "size": 14, "bold": true }, "{firm_address}", "From {first_name}" ],
  "titles_every_page": )") +
           (titles_every_page ? "true" : "false") + R"(,
  "source": { "table": "tmp_cshbk", "order_by": "srno" },
  "columns": [
    { "name": "day", "heading": "Date", "field": "dt", "width": 12, "format": "date" },
    { "name": "name", "heading": "Particulars", "field": "name", "width": 30)" +
           (wrap ? ", \"wrap\": true" : "") + R"( },
    { "name": "amount", "heading": "Amount", "field": "amount", "width": 15, "format": "money", "grouping": true }
  ],
  "groups": [ { "field": "grp", "header": "{name}", "footer": "Total", "sums": ["amount"] } ],
  "totals": { "label": "Grand Total", "sums": ["amount"] },
  "closing": [ "Closing {first_name}" ],
  "page_footer": "Page {page} of {pages}",
  "empty_text": "Nothing."
})";
}

// Rows in groups of the sizes given: each row's group, date, name and amount. With `long_names`
// every fifth name runs to several lines of its column, and the 777th to more than a page.
std::vector<db::Row> rows_of(const std::vector<int>& sizes, bool long_names = false)
{
    auto names = std::make_shared<const std::vector<QString>>(
        std::vector<QString>{"grp", "dt", "name", "amount", "first_name"});
    std::vector<db::Row> rows;
    int n = 0;
    for (size_t g = 0; g < sizes.size(); ++g)
        for (int i = 0; i < sizes[g]; ++i, ++n) {
            QString name = QString("Group %1 row %2").arg(g).arg(i);
            if (long_names && n % 5 == 0) name = name.repeated(1 + n % 11).trimmed();
            if (long_names && n == 777) name = QString("Account %1 ").arg(n).repeated(300);
            rows.emplace_back(names, std::vector<QVariant>{qint64(100 + g), QDate(2017, 4, 1).addDays(n / 40), name,
                                                           qint64((n * 7919) % 1000003) * 100, QString("Anand")});
        }
    return rows;
}

// The rows in memory, cut into blocks where the test says, each told by its runs; a block
// marked splits is told again as blocks of `split_rows` rows when asked.
class RowsInMemory : public report::PagedSource {
public:
    RowsInMemory(std::vector<db::Row> rows, std::vector<size_t> cuts, bool splits, size_t split_rows)
        : rows_(std::move(rows)), cuts_(std::move(cuts)), splits_(splits), split_rows_(split_rows)
    {
    }
    std::vector<report::RowsBlock> blocks() override
    {
        std::vector<report::RowsBlock> out;
        size_t from = 0;
        for (size_t i = 0; i <= cuts_.size(); ++i) {
            const size_t to = std::max(from, std::min(i < cuts_.size() ? cuts_[i] : rows_.size(), rows_.size()));
            out.push_back(block(from, to, splits_));
            from = to;
        }
        return out;
    }
    std::vector<report::RowsBlock> split(const report::RowsBlock& b) override
    {
        std::vector<report::RowsBlock> out;
        for (size_t from = size_t(b.at[0]); from < size_t(b.at[1]); from += split_rows_)
            out.push_back(block(from, std::min(size_t(b.at[1]), from + split_rows_), false));
        ++splits_made;
        return out;
    }
    report::Batch read(const report::RowsBlock& b, const std::function<void(db::Row&&)>& add) override
    {
        if (later) return report::Batch::later;
        ++reads;
        for (size_t i = size_t(b.at[0]); i < size_t(b.at[1]); ++i) add(db::Row(rows_[i]));
        return report::Batch::more;
    }
    bool later = false;
    int reads = 0, splits_made = 0;
    std::vector<db::Row> rows_;

private:
    std::vector<size_t> cuts_;
    bool splits_;
    size_t split_rows_;

    report::RowsBlock block(size_t from, size_t to, bool splits) const
    {
        report::RowsBlock b;
        b.at = {qint64(from), qint64(to), 0, 0};
        b.splits = splits;
        for (size_t i = from; i < to; ++i) {
            const db::Row& r = rows_[i];
            if (b.runs.empty() || b.runs.back().keys.front() != r.value("grp"))
                b.runs.push_back(report::Run{{r.value("grp")}, 0, {{"amount", Money()}}});
            ++b.runs.back().rows;
            b.runs.back().sums.front().second += Money::from_db(r.value("amount"));
        }
        return b;
    }
};

QStringList pages_of(const report::Layout& l)
{
    QStringList out;
    for (size_t p = 0; p < l.pages.size(); ++p) out << report::page_text(l, p);
    return out;
}

}

// A report laid out a few pages at a time from the blocks of its rows: every page, asked for
// in any order, is the page the whole layout of the same rows has, and only the pages about
// the one asked for are held.
class TstPagedReport : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    const report::Values values{{"firm_name", "Busy Traders"}, {"firm_address", "Market Yard"}};

    QString write_design(bool titles_every_page, bool wrap = false)
    {
        const QString path = fx->path("Reports/paged.json");
        QDir().mkpath(fx->path("Reports"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
        f.write(design_json(titles_every_page, wrap));
        return path;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }

    void pages_are_the_whole_layouts_data()
    {
        QTest::addColumn<std::vector<int>>("groups");
        QTest::addColumn<std::vector<size_t>>("cuts");
        QTest::addColumn<bool>("splits");
        QTest::addColumn<bool>("titles_every_page");
        QTest::addColumn<bool>("wrap");
        const std::vector<int> groups{1, 300, 2, 57, 5000, 1, 49, 51, 2000, 3, 700};
        QTest::newRow("one block") << groups << std::vector<size_t>{} << false << true << false;
        QTest::newRow("blocks cut inside groups and at them")
            << groups << std::vector<size_t>{1, 150, 301, 303, 1000, 1001, 5360, 5361, 5500, 8000, 8163} << false << true
            << false;
        QTest::newRow("empty blocks among them") << groups << std::vector<size_t>{0, 0, 40, 40, 40, 8000, 8164} << false
                                                 << true << false;
        QTest::newRow("blocks split when a page of them is asked for")
            << groups << std::vector<size_t>{310, 6000} << true << true << false;
        QTest::newRow("titles on the first page only")
            << groups << std::vector<size_t>{77, 2000, 2001, 6500} << true << false << false;
        QTest::newRow("a page's worth of rows") << std::vector<int>{3, 4} << std::vector<size_t>{2} << false << true
                                                << false;
        QTest::newRow("no rows") << std::vector<int>{} << std::vector<size_t>{} << false << true << false;
        QTest::newRow("rows of several lines")
            << groups << std::vector<size_t>{1, 150, 301, 303, 776, 778, 5360, 8000} << false << true << true;
        QTest::newRow("rows of several lines in blocks split")
            << groups << std::vector<size_t>{310, 6000} << true << false << true;
    }
    void pages_are_the_whole_layouts()
    {
        QFETCH(std::vector<int>, groups);
        QFETCH(std::vector<size_t>, cuts);
        QFETCH(bool, splits);
        QFETCH(bool, titles_every_page);
        QFETCH(bool, wrap);
        const QString path = write_design(titles_every_page, wrap);
        const report::Design design = report::load_design(path);
        const std::vector<db::Row> rows = rows_of(groups, wrap);
        db::Rows all;
        for (const db::Row& r : rows) all.push_back(r);
        const QStringList whole = pages_of(report::lay_out(design, all, values));
        auto source = std::make_shared<RowsInMemory>(rows, cuts, splits, 613);
        report::PagedReport paged(path, fx->db(), values, std::nullopt, source);
        QVERIFY(paged.open());
        // Rows of several lines are counted a block at a time as the pages are asked for:
        // the count is whole once they are.
        if (wrap) QVERIFY(paged.count_all());
        QCOMPARE(paged.page_count(), qint64(whole.size()));
        // The last page first, then one near the middle, then every page in an order of
        // jumps back and forth, then every page in turn (as a print reads them).
        std::vector<qint64> order{qint64(whole.size()) - 1, qint64(whole.size()) / 2};
        std::vector<qint64> shuffled(size_t(whole.size()));
        std::iota(shuffled.begin(), shuffled.end(), 0);
        std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
        order.insert(order.end(), shuffled.begin(), shuffled.end());
        for (qint64 p = 0; p < qint64(whole.size()); ++p) order.push_back(p);
        for (const qint64 p : order) {
            const std::optional<report::PageAt> at = paged.page(p);
            QVERIFY(at);
            QCOMPARE(report::page_text(*at->layout, at->index), whole[int(p)]);
        }
        QCOMPARE(source->splits_made > 0, splits);
        QCOMPARE(pages_of(paged.whole()), whole);
        if (wrap) {
            // A name of more than a page prints whole, and the rows take more pages than the
            // same rows of short names.
            QCOMPARE(whole.join(QString()).count("Account 777"), 300);
            report::PagedReport short_names(write_design(titles_every_page), fx->db(), values, std::nullopt,
                                            std::make_shared<RowsInMemory>(rows_of(groups), cuts, splits, 613));
            QVERIFY(short_names.open());
            QVERIFY(paged.page_count() > short_names.page_count());
        }
    }

    // Rows of several lines from a source slow to read: the report opens with its first pages
    // counted and counts the rest as later pages are asked for, and every page then is the
    // whole layout's, the count the whole layout's too.
    void rows_of_several_lines_are_counted_as_their_pages_are_asked_for()
    {
        struct SlowRows : RowsInMemory {
            using RowsInMemory::RowsInMemory;
            report::Batch read(const report::RowsBlock& b, const std::function<void(db::Row&&)>& add) override
            {
                QThread::msleep(5);
                return RowsInMemory::read(b, add);
            }
        };
        const QString path = write_design(true, true);
        const std::vector<db::Row> rows = rows_of({1, 300, 2, 57, 900, 1, 49, 2000}, true);
        db::Rows all;
        for (const db::Row& r : rows) all.push_back(r);
        const QStringList whole = pages_of(report::lay_out(report::load_design(path), all, values));
        std::vector<size_t> cuts;
        for (size_t at = 30; at < rows.size(); at += 30) cuts.push_back(at);
        auto source = std::make_shared<SlowRows>(rows, cuts, false, 0);
        report::PagedReport paged(path, fx->db(), values, std::nullopt, source);
        QVERIFY(paged.open());
        QVERIFY(!paged.counted());
        QVERIFY(paged.page_count() >= 2 && paged.page_count() < qint64(whole.size()));
        const std::optional<report::PageAt> first = paged.page(0);
        QVERIFY(first);
        QVERIFY(!paged.counted());
        const std::optional<report::PageAt> last = paged.page(qint64(whole.size()) - 1);
        QVERIFY(last);
        QVERIFY(paged.counted());
        QCOMPARE(paged.page_count(), qint64(whole.size()));
        QCOMPARE(report::page_text(*last->layout, last->index), whole.last());
        QCOMPARE(pages_of(paged.whole()), whole);
    }

    // Blocks a source tells whole only to tell them quickly are split before a page of them
    // is laid out and before they are read, however few their rows: none is ever read whole
    // (the first page's included), and every page is the whole layout's.
    void blocks_told_whole_are_split_before_they_are_read()
    {
        struct ToldWhole : RowsInMemory {
            using RowsInMemory::RowsInMemory;
            std::vector<report::RowsBlock> blocks() override
            {
                std::vector<report::RowsBlock> out = RowsInMemory::blocks();
                for (report::RowsBlock& b : out) b.split_first = true;
                return out;
            }
            report::Batch read(const report::RowsBlock& b, const std::function<void(db::Row&&)>& add) override
            {
                if (b.split_first) ++read_whole;
                return RowsInMemory::read(b, add);
            }
            int read_whole = 0;
        };
        const QString path = write_design(true);
        const std::vector<db::Row> rows = rows_of({1, 300, 2, 57, 900, 1, 49});
        db::Rows all;
        for (const db::Row& r : rows) all.push_back(r);
        const QStringList whole = pages_of(report::lay_out(report::load_design(path), all, values));
        auto source = std::make_shared<ToldWhole>(rows, std::vector<size_t>{301, 360}, true, 97);
        report::PagedReport paged(path, fx->db(), values, std::nullopt, source);
        QVERIFY(paged.open());
        QCOMPARE(paged.page_count(), qint64(whole.size()));
        std::vector<qint64> order{0, qint64(whole.size()) - 1, qint64(whole.size()) / 2};
        for (qint64 p = 0; p < qint64(whole.size()); ++p) order.push_back(p);
        for (const qint64 p : order) {
            const std::optional<report::PageAt> at = paged.page(p);
            QVERIFY(at);
            QCOMPARE(report::page_text(*at->layout, at->index), whole[int(p)]);
        }
        QCOMPARE(pages_of(paged.whole()), whole);
        QCOMPARE(source->read_whole, 0);
        QVERIFY(source->splits_made >= 3);
    }

    // A source that tells no block at all (a ledger of a period without rows) gives the one
    // page of a report without rows.
    void a_source_of_no_block_gives_the_page_of_no_rows()
    {
        struct NoBlocks : RowsInMemory {
            NoBlocks() : RowsInMemory({}, {}, false, 0) {}
            std::vector<report::RowsBlock> blocks() override { return {}; }
        };
        const QString path = write_design(true);
        const QStringList whole = pages_of(report::lay_out(report::load_design(path), {}, values));
        report::PagedReport paged(path, fx->db(), values, std::nullopt, std::make_shared<NoBlocks>());
        QVERIFY(paged.open());
        QCOMPARE(paged.page_count(), qint64(whole.size()));
        const std::optional<report::PageAt> at = paged.page(0);
        QVERIFY(at);
        QCOMPARE(report::page_text(*at->layout, at->index), whole.front());
        QCOMPARE(pages_of(paged.whole()), whole);
    }

    // Rows that no longer agree with what the report was opened with are refused, not shown
    // on pages that would not be the report's; rows that cannot be read now are asked for
    // again later.
    void rows_changed_or_not_ready()
    {
        const QString path = write_design(true);
        auto source = std::make_shared<RowsInMemory>(rows_of({400, 400, 400}), std::vector<size_t>{400, 800}, false, 0);
        report::PagedReport paged(path, fx->db(), values, std::nullopt, source);
        QVERIFY(paged.open());
        const qint64 last = paged.page_count() - 1;
        source->later = true;
        QVERIFY(!paged.page(last));
        source->later = false;
        QVERIFY(paged.page(last));
        // A row of the middle block gone since: its pages are refused.
        source->rows_.erase(source->rows_.begin() + 500);
        QVERIFY_THROWS_EXCEPTION(report::Error, paged.page(paged.page_count() / 2));
    }

    // A design whose pages cannot be placed from runs is refused (it is laid out whole).
    void designs_that_need_their_rows_are_refused()
    {
        report::Design d = report::load_design(write_design(true));
        QVERIFY(report::paged_design_fault(d).isEmpty());
        d.groups.front().footer_label = "Total of {name}";
        QVERIFY(!report::paged_design_fault(d).isEmpty());
        d.groups.front().footer_label = "Total";
        d.columns.back().format = report::Format::Number;
        QVERIFY(!report::paged_design_fault(d).isEmpty());
    }
};

QTEST_MAIN(TstPagedReport)
#include "tst_paged_report.moc"
