/*
 * Checks the purchase register model at two levels. The cell, total, find and print functions get
 * hand-made rows or plain values, while the register, duplicate, party and rate band queries run
 * on rows written to the fixture's database. The register results build on one another: rows
 * become cells, cells become a totals row, and the VAT check compares that totals row with the
 * ledger. init() clears the tables and seeds the two items before every test function and data
 * row, so each starts from the same state.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_dates.h"
#include "screens/platform/forms/form.h"
#include "engine/purchase/lists/mdl_purchase_info.h"
#include "engine/purchase/lists/mdl_purchase_register.h"
#include "engine/purchase/verification/mdl_purchase_journal.h"
#include "engine/purchase/verification/mdl_verify_bill.h"
#include "purchase/purchase_seed.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/weight_compare.h"
#include <QTest>

using namespace purchase_register;
using seed::rs;

// The purchase register's model: the register view's columns by register class, one
// party's columns by kind and rate, the bills entered twice, the VAT check, the Find, the
// prints' reports and selections; and the purchases by rate band with their mark.
class TstPurchaseRegister : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chillies = 0, cotton = 0;
    const QDate vat_day = QDate(2017, 6, 29);

    db::Connection& c() { return fx->db(); }
    // Counts across all firms unless the condition names one; the tests use this to see what
    // became of rows that belong to another firm.
    qint64 count(const QString& table, const QString& where = "1 = 1", const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toLongLong();
    }
    // Lists which of the amount columns 4 to 13 hold text, so a test can state the exact set and
    // also catch an amount in a column where it does not belong. The list passed in must have at
    // least 14 cells.
    static QList<int> filled(const QStringList& cells)
    {
        QList<int> out;
        for (int col = 4; col <= 13; ++col)
            if (!cells[col].isEmpty()) out << col;
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        // The two scratch tables are emptied as well, because the print tests count them whole.
        seed::clear_tables({"item_master", "commission_master", "p_reg", "bill_wise_tds_master", "tmp_dtss", "tmp_print"});
        chillies = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
        cotton = c().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Cotton"}, "it_id");
        session().current_user_id = 7;
        session().firm_is_tds = false;
    }
    void cleanup() { forms::unload_all(); }

    // The value and VAT go to the columns of the class; any other class (another rate, a
    // lower-case spelling, none) shows only its expenses and total.
    void register_columns_by_class_data()
    {
        QTest::addColumn<QString>("register_class");
        QTest::addColumn<QList<int>>("cols");
        // Expected text of the first filled column; left empty for classes without a value column,
        // where the check is skipped.
        QTest::addColumn<QString>("value");
        QTest::newRow("L@2") << "L@2" << QList<int>{4, 5, 12, 13} << "1000.00";
        QTest::newRow("L@5.5") << "L@5.5" << QList<int>{6, 7, 12, 13} << "1000.00";
        QTest::newRow("L@14.5") << "L@14.5" << QList<int>{8, 9, 12, 13} << "1000.00";
        QTest::newRow("URD") << "URD" << QList<int>{10, 12, 13} << "1000.00";
        // This class shows the bill's whole credit, 1,079.60, in its single column, and not the
        // taxable 1,000.00.
        QTest::newRow("INTR") << "INTR" << QList<int>{11, 12, 13} << "1079.60";
        QTest::newRow("EXEM") << "EXEM" << QList<int>{12, 13} << "";
        QTest::newRow("L@5") << "L@5" << QList<int>{12, 13} << "";
        QTest::newRow("l@2") << "l@2" << QList<int>{12, 13} << "";
        QTest::newRow("none") << "" << QList<int>{12, 13} << "";
    }
    void register_columns_by_class()
    {
        QFETCH(QString, register_class);
        QFETCH(QList<int>, cols);
        QFETCH(QString, value);
        RegisterRow row;
        row.date = vat_day;
        row.hd_id = 9;
        // Longer than 30 characters on purpose: the name cell is cut to 30.
        row.hd_nm = "Ravi & Sons Traders of the Old Market Yard Road";
        row.bill_number = "71";
        row.taxable = Money(1000);
        row.vat = Money(55);
        row.commission = Money(20);
        row.cess = Money(5);
        // The expenses cell is commission, cess and round-off together: 20 + 5 - 0.40 = 24.60.
        // With 1,000 taxable and 55 VAT this gives the credit of 1,079.60.
        row.rndf = rs("-0.40");
        row.credit = rs("1079.60");
        row.register_class = register_class;
        row.p_bl_no = 12;
        const QStringList cells = register_cells(row, 3);
        QCOMPARE(cells.size(), kRegisterColumns);
        QCOMPARE(filled(cells), cols);
        QCOMPARE(cells.mid(0, 2), (QStringList{"3", "29-06-2017"}));
        QCOMPARE(cells[2].size(), 30);
        QCOMPARE(cells[3], QString("71"));
        QCOMPARE(cells[12], QString("24.60"));
        QCOMPARE(cells[13], QString("1079.60"));
        // The last two cells carry the purchase bill number and the party's key, behind the
        // amounts; the totals row leaves the first of them empty.
        QCOMPARE(cells.mid(14), (QStringList{"12", "9"}));
        if (!value.isEmpty()) QCOMPARE(cells[cols[0]], value);
        // Totals are checked on one class only. A column that is empty in the row still totals to
        // 00.00, while the text columns of the totals row stay blank.
        if (register_class == "L@5.5") {
            QCOMPARE(cells[7], QString("55.00"));
            const QStringList totals = register_totals({cells});
            QCOMPARE(totals.mid(4, 10), (QStringList{"00.00", "00.00", "1000.00", "55.00", "00.00", "00.00", "00.00",
                                                      "00.00", "24.60", "1079.60"}));
            QCOMPARE(totals[0], QString());
            QCOMPARE(totals[14], QString());
        }
    }

    // One party's rows: the rate columns by register kind and VAT rate, the first rule
    // that fits.
    void party_columns_by_kind_and_rate_data()
    {
        QTest::addColumn<int>("tp");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QList<int>>("cols");
        // Kinds 1 and 4 share the columns for rate 2, but at 5.5 kind 4 alone has columns, as the
        // later rows show.
        QTest::newRow("1 at 2") << 1 << "2" << QList<int>{4, 5, 12, 13};
        QTest::newRow("4 at 2") << 4 << "2" << QList<int>{4, 5, 12, 13};
        QTest::newRow("4 at 5.5") << 4 << "5.5" << QList<int>{6, 7, 12, 13};
        QTest::newRow("4 at 14.5") << 4 << "14.5" << QList<int>{8, 9, 12, 13};
        // No rule fits this rate, so only the expenses and the total appear; the row is still
        // listed.
        QTest::newRow("4 at 4") << 4 << "4" << QList<int>{12, 13};
        QTest::newRow("1 at 5.5") << 1 << "5.5" << QList<int>{12, 13};
        // Kind 3 goes to column 10 even at 5.5, a rate that would fill columns 6 and 7 for kind 4.
        QTest::newRow("3") << 3 << "5.5" << QList<int>{10, 12, 13};
        QTest::newRow("5") << 5 << "0" << QList<int>{11, 12, 13};
    }
    void party_columns_by_kind_and_rate()
    {
        QFETCH(int, tp);
        QFETCH(QString, rate);
        QFETCH(QList<int>, cols);
        PartyRow row;
        row.date = vat_day;
        row.hd_nm = "Ravi Traders";
        row.billno = 15;
        row.tp = tp;
        row.tax_rt = Money::from_text(rate);
        row.tax_amt = Money(1000);
        row.vat = Money(55);
        row.ttl = Money(1080);
        const QStringList cells = party_register_cells(row, 1);
        QCOMPARE(filled(cells), cols);
        // Expenses were never set on the row, and zero is shown as 00.00 here, not left blank.
        QCOMPARE(cells[12], QString("00.00"));
        // Kind 5 shows the bill's total of 1,080.00 in its column, not the taxable 1,000.00.
        if (tp == 5) QCOMPARE(cells[11], QString("1080.00"));
    }

    // The register view reads the bill credits of the period through the real posting; the
    // VAT check sets the VAT Account's debits against the register's VAT.
    void register_of_posted_bills()
    {
        const qint64 ravi = seed::account("Ravi Traders", 1, 21, "Rerovo", {{"tin", "29123"}});
        purchase_seed::day_rates(chillies, vat_day);
        purchase_seed::weighed_lot(ravi, vat_day, chillies, 10, 1000, Money(1000), "71");
        QVERIFY(post_list_bill(session_books().on(c()), purchase_seed::posting_day(vat_day, chillies, "Dry Chillies"),
                               purchase_seed::day_bills(vat_day, chillies)[0], PostRoute::post_amounts));
        // The same day is given as start and end, so both ends of the period must be included for
        // the bill to be found.
        const std::vector<RegisterRow> rows = register_rows(c(), fx->fid, vat_day, vat_day);
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(rows[0].hd_nm, QString("Ravi Traders"));
        QCOMPARE(rows[0].tin, QString("29123"));
        QCOMPARE(rows[0].bill_number, QString("71"));
        // The expected credit is read back from the ledger rather than worked out, so the test
        // compares the register with what the posting wrote and does not depend on the day's
        // rates.
        const Money credit =
            Money::from_db(c().scalar("SELECT credit FROM cash_book WHERE hd_id = ? AND credit > 0", {ravi}));
        QCOMPARE(rows[0].credit, credit);
        QVERIFY(register_rows(c(), fx->fid, vat_day.addDays(1), vat_day.addDays(3)).empty());

        const QStringList cells = register_cells(rows[0], 1);
        const QStringList totals = register_totals({cells});
        // The check takes the register's side from the totals row, so the cells and totals must be
        // built first, for the same period as the one passed here.
        const VatCheck check = vat_check(c(), fx->fid, vat_day, vat_day, totals);
        QVERIFY(check.account);
        QCOMPARE(*check.account, rows[0].vat);
        // The VAT of a class without a column stands as a difference.
        const bool shown = !cells[5].isEmpty() || !cells[7].isEmpty() || !cells[9].isEmpty();
        QCOMPARE(check.difference, shown ? Money() : rows[0].vat);
        // A period without debits on the VAT account gives an empty result, which is kept apart
        // from a debit of zero.
        QVERIFY(!vat_check(c(), fx->fid, vat_day.addDays(1), vat_day.addDays(1), {}).account);
    }

    // A bill entered twice: listed once by the party register, counted 2 by the duplicate
    // list; other bill numbers, dates or parties are no duplicates. The load zeroes the
    // interstate expenses of the current firm only.
    void duplicates_and_party_register()
    {
        const qint64 ravi = seed::account("Ravi Traders", 1, 21, "Rerovo");
        const qint64 mohan = seed::account("Mohan Stores", 1, 21, "Byadgi");
        // One entry is reused, and each write below differs from the one before in the fields just
        // changed; their order therefore decides what every later row contains.
        PurchaseRegisterEntry e;
        e.fid = fx->fid;
        e.hd_id = ravi;
        e.date = vat_day;
        e.p_bl_no = 4;
        e.billno = 71;
        e.tax_amt = Money(1000);
        e.tax_rt = rs("5.5");
        e.tp = 4;
        e.vat = Money(55);
        e.ttl = Money(1080);
        e.expns = Money(25);
        write_purchase_register(c(), e);
        // The same entry once more: the writer adds a second row and does not replace the first,
        // which is what makes the duplicate.
        write_purchase_register(c(), e);
        e.billno = 72;
        write_purchase_register(c(), e);
        e.hd_id = mohan;
        e.billno = 71;
        write_purchase_register(c(), e);
        // Same party and bill number as the row before but a day earlier, hence no duplicate. Its
        // kind 5 makes it one of the rows whose expenses are to be zeroed.
        e.date = vat_day.addDays(-1);
        e.tp = 5;
        write_purchase_register(c(), e);
        // A row without value, a further day back. The party register leaves it out, but the
        // zeroing of expenses still reaches it, so 2 rows are expected there.
        e.tax_amt = Money();
        e.date = vat_day.addDays(-2);
        write_purchase_register(c(), e);
        // A kind 5 row of another firm with expenses of 30, which has to keep them when the
        // current firm's are zeroed.
        c().exec("INSERT INTO p_reg (fid, hd_id, tr_dt, tp, expns, tax_amt) VALUES (?, ?, ?, 5, 30, 1)",
                 {fx->fid + 1, mohan, vat_day});

        // The period takes in both of the second party's bills numbered 71; they fall on different
        // days and so do not count as one bill.
        const std::vector<DuplicateBill> dups = duplicate_bills(c(), fx->fid, vat_day.addDays(-1), vat_day);
        QCOMPARE(int(dups.size()), 1);
        QCOMPARE(dups[0].hd_nm, QString("Ravi Traders"));
        QCOMPARE(*dups[0].billno, qint64(71));
        QCOMPARE(dups[0].rows, qint64(2));
        QCOMPARE(dups[0].date, vat_day);

        const auto by_bill = party_register_rows(c(), fx->fid, ravi, vat_day, vat_day, PartyOrder::bill_no);
        // Three rows were written for this party, but the two equal ones are listed once, which
        // leaves bills 71 and 72.
        QCOMPARE(int(by_bill.size()), 2);
        QCOMPARE(*by_bill[0].billno, qint64(71));
        QCOMPARE(party_register_cells(by_bill[0], 1)[7], QString("55.00"));
        // The zero-value row stays out of the party register.
        QCOMPARE(int(party_register_rows(c(), fx->fid, mohan, vat_day.addDays(-2), vat_day, PartyOrder::date).size()), 2);

        // Counted before the zeroing, and checked to be above 0, so that the comparison at the end
        // cannot pass by setting nothing against nothing.
        const qint64 expenses_of_local_rows = count("p_reg", "tp = 4 AND expns <> 0");
        QVERIFY(expenses_of_local_rows > 0);
        zero_interstate_expenses(c(), fx->fid);
        QCOMPARE(count("p_reg", "tp = 5 AND expns = 0 AND fid = ?", {fx->fid}), 2);
        QCOMPARE(count("p_reg", "tp = 5 AND expns = 30"), 1);
        QCOMPARE(count("p_reg", "tp = 4 AND expns <> 0"), expenses_of_local_rows);
    }

    void find_rows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("match");
        QTest::addColumn<int>("top");
        // The top row lies five above the match, 20 - 5 = 15, so the match is shown with some rows
        // before it. For match 4 that would be -1, and row 1 is used instead.
        QTest::newRow("40 rows, match 20") << 40 << 20 << 15;
        QTest::newRow("40 rows, match 4") << 40 << 4 << 1;
        QTest::newRow("40 rows, match 6") << 40 << 6 << 1;
        QTest::newRow("36 rows, match 7") << 36 << 7 << 2;
        // With 30 rows the list stays at its top although the match is at 20; with 36 rows the
        // same step back applies again.
        QTest::newRow("30 rows, match 20") << 30 << 20 << 1;
    }
    void find_rows()
    {
        QFETCH(int, rows);
        QFETCH(int, match);
        QFETCH(int, top);
        // Row 0 is the heading, which is why the search can use 0 for no match and why the first
        // row of data is 1.
        QStringList texts{"Party Name"};
        for (int r = 1; r < rows; ++r) texts << QString("PARTY %1").arg(r, 2, 10, QChar('0'));
        // The text is looked for in lower case while the rows are in capitals, so the search must
        // ignore case.
        QCOMPARE(find_row(texts, QString("party %1").arg(match, 2, 10, QChar('0'))), match);
        QCOMPARE(find_top_row(match, rows), top);
        // An empty text fits the first row of data. A text longer than the cell does not match,
        // even where it begins with the cell's words.
        QCOMPARE(find_row(texts, ""), 1);
        QCOMPARE(find_row(texts, "PARTY 01 and more"), 0);
        QCOMPARE(find_row(texts, "Mohan"), 0);
    }

    // The prints: the register and partywise prints switch to GST by the from-date; the
    // datewise and tax-rate prints never do; the rate is read from the box's leading number.
    void prints_data()
    {
        // The print kind is carried as an int and turned back into the enum when the row is run.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("terms");
        // Tail of the expected formula, compared character by character, so blanks, brackets and
        // letter case all count.
        const QString vat = " and isnull({cash_book.type_in_reg})=false and isnull({cash_book.Sr_inv_no})=true";
        const QString gst =
            " and isnull({cash_book.p_bl_no})=false and isnull({cash_book.Sr_inv_no})=true and ({cash_book.credit})>0";
        const int reg = int(RegisterPrint::register_print), party = int(RegisterPrint::partywise);
        QTest::newRow("29-06 register") << reg << QDate(2017, 6, 29) << "" << "pur_reg_wt" << vat;
        // The start date itself already takes the GST report; only the day before still has the
        // VAT one.
        QTest::newRow("30-06 register") << reg << QDate(2017, 6, 30) << "" << "pur_reg_gst" << gst;
        QTest::newRow("01-07 register") << reg << QDate(2017, 7, 1) << "" << "pur_reg_gst" << gst;
        QTest::newRow("29-06 partywise") << party << QDate(2017, 6, 29) << "" << "pur_reg_wt" << vat;
        QTest::newRow("30-06 partywise") << party << QDate(2017, 6, 30) << "" << "pur_reg_gst_partywise" << gst;
        QTest::newRow("datewise") << int(RegisterPrint::datewise) << QDate(2017, 7, 1) << "" << "pur_reg_wt_daywise"
                                  << " and isnull({cash_book.type_in_reg})=false";
        QTest::newRow("rate 14.5%") << int(RegisterPrint::tax_rate) << QDate(2017, 7, 1) << "14.5%" << "pur_reg_wt"
                                    << " and {cash_book.tax_rate}=14.5 and isnull({cash_book.type_in_reg})=false";
        // An empty box selects rate 0; the condition on the rate is kept and not dropped.
        QTest::newRow("rate empty") << int(RegisterPrint::tax_rate) << QDate(2017, 6, 1) << "" << "pur_reg_wt"
                                    << " and {cash_book.tax_rate}=0 and isnull({cash_book.type_in_reg})=false";
    }
    void prints()
    {
        QFETCH(int, kind);
        QFETCH(QDate, from);
        QFETCH(QString, rate);
        QFETCH(QString, report);
        QFETCH(QString, terms);
        // The end date is after the GST start in all rows, so a switch that looked at the end of
        // the period would fail the rows dated 29-06.
        const Print p = register_print(RegisterPrint(kind), from, QDate(2017, 7, 31), 3, QDate(2017, 6, 30), rate);
        QCOMPARE(p.report, report);
        QCOMPARE(p.formula, "{cash_book.tr_dt}>=#" + from.toString("dd-MM-yyyy") +
                                "# and {cash_book.tr_dt}<=#31-07-2017# and {cash_book.fid}=3" + terms);
    }

    // The print's period: one row of the current firm, whatever stood there.
    void print_period_row()
    {
        // A row of another firm left by an earlier print. The count of 1 afterwards shows that the
        // table is replaced whole, so a report reading it finds a single period.
        c().exec("INSERT INTO tmp_dtss (fid, fdt, tdt) VALUES (99, ?, ?)", {vat_day, vat_day});
        write_print_period(c(), fx->fid, QDate(2017, 6, 1), QDate(2017, 6, 30));
        QCOMPARE(count("tmp_dtss"), 1);
        QCOMPARE(count("tmp_dtss", "fid = ? AND fdt = ? AND tdt = ?", {fx->fid, QDate(2017, 6, 1), QDate(2017, 6, 30)}), 1);
    }

    // February of a leap year's financial year ends on the 29th.
    void february_of_the_year()
    {
        // Positions count from 0 at April, so 10 is February and 8 is December. February falls in
        // the second of the two years, 2016, and thus has 29 days; December falls in the first.
        QCOMPARE(month_period(10, 4, "2015", "2016")->to, QString("29-02-2016"));
        QCOMPARE(month_period(10, 4, "2016", "2017")->to, QString("28-02-2017"));
        QCOMPARE(month_period(8, 4, "2016", "2017")->from, QString("01-12-2016"));
    }

    // Rate bands: a band's bags and weight (a lot on the band's top counted, one above it
    // not), the next band starting one rupee up, the mark on the chosen item's lots only.
    void rate_bands()
    {
        using namespace purchase_info;
        const qint64 ravi = seed::account("Ravi Traders", 1, 21, "Rerovo");
        const auto lot = [&](qint64 item, double bags, double q, double kg, const char* rate) {
            return seed::lot(ravi, vat_day, item, 1, rs(rate), bags, {{"quintal", q}, {"kg", kg}});
        };
        // Together with the next lot this makes the band: 3 + 2 bags, and 120 + 95 = 215 kg. The
        // two lots sit exactly on the bottom and the top rate, so both ends must be included.
        const qint64 a = lot(chillies, 3, 1, 20, "5000");
        const qint64 b = lot(chillies, 2, 0, 95, "6000");
        const qint64 above = lot(chillies, 4, 2, 0, "6000.5");
        // Its rate lies inside the band but the item differs, so neither the sums nor the mark may
        // reach it.
        const qint64 other = lot(cotton, 7, 3, 0, "5500");
        const auto first = band_sums(c(), fx->fid, chillies, vat_day, vat_day, Money(5000), Money(6000));
        QVERIFY(first);
        QCOMPARE(first->bags, qint64(5));
        QCOMPARE(first->weight_kg, 215.0);
        // A band without lots gives an empty result and not zero sums. The lot at 6,000.50 is
        // above the first band and below this one, so it is counted in neither.
        QVERIFY(!band_sums(c(), fx->fid, chillies, vat_day, vat_day, Money(6001), Money(7000)));
        QVERIFY(!band_sums(c(), fx->fid, chillies, vat_day.addDays(1), vat_day.addDays(2), Money(5000), Money(6000)));
        QCOMPARE(next_rate_from(Money(6000)), Money(6001));
        // One rupee is added to the top as it stands; paise are kept and not rounded away.
        QCOMPARE(next_rate_from(rs("6000.5")), rs("6001.5"));

        // Blanks around the mark are trimmed before it is stored, its case is kept, and the result
        // is the number of lots marked.
        QCOMPARE(stamp_band(c(), fx->fid, chillies, vat_day, vat_day, Money(5000), Money(6000), " a1 "), qint64(2));
        QCOMPARE(count("daily_entry_master", "qnm = 'a1'"), 2);
        QCOMPARE(count("daily_entry_master", "qnm = 'a1' AND lot_code IN (?, ?)", {a, b}), 2);
        QCOMPARE(count("daily_entry_master", "qnm IS NOT NULL AND lot_code IN (?, ?)", {above, other}), 0);
        // Item 0 means that none is chosen and marks nothing, although the rates from 1 to 9,000
        // would cover every lot seeded here.
        QCOMPARE(stamp_band(c(), fx->fid, 0, vat_day, vat_day, Money(1), Money(9000), "X"), qint64(0));
        QCOMPARE(count("daily_entry_master", "qnm = 'X'"), 0);

        // Again a row of another firm, which must be gone once the bands are written; the print
        // table then holds the current run alone.
        c().exec("INSERT INTO tmp_print (fid, bags) VALUES (99, 1)");
        write_print_bands(c(), fx->fid, vat_day, vat_day, {{Money(5000), Money(6000), 5, Weight::kg(215)}});
        QCOMPARE(count("tmp_print"), 1);
        QCOMPARE(count("tmp_print", "fid = ? AND bags = 5 AND frm = ? AND tor = ?", {fx->fid, Money(5000), Money(6000)}), 1);
    }
};

// Defines main(), so this test must be built as a program of its own, apart from any other source
// that uses the same macro.
QTEST_MAIN(TstPurchaseRegister)
#include "tst_purchase_register.moc"
