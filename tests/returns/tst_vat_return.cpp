#include "common/app_state.h"
#include "returns/vat/mdl_vat_return.h"
#include "sales/mdl_vat_bill.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/source_files.h"
#include "support/vat_bill_seed.h"
#include <QtTest>

using namespace vat_return;

namespace {

QByteArray vat_return_file_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

Line vat_return_line(const QStringList& values, bool unregistered = false)
{
    Line l;
    l.values = values;
    l.unregistered = unregistered;
    return l;
}

// A local sales fill of February 2016 as the window holds it after corrections: a name
// with the characters XML must escape, a line with an empty TIN, a bill to an unregistered
// dealer and the lump sum worked from it.
Fill vat_return_local_sales_fill()
{
    Fill f;
    f.kind = Kind::local_sales;
    f.from = QDate(2016, 2, 1);
    f.to = QDate(2016, 2, 29);
    f.firm_tin = "29000000001";
    f.lines = {vat_return_line({"29123456789", "Ravi \"A&B\" <Co>", "7", "2016-02-03", "900.00", "45.00", "75.00",
                                "1020.00"}),
               vat_return_line({"", "Goa Foods", "8", "2016-02-29", "100.00", "05.00", "0.00", "105.00"}),
               vat_return_line({"", "Cash", "9", "2016-02-10", "200.00", "10.00", "0.00", "210.00"}, true)};
    recheck_lines(f);
    return f;
}

} // namespace

// The VAT e-return files: the local sales gathering over bills saved by the VAT sale bill,
// the checks of its lines, and the files written byte for byte.
class TstVatReturn : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chilli = 0, registered = 0, unregistered = 0, untyped = 0;

    db::Connection& c() { return fx->db(); }
    static Money rs(const char* t) { return Money::from_text(t); }

    vat_bill::Line chilli_line(const char* kg, const char* rate)
    {
        vat_bill::Line l;
        l.it_id = chilli;
        l.item = "Chilli";
        l.uom = "Kg";
        l.bags = rs("10");
        l.weight = rs(kg);
        l.rate = rs(rate);
        return l;
    }
    // A local sale bill saved through the bill's own save.
    void save_sale(qint64 party, qint64 number, const char* kg, const char* rate, int kind = 1,
                   bool freight_less = false)
    {
        vat_bill::Bill b = seed::vat_bill_head(kind, party, "5", "KA25 1234");
        b.lines = {chilli_line(kg, rate)};
        if (freight_less) {
            b.header.mode = vat_bill::FreightMode::less;
            b.header.lorry.freight = rs("300");
            b.header.lorry.advance = rs("100");
        }
        vat_bill::SaveRequest r;
        r.bill = b;
        r.number = number;
        vat_bill::save_bill(c(), vat_bill::Context::current(), vat_bill::Family(), r);
    }
    Fill june() { return gather_local_sales(c(), fx->fid, QDate(2017, 6, 1), QDate(2017, 6, 30)); }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_vat_bill_test(fx->fid);
        c().exec("UPDATE firm_master SET tin = '29000000001', f_tp = NULL WHERE fid = ?", {fx->fid});
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, vat) VALUES ('Chilli', 'Kg', ?)", {Money(5)}, "it_id");
        registered = seed::account("Ravi Traders", 1, 22, "Hubli", {{"tin", "29123456789"}, {"dlr_type", 0}});
        unregistered = seed::account("Cash Buyer", 1, 22, "Hubli", {{"dlr_type", 1}});
        untyped = seed::account("Goa Foods Private Limited Company Ltd", 1, 22, "Panaji", {{"tin", "3012345678"}});
        seed::account("Round Off Account", 3, 24);
    }

    // ---- Gathering ------------------------------------------------------------------------

    // Every bill is one line in bill number order, its figures adding up; a freight-deducted
    // bill shows the freight among the charges and in the total.
    void local_sales_lines()
    {
        save_sale(registered, 32, "500", "3000", 1, true);  // 15000.00, VAT 750.00, freight balance 200.00
        save_sale(registered, 31, "100", "1000", 7);        // cash sale 1000.00, VAT 50.00
        save_sale(registered, 33, "100", "1000", 2);        // a C-form bill is no local sale
        const Fill f = june();
        QVERIFY(f.stop.isEmpty());
        QCOMPARE(f.firm_tin, QString("29000000001"));
        QCOMPARE(f.filing_type, QString("M"));
        QCOMPARE(f.period_text(), QString("201706"));
        QCOMPARE(int(f.lines.size()), 2);
        QCOMPARE(f.lines[0].values.join('|'),
                 QString("29123456789|Ravi Traders|31|2017-06-10|1000.00|50.00|0.00|1050.00"));
        QCOMPARE(f.lines[1].values.join('|'),
                 QString("29123456789|Ravi Traders|32|2017-06-10|15000.00|750.00|0.00|15750.00"));
        QVERIFY(f.problems.isEmpty());
        QVERIFY(f.can_write());
        QVERIFY(!f.lump_sum);
    }

    // The bills to unregistered dealers leave the detail lines for the lump sum; an account
    // whose dealer type is not set counts as registered and has its TIN tested; a name is
    // cut to 30 characters.
    void unregistered_dealers_and_tin_problems()
    {
        save_sale(unregistered, 41, "100", "1000");
        save_sale(unregistered, 42, "200", "1000");
        save_sale(untyped, 43, "100", "1000");
        const Fill f = june();
        QCOMPARE(int(f.lines.size()), 3);
        QVERIFY(f.lines[0].unregistered && f.lines[1].unregistered && !f.lines[2].unregistered);
        QCOMPARE(f.lines[2].values[ls_name], QString("Goa Foods Private Limited Comp"));
        QCOMPARE(f.lump_count, 2);
        QVERIFY(f.lump_sum);
        QCOMPARE(f.lump_sum->values.join('|'),
                 QString("29999999999|LUMP SUM|1111|2017-06-01|3000.00|150.00|00.00|3150.00"));
        QCOMPARE(f.problems, QStringList({"Invalid TIN-Goa Foods Private Limited Comp-S.No-3",
                                          "First 2 Letters Of TIN Must Be 29-Goa Foods Private Limited Comp-S.No-3"}));
        QVERIFY(!f.can_write());
    }

    void tin_rules_data()
    {
        QTest::addColumn<QString>("tin");
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<bool>("marked");
        const QString invalid = "Invalid TIN-P-S.No-1", first = "First 2 Letters Of TIN Must Be 29-P-S.No-1";
        QTest::newRow("good") << "29123456789" << QStringList() << false;
        QTest::newRow("begins 28") << "28123456789" << QStringList{first} << false;
        QTest::newRow("10 characters") << "2912345678" << QStringList{invalid} << false;
        QTest::newRow("\"29\" alone") << "29" << QStringList{invalid} << false;
        QTest::newRow("empty") << "" << QStringList{invalid, first} << true;
    }
    void tin_rules()
    {
        QFETCH(QString, tin);
        QFETCH(QStringList, problems);
        QFETCH(bool, marked);
        c().exec("UPDATE head_master SET tin = ?, hd_nm = 'P' WHERE hd_id = ?", {tin, registered});
        save_sale(registered, 51, "100", "1000");
        const Fill f = june();
        QCOMPARE(f.problems, problems);
        QCOMPARE(f.lines[0].tin_marked, marked);
    }

    // Negative charges are listed on every line, an unregistered dealer's too; ignoring
    // them (the line's charges set to 0, its total raised) clears the way.
    void negative_charges()
    {
        Fill f;
        f.from = QDate(2017, 6, 1);
        f.to = QDate(2017, 6, 30);
        f.lines = {vat_return_line({"29123456789", "A", "1", "2017-06-02", "1000.00", "25.00", "0.00", "1025.00"}),
                   vat_return_line({"29123456789", "B", "2", "2017-06-02", "1000.00", "25.00", "-12.50", "1012.50"}),
                   vat_return_line({"", "C", "3", "2017-06-02", "100.00", "05.00", "-05.00", "100.00"}, true)};
        recheck_lines(f);
        QCOMPARE(f.problems, QStringList({"Negative Value-12.50-S.No-2", "Negative Value-05.00-S.No-3"}));
        QVERIFY(f.lines[1].expence_marked && f.lines[2].expence_marked);
        QCOMPARE(f.lump_sum->values[ls_expence], QString("-05.00"));
    }

    void no_bills_is_a_nil_return()
    {
        const Fill f = june();
        QVERIFY(f.lines.empty());
        QVERIFY(!f.lump_sum);
        QVERIFY(f.can_write());
    }

    // A purchase credit of a seller with its register figures.
    void purchase(qint64 seller, const char* bill, const QDate& date, const char* taxable, const char* vat,
                  const char* credit, const char* type = "L@5", std::optional<QString> return_no = std::nullopt)
    {
        seed::credit(date, seller, rs(credit), 0,
                     {{"bill_number", QString(bill).toLongLong()}, {"taxable_value", rs(taxable)}, {"vat", rs(vat)},
                      {"type_in_reg", type}, {"sr_inv_no", return_no ? db::Param(*return_no) : db::Param()}});
    }

    // One line per stored purchase credit of a registered seller, in the order chosen; the
    // other charges worked from the exact figures and rounded once like the total.
    void local_purchase_lines_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("bills");
        QTest::newRow("date") << int(LineOrder::date) << QStringList{"17", "17", "9", "31"};
        QTest::newRow("name") << int(LineOrder::name) << QStringList{"31", "17", "17", "9"};
        QTest::newRow("bill number") << int(LineOrder::bill_number) << QStringList{"9", "17", "17", "31"};
    }
    void local_purchase_lines()
    {
        QFETCH(int, order);
        QFETCH(QStringList, bills);
        const qint64 ant = seed::account("Ant & Co <Hubli>", 1, 22, "Hubli", {{"tin", "29000000009"}});
        purchase(registered, "17", QDate(2017, 5, 2), "1000", "50", "1050");
        purchase(registered, "17", QDate(2017, 5, 2), "1000", "50", "1050");
        purchase(registered, "9", QDate(2017, 5, 3), "900", "100", "1000.125");
        purchase(ant, "31", QDate(2017, 5, 4), "100", "5", "100");
        purchase(registered, "40", QDate(2017, 5, 4), "100", "0", "100", "URD");
        purchase(registered, "41", QDate(2017, 5, 4), "100", "5", "105", "LSR", "4");
        purchase(registered, "42", QDate(2017, 7, 4), "100", "5", "105");
        const Fill f = gather_local_purchases(c(), fx->fid, QDate(2017, 5, 1), QDate(2017, 7, 31), LineOrder(order));
        QStringList got;
        for (const Line& l : f.lines) got << l.values[ls_inv_no];
        QCOMPARE(got, bills);
        const auto line_of = [&](const QString& bill) {
            for (const Line& l : f.lines)
                if (l.values[ls_inv_no] == bill) return l.values.join('|');
            return QString();
        };
        QCOMPARE(line_of("9"), QString("29123456789|Ravi Traders|9|2017-05-03|900.00|100.00|00.13|1000.13"));
        QCOMPARE(line_of("31"), QString("29000000009|Ant And Co Hubli|31|2017-05-04|100.00|05.00|-05.00|100.00"));
        const int c1 = int(bills.indexOf("31")) + 1;
        QCOMPARE(f.problems, QStringList{"Negative Value-05.00-S.No-" + QString::number(c1)});
        QVERIFY(!f.can_write());
    }

    // Ignore Negatives takes the negative charges out of the totals and unblocks the file
    // unless a TIN still blocks it.
    void ignoring_negatives()
    {
        Fill f;
        f.kind = Kind::local_purchases;
        f.lines = {vat_return_line({"29123456789", "A", "1", "2017-06-02", "1000.00", "25.00", "-12.50", "1000.00"}),
                   vat_return_line({"29123456789", "B", "2", "2017-06-02", "1000.00", "25.00", "05.00", "1030.00"})};
        recheck_lines(f);
        QVERIFY(!f.can_write());
        ignore_negatives(f);
        QCOMPARE(f.lines[0].values.mid(6), QStringList({"00.00", "1012.50"}));
        QCOMPARE(f.lines[1].values.mid(6), QStringList({"05.00", "1030.00"}));
        QVERIFY(f.can_write());
        f.lines[1].values[ls_tin] = "2912";
        f.lines[0].values[ls_expence] = "-01.00";
        ignore_negatives(f);
        QCOMPARE(f.problems, QStringList{"Invalid TIN-B-S.No-2"});
    }

    // A sales return of a local (1) or C-form (2) bill, saved by the bill's return save.
    void save_return_of(int returned_kind, qint64 party, qint64 number)
    {
        vat_bill::ReturnRequest r;
        r.bill = seed::vat_bill_head(returned_kind, party, "5", "KA25 1234");
        r.bill.lines = {chilli_line("100", "1000")};
        r.bill.header.sales_return = true;
        r.bill.header.org_inv = "7";
        r.bill.header.org_date = QDate(2017, 5, 2);
        r.number = number;
        vat_bill::save_return(c(), vat_bill::Context::current(), vat_bill::Family(), r);
    }

    // The returns of local bills are the local debit notes, those of C-form bills the
    // interstate ones; a TIN is marked by the kind's rule and blocks nothing.
    void debit_notes()
    {
        save_return_of(1, registered, 5);
        save_return_of(1, untyped, 6);
        save_return_of(2, registered, 8);
        save_return_of(2, untyped, 9);
        const QDate from(2017, 6, 1), to(2017, 6, 30);
        const Fill local = gather_debit_notes(c(), fx->fid, from, to, Kind::local_debit_notes, LineOrder::name);
        QCOMPARE(int(local.lines.size()), 2);
        QCOMPARE(local.lines[0].values.join('|'), QString("6|2017-06-10|3012345678|Goa Foods Private Limited Comp|"
                                                          "1000.00|50.00|00.00|1050.00|7|2017-05-02"));
        QCOMPARE(local.lines[1].values.join('|'), QString("5|2017-06-10|29123456789|Ravi Traders|"
                                                          "1000.00|50.00|00.00|1050.00|7|2017-05-02"));
        QVERIFY(local.lines[0].tin_marked && !local.lines[1].tin_marked);
        QVERIFY(local.can_write());
        const Fill inter = gather_debit_notes(c(), fx->fid, from, to, Kind::interstate_debit_notes, LineOrder::date);
        QCOMPARE(int(inter.lines.size()), 2);
        QCOMPARE(inter.lines[0].values[dn_number] + inter.lines[1].values[dn_number], QString("89"));
        QVERIFY(inter.lines[1].tin_marked && inter.can_write());
    }

    // ---- The file ----------------------------------------------------------------------------

    void file_byte_for_byte_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("expected");
        QTest::newRow("local sales") << 0 << "local_sales.xml";
        QTest::newRow("local debit notes, nil") << 1 << "local_debit_notes_nil.xml";
    }
    void file_byte_for_byte()
    {
        QFETCH(int, which);
        QFETCH(QString, expected);
        Fill f;
        if (which == 0) {
            f = vat_return_local_sales_fill();
        } else {
            f.kind = Kind::local_debit_notes;
            f.from = QDate(2017, 5, 1);
            f.to = QDate(2017, 5, 31);
            f.filing_type = "Q";
        }
        QString error;
        const auto path = write_return_file(fx->folder(), "Test & Sons", f, &error);
        QVERIFY2(path, qPrintable(error));
        QCOMPARE(vat_return_file_bytes(*path),
                 vat_return_file_bytes(source_file("tests/data/vat_returns/" + expected)));
    }

    void file_places_data()
    {
        QTest::addColumn<QString>("firm");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("relative");
        QTest::newRow("local sales") << "Ravi Traders" << int(Kind::local_sales)
                                     << "XML Files Ravi Traders/Local Sale/February.xml";
        QTest::newRow("interstate purchases") << "Ravi" << int(Kind::interstate_purchases)
                                              << "XML Files Ravi/Interstate Purchase/February.xml";
        QTest::newRow("slash and dots") << "../A/B" << int(Kind::direct_export)
                                        << "XML Files _A_B/Direct Export/February.xml";
    }
    void file_places()
    {
        QFETCH(QString, firm);
        QFETCH(int, kind);
        QFETCH(QString, relative);
        Fill f;
        f.kind = Kind(kind);
        f.to = QDate(2016, 2, 29);
        QCOMPARE(return_file_path(fx->folder(), firm, f), fx->path(relative));
    }

    // A value XML cannot carry stops the writer with its line named and leaves the month's
    // earlier file as it was.
    void a_value_xml_cannot_carry_writes_nothing()
    {
        Fill f = vat_return_local_sales_fill();
        QString error;
        const auto first = write_return_file(fx->folder(), "Firm", f, &error);
        QVERIFY(first);
        const QByteArray earlier = vat_return_file_bytes(*first);
        f.lines[1].values[ls_inv_no] = QString("8") + QChar(0x01);
        QVERIFY(!write_return_file(fx->folder(), "Firm", f, &error));
        QVERIFY2(error.startsWith("Line 2 "), qPrintable(error));
        QCOMPARE(vat_return_file_bytes(*first), earlier);
    }

    // A folder that cannot be made fails the write; an earlier file elsewhere is untouched.
    void a_failed_save_reports_an_error()
    {
        Fill f = vat_return_local_sales_fill();
        QFile blocker(fx->path("XML Files Blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!write_return_file(fx->folder(), "Blocked", f, &error));
        QVERIFY(!error.isEmpty());
    }

    void interstate_purchase_detail_ends_on_its_own_line()
    {
        Fill f;
        f.kind = Kind::interstate_purchases;
        f.to = QDate(2016, 12, 31);
        f.lines = {vat_return_line({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "05.0 KG", "1"})};
        QString error;
        const QByteArray bytes = *return_file_bytes(f, &error);
        QVERIFY(bytes.contains("<Period>12</Period>\r\n<ISPurInv>\r\n<SelTin>1</SelTin>"));
        QVERIFY(bytes.endsWith("<Qty>05.0 KG</Qty><Purpose>1</Purpose>\r\n</ISPurInv>\r\n</ISPur>\r\n"));
    }
};

QTEST_MAIN(TstVatReturn)
#include "tst_vat_return.moc"
