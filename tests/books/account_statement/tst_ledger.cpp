#include "engine/books/account_statement/mdl_ledger.h"
#include "engine/books/vouchers/mdl_voucher_entry.h"
#include "engine/common/mdl_account_lookups.h"
#include "books/account_statement/statement_seed.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_hd_dtls.h"
#include "engine/common/mdl_item_lookups.h"
#include "engine/common/mdl_particulars.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include <QTest>
#include <initializer_list>

using seed::d;
using seed::rs;
using namespace ledger;

namespace {

// A grid row as "date | particulars | credit | debit | balance", the way the operator reads it.
QString shown(const Row& r, int columns)
{
    return QStringList{r.cells[col_date], r.cells[col_particulars], r.cells[col_credit], r.cells[col_debit],
                       columns > col_balance ? r.cells[col_balance] : QString("-")}
        .join(" | ");
}

QStringList shown(const Ledger& l)
{
    QStringList out;
    for (const Row& r : l.rows) out << shown(r, l.columns);
    return out;
}

// The keys of a row: sr_no q_id v p k inv ignore.
QString keys(const Row& r)
{
    return QStringList{r.cells[col_sr_no], r.cells[col_q_id], r.cells[col_v_bl_no], r.cells[col_p_bl_no],
                       r.cells[col_k_bl_no], r.cells[col_inv_no], r.cells[col_ignore]}
        .join(' ');
}

}

// The ledgers of an account: the rows, particulars, balances and totals of each fill,
// and the batched particulars against the routines that compose them line by line.
class TstLedger : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    StatementSeed s;

    Request request(Fill fill, int kind = 0, bool detailed = false, QDate from = d(5, 1), QDate to = d(3, 31))
    {
        Request r;
        r.fid = session().current_fid;
        r.hd_id = s.ramu;
        r.from = from;
        r.to = to;
        r.from_text = from.toString("dd-MM-yyyy");
        r.kind = kind;
        r.detailed = detailed;
        r.fill = fill;
        return r;
    }
    qint64 sr_of(qint64 hd_id, const QDate& date, const char* prt)
    {
        return fx->db()
            .scalar("SELECT sr_no FROM cash_book WHERE hd_id = ? AND tr_dt = ? AND prt = ?", {hd_id, date, prt})
            .toLongLong();
    }

    // A ledger read a block at a time against the same ledger composed whole: figures, rows
    // (kinds and every cell), from the first row and from the last.
    void compare_blocks(const Ledger& whole, const LazyLedger& lazy, const QString& what)
    {
        const Ledger& sum = lazy.summary();
        const auto figures = [](const Ledger& l) {
            return QStringList({l.credit_total_text(), l.debit_total_text(), l.period_credit_text(),
                                l.period_debit_text(), l.closing_text(), QString::number(l.closing_under_debit()),
                                QString::number(l.has_lines), QString::number(l.has_opening),
                                QString::number(l.columns), l.headings().join('|')});
        };
        QCOMPARE(figures(sum), figures(whole));
        QCOMPARE(sum.widths(), whole.widths());
        const int n = int(whole.rows.size());
        QCOMPARE(lazy.row_count(), n);
        // Blocks of every size from the first row, and rows one at a time from the last.
        for (int block : {1, 3, 7, n}) {
            for (int first = 0; first < n; first += block) {
                const std::vector<Row> got = lazy.rows(first, first + block - 1);
                QCOMPARE(int(got.size()), std::min(block, n - first));
                for (size_t i = 0; i < got.size(); ++i) {
                    const Row& want = whole.rows[size_t(first) + i];
                    QVERIFY2(got[i].kind == want.kind && got[i].cells == want.cells,
                             qPrintable(QString("%1, block of %2, row %3: %4 | %5 | %6 against %7 | %8 | %9")
                                            .arg(what)
                                            .arg(block)
                                            .arg(first + int(i))
                                            .arg(got[i].cells[col_date], got[i].cells[col_particulars],
                                                 got[i].cells[col_balance], want.cells[col_date],
                                                 want.cells[col_particulars], want.cells[col_balance])));
                }
            }
        }
        for (int row = n - 1; row >= 0; row -= 5)
            QVERIFY2(lazy.rows(row, row).front().cells == whole.rows[size_t(row)].cells,
                     qPrintable(QString("%1, row %2 alone").arg(what).arg(row)));
    }

    // The ledger read a block at a time equals the ledger composed whole, in every fill and
    // kind, detailed or not (the rows of blocks_equal_the_whole_data).
    void blocks_equal_the_whole_in(bool detailed, std::initializer_list<Fill> fills)
    {
        QFETCH(QString, odd);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // Several lines a day on days of most months, of every kind the fills tell apart.
        const auto prt = [](int i) { return seed::Columns{{"prt", QString("line %1").arg(i)}}; };
        for (int i = 0; i < 60; ++i) {
            const QDate day = d(4, 1).addDays((i / 4) * 23);
            const Money amount = rs("12.25") + Money(i);
            switch (i % 5) {
            case 0:
                seed::credit(day, s.ramu, amount, 1, prt(i));
                break;
            case 1:
                seed::debit(day, s.ramu, amount, 1, prt(i));
                break;
            case 2:
                seed::voucher(day, 1, {{s.ramu, -amount, prt(i)}, {s.sbi, amount, prt(i)}});
                break;
            case 3:
                seed::voucher(day, 0, {{s.ramu, amount, prt(i)}, {s.purchase, -amount, prt(i)}},
                              {{"p_bl_no", 100 + i}});
                break;
            default:
                seed::voucher(day, 0, {{s.tds, amount, prt(i)}, {s.ramu, -amount, prt(i)}},
                              {{"p_bl_no", 100 + i}, {"is_commission_tds", 1}});
            }
        }
        // Vouchers of more than two rows, whose lines show the voucher's other rows under them
        // when detailed: hand vouchers and bills, one with a row of an account the firm has
        // not, one naming the account twice, several on one day.
        for (int i = 0; i < 8; ++i) {
            const QDate day = d(4, 1).addDays((i % 6) * 47 + 3);
            const Money amount = rs("30") + Money(i);
            const qint64 q = i == 5 ? seed::voucher(day, 1, {{s.ramu, amount, prt(200 + i)},
                                                             {s.ramu, -rs("4"), prt(200 + i)},
                                                             {s.sbi, rs("4") - amount, prt(200 + i)}})
                                    : seed::voucher(day, i % 2, {{s.ramu, i % 3 ? amount : -amount, prt(200 + i)},
                                                                 {s.sbi, i % 3 ? -rs("20") : rs("20"), prt(200 + i)},
                                                                 {s.commission, i % 3 ? rs("20") - amount : amount - rs("20"),
                                                                  prt(200 + i)}});
            if (i == 2)
                fx->db().insert_row("cash_book", {{"fid", session().current_fid},
                                                  {"hd_id", s.other_firm_ramu},
                                                  {"tr_dt", day},
                                                  {"entr_tp", 0},
                                                  {"debit", rs("7")},
                                                  {"prt", "stray"},
                                                  {"q_id", q}});
        }
        if (odd == "part of a paisa") {
            seed::credit(d(8, 15), s.ramu, rs("10.005"), 1, prt(100));
            seed::debit(d(9, 5), s.ramu, rs("3.0050"), 0, prt(101));
            seed::credit(d(12, 1), s.ramu, rs("0.0049"), 1, prt(102));
        } else if (odd == "not above 0") {
            seed::credit(d(8, 15), s.ramu, rs("-2.005"), 1, prt(100));
            seed::debit(d(9, 5), s.ramu, rs("-1.50"), 1, prt(101));
        } else if (odd == "both sides") {
            seed::credit(d(10, 6), s.ramu, rs("4"), 1, {{"prt", "both"}, {"debit", rs("1.5")}});
        }
        for (Fill fill : fills) {
            const bool views = fill == Fill::payments || fill == Fill::receipts || fill == Fill::tds_only;
            for (int kind : views ? std::vector<int>{0} : std::vector<int>{0, 1, 2, 3, 4, 5, 9}) {
                // The ledger of the period names the other side in the line itself.
                if (detailed && fill == Fill::period) continue;
                const Request r = request(fill, kind, detailed, from, to);
                QVERIFY(LazyLedger::serves(r));
                const Ledger whole = fill_ledger(session_books(), r);
                QVERIFY(!whole.rows.empty() || kind == 3 || fill == Fill::tds_only);
                // Detailed, the vouchers of more than two rows show their other rows.
                if (detailed && fill != Fill::period && kind == 0 && fill != Fill::tds_only)
                    QVERIFY(std::any_of(whole.rows.begin(), whole.rows.end(),
                                        [](const Row& row) { return row.kind == RowKind::detail; }));
                // Lines counted from a month's start, from its end, and from the start of their day.
                for (const qint64 near : {qint64(2000), qint64(3), qint64(0)})
                    compare_blocks(whole, LazyLedger(session_books(), r, near),
                                   QString("fill %1 kind %2%3 near %4")
                                       .arg(int(fill))
                                       .arg(kind)
                                       .arg(detailed ? " detailed" : "")
                                       .arg(near));
                if (QTest::currentTestFailed()) return;
            }
        }
    }
    // A bank account holding hand vouchers alone, as a busy year's bank does: Detailed over all
    // kinds reads its lines' vouchers as the hand kinds do, and its months' rows, placed by the
    // days' detail rows, are the whole ledger's, from either end.

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        s = seed_statement(other_fid);
    }

    void ledger_of_the_period()
    {
        const Ledger l = fill_ledger(session_books(), request(Fill::period));
        QCOMPARE(l.columns, 14);
        const QStringList expected{
            "01-05-2017 | Opening Balance | 750.00 |  | 750.00",
            "02-05-2017 | Bill 12(Chilli Purchase A/c 4800.00 Commission 200.00) | 5000.00 |  | 5750.00",
            "10-07-2017 | Bill 13(Chilli Purchase A/c 1000.00 Commission 20.50 TDS On Commission 20.00) | 1020.50 |  | "
            "6770.50",
            "01-08-2017 | Chilli Sales A/c 2000.00 Output VAT 100.00 |  | 2100.00 | 4670.50",
            "15-08-2017 | Cash-cash recd | 300.00 |  | 4970.50",
            "15-08-2017 | Payment By Cash-same day |  | 40.00 | 4930.50",
            "20-08-2017 | Payment By Cash-paid |  | 150.00 | 4780.50",
            "01-09-2017 | Payment-SBI chq 111 |  | 500.00 | 4280.50",
            "05-09-2017 | Received From SBI 400.00 Kiran 300.00 recd | 700.00 |  | 4980.50",
            "01-10-2017 | Purchase tds(TDS On Commission 20.00 Chilli Purchase A/c 1000.00 Commission 20.50) |  | 20.00 | "
            "4960.50",
            "05-10-2017 | journal |  | 10.00 | 4950.50",
            "06-10-2017 | Other Charges 50.00 | 50.00 |  | 5000.50",
            "01-11-2017 |  | 5.00 |  | 5005.50",
            "02-11-2017 | Cash-half | .50 |  | 5006.00",
        };
        QCOMPARE(shown(l), expected);
        QCOMPARE(l.credit_total_text(), QString("7826.00"));
        QCOMPARE(l.debit_total_text(), QString("2820.00"));
        QCOMPARE(l.closing_text(), QString("5006.00"));
        QVERIFY(!l.closing_under_debit());
        QCOMPARE(l.period_credit_text(), QString());
        QCOMPARE(l.period_debit_text(), QString());
        QCOMPARE(l.headings().at(col_balance), QString("Closing Balance"));

        // Keys: the opening row has none; the paid bill is marked; a row without a
        // voucher leaves its voucher cell empty.
        QCOMPARE(keys(l.rows[0]), QString("      "));
        QCOMPARE(keys(l.rows[2]), QString("%1 %2  13   1").arg(sr_of(s.ramu, d(7, 10), "Bill 13")).arg(s.q_bill13));
        QCOMPARE(keys(l.rows[3]), QString("%1 %2    7 ").arg(sr_of(s.ramu, d(8, 1), "Inv 7")).arg(s.q_inv7));
        QCOMPARE(keys(l.rows[4]), QString("%1      ").arg(sr_of(s.ramu, d(8, 15), "cash recd")));
        QCOMPARE(keys(l.rows[11]), QString("%1    5  ").arg(sr_of(s.ramu, d(10, 6), "k bill")));
    }

    void kinds_of_entry_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("dates");
        // The opening row stays whatever the kind; the rows of one date keep their order.
        QTest::newRow("cash receipts") << 1 << QStringList{"01-05-2017", "15-08-2017", "02-11-2017"};
        QTest::newRow("cash payments") << 2 << QStringList{"01-05-2017", "15-08-2017", "20-08-2017"};
        QTest::newRow("bank") << 3 << QStringList{"01-05-2017", "01-09-2017", "05-09-2017"};
        QTest::newRow("bills") << 4
                               << QStringList{"01-05-2017", "02-05-2017", "10-07-2017", "01-08-2017", "01-10-2017",
                                              "05-10-2017", "06-10-2017"};
        QTest::newRow("tds on commission") << 5 << QStringList{"01-05-2017", "01-10-2017"};
        QTest::newRow("beyond the list") << 9
                                         << QStringList{"01-05-2017", "02-05-2017", "10-07-2017", "01-08-2017",
                                                        "01-10-2017", "05-10-2017", "06-10-2017"};
    }
    void kinds_of_entry()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, dates);
        for (Fill fill : {Fill::period, Fill::ascending, Fill::descending, Fill::by_kind}) {
            const Ledger l = fill_ledger(session_books(), request(fill, kind));
            QStringList got;
            for (const Row& r : l.rows) got << r.cells[col_date];
            QCOMPARE(got, dates);
            // The closing balance covers every row of the account up to To.
            QCOMPARE(l.closing_text(), QString("5006.00"));
        }
    }

    void opening_rows_data()
    {
        QTest::addColumn<QString>("before");    // a row before the period: "+amount", "-amount" or ""
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("totals");     // credit total, debit total, closing, side
        QTest::addColumn<int>("particulars_width");
        QTest::newRow("credit 1234.5") << "+1234.5" << QStringList{"01-05-2017 | Opening Balance | 1234.50 |  | 1234.50"}
                                       << "1234.50 00.00 1234.50 credit" << 6300;
        QTest::newRow("debit 500") << "-500" << QStringList{"01-05-2017 | Opening Balance |  | 500.00 | -500.00"}
                                   << "00.00 500.00 500.00 debit" << 6300;
        QTest::newRow("none") << "" << QStringList{} << "00.00 00.00 00.00 credit" << 5000;
    }
    void opening_rows()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, rows);
        QFETCH(QString, totals);
        QFETCH(int, particulars_width);
        const qint64 hd = seed::account("Fresh", 1);
        if (before.startsWith('+')) seed::credit(d(4, 9), hd, rs(qPrintable(before.mid(1))));
        if (before.startsWith('-')) seed::debit(d(4, 9), hd, rs(qPrintable(before.mid(1))));
        Request r = request(Fill::period);
        r.hd_id = hd;
        const Ledger l = fill_ledger(session_books(), r);
        QCOMPARE(shown(l), rows);
        QCOMPARE(QStringList({l.credit_total_text(), l.debit_total_text(), l.closing_text(),
                              l.closing_under_debit() ? "debit" : "credit"})
                     .join(' '),
                 totals);
        QCOMPARE(l.widths()[col_particulars], particulars_width);
        // No line: no heading over the balance column; with the heading alone the voucher
        // columns show, empty.
        QCOMPARE(l.headings().at(col_balance), QString());
        QCOMPARE(l.widths()[col_voch_type], rows.isEmpty() ? 1500 : 0);
    }

    void ledger_in_date_order()
    {
        const Ledger l = fill_ledger(session_books(), request(Fill::ascending));
        QCOMPARE(l.columns, 13);
        const QStringList expected{
            "01-05-2017 | Opening Balance | 750.00 |  | 750.00",
            "02-05-2017 | By Dry Chillies Purchase.Bill No-102/17 | 5000.00 |  | 5750.00",
            "10-07-2017 | By Dry Chillies Purchase.Bill No-55 | 1020.50 |  | 6770.50",
            "01-08-2017 | To Dry Chillies Sales.Bill No-7 |  | 2100.00 | 4670.50",
            "15-08-2017 | By Cash-cash recd | 300.00 |  | 4970.50",
            "15-08-2017 | To Cash-same day |  | 40.00 | 4930.50",
            "20-08-2017 | To Cash-paid |  | 150.00 | 4780.50",
            "01-09-2017 | Payment Through SBI Cheque chq 111 |  | 500.00 | 4280.50",
            "05-09-2017 | Received in Multiple Accounts Cheque recd | 700.00 |  | 4980.50",
            "01-10-2017 | To TDS On Commission-tds |  | 20.00 | 4960.50",
            "05-10-2017 | To Cash-journal |  | 10.00 | 4950.50",
            "06-10-2017 | k bill | 50.00 |  | 5000.50",
            "01-11-2017 | By Cash-adj | 5.00 |  | 5005.50",
            "02-11-2017 | By Cash-half | .50 |  | 5006.00",
        };
        QCOMPARE(shown(l), expected);
        QCOMPARE(l.credit_total_text(), QString("7826.00"));
        QCOMPARE(l.debit_total_text(), QString("2820.00"));
        QCOMPARE(l.period_credit_text(), QString("7076.00"));
        QCOMPARE(l.period_debit_text(), QString("2820.00"));
        QCOMPARE(l.headings().at(col_balance), QString("Closing Balance"));
        QCOMPARE(l.widths(), (std::vector<int>{1600, 0, 0, 5300, 2000, 2000, 0, 0, 0, 0, 0, 0, 2100}));
        // A row without a voucher carries "0" in the voucher column.
        QCOMPARE(l.rows[4].cells[col_q_id], QString("0"));
    }

    void voucher_words_without_bills_data()
    {
        // Particulars before the bill and cheque texts replace them: the hand vouchers of
        // a cash account (no cheque rows) and a bill posting of a purchase without lots.
        QTest::addColumn<int>("fill");
        QTest::addColumn<bool>("detailed");
        QTest::addColumn<QStringList>("texts");  // three-row credit, two-row credit, two-row debit
        QTest::newRow("date order") << int(Fill::ascending) << false
                                    << QStringList{"To Multiple Accounts", "To Bank-r2", "To Bank-p2"};
        QTest::newRow("date order detailed") << int(Fill::ascending) << true
                                             << QStringList{"As Per Details", "By Bank-r2", "By Bank-p2"};
        QTest::newRow("by kind") << int(Fill::by_kind) << false
                                 << QStringList{"By Multiple Accounts-r3", "By Bank-r2", "To Bank-p2"};
        QTest::newRow("by kind detailed") << int(Fill::by_kind) << true
                                          << QStringList{"As Per Details", "By Bank-r2", "To Bank-p2"};
        QTest::newRow("receipts view") << int(Fill::receipts) << false
                                       << QStringList{"To Multiple Accounts", "To Bank-r2"};
    }
    void voucher_words_without_bills()
    {
        QFETCH(int, fill);
        QFETCH(bool, detailed);
        QFETCH(QStringList, texts);
        const qint64 cash = seed::account("Cash Book Party", 1);
        const qint64 bank = seed::account("Bank", 3);
        const qint64 a = seed::account("A", 3);
        // Journal vouchers (entry type 0): no cheque test applies to them.
        seed::voucher(d(6, 1), 0, {{cash, rs("100"), {{"prt", "r3"}}}, {bank, -rs("60")}, {a, -rs("40")}});
        seed::voucher(d(6, 2), 0, {{cash, rs("10"), {{"prt", "r2"}}}, {bank, -rs("10")}});
        seed::voucher(d(6, 3), 0, {{cash, -rs("5"), {{"prt", "p2"}}}, {bank, rs("5")}});
        Request r = request(Fill(fill), 0, detailed);
        r.fill = Fill(fill);
        r.hd_id = cash;
        if (r.fill == Fill::receipts) {
            // The views list hand entries only.
            fx->db().exec("UPDATE cash_book SET entr_tp = 1 WHERE fid = ?", {session().current_fid});
        }
        const Ledger l = fill_ledger(session_books(), r);
        QStringList got;
        for (const Row& row : l.rows)
            if (row.kind == RowKind::line) got << row.cells[col_particulars];
        // Bank voucher rows of entry type 1 would read as cheques; these are journal rows.
        QCOMPARE(got, texts);
    }

    void detailed_vouchers_keep_their_keys()
    {
        const Ledger l = fill_ledger(session_books(), request(Fill::ascending, 0, true));
        QStringList got;
        for (const Row& r : l.rows)
            got << (r.kind == RowKind::detail ? "  " : "") + r.cells[col_date] + " | " + r.cells[col_particulars] +
                       " | " + r.cells[col_balance];
        const QStringList expected{
            "01-05-2017 | Opening Balance | 750.00",
            "02-05-2017 | By Dry Chillies Purchase.Bill No-102/17 | 5750.00",
            "  02-05-2017 | 4800 Chilli Purchase A/c--purchase 12 | 5750.00",
            "  02-05-2017 | 200 Commission--commission 12 | 5750.00",
            "10-07-2017 | By Dry Chillies Purchase.Bill No-55 | 6770.50",
            "  10-07-2017 | 1000 Chilli Purchase A/c--purchase 13 | 6770.50",
            "  10-07-2017 | 20.5 Commission--commission 13 | 6770.50",
            "01-08-2017 | To Dry Chillies Sales.Bill No-7 | 4670.50",
            "  01-08-2017 | 2000.00 Chilli Sales A/c--sale 7 | 4670.50",
            "  01-08-2017 | 100.00 Output VAT--vat 7 | 4670.50",
            "15-08-2017 | By Cash-cash recd | 4970.50",
            "15-08-2017 | To Cash-same day | 4930.50",
            "20-08-2017 | To Cash-paid | 4780.50",
            "01-09-2017 | Payment Through SBI Cheque chq 111 | 4280.50",
            "05-09-2017 | Received in Multiple Accounts Cheque recd | 4980.50",
            "  05-09-2017 | 400 SBI--part | 4980.50",
            "  05-09-2017 | 300 Kiran--rest | 4980.50",
            "01-10-2017 | By TDS On Commission-tds | 4960.50",
            "05-10-2017 | To Cash-journal | 4950.50",
            "06-10-2017 | k bill | 5000.50",
            "01-11-2017 | By Cash-adj | 5005.50",
            "02-11-2017 | By Cash-half | 5006.00",
        };
        QCOMPARE(got, expected);
        // The line keeps its amount and keys; its detail rows carry only the journal row.
        const Row& line = l.rows[7];
        QCOMPARE(line.cells[col_debit], QString("2100.00"));
        QCOMPARE(line.cells[col_inv_no], QString("7"));
        QCOMPARE(line.cells[col_q_id], QString::number(s.q_inv7));
        const Row& detail = l.rows[8];
        QCOMPARE(detail.cells[col_sr_no], line.cells[col_sr_no]);
        QCOMPARE(keys(detail).trimmed(), line.cells[col_sr_no]);
        QCOMPARE(detail.cells[col_debit], QString());
    }

    void newest_first()
    {
        const Ledger asc = fill_ledger(session_books(), request(Fill::ascending, 0, true));
        const Ledger dec = fill_ledger(session_books(), request(Fill::descending, 0, true));
        QCOMPARE(dec.rows.size(), asc.rows.size());
        QStringList got;
        for (size_t i = 0; i < 6; ++i) got << shown(dec.rows[i], dec.columns);
        // Each line shows the balance after it in date order; its detail rows stay under it.
        const QStringList expected{
            "01-05-2017 | Opening Balance | 750.00 |  | 750.00",
            "02-11-2017 | By Cash-half | .50 |  | 5006.00",
            "01-11-2017 | By Cash-adj | 5.00 |  | 5005.50",
            "06-10-2017 | k bill | 50.00 |  | 5000.50",
            "05-10-2017 | To Cash-journal |  | 10.00 | 4950.50",
            "01-10-2017 | By TDS On Commission-tds |  | 20.00 | 4960.50",
        };
        QCOMPARE(got, expected);
        QCOMPARE(shown(dec.rows.back(), dec.columns), QString("02-05-2017 | 200 Commission--commission 12 |  |  | 5750.00"));
        QCOMPARE(dec.closing_text(), asc.closing_text());
        // A kind other than all keeps the date order.
        const Ledger bank = fill_ledger(session_books(), request(Fill::descending, 3));
        QCOMPARE(bank.rows[1].cells[col_date], QString("01-09-2017"));
    }

    void ledger_by_kind()
    {
        const Ledger l = fill_ledger(session_books(), request(Fill::by_kind));
        QCOMPARE(l.columns, 12);
        QCOMPARE(l.headings().size(), 12);
        QStringList texts;
        for (const Row& r : l.rows) texts << r.cells[col_particulars];
        // Voucher particulars alone: no bill or cheque texts, "By" for credits and "To" for debits.
        const QStringList expected{"Opening Balance", "By Multiple Accounts-Bill 12", "By Multiple Accounts-Bill 13",
                                   "To Multiple Accounts-Inv 7", "By Cash-cash recd", "To Cash-same day",
                                   "To Cash-paid", "To SBI-chq 111", "By Multiple Accounts-recd",
                                   "To TDS On Commission-tds", "To Cash-journal", "k bill", "By Cash-adj",
                                   "By Cash-half"};
        QCOMPARE(texts, expected);
        QCOMPARE(l.widths(), (std::vector<int>{1600, 0, 0, 6300, 2200, 2200, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(l.credit_total_text(), QString("7826.00"));
        QCOMPARE(l.period_debit_text(), QString("2820.00"));
    }

    void views_data()
    {
        QTest::addColumn<int>("fill");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("totals");  // credit, debit, period credit, period debit, closing
        QTest::newRow("payments") << int(Fill::payments)
                                  << QStringList{"15-08-2017 | To Cash-same day |  | 40.00 | -",
                                                 "20-08-2017 | To Cash-paid |  | 150.00 | -",
                                                 "01-09-2017 | To SBI-chq 111 |  | 500.00 | -"}
                                  << QStringList{"00.00", "690.00", "", "690.00", "5006.00"};
        QTest::newRow("receipts") << int(Fill::receipts)
                                  << QStringList{"15-08-2017 | By Cash-cash recd | 300.00 |  | -",
                                                 "05-09-2017 | To Multiple Accounts | 700.00 |  | -",
                                                 "02-11-2017 | By Cash-half | .50 |  | -"}
                                  << QStringList{"1000.50", "00.00", "1000.50", "", "5006.00"};
        QTest::newRow("tds") << int(Fill::tds_only) << QStringList{"01-10-2017 | To TDS On Commission-tds |  | 20.00 | -"}
                             << QStringList{"00.00", "20.00", "", "20.00", "5006.00"};
    }
    void views()
    {
        QFETCH(int, fill);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, totals);
        const Ledger l = fill_ledger(session_books(), request(Fill(fill)));
        QCOMPARE(l.columns, 12);
        QCOMPARE(shown(l), rows);
        QCOMPARE((QStringList{l.credit_total_text(), l.debit_total_text(), l.period_credit_text(),
                              l.period_debit_text(), l.closing_text()}),
                 totals);
    }

    // The ledger read a block of rows at a time, in every order, kind and view and from any
    // row on, is the ledger composed whole: the same rows (texts, keys, running balances),
    // totals, boxes and closing balance; over a period that starts and ends inside a month,
    // and with amounts the journal totals cannot sum to paise (part of a paisa, 0 or less,
    // both sides on one row).
    void blocks_equal_the_whole_data()
    {
        QTest::addColumn<QString>("odd");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        for (const char* odd : {"", "part of a paisa", "not above 0", "both sides"}) {
            QTest::addRow("%s whole months", *odd ? odd : "paise") << QString(odd) << d(5, 1) << d(3, 31);
            QTest::addRow("%s days of months", *odd ? odd : "paise") << QString(odd) << d(8, 15) << d(1, 10);
        }
    }
    void blocks_equal_the_whole() { blocks_equal_the_whole_in(false, {Fill::period}); }
    // The same in the other fills and in the views that show a voucher's other rows under its
    // line: tests of their own, so each keeps within a test function's time on a loaded
    // machine (under the sanitizers, the comparisons read a ledger thousands of times).
    void blocks_in_date_order_equal_the_whole_data() { blocks_equal_the_whole_data(); }
    void blocks_in_date_order_equal_the_whole() { blocks_equal_the_whole_in(false, {Fill::ascending, Fill::descending}); }
    void blocks_by_kind_equal_the_whole_data() { blocks_equal_the_whole_data(); }
    void blocks_by_kind_equal_the_whole()
    {
        blocks_equal_the_whole_in(false, {Fill::by_kind, Fill::payments, Fill::receipts, Fill::tds_only});
    }
    void detailed_blocks_oldest_first_equal_the_whole_data() { blocks_equal_the_whole_data(); }
    void detailed_blocks_oldest_first_equal_the_whole() { blocks_equal_the_whole_in(true, {Fill::ascending}); }
    void detailed_blocks_newest_first_equal_the_whole_data() { blocks_equal_the_whole_data(); }
    void detailed_blocks_newest_first_equal_the_whole() { blocks_equal_the_whole_in(true, {Fill::descending}); }
    void detailed_blocks_by_kind_equal_the_whole_data() { blocks_equal_the_whole_data(); }
    void detailed_blocks_by_kind_equal_the_whole()
    {
        blocks_equal_the_whole_in(true, {Fill::by_kind, Fill::payments, Fill::receipts, Fill::tds_only});
    }
    void detailed_hand_account_blocks_equal_the_whole()
    {
        const qint64 bank = seed::account("Canara Bank", 3, 24, "Byadgi");
        const auto prt = [](int i) { return seed::Columns{{"prt", QString("chq %1").arg(i)}}; };
        for (int i = 0; i < 40; ++i) {
            const QDate day = d(4, 3).addDays((i / 3) * 27);
            const Money amount = rs("50") + Money(i);
            if (i % 4 == 1)
                // More than two rows: the bank's line shows the other accounts' rows under it.
                seed::voucher(day, 1, {{bank, -amount, prt(i)}, {s.ramu, amount - rs("5"), prt(i)},
                                       {s.commission, rs("5"), prt(i)}});
            else if (i == 6)
                // The bank twice in one voucher, beside one other account.
                seed::voucher(day, 1, {{bank, amount, prt(i)}, {bank, -rs("3"), prt(i)}, {s.kiran, rs("3") - amount, prt(i)}});
            else
                seed::voucher(day, 1, {{bank, i % 2 ? amount : -amount, prt(i)}, {s.ramu, i % 2 ? -amount : amount, prt(i)}});
        }
        for (Fill fill : {Fill::ascending, Fill::descending})
            for (int kind : {int(Kind::all), int(Kind::bank)})
                for (const auto& [from, to] : {std::pair{d(4, 1), d(3, 31)}, std::pair{d(6, 12), d(1, 20)}}) {
                    Request r = request(fill, kind, true, from, to);
                    r.hd_id = bank;
                    const Ledger whole = fill_ledger(session_books(), r);
                    QVERIFY(std::any_of(whole.rows.begin(), whole.rows.end(),
                                        [](const Row& row) { return row.kind == RowKind::detail; }));
                    for (const qint64 near : {qint64(2000), qint64(0)})
                        compare_blocks(whole, LazyLedger(session_books(), r, near),
                                       QString("fill %1 kind %2 from %3 near %4")
                                           .arg(int(fill))
                                           .arg(kind)
                                           .arg(from.toString("dd-MM"))
                                           .arg(near));
                    if (QTest::currentTestFailed()) return;
                }
    }
    // A long block (more lines than one statement reads) names the other rows' accounts from
    // the firm's list, a short one row by row: the two agree, a row of an account that is not
    // the firm's is passed over by both, and a block without its keys differs in them alone.
    void long_block_equals_short_blocks()
    {
        constexpr int kBillsSeeded = 450;
        for (int i = 0; i < kBillsSeeded; ++i) {
            const QDate day = d(5, 3).addDays(i % 200);
            const QString prt = QString("Bill %1").arg(1000 + i);
            seed::voucher(day, 0,
                          {{s.ramu, rs("100") + Money(i), {{"prt", prt}}},
                           {s.purchase, -rs("90") - Money(i), {{"prt", prt}}},
                           {i % 2 ? s.commission : s.other, -rs("10"), {{"prt", prt}}}},
                          {{"p_bl_no", 1000 + i}});
        }
        // A row the posting service would refuse: the other firm's account on this firm's bill.
        fx->db().insert_row("cash_book", {{"fid", session().current_fid},
                                          {"hd_id", s.other_firm_ramu},
                                          {"tr_dt", d(5, 3)},
                                          {"entr_tp", 0},
                                          {"debit", rs("7")},
                                          {"prt", "stray"},
                                          {"p_bl_no", 1000}});
        const LazyLedger lazy(session_books(), request(Fill::period));
        const int n = lazy.row_count();
        QVERIFY(n > kBillsSeeded);
        std::vector<Row> short_blocks;
        for (int first = 0; first < n; first += 50)
            for (Row& r : lazy.rows(first, first + 49)) short_blocks.push_back(std::move(r));
        const std::vector<Row> long_block = lazy.rows(0, n - 1);
        const std::vector<Row> without_keys = lazy.rows(0, n - 1, false);
        QCOMPARE(int(long_block.size()), n);
        QCOMPARE(int(without_keys.size()), n);
        int bills = 0;
        for (int i = 0; i < n; ++i) {
            const Row& want = short_blocks[size_t(i)];
            QVERIFY2(long_block[size_t(i)].cells == want.cells,
                     qPrintable(QString("row %1: %2 against %3")
                                    .arg(i)
                                    .arg(long_block[size_t(i)].cells[col_particulars], want.cells[col_particulars])));
            if (want.cells[col_particulars].startsWith("Bill 1000(")) {
                QVERIFY2(!want.cells[col_particulars].contains("Ramu"), qPrintable(want.cells[col_particulars]));
                ++bills;
            }
            Row keyless = want;
            for (int c : {col_sr_no, col_q_id, col_v_bl_no, col_p_bl_no, col_k_bl_no, col_inv_no}) keyless.cells[size_t(c)].clear();
            QVERIFY2(without_keys[size_t(i)].cells == keyless.cells, qPrintable(QString("row %1 without keys").arg(i)));
        }
        QCOMPARE(bills, 1);
    }

    // Every seeded row's particulars, batched, against the routines that compose them one
    // line at a time: the document lists of the ledger of the period, and the voucher side
    // texts, bill items and cheque tests of the ledger in date order.
    void batched_texts_equal_the_line_routines()
    {
        const qint64 fid = session().current_fid;
        const db::Rows rows = fx->db().query(
            "SELECT * FROM cash_book WHERE fid = ? AND hd_id = ? AND tr_dt >= ? AND tr_dt <= ? ORDER BY tr_dt, sr_no",
            {fid, s.ramu, d(5, 1), d(3, 31)});
        const Ledger period = fill_ledger(session_books(), request(Fill::period));
        const Ledger ordered = fill_ledger(session_books(), request(Fill::ascending));
        QCOMPARE(period.rows.size(), rows.size() + 1);
        for (size_t i = 0; i < rows.size(); ++i) {
            const db::Row& r = rows[i];
            const bool debit = !r.is_null("debit");
            const int flag = debit ? 1 : 0;
            const QString prt = r.text("prt");
            // Ledger of the period.
            QString expected;
            if (r.i64("entr_tp") == 0) {
                if (r.i64("p_bl_no") > 0)
                    expected = (debit ? "Purchase " : "") + prt + "(" +
                               particulars_by_p_bl_no(session_books(), r.i64("p_bl_no"), s.ramu, flag) + ")";
                else if (r.i64("inv_no") > 0) expected = particulars_by_inv_no(session_books(), r.i64("inv_no"), s.ramu, flag);
                else if (r.i64("k_bl_no") > 0) expected = particulars_by_k_bl_no(session_books(), r.i64("k_bl_no"), s.ramu, flag);
                else if (!r.is_null("q_id")) expected = particulars_by_q_id(session_books(), r.i64("q_id"), s.ramu, flag).q_id_particulars;
                else expected = prt;
            } else if (r.i64("entr_tp") == 1) {
                if (r.i64("q_id") > 0) {
                    const QIdParticulars found = particulars_by_q_id(session_books(), r.i64("q_id"), s.ramu, flag);
                    const QString list = found.q_id_particulars;
                    if (!debit) expected = "Received From " + list + " " + prt;
                    else if (found.q_id_particulars_count == 1) expected = "Payment-" + list + " " + prt;
                    else expected = "Payment Made To Multple Accounts (" + list + ") " + prt;
                } else {
                    expected = (debit ? "Payment By Cash-" : "Cash-") + prt;
                }
            }
            QCOMPARE(period.rows[i + 1].cells[col_particulars], expected);

            // Ledger in date order (not detailed).
            QString text;
            const std::optional<qint64> statement_voucher_id = entry_voucher_id(session_books(), r.i64("sr_no"));
            const bool voucher = statement_voucher_id.has_value();
            const qint64 v = statement_voucher_id.value_or(0);
            if (voucher) {
                if (!debit) text = voucher_has_many_rows(session_books(), v) ? "To Multiple Accounts" : "To " + voucher_debit_side_text(session_books(), v) + "-" + prt;
                else text = "To " + voucher_credit_side_text(session_books(), v) + "-" + prt;
            } else if (!r.is_null("k_bl_no") || !r.is_null("v_bl_no")) {
                text = prt;
            } else {
                text = (debit ? "To Cash-" : "By Cash-") + prt;
            }
            if (!r.is_null("p_bl_no") && !debit && r.money("credit") > Money()) {
                const auto lot = fx->db().first("SELECT it_id, agents_bill_number FROM daily_entry_master "
                                                "WHERE fid = ? AND purchase_bill_number = ? ORDER BY lot_code",
                                                {fid, r.i64("p_bl_no")});
                if (lot) {
                    text = "By " + item_details_by_id(session_books(), lot->i64("it_id")).found_item_name + " Purchase.Bill No-" + lot->text("agents_bill_number");
                }
            }
            if (!r.is_null("inv_no") && debit && r.money("debit") > Money()) {
                const auto line = fx->db().first("SELECT it_id FROM invoice_details_master WHERE fid = ? AND "
                                                 "invoice_number = ? ORDER BY sr_no",
                                                 {fid, r.i64("inv_no")});
                if (line) {
                    text = "To " + item_details_by_id(session_books(), line->i64("it_id")).found_item_name + " Sales.Bill No-" + QString::number(r.i64("inv_no"));
                }
            }
            const auto has = [&](const char* side) {
                return fx->db()
                           .scalar(QString("SELECT COUNT(*) FROM cash_book WHERE q_id = ? AND %1 > 0 AND entr_tp = 1")
                                       .arg(side),
                                   {v})
                           .toLongLong() > 0;
            };
            if (has("debit")) text = "Payment Through " + voucher_credit_side_text(session_books(), v) + " Cheque " + prt;
            if (!debit && has("credit")) text = "Received in " + voucher_debit_side_text(session_books(), v) + " Cheque " + prt;
            QCOMPARE(ordered.rows[i + 1].cells[col_particulars], text);
        }
    }

    // A cash payment keyed in Journal Entry, By Cash Account and To the party: the cash
    // clean-up leaves the party's row alone, without a voucher, and the statement shows
    // that row's own particulars.
    void journal_cash_payment_shows_its_particulars()
    {
        cash_account_id(session_books());
        save_journal_voucher(session_books().on(fx->db()), d(12, 1),
                             {{"Cash Account", "500", "bags bought", ""}, {"Ramu", "", "bags bought", "500"}}, false);
        const Ledger l = fill_ledger(session_books(), request(Fill::period));
        QCOMPARE(shown(l.rows.back(), l.columns), QString("01-12-2017 | bags bought |  | 500.00 | 4506.00"));
    }

    void voucher_without_a_debit_above_one_data()
    {
        QTest::addColumn<bool>("first_row_has_bill");
        QTest::addColumn<QString>("text");
        QTest::newRow("first row carries a bill") << true << "To PCA Purchase-r";
        QTest::newRow("a later row carries it") << false << "To -r";
    }
    void voucher_without_a_debit_above_one()
    {
        QFETCH(bool, first_row_has_bill);
        QFETCH(QString, text);
        const qint64 party = seed::account("Party", 1);
        const qint64 round_off = seed::account("Round Off Account", 100, 24);
        const seed::Columns bill{{"p_bl_no", 31}};
        seed::Columns own{{"prt", "r"}};
        if (!first_row_has_bill) own.push_back(bill.front());
        const qint64 q = seed::voucher(d(6, 1), 0,
                                       {{round_off, -rs("0.75"), first_row_has_bill ? bill : seed::Columns{}},
                                        {party, rs("0.75"), own}});
        Request r = request(Fill::ascending);
        r.hd_id = party;
        const Ledger l = fill_ledger(session_books(), r);
        QCOMPARE(l.rows.back().cells[col_particulars], text);
        QCOMPARE("To " + voucher_debit_side_text(session_books(), q) + "-r", text);
    }

    void accounts_of_one_name()
    {
        const qint64 hubli = seed::account("Ramu", 1, 22, "Hubli");
        const qint64 no_place = seed::account("Ramu", 1, 22, QString(), {{"pls", db::Param()}});
        QCOMPARE(find_statement_account(session_books(), "Ramu", "Hubli"), hubli);
        QCOMPARE(find_statement_account(session_books(), "Ramu", "Byadgi"), s.ramu);
        // The list shows "-----" for the account without a place.
        QCOMPARE(find_statement_account(session_books(), "Ramu", "-----"), no_place);
        // A place no account has: the first of the name.
        QCOMPARE(find_statement_account(session_books(), "Ramu", "Dharwad"), s.ramu);
        QCOMPARE(find_statement_account(session_books(), "Nobody", "Byadgi"), qint64(0));
    }
};

QTEST_MAIN(TstLedger)
#include "tst_ledger.moc"
