#include "engine/app/session.h"
#include "engine/common/mdl_format.h"
#include "engine/returns/vat/mdl_vat_return.h"
#include "engine/sales/mdl_vat_bill.h"
#include "engine/common/journal/mdl_posting.h"
#include "support/rows_read.h"
#include "support/planted_link.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/source_files.h"
#include "support/vat_bill_seed.h"
#include <QTest>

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

    vat_bill::Line chilli_line(const char* kg, const char* rate) { return seed::vat_line(chilli, "Chilli", "10", kg, rate); }
    // A local sale bill saved through the bill's own save.
    void save_sale(qint64 party, qint64 number, const char* kg, const char* rate, int kind = 1,
                   bool freight_less = false, const char* tax = "5")
    {
        vat_bill::Bill b = seed::vat_bill_head(kind, party, tax, "KA25 1234");
        b.lines = {chilli_line(kg, rate)};
        if (freight_less) {
            b.header.mode = vat_bill::FreightMode::less;
            b.header.lorry.freight = rs("300");
            b.header.lorry.advance = rs("100");
        }
        vat_bill::SaveRequest r;
        r.bill = b;
        r.number = number;
        vat_bill::save_bill(c(), vat_bill::Context::of(session_books()), vat_bill::Family(), r);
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

    // The companion program's bills of the month follow the sale bills, found among the
    // month's agency rows alone: the gathering reads as much when the month holds ten times
    // the postings of purchase bills.
    void local_sales_companion_bills_read_among_the_agency_rows()
    {
        save_sale(registered, 31, "100", "1000", 7);
        c().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, debit, entr_tp, k_bl_no, losam_bl_no, losam_taxable, "
                 "losam_vat, losam_cess, losam_commission, losam_rndf) VALUES (?, ?, ?, ?, 3, 7, 907, ?, ?, ?, ?, ?)",
                 {fx->fid, registered, QDate(2017, 6, 12), rs("1260"), rs("1000"), rs("50"), rs("10"), rs("199.99"),
                  rs("0.01")});
        const qint64 supplier = seed::account("Agent Traders", 1, 21, "Hubli");
        const qint64 purchases = seed::account("Purchase Account", 3, 24);
        int bill = 0;
        const auto post_bills = [&](int n) {
            db::Transaction tx(c());
            for (int i = 0; i < n; ++i, ++bill) {
                posting::Posting p;
                p.date = QDate(2017, 6, 1 + bill % 28);
                p.entr_tp = 0;
                const posting::Columns doc{{"p_bl_no", qint64(1000 + bill)}};
                p.lines = {posting::Line::credit(supplier, Money(100), doc),
                           posting::Line::debit(purchases, Money(100), doc)};
                posting::post(session_books().on(c()), p);
            }
            tx.commit();
        };
        const auto reads = [&] {
            ReadCounter counter;
            const Fill f = june();
            QStringList got;
            for (const Line& l : f.lines) got << l.values[ls_inv_no] + " " + l.values[ls_total];
            return std::make_pair(counter.count(), got);
        };
        post_bills(100);
        const auto few = reads();
        QCOMPARE(few.second, QStringList({"31 1050.00", "907 1260.00"}));
        post_bills(900);
        const auto many = reads();
        QCOMPARE(many.second, few.second);
        // A few steps more where an index is a level deeper; the month's postings read are
        // thousands more.
        QVERIFY2(many.first <= few.first + 200, qPrintable(QString("%1 then %2").arg(few.first).arg(many.first)));
    }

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

    // The lump sum is one line of the return: Ignore Negatives applies its rule to the
    // lump sum's own charges, so one unregistered bill's charges still offset another's.
    void ignoring_negatives_in_the_lump_sum_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("lump");
        QTest::newRow("offset") << "-05.00" << QStringList({"10.00", "05.00", "215.00"});
        QTest::newRow("below 0 in all") << "-15.00" << QStringList({"10.00", "00.00", "210.00"});
    }
    void ignoring_negatives_in_the_lump_sum()
    {
        QFETCH(QString, second);
        QFETCH(QStringList, lump);
        Fill f;
        f.from = QDate(2017, 6, 1);
        f.to = QDate(2017, 6, 30);
        const Money total2 = Money(105) + read_leading_number(second);
        f.lines = {vat_return_line({"", "A", "1", "2017-06-02", "100.00", "05.00", "10.00", "115.00"}, true),
                   vat_return_line({"", "B", "2", "2017-06-02", "100.00", "05.00", second, format_00_00(total2)}, true)};
        recheck_lines(f);
        ignore_negatives(f);
        QCOMPARE(f.lines[1].values.mid(ls_expence), QStringList({"00.00", "105.00"}));
        const QStringList got = f.lump_sum->values.mid(ls_vat);
        QCOMPARE(got, lump);
        QVERIFY(f.can_write());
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
        vat_bill::save_return(c(), vat_bill::Context::of(session_books()), vat_bill::Family(), r);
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

    // An interstate purchase credit: the seller's credit row of a posting filed under a
    // transaction type, as the agent day bill writes it.
    void interstate_purchase(qint64 seller, const char* bill, const QDate& date, const char* others,
                             std::optional<double> kg, db::Param purpose, qint64 item = 0)
    {
        seed::credit(date, seller, rs("1100"), 0,
                     {{"bill_number", QString(bill).toLongLong()}, {"taxable_value", rs("1000")}, {"vat", rs("50")},
                      {"others", rs(others)}, {"type_in_reg", "INTR"}, {"trantype", " 4 "}, {"purpose", purpose},
                      {"total_wt", kg ? db::Param(*kg) : db::Param()}, {"it_id", item ? item : chilli}});
    }

    // One line per credit with a transaction type, by date then seller; the seller's address
    // cut to leave room for the place; the codes of the item; the stored purpose; marks on
    // a short TIN and negative charges, which block the file.
    void interstate_purchase_lines()
    {
        c().exec("UPDATE item_master SET m_code = 3, s_code = 12 WHERE it_id = ?", {chilli});
        const qint64 far = seed::account("Delhi & Sons", 1, 22, "Delhi",
                                         {{"tin", "07123456789"}, {"add1", QString(200, 'a')}});
        const qint64 near = seed::account("Agra Foods", 1, 22, "Agra", {{"tin", "0912345678"}});
        interstate_purchase(far, "5", QDate(2017, 5, 3), "50", 5.0, db::Param());
        interstate_purchase(near, "6", QDate(2017, 5, 3), "-5", 2450.5, db::Param(2));
        interstate_purchase(far, "4", QDate(2017, 5, 2), "50", std::nullopt, db::Param(3));
        purchase(registered, "9", QDate(2017, 5, 2), "900", "100", "1000");  // a local purchase: not listed
        const Fill f = gather_interstate_purchases(c(), fx->fid, QDate(2017, 5, 1), QDate(2017, 5, 31), LineOrder::date);
        QVERIFY(f.stop.isEmpty());
        QCOMPARE(int(f.lines.size()), 3);
        const QString address = "A" + QString(144, 'a') + " Delhi";
        QCOMPARE(f.lines[0].values, QStringList({"07123456789", "Delhi And Sons", address, "4", "2017-05-02", "1000.00",
                                                 "50.00", "50.00", "1100.00", " 4 ", "3.00", "12", " KG", "3"}));
        QCOMPARE(f.lines[0].values[is_addr].size(), 151);
        QCOMPARE(f.lines[1].values[is_name] + f.lines[2].values[is_name], QString("Agra FoodsDelhi And Sons"));
        QCOMPARE(f.lines[1].values.mid(is_other), QStringList({"-05.00", "1100.00", " 4 ", "3.00", "12", "2450.5 KG", "2"}));
        QCOMPARE(f.lines[2].values[is_qty] + "|" + f.lines[2].values[is_purpose], QString("05.0 KG|1"));
        QVERIFY(f.lines[1].tin_marked && f.lines[1].expence_marked && !f.lines[0].tin_marked);
        QVERIFY(!f.can_write());
        // F11 makes every total its amount; the short TIN still blocks.
        Fill eleven = f;
        totals_to_amounts(eleven);
        QCOMPARE(eleven.lines[1].values.mid(is_amount, 4), QStringList({"1000.00", "50.00", "00.00", "1000.00"}));
        QCOMPARE(eleven.problems, QStringList{"Invalid TIN-Agra Foods-S.No-2"});
        // By seller name the two bills of Delhi follow Agra's in posting order.
        const Fill by_name =
            gather_interstate_purchases(c(), fx->fid, QDate(2017, 5, 1), QDate(2017, 5, 31), LineOrder::name);
        QCOMPARE(by_name.lines[1].values[is_inv_no] + by_name.lines[2].values[is_inv_no], QString("54"));
    }

    // An item without both codes stops the gathering at its line: the lines before it stay,
    // the file is blocked.
    void a_missing_item_code_stops_the_gathering_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("interstate purchases") << int(Kind::interstate_purchases);
        QTest::newRow("interstate sales") << int(Kind::interstate_sales);
        QTest::newRow("direct export") << int(Kind::direct_export);
    }
    void a_missing_item_code_stops_the_gathering()
    {
        QFETCH(int, kind);
        c().exec("UPDATE item_master SET m_code = 3, s_code = 12 WHERE it_id = ?", {chilli});
        const qint64 pepper =
            c().insert("INSERT INTO item_master (it_nm, uom, vat, m_code, s_code) VALUES ('Pepper', 'Kg', 5, 3, 0)", {},
                       "it_id");
        const qint64 buyer = seed::account("Goa Traders", 1, 22, "Panaji", {{"tin", "30123456789"}});
        for (int i = 1; i <= 5; ++i) {
            const qint64 item = i == 3 ? pepper : chilli;
            if (Kind(kind) == Kind::interstate_purchases) {
                interstate_purchase(buyer, "1", QDate(2017, 6, i), "0", 5.0, db::Param(), item);
            } else if (Kind(kind) == Kind::interstate_sales) {
                save_sale(buyer, 10 + i, "100", "1000", 2);
                c().exec("UPDATE invoice_details_master SET it_id = ? WHERE invoice_number = ?", {item, 10 + i});
            } else {
                export_bill(buyer, 10 + i, QDate(2017, 6, i), item);
            }
        }
        const QDate from(2017, 6, 1), to(2017, 6, 30);
        const Fill f = Kind(kind) == Kind::interstate_purchases
                           ? gather_interstate_purchases(c(), fx->fid, from, to, LineOrder::date)
                       : Kind(kind) == Kind::interstate_sales ? gather_interstate_sales(c(), fx->fid, from, to)
                                                              : gather_direct_exports(c(), fx->fid, from, to);
        QCOMPARE(f.stop, QString("First Enter Item Code."));
        QCOMPARE(int(f.lines.size()), 2);
        QVERIFY(!f.can_write());
    }

    // One line per interstate bill from its first line: kind 5 shows no VAT and its charges
    // are what the total holds beyond the amount; freight the buyer paid is in the charges
    // and the total; a TIN of other than 11 characters blocks until mended; a bill saved
    // without a transaction type stops the gathering.
    void interstate_sale_lines()
    {
        c().exec("UPDATE item_master SET m_code = 12, s_code = 7 WHERE it_id = ?", {chilli});
        c().exec("UPDATE head_master SET add1 = 'MG Road', pls = 'Hubli' WHERE hd_id = ?", {registered});
        save_sale(registered, 62, "500", "3000", 2, true);  // 15000.00, tax 750.00, freight balance 200.00
        save_sale(untyped, 61, "100", "1000", 5);
        save_sale(registered, 63, "100", "1000", 1);        // a local sale: not listed
        const Fill f = gather_interstate_sales(c(), fx->fid, QDate(2017, 6, 1), QDate(2017, 6, 30));
        QVERIFY(f.stop.isEmpty());
        QCOMPARE(int(f.lines.size()), 2);
        const QStringList kind5 = f.lines[0].values;
        QCOMPARE(kind5.mid(0, is_amount), QStringList({"3012345678", "Goa Foods Private Limited Comp", " Panaji", "61",
                                                       "2017-06-10"}));
        QCOMPARE(kind5[is_vat], QString("0.00"));
        QCOMPARE(read_leading_number(kind5[is_amount]) + read_leading_number(kind5[is_other]),
                 read_leading_number(kind5[is_total]));
        QCOMPARE(kind5.mid(is_tran_type), QStringList({"H", "12.00", "7", "100 KG"}));
        const QStringList freight = f.lines[1].values;
        QCOMPARE(freight.mid(is_addr, 2), QStringList({"Mg Road Hubli", "62"}));
        QCOMPARE(read_leading_number(freight[is_amount]) + read_leading_number(freight[is_vat]) +
                     read_leading_number(freight[is_other]),
                 read_leading_number(freight[is_total]));
        QCOMPARE(freight[is_tran_type] + "|" + freight[is_qty], QString("C|500 KG"));
        QVERIFY(f.lines[0].tin_marked && !f.lines[1].tin_marked);
        QCOMPARE(f.problems, QStringList{"Invalid TIN-Goa Foods Private Limited Comp-S.No-1"});

        c().exec("UPDATE invoice_details_master SET trantype = NULL WHERE invoice_number = 62");
        const Fill stopped = gather_interstate_sales(c(), fx->fid, QDate(2017, 6, 1), QDate(2017, 6, 30));
        QCOMPARE(stopped.stop, QString("Resave Bill No : 62"));
        QCOMPARE(int(stopped.lines.size()), 1);
        QVERIFY(stopped.can_write());
    }

    // A month of every kind of interstate sale: the E1 bill, saved without a transaction
    // type, is filed under "E1" and the gathering goes on past it; the purchase return,
    // saved among the sale bills, is no sale and is in neither the register nor the file.
    void every_sale_bill_of_the_month()
    {
        c().exec("UPDATE item_master SET m_code = 12, s_code = 7 WHERE it_id = ?", {chilli});
        save_sale(registered, 1, "1324.1", "3000", 5, false, "00.00");  // H form: 39,723.00
        save_sale(registered, 1, "100", "1000", 8, false, "0");         // stock transfer
        save_sale(registered, 1, "100", "1000", 11, false, "0");        // purchase return
        save_sale(registered, 2, "600", "3000", 2, false, "2");         // C form: 18,360.00
        save_sale(registered, 3, "200", "1000", 9, false, "00.00");     // E1
        save_sale(registered, 6, "500", "1000", 6, false, "2");         // without C form: 5,100.00
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM invoice_details_master WHERE tp IN (9, 11) AND trantype IS NULL")
                     .toLongLong(),
                 qint64(2));

        const Fill f = gather_interstate_sales(c(), fx->fid, QDate(2017, 6, 1), QDate(2017, 6, 30));
        QCOMPARE(f.stop, QString());
        QStringList got;
        for (const Line& l : f.lines)
            got << l.values[is_inv_no] + " " + l.values[is_tran_type] + " " + l.values[is_total];
        QCOMPARE(got, QStringList({"1 H 39723.00", "1 OT 1000.00", "2 C 18360.00", "3 E1 2000.00", "6 WC 5100.00"}));
        QVERIFY(f.problems.isEmpty() && f.can_write());

        QString error;
        const auto bytes = return_file_bytes(f, &error);
        QVERIFY2(bytes, qPrintable(error));
        QCOMPARE(bytes->count("<ISSalesInv>"), qsizetype(5));
        for (const char* total : {"39723.00", "18360.00", "5100.00", "2000.00", "1000.00"})
            QVERIFY2(bytes->contains(QByteArray("<TotCh>") + total + "</TotCh>"), total);
        QVERIFY(bytes->contains("<InvNo>3</InvNo><InvDate>2017-06-10</InvDate>"));
        QVERIFY(bytes->contains("<TranType>E1</TranType>"));

        // Any other bill saved without a type still stops the gathering at its number.
        c().exec("UPDATE invoice_details_master SET trantype = NULL WHERE invoice_number = 2");
        const Fill stopped = gather_interstate_sales(c(), fx->fid, QDate(2017, 6, 1), QDate(2017, 6, 30));
        QCOMPARE(stopped.stop, QString("Resave Bill No : 2"));
        QCOMPARE(int(stopped.lines.size()), 2);
    }

    // A month of more bills than are read at once: saved out of their numbers' order, they
    // are gathered by number, each once, and a bill far down the month still stops the
    // gathering there.
    void a_long_month_of_interstate_sales()
    {
        c().exec("UPDATE item_master SET m_code = 12, s_code = 7 WHERE it_id = ?", {chilli});
        constexpr int kBills = 230;
        for (int i = 0; i < kBills; ++i) save_sale(registered, (i * 97) % kBills + 1, "100", "1000", 2);
        QStringList expected;
        for (int n = 1; n <= kBills; ++n) expected << QString::number(n);
        const auto numbers = [](const Fill& f) {
            QStringList out;
            for (const Line& l : f.lines) out << l.values[is_inv_no];
            return out;
        };
        const Fill f = gather_interstate_sales(c(), fx->fid, QDate(2017, 6, 1), QDate(2017, 6, 30));
        QCOMPARE(f.stop, QString());
        QCOMPARE(numbers(f), expected);

        c().exec("UPDATE invoice_details_master SET trantype = NULL WHERE invoice_number = 215");
        const Fill stopped = gather_interstate_sales(c(), fx->fid, QDate(2017, 6, 1), QDate(2017, 6, 30));
        QCOMPARE(stopped.stop, QString("Resave Bill No : 215"));
        QCOMPARE(numbers(stopped), expected.mid(0, 214));
    }

    // F12 of the interstate sales takes negative charges into the total and releases the
    // file, also when a TIN blocks it.
    void interstate_sales_negatives()
    {
        Fill f;
        f.kind = Kind::interstate_sales;
        f.lines = {vat_return_line({"29123456789", "A", "", "1", "2017-06-02", "1000.00", "25.00", "-12.50", "1000.00",
                                    "C", "3.00", "1", "5 KG"})};
        recheck_lines(f);
        QVERIFY(f.can_write());
        ignore_negatives(f);
        QCOMPARE(f.lines[0].values.mid(is_other, 2), QStringList({"00.00", "1012.50"}));
        // A gathering with a TIN of 10 characters: held back until F12.
        f.released = false;
        f.lines[0].values[is_tin] = "2912345678";
        recheck_lines(f);
        QVERIFY(!f.can_write());
        ignore_negatives(f);
        QVERIFY(f.can_write());
    }

    // An export bill's rows laid out as the export bill's save stores them (header on every
    // row), written by hand so the gathering's filters meet rows that save refuses or other
    // screens write (no cargo number, a GST export invoice): two lines, the first without a
    // dollar rate.
    void export_bill(qint64 buyer, qint64 number, const QDate& date, qint64 item = 0, const QString& sub = QString(),
                     db::Param cargo_no = QString("CN-1"), const char* first_rate = "0")
    {
        for (int line = 0; line < 2; ++line)
            c().insert_row("invoice_details_master",
                           {{"fid", fx->fid}, {"hid", buyer}, {"tranct_date", date}, {"invoice_number", number},
                            {"tp", 10}, {"it_id", item ? item : chilli}, {"sub_inv_no", sub}, {"cargo_no", cargo_no},
                            {"cargo_date", QDate(2017, 6, 20)}, {"ship1", "Blue & <Star> Lines"},
                            {"port_code", "INMAA1"}, {"rate_in_dollor", rs(line == 0 ? first_rate : "400")},
                            {"ttl_amt", rs("1500.50")}, {"ttl_wt", 2500.0}, {"vat", Money()}});
    }

    // Export bills with a cargo number and date and a dollar rate: the number shown with its
    // sub-number while the file takes the number; the values as stored, without a display
    // format; bills without cargo or dollar rate, and GST export bills, left out.
    void direct_export_lines()
    {
        c().exec("UPDATE item_master SET m_code = 12, s_code = 4 WHERE it_id = ?", {chilli});
        const qint64 buyer = seed::account("Dubai & Co", 1, 22, "Dubai");
        export_bill(buyer, 12, QDate(2017, 6, 5), 0, "12A");
        export_bill(buyer, 11, QDate(2017, 6, 6), 0, "", QString(), "250");
        export_bill(buyer, 13, QDate(2017, 6, 7), 0, "", db::Param());          // no cargo number
        export_bill(buyer, 14, QDate(2017, 7, 7));                              // no dollar rate on any line
        c().exec("UPDATE invoice_details_master SET rate_in_dollor = 0 WHERE invoice_number = 14");
        export_bill(buyer, 15, QDate(2017, 7, 8));                              // a GST export bill
        c().exec("UPDATE invoice_details_master SET gst_type = 'EXPWP' WHERE invoice_number = 15");
        export_bill(buyer, 16, QDate(2017, 7, 9), 0, "16", QString("CN-9"), "7.5");  // a VAT bill after 30-06
        const Fill f = gather_direct_exports(c(), fx->fid, QDate(2017, 6, 1), QDate(2017, 7, 31));
        QVERIFY(f.stop.isEmpty());
        QCOMPARE(int(f.lines.size()), 3);
        QCOMPARE(f.lines[0].values, QStringList({"11", "2017-06-06", "Dubai And Co", "", "2017-06-20",
                                                 "Blue And Star Lines", "12.00", "4", "250", "1500.5", "2500.0",
                                                 "INMAA1"}));
        QCOMPARE(f.lines[0].shown_number, QString("11"));
        QCOMPARE(f.lines[1].values[ex_inv_no] + "|" + f.lines[1].shown_number + "|" + f.lines[1].values[ex_rate],
                 QString("12|12A|0"));
        QCOMPARE(f.lines[2].values[ex_rate] + "|" + f.lines[2].values[ex_cargo_no], QString("7.5|CN-9"));
        QCOMPARE(field_total(f, ex_value), rs("4501.5"));
        QVERIFY(f.can_write());
    }

    // ---- The file ----------------------------------------------------------------------------

    void file_byte_for_byte_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("local sales") << int(Kind::local_sales) << "local_sales.xml";
        QTest::newRow("local debit notes, nil") << int(Kind::local_debit_notes) << "local_debit_notes_nil.xml";
        QTest::newRow("local purchases") << int(Kind::local_purchases) << "local_purchases.xml";
        QTest::newRow("interstate purchases") << int(Kind::interstate_purchases) << "interstate_purchases.xml";
        QTest::newRow("interstate sales") << int(Kind::interstate_sales) << "interstate_sales.xml";
        QTest::newRow("direct export") << int(Kind::direct_export) << "direct_export.xml";
        QTest::newRow("interstate debit notes") << int(Kind::interstate_debit_notes) << "interstate_debit_notes.xml";
    }
    // Each kind's file from a fill as its window holds it, against a file made by hand.
    void file_byte_for_byte()
    {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        Fill f;
        f.kind = Kind(kind);
        f.firm_tin = "29000000001";
        const auto month = [&f](int year, int m) {
            f.from = QDate(year, m, 1);
            f.to = f.from.addMonths(1).addDays(-1);
        };
        switch (Kind(kind)) {
        case Kind::local_sales:
            f = vat_return_local_sales_fill();
            break;
        case Kind::local_debit_notes:
            month(2017, 5);
            f.firm_tin.clear();
            f.filing_type = "Q";
            break;
        case Kind::local_purchases:
            month(2016, 2);
            f.lines = {vat_return_line({"29123456789", "Ant And Co Hubli", "17", "2016-02-02", "1000.00", "50.00",
                                        "00.00", "1050.00"}),
                       vat_return_line({"29000000009", "Bee", "18", "2016-02-03", "900.00", "100.00", "00.13",
                                        "1000.13"})};
            break;
        case Kind::interstate_purchases:
            month(2016, 12);
            f.lines = {vat_return_line({"07123456789", "Delhi And Sons", "MG Road Delhi", "4", "2016-12-02", "1000.00",
                                        "50.00", "50.00", "1100.00", " 4 ", "3.00", "12", "05.0 KG", " 1"})};
            break;
        case Kind::interstate_sales:
            month(2017, 3);
            f.lines = {vat_return_line({"07123456789", "Goa Foods", "MG Road Hubli", "61", "2017-03-10", "1000.00",
                                        "0.00", "12.50", "1012.50", " C&<>\" ", "12.00", "7", "100 KG"}),
                       vat_return_line({"", "Cash \"Q\"", " Hubli", "62", "2017-03-11", "100.00", "05.00", "0.00",
                                        "105.00", "C", "12.00", "7", "2450 KG"})};
            break;
        case Kind::direct_export:
            month(2017, 6);
            f.lines = {vat_return_line({"12", "2017-06-05", "Dubai And Co", "A&<B>\"C\"", "2017-06-20",
                                        "Blue And Star Lines", "12.00", "4", "0", "1500.5", "2500.0", "INMAA1"})};
            f.lines[0].shown_number = "12A";
            break;
        case Kind::interstate_debit_notes:
            month(2008, 11);
            f.lines = {vat_return_line({"5", "2008-11-10", "07123456789", "Ravi Traders", "05.00", "00.25", "00.00",
                                        "05.25", "7", "2008-10-02"})};
            break;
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

    // A symbolic link planted at the month's file is refused and the file it points to
    // stays as it was (a plain file there is the program's own, replaced without a question).
    void a_link_at_the_months_file_is_refused()
    {
        Fill f = vat_return_local_sales_fill();
        const QString path = return_file_path(fx->folder(), "Linked", f);
        const QString outside = fx->path("outside.xml");
        QVERIFY(plant_link(outside, path));
        QString error;
        QVERIFY(!write_return_file(fx->folder(), "Linked", f, &error));
        QVERIFY2(error.contains("symbolic link"), qPrintable(error));
        QVERIFY(still_kept(outside));
        QVERIFY(QFileInfo(path).isSymLink());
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
