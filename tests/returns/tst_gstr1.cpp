#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "common/mdl_road_links.h"
#include "platform/forms/grid.h"
#include "platform/forms/ui_seam.h"
#include "platform/settings.h"
#include "returns/frm_grtr1.h"
#include "returns/mdl_gstr1.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using seed::d;
using seed::rs;

namespace {

enum Scenario {
    registered,
    unregistered_local,
    other_country,
    igst_010_only,
    igst_010_mixed,
    three_lines_party_lorry,
    three_lines_own_lorry,
    grand_total_on_second_row,
    b2c_at_limit,
    b2c_above_limit,
    large_local,
    negative_taxable,
    companion_bills,
    hsn_two_bills,
};

QString joined(const QStringList& cells) { return cells.join('|'); }

QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}

// The GSTR-1 return: the section builders on a small seeded month, the section files
// byte for byte, and the form driven by its keys.
class TstGstr1 : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chillies = 0, bags = 0;
    qint64 basava = 0, goa = 0, abroad = 0, ravi = 0, kerala = 0;
    int menus = 0, dashboards = 0, firm_details = 0;

    db::Connection& c() { return fx->db(); }

    // One bill line of the current firm; the bill's own values go in `extra`.
    qint64 line(qint64 inv, const QDate& date, qint64 hid, qint64 it, double wt, const char* amt,
                const seed::Columns& extra = {})
    {
        seed::Columns cols{{"fid", fx->fid}, {"invoice_number", inv}, {"tranct_date", date}, {"hid", hid},
                           {"it_id", it},    {"wt", wt},             {"amt", rs(amt)}};
        cols.insert(cols.end(), extra.begin(), extra.end());
        return c().insert_row("invoice_details_master", cols, "sr_no");
    }
    static seed::Columns local_tax(const char* half)
    {
        return {{"sgst_rate", rs("2.5")}, {"cgst_rate", rs("2.5")}, {"igst_rate", Money()},
                {"sgst_value", rs(half)}, {"cgst_value", rs(half)}};
    }
    static seed::Columns igst(const char* rate, const char* value)
    {
        return {{"igst_rate", rs(rate)}, {"igst_value", rs(value)}};
    }
    static seed::Columns plus(seed::Columns a, const seed::Columns& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // The bill's own values, on the row the bill forms write them to.
    static seed::Columns head(const char* grand, int frt_les, int tp, const seed::Columns& more = {})
    {
        return plus({{"grnd_ttl", rs(grand)}, {"frt_les", frt_les}, {"tp", tp}}, more);
    }

    void companion(const QDate& date, qint64 hd, const char* debit, qint64 k_bl_no, const db::Param& bl_no,
                   const db::Param& taxable)
    {
        seed::debit(date, hd, rs(debit), 0, {{"k_bl_no", k_bl_no}, {"losam_bl_no", bl_no}, {"losam_taxable", taxable}});
    }

    void seed_scenario(Scenario s)
    {
        switch (s) {
        case registered:
            line(1, d(7, 5), basava, chillies, 100, "1000", plus(local_tax("25"), head("1050", 0, 1)));
            break;
        case unregistered_local:
            line(3, d(7, 20), ravi, chillies, 100, "1000", plus(local_tax("25"), head("1050", 0, 1)));
            break;
        case other_country:
            line(1, d(7, 5), abroad, chillies, 100, "1000", plus(igst("5", "50"), head("1050", 0, 10)));
            break;
        case igst_010_only:
            line(1, d(7, 6), goa, chillies, 10, "1000", plus(igst("0.10", "1"), head("2002", 0, 6)));
            line(1, d(7, 6), goa, chillies, 10, "1000", igst("0.10", "1"));
            break;
        case igst_010_mixed:
            line(1, d(7, 6), goa, chillies, 10, "1000", plus(igst("0.10", "1"), head("3101", 0, 6)));
            line(1, d(7, 6), goa, bags, 10, "2000", igst("5", "100"));
            break;
        case three_lines_party_lorry:
        case three_lines_own_lorry: {
            const int own = s == three_lines_own_lorry ? 1 : 0;
            line(7, d(7, 9), basava, chillies, 10, "100",
                 plus(local_tax("2.5"), head("790", own, 1,
                                             {{"amt1", rs("10")}, {"amt2", rs("20")}, {"amt3", rs("30")},
                                              {"amt4", rs("40")}, {"lr_frt", rs("50")}})));
            line(7, d(7, 9), basava, chillies, 20, "200", local_tax("5"));
            line(7, d(7, 9), basava, bags, 30, "300", local_tax("7.5"));
            break;
        }
        case grand_total_on_second_row:
            line(8, d(7, 10), goa, chillies, 10, "100", igst("12", "12"));
            line(8, d(7, 10), goa, bags, 10, "200", plus(igst("5", "10"), head("330", 0, 6, {{"lr_frt", rs("30")}})));
            break;
        case b2c_at_limit:
            line(4, d(7, 25), kerala, chillies, 2500, "238095.24", plus(igst("5", "11904.76"), head("250000.00", 0, 6)));
            break;
        case b2c_above_limit:
            line(4, d(7, 25), kerala, chillies, 2500, "238095.25", plus(igst("5", "11904.76"), head("250000.01", 0, 6)));
            break;
        case large_local:
            line(5, d(7, 26), ravi, chillies, 3000, "285714.29", plus(local_tax("7142.86"), head("300000", 0, 1)));
            break;
        case negative_taxable:
            line(9, d(7, 11), basava, chillies, 1, "-0.01", plus(local_tax("0"), head("0", 0, 1)));
            break;
        case companion_bills:
            companion(d(7, 15), basava, "1", 8, 600, rs("1"));
            companion(d(7, 16), ravi, "1.01", 9, 601, rs("0.96"));
            companion(d(7, 17), basava, "5", 10, db::Param(), rs("5"));
            seed::credit(d(7, 16), ravi, rs("40"), 0, {{"k_bl_no", 9}, {"losam_bl_no", 601}});
            companion(d(8, 1), basava, "7", 11, 602, rs("7"));   // next month
            break;
        case hsn_two_bills:
            line(1, d(7, 5), basava, chillies, 100, "1000",
                 plus(local_tax("25"), head("1080", 0, 1, {{"amt1", rs("10")}, {"amt4", rs("5")}})));
            line(1, d(7, 5), basava, chillies, 50, "500");
            line(2, d(7, 31), ravi, chillies, 7.5, "75", plus(igst("5", "3.75"), head("80.75", 0, 6, {{"amt1", rs("2")}})));
            line(0, d(7, 31), ravi, chillies, 1, "999");   // a bill still being entered
            line(3, d(8, 1), ravi, chillies, 1, "999");    // next month
            break;
        }
    }

    // The month the section files are compared on: every section has a line, an item
    // name holds a comma, and a companion bill comes after the invoices.
    void seed_file_month()
    {
        c().exec("UPDATE item_master SET it_nm = ? WHERE it_id = ?", {"Dry Chillies, Byadgi", chillies});
        line(1, d(7, 5), basava, chillies, 100, "10000",
             plus(local_tax("250"), head("11125", 0, 1, {{"amt1", rs("100")}})));
        line(1, d(7, 5), basava, bags, 10, "500", local_tax("12.5"));
        line(2, d(7, 12), goa, chillies, 50, "5000", plus(igst("5", "250"), head("5250", 1, 6, {{"lr_frt", rs("300")}})));
        line(3, d(7, 20), ravi, bags, 5, "8", plus(local_tax("0.2"), head("8.40", 0, 1)));
        line(4, d(7, 25), kerala, chillies, 2600, "260000", plus(igst("5", "13000"), head("273000", 0, 6)));
        companion(d(7, 15), basava, "1.01", 7, 501, rs("0.96"));
        // August: one invoice to a registered party.
        line(5, d(8, 2), basava, chillies, 10, "1000", plus(local_tax("25"), head("1050", 0, 1)));
    }

    frm_grtr1* open_form()
    {
        auto* f = forms::get<frm_grtr1>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }
    static void settle()
    {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    // Picks a list entry as the operator does: types it and presses Enter.
    static void pick(QComboBox* box, const QString& text)
    {
        box->setFocus();
        box->setEditText(QString());
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        settle();
    }
    QString returns_file(const QString& section, const QString& month, const QString& firm = "Test Traders")
    {
        return fx->path("GST Returns " + firm + "/" + section + "/" + section + month + ".csv");
    }
    QStringList grid_rows(frm_grtr1* f)
    {
        QStringList out;
        for (int r = 1; r < f->MSFlexGrid1->rows(); ++r) {
            QStringList cells;
            for (int col = 0; col < f->MSFlexGrid1->cols(); ++col) cells << f->MSFlexGrid1->text_matrix(r, col);
            out << joined(cells);
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        road_links() = default_road_links();
        fx.reset();
    }
    void init()
    {
        forms::unload_all();
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "states", "sale_bills"});
        g().firm_name = "Test Traders";
        c().exec("UPDATE firm_master SET fnm = ? WHERE fid = ?", {"Test Traders", fx->fid});
        const char* const states[][2] = {{"Karnataka", "29"}, {"Goa", "30"}, {"Kerala", "32"}};
        for (const auto& st : states)
            c().exec("INSERT INTO states (state_name, state_code, fid) VALUES (?, ?, ?)", {st[0], st[1], fx->fid});
        chillies = c().insert("INSERT INTO item_master (it_nm, hsn, uom) VALUES ('Dry Chillies', '09042010', 'Kg')",
                              {}, "it_id");
        bags = c().insert("INSERT INTO item_master (it_nm, hsn, uom) VALUES ('Jute Bags', '6305', 'No')", {}, "it_id");
        const auto party = [](const char* name, const char* country, int dlr, const db::Param& gstn, const char* st) {
            return seed::account(name, 1, 22, "Byadgi", {{"country", country}, {"dlr_type", dlr}, {"gstn", gstn}, {"st", st}});
        };
        basava = party("Basava Traders", "India", 0, "29AAAAA0000A1Z5", "Karnataka");
        goa = party("Goa Foods", "India", 0, "30BBBBB1111B1Z5", "Goa");
        abroad = party("Kathmandu Spices", "Nepal", 0, "99CCCCC2222C1Z5", "Bagmati");
        ravi = party("Ravi", "India", 1, db::Param(), "Karnataka");
        kerala = party("Kerala Stores", "India", 1, db::Param(), "Kerala");
        g().qty_billing = false;
        menus = dashboards = firm_details = 0;
        road_links().main_menu = [this] { ++menus; };
        road_links().dashboard = [this] { ++dashboards; };
        road_links().firm_details = [this] { ++firm_details; };
        QDir(fx->path("GST Returns Test Traders")).removeRecursively();
    }
    void cleanup()
    {
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- the section builders ----

    void sections_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::addColumn<int>("section");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("empty_message");
        QTest::addColumn<bool>("negative");
        const int b2b = int(Gstr1Section::B2B), b2cl = int(Gstr1Section::B2CL), b2cs = int(Gstr1Section::B2CS),
                  hsn = int(Gstr1Section::HSN);
        const QString none = kNoRecordsForMonth;
        const QString no_large = "Sorry No B2C-Large Transactions For The Month You Selected!";

        QTest::newRow("registered party: B2B") << int(registered) << b2b
            << QStringList{"29AAAAA0000A1Z5|1|05-Jul-2017|1050.00|29-Karnataka|N|Regular||5.00|1000.00||Basava Traders"}
            << "||   Total :|1050.00||||||1000.00||" << QString() << false;
        QTest::newRow("registered party: not B2CS") << int(registered) << b2cs << QStringList{} << QString() << none
                                                    << false;
        QTest::newRow("unregistered party: not B2B") << int(unregistered_local) << b2b << QStringList{} << QString()
                                                     << none << false;
        QTest::newRow("unregistered party: B2CS") << int(unregistered_local) << b2cs
            << QStringList{"OE|29-Karnataka|5.00|1000.00||"} << "|   Total :||1000.00||" << QString() << false;
        QTest::newRow("unregistered party: not B2CL") << int(unregistered_local) << b2cl << QStringList{} << QString()
                                                      << no_large << false;
        QTest::newRow("another country") << int(other_country) << b2b << QStringList{} << QString() << none << false;
        QTest::newRow("IGST 0.10 lines only") << int(igst_010_only) << b2b << QStringList{} << QString() << none
                                              << false;
        QTest::newRow("IGST 0.10 and 5") << int(igst_010_mixed) << b2b
            << QStringList{"30BBBBB1111B1Z5|1|06-Jul-2017|3101.00|30-Goa|N|Regular||0.10|3000.00||Goa Foods"}
            << "||   Total :|3101.00||||||3000.00||" << QString() << false;
        QTest::newRow("three lines, party lorry") << int(three_lines_party_lorry) << b2b
            << QStringList{"29AAAAA0000A1Z5|7|09-Jul-2017|790.00|29-Karnataka|N|Regular||5.00|710.00||Basava Traders"}
            << "||   Total :|790.00||||||710.00||" << QString() << false;
        QTest::newRow("three lines, own lorry") << int(three_lines_own_lorry) << b2b
            << QStringList{"29AAAAA0000A1Z5|7|09-Jul-2017|730.00|29-Karnataka|N|Regular||5.00|660.00||Basava Traders"}
            << "||   Total :|730.00||||||660.00||" << QString() << false;
        QTest::newRow("bill values on the second row") << int(grand_total_on_second_row) << b2b
            << QStringList{"30BBBBB1111B1Z5|8|10-Jul-2017|330.00|30-Goa|N|Regular||5.00|330.00||Goa Foods"}
            << "||   Total :|330.00||||||330.00||" << QString() << false;
        QTest::newRow("250000.00: B2CS") << int(b2c_at_limit) << b2cs
            << QStringList{"OE|32-Kerala|5.00|238095.24||"} << "|   Total :||238095.24||" << QString() << false;
        QTest::newRow("250000.00: not B2CL") << int(b2c_at_limit) << b2cl << QStringList{} << QString() << no_large
                                             << false;
        QTest::newRow("250000.01: B2CL") << int(b2c_above_limit) << b2cl
            << QStringList{"4|25-Jul-2017|250000.01|32-Kerala|5.00|238095.25||"}
            << "|   Total :|250000.01|||238095.25||" << QString() << false;
        QTest::newRow("250000.01: not B2CS") << int(b2c_above_limit) << b2cs << QStringList{} << QString() << none
                                             << false;
        QTest::newRow("large local invoice: B2CS") << int(large_local) << b2cs
            << QStringList{"OE|29-Karnataka|5.00|285714.29||"} << "|   Total :||285714.29||" << QString() << false;
        QTest::newRow("large local invoice: not B2CL") << int(large_local) << b2cl << QStringList{} << QString()
                                                       << no_large << false;
        QTest::newRow("negative taxable value") << int(negative_taxable) << b2b
            << QStringList{"29AAAAA0000A1Z5|9|11-Jul-2017|00.00|29-Karnataka|N|Regular||5.00|-00.01||Basava Traders"}
            << "||   Total :|00.00||||||-00.01||" << QString() << true;
        QTest::newRow("companion bills") << int(companion_bills) << b2b
            << QStringList{"29AAAAA0000A1Z5||17-Jul-2017|05.00|29-Karnataka|N|Regular||5.00|5.00||Basava Traders",
                           "|601|16-Jul-2017|01.01|29-Karnataka|N|Regular||5.00|0.96||Ravi"}
            << "||   Total :|06.01||||||05.96||" << QString() << false;
        QTest::newRow("HSN over two bills of one item") << int(hsn_two_bills) << hsn
            << QStringList{"09042010|DRY CHILLIES|KG|157.50|1645.75|1592.00|03.75|25.00|25.00|"}
            << "|   Total :||157.50|1645.75|1592.00|03.75|25.00|25.00|" << QString() << false;
    }
    void sections()
    {
        QFETCH(int, scenario);
        QFETCH(int, section);
        QFETCH(QStringList, rows);
        QFETCH(QString, total);
        QFETCH(QString, empty_message);
        QFETCH(bool, negative);
        seed_scenario(Scenario(scenario));
        const Gstr1Grid g = gstr1_section(Gstr1Section(section), fx->fid, d(7, 1), d(7, 31));
        QStringList got;
        for (const QStringList& r : g.rows) {
            QCOMPARE(r.size(), g.headings.size());
            got << joined(r);
        }
        QCOMPARE(got, rows);
        QCOMPARE(joined(g.total), total);
        if (rows.isEmpty()) QCOMPARE(g.empty_message, empty_message);
        QCOMPARE(g.has_negative(), negative);
    }

    void another_firms_bills_are_not_listed()
    {
        const qint64 other = fx->add_firm("Other Traders", "Hubli", false);
        const qint64 their_party =
            seed::account("Basava Traders", 1, 22, "Byadgi",
                          {{"country", "India"}, {"dlr_type", 0}, {"gstn", "29AAAAA0000A1Z5"}, {"st", "Karnataka"}}, other);
        c().insert_row("invoice_details_master",
                       {{"fid", other}, {"invoice_number", 1}, {"tranct_date", d(7, 5)}, {"hid", their_party},
                        {"it_id", chillies}, {"amt", rs("100")}, {"grnd_ttl", rs("105")}, {"frt_les", 0}});
        seed::debit(d(7, 5), their_party, rs("10"), 0, {{"k_bl_no", 1}, {"losam_bl_no", 1}}, other);
        for (Gstr1Section s : {Gstr1Section::B2B, Gstr1Section::HSN})
            QVERIFY(gstr1_section(s, fx->fid, d(7, 1), d(7, 31)).rows.empty());
        c().exec("DELETE FROM firm_master WHERE fid = ?", {other});
    }

    // ---- the files ----

    void file_lines_are_quoted_only_where_needed()
    {
        const QByteArray bytes = gstr1_file_bytes(Gstr1Section::HSN, {"HSN", "Description", "UQC", "Total Quantity"},
                                                  {{" 0904 ", "Say \"Hi\"", "Kg", "7.5"}, {"1", "Ünïcode ಕನ್ನಡ", "", "x"}});
        QCOMPARE(bytes, QByteArray("HSN,Description,UQC,Total Quantity,,,,,,\r\n"
                                   "0904,\"Say \"\"Hi\"\"\",Kg,07.50,,,,,,\r\n"
                                   "1,") + QString("Ünïcode ಕನ್ನಡ").toUtf8() + ",,x,,,,,,\r\n");
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    }

    void failed_write_keeps_the_old_file()
    {
        // A name as long as the file system allows leaves no room for the temporary file.
        const QString path = fx->path("GST Returns Test Traders/B2B/" + QString(250, 'x') + ".csv");
        QString error;
        QVERIFY(write_gstr1_file(path, "old\r\n", &error));
        QVERIFY(!write_gstr1_file(path, "new\r\n", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(file_bytes(path), QByteArray("old\r\n"));
        QCOMPARE(QDir(fx->path("GST Returns Test Traders/B2B")).entryList(QDir::Files).size(), 1);
    }

    void section_files_by_keys_data()
    {
        QTest::addColumn<QString>("section");
        QTest::newRow("B2B") << "B2B";
        QTest::newRow("B2CL") << "B2CL";
        QTest::newRow("B2CS") << "B2CS";
        QTest::newRow("HSN, a comma in a description") << "HSN";
    }
    void section_files_by_keys()
    {
        QFETCH(QString, section);
        seed_file_month();
        auto* f = open_form();
        QVERIFY(f->Frame1->isVisible());
        QTest::keyClick(f->Command2, Qt::Key_Return);
        settle();
        QVERIFY(!f->Frame1->isVisible());
        pick(f->cmb_mnth, "July");
        QCOMPARE(f->Text1->text(), QString("01-07-2017"));
        QCOMPARE(f->txt_date->text(), QString("31-07-2017"));
        pick(f->cmb_type, section);
        QVERIFY(f->MSFlexGrid1->isVisible());
        // Every heading and figure shows whole.
        QCOMPARE(cut_grid_texts(f->MSFlexGrid1), QStringList());
        QVERIFY(ui::seam().shown.empty());
        f->cmd_xml->setFocus();
        QTest::keyClick(f->cmd_xml, Qt::Key_Return);
        const QString file = returns_file(section, "July");
        QCOMPARE(file_bytes(file), file_bytes(source_file("tests/data/gstr1/" + section + "July.csv")));
        QCOMPARE(shown_messages(),
                 QStringList{ui::app_title() + ": File Created Successfully at " +
                             QDir::toNativeSeparators(fx->path("GST Returns Test Traders/" + section + "/" + section))});
        // Written again, the file is replaced whole.
        QTest::keyClick(f->cmd_xml, Qt::Key_Return);
        QCOMPARE(file_bytes(file), file_bytes(source_file("tests/data/gstr1/" + section + "July.csv")));
    }

    void create_file_refuses_what_is_not_a_list_entry_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("message");
        QTest::newRow("typed month") << "Julyy" << "B2B" << "Select A Month From The List (July To March)";
        QTest::newRow("no month") << "" << "B2B" << "Select A Month From The List (July To March)";
        QTest::newRow("typed section") << "July" << "B2X" << "Select A Type From The List (B2B, B2CL, B2CS or HSN)";
        QTest::newRow("section in other letter case") << "July" << "b2b"
                                                      << "Select A Type From The List (B2B, B2CL, B2CS or HSN)";
    }
    void create_file_refuses_what_is_not_a_list_entry()
    {
        QFETCH(QString, month);
        QFETCH(QString, section);
        QFETCH(QString, message);
        seed_file_month();
        auto* f = open_form();
        f->cmb_mnth->setEditText(month);
        f->cmb_type->setEditText(section);
        ui::seam().reset();
        f->cmd_xml->click();
        QCOMPARE(shown_texts(), QStringList{message});
        QVERIFY(!QDir(fx->path("GST Returns Test Traders")).exists());
    }

    void create_file_builds_a_stale_or_missing_grid_first()
    {
        seed_file_month();
        auto* f = open_form();
        pick(f->cmb_mnth, "July");
        pick(f->cmb_type, "B2B");
        QCOMPARE(grid_rows(f).size(), 4);   // three rows and the total
        // A new month hides the grid and keeps its rows; the file is of the new month.
        pick(f->cmb_mnth, "August");
        QVERIFY(!f->MSFlexGrid1->isVisible());
        f->cmd_xml->click();
        QCOMPARE(file_bytes(returns_file("B2B", "August")),
                 QByteArray("GSTIN/UIN of Recipient,Invoice Number,Invoice date,Invoice Value,Place Of Supply,"
                            "Reverse Charge,Invoice Type,E-Commerce GSTIN,Rate,Taxable Value,Cess Amount\r\n"
                            "29AAAAA0000A1Z5,5,02-Aug-2017,1050.00,29-Karnataka,N,Regular,,5.00,1000.00,\r\n"));
        QCOMPARE(f->Text1->text(), QString("01-08-2017"));
        QVERIFY(!QFile::exists(returns_file("B2B", "July")));
        // A section typed and never picked: the file is still that section's.
        f->cmb_type->setEditText("HSN");
        ui::seam().reset();
        f->cmd_xml->click();
        QVERIFY(QFile::exists(returns_file("HSN", "August")));
        QCOMPARE(file_bytes(returns_file("HSN", "August")).count("\r\n"), 2);
    }

    void empty_section_writes_no_file()
    {
        seed_file_month();
        auto* f = open_form();
        pick(f->cmb_mnth, "September");
        pick(f->cmb_type, "B2B");
        QCOMPARE(shown_texts(), QStringList{kNoRecordsForMonth});
        QVERIFY(!f->MSFlexGrid1->isVisible());
        ui::seam().reset();
        f->cmd_xml->click();
        QCOMPARE(shown_texts(), QStringList{kNoRecordsForMonth});
        // Through Create File alone the build says it once.
        pick(f->cmb_mnth, "October");
        ui::seam().reset();
        f->cmd_xml->click();
        QCOMPARE(shown_texts(), QStringList{kNoRecordsForMonth});
        QVERIFY(!QDir(fx->path("GST Returns Test Traders")).exists());
    }

    void firm_name_stays_inside_the_returns_folder()
    {
        seed_file_month();
        c().exec("UPDATE firm_master SET fnm = ? WHERE fid = ?", {"../Sri/../Ram", fx->fid});
        auto* f = open_form();
        QCOMPARE(g().firm_name, QString("../Sri/../Ram"));
        pick(f->cmb_mnth, "July");
        pick(f->cmb_type, "B2CS");
        f->cmd_xml->click();
        const QString file = returns_file("B2CS", "July", "_Sri_.._Ram");
        QCOMPARE(file_bytes(file), file_bytes(source_file("tests/data/gstr1/B2CSJuly.csv")));
        QDir(fx->path("GST Returns _Sri_.._Ram")).removeRecursively();
        QCOMPARE(QDir(fx->folder()).entryList({"GST*"}, QDir::Dirs | QDir::Files), QStringList{});
        QVERIFY(!QDir(QFileInfo(fx->folder()).absolutePath() + "/Sri").exists());
    }

    void failed_write_is_reported()
    {
        seed_file_month();
        QDir().mkpath(fx->path("GST Returns Test Traders"));
        QFile blocker(fx->path("GST Returns Test Traders/HSN"));   // a file where the folder goes
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto* f = open_form();
        pick(f->cmb_mnth, "July");
        pick(f->cmb_type, "HSN");
        ui::seam().reset();
        f->cmd_xml->click();
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QCOMPARE(ui::seam().last()->title, QString("Error"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbCritical));
    }

    void negative_taxable_value_disables_create_file()
    {
        seed_scenario(negative_taxable);
        auto* f = open_form();
        pick(f->cmb_mnth, "July");
        pick(f->cmb_type, "B2B");
        QVERIFY(!f->cmd_xml->isEnabled());
        f->MSFlexGrid1->set_row(1);
        f->MSFlexGrid1->set_col(9);
        QCOMPARE(f->MSFlexGrid1->cell_fore_color(), QColor(255, 0, 0));
        // Another section's build enables it again.
        pick(f->cmb_type, "HSN");
        QVERIFY(f->cmd_xml->isEnabled());
    }

    void database_error_clears_the_grid()
    {
        seed_scenario(registered);
        auto* f = open_form();
        pick(f->cmb_mnth, "July");
        pick(f->cmb_type, "B2B");
        QVERIFY(f->MSFlexGrid1->isVisible());
        c().exec("ALTER TABLE states RENAME TO states_away");
        pick(f->cmb_type, "B2CS");
        c().exec("ALTER TABLE states_away RENAME TO states");
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QCOMPARE(ui::seam().last()->title, QString("Error"));
        QVERIFY(!f->MSFlexGrid1->isVisible());
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QCOMPARE(f->MSFlexGrid1->text_matrix(0, 0), QString());
        // Nothing stale is written: Create File builds the section again.
        ui::seam().reset();
        f->cmd_xml->click();
        QCOMPARE(shown_texts(), QStringList{kNoRecordsForMonth});
    }

    // ---- the form ----

    void load_fills_lists_and_years()
    {
        g().qty_billing = true;
        auto* f = open_form();
        QCOMPARE(f->cmb_mnth->count(), 9);
        QCOMPARE(f->cmb_mnth->itemText(0), QString("July"));
        QCOMPARE(f->cmb_mnth->itemText(8), QString("March"));
        QCOMPARE(f->cmb_type->count(), 4);
        QCOMPARE(f->cmb_type->itemText(3), QString("HSN"));
        QCOMPARE(f->txt_min_yr->text(), QString("2017"));
        QCOMPARE(f->txt_max_yr->text(), QString("2018"));
        QVERIFY(g().outside_menu_mode);
        QVERIFY(g().returns_screen_flag);
        QVERIFY(g().qty_billing);      // the load leaves it as it was
        QVERIFY(!f->MSFlexGrid1->isVisible());
        QVERIFY(f->cmd_edit->isEnabled());    // the party details editor is registered
    }

    void period_boxes_are_checked_before_a_build()
    {
        auto* f = open_form();
        pick(f->cmb_type, "B2B");   // no month chosen: the boxes show their empty mask
        QCOMPARE(shown_messages(), QStringList{"Notice: Enter Valid Date"});
        QVERIFY(!f->MSFlexGrid1->isVisible());
    }

    void grid_double_click_shows_the_gstin_length()
    {
        seed_scenario(registered);
        auto* f = open_form();
        pick(f->cmb_mnth, "July");
        pick(f->cmb_type, "B2B");
        f->MSFlexGrid1->set_row(1);
        f->MSFlexGrid1_DblClick();
        f->MSFlexGrid1->set_row(2);
        f->MSFlexGrid1_DblClick();
        QCOMPARE(shown_texts(), (QStringList{"15", "0"}));
    }

    void keys_and_closing_data()
    {
        QTest::addColumn<bool>("qty_billing");
        QTest::addColumn<int>("menus");
        QTest::addColumn<int>("dashboards");
        QTest::newRow("from the main menu") << false << 1 << 0;
        QTest::newRow("in a quantity-billing run") << true << 0 << 1;
    }
    void keys_and_closing()
    {
        QFETCH(bool, qty_billing);
        QFETCH(int, menus);
        QFETCH(int, dashboards);
        g().qty_billing = qty_billing;
        auto* f = open_form();
        QTest::keyClick(f->cmb_mnth, Qt::Key_F4);
        QVERIFY(!f->isVisible());
        QCOMPARE(firm_details, 1);
        f->show_modeless();
        QTest::keyClick(f->cmb_mnth, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_grtr1>());
        QCOMPARE(this->menus, menus);
        QCOMPARE(this->dashboards, dashboards);
    }
};

QTEST_MAIN(TstGstr1)
#include "tst_gstr1.moc"
