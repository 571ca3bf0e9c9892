/*
 * Seeds months of sales through the program's own save routines and checks the GSTR-1 figures at
 * three levels: the grids of the section builders, the bytes of the CSV files, and the form with
 * its boxes, grid and messages. The sale helpers all end in save_lines, which saves one bill,
 * while companion and older_line write rows directly. init renews items, states, parties, session
 * values and counters before each data row, so a test adds its bills first and then reads a
 * section or opens the form. The ui seam records messages, and a test resets it where earlier ones
 * would mix in.
 */
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_road_links.h"
#include "screens/gst/cash_sales/frm_gst_cash_sales.h"
#include "engine/gst/mdl_gst_bill.h"
#include "screens/gst/qty_bill/frm_gst_sale_only_qty.h"
#include "screens/masters/frmNewArrival.h"
#include "engine/masters/mdl_party_account.h"
#include "engine/masters/mdl_party_details.h"
#include "engine/admin/mdl_firm_details.h"
#include "engine/admin/mdl_firm_seeding.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/settings.h"
#include "screens/returns/frm_grtr1.h"
#include "engine/returns/mdl_gstr1.h"
#include "engine/returns/mdl_return_files.h"
#include "support/planted_link.h"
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
#include <QTest>

using seed::d;
using seed::rs;

namespace {

// Names the sets of bills that seed_scenario can save. Several rows of sections_data use the same
// set with different sections, to show both where a bill is listed and where it is not.
enum Scenario {
    registered,
    unregistered_local,
    bill_of_supply_registered,
    bill_of_supply_unregistered,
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
    three_rates,
    companion_bills,
    hsn_two_bills,
};

// A bill line as the GST sale bill keys it: an item, its weight or count and its
// amount; `deemed` taxes it as a deemed export (IGST 0.10 %).
struct BillLine {
    qint64 item = 0;
    double wt = 0;
    const char* amt = "0";
    bool deemed = false;
};
// A counter cash bill's line as the cash sale keys it: the weight, the rate a quintal and
// a discount in percent of the line's amount.
struct CashLine {
    qint64 item = 0;
    double wt = 0;
    const char* rate = "0";
    const char* disc_perc = "0";
};
// The bill's other charges (heads "Hamali Account"), freight and its mode.
struct BillFoot {
    // The texts are plain pointers that BillFoot does not own, so a text built at run time must
    // stay alive until the bill is saved.
    std::array<const char*, 3> charges{"0", "0", "0"};
    gst_bill::FreightMode mode = gst_bill::FreightMode::none;
    const char* freight = "0";   // the party's freight, or the own lorry's balance
};

QString joined(const QStringList& cells) { return cells.join('|'); }

// A file that cannot be opened gives a marker text, so that it is not taken for an empty file.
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
    // Ids of the items and parties that init creates anew for each test. The items stand for the
    // rates: chillies and bags 5 %, cumin 12 %, cardamom 18 %, jowar 0 %.
    qint64 chillies = 0, bags = 0, cumin = 0, cardamom = 0, jowar = 0;
    // The parties cover the cases the sections tell apart: basava is registered in Karnataka, goa
    // registered in another state, abroad is in Nepal, ravi is unregistered in Karnataka and
    // kerala unregistered in another state.
    qint64 basava = 0, goa = 0, abroad = 0, ravi = 0, kerala = 0;
    // Count the calls of the road links that init installs, so a test can see which screen the
    // form asked for.
    int menus = 0, dashboards = 0, firm_details = 0;

    db::Connection& c() { return fx->db(); }

    // Saves a sale through the GST sale bill's own save routine (rows, totals, posting),
    // as the bill screen does, in the firm `fid` (0: the current firm).
    void sale(qint64 number, const QDate& date, qint64 hid, gst_bill::Kind kind, const std::vector<BillLine>& lines,
              const BillFoot& foot = {}, qint64 fid = 0)
    {
        save_on(gst_bill::Family(), doc_of(gst_bill::Family(), false, false), number, date, hid, kind, lines, foot,
                fid);
    }
    // The same through the quantity bill's save, as a sale or a debit note of its own series
    // (one of each a line of one unit at its amount).
    void quantity_bill(const QString& vochtype, qint64 number, const QDate& date, qint64 hid,
                       const std::vector<BillLine>& lines, const BillFoot& foot = {})
    {
        const gst_bill::Family fam = gst_quantity_bill_family();
        save_on(fam, voucher_doc(fam, false, vochtype, false), number, date, hid, gst_bill::Kind::local, lines, foot);
    }
    // The same through the counter cash bill's save, to its "Cash Sales" account.
    void cash_sale(qint64 number, const QDate& date, const std::vector<BillLine>& lines)
    {
        const gst_bill::Family fam = gst_cash_bill_family();
        save_on(fam, doc_of(fam, false, false), number, date,
                gst_bill::cash_sales_account(c(), gst_bill::Context::of(session_books())), gst_bill::Kind::local, lines);
    }
    // A counter cash bill with its lines' discounts, each line worked as the screen works
    // it (the amount by weight, the discount of its percent, the taxes on the net), saved
    // through the cash bill's save.
    void discounted_cash_sale(qint64 number, const QDate& date, const std::vector<CashLine>& lines)
    {
        using namespace gst_bill;
        // Example: 40 kg at 15000 a quintal is 6000.00 gross; 10 percent off is 600.00, which
        // leaves an amount of 5400.00, and the 5 % tax is worked on that.
        std::vector<Line> bill_lines;
        for (const CashLine& cl : lines) {
            // The optional is read without a check, so the line's item has to be in item_master
            // already.
            const Item it = *item_by_id(c(), cl.item);
            Line l;
            l.it_id = cl.item;
            l.wt = cl.wt;
            l.rate = rs(cl.rate);
            const Money gross = line_amount(l.wt, l.rate, it.uom);
            l.disc_perc = rs(cl.disc_perc);
            l.disc_amt = discount_of(gross, l.disc_perc);
            // The amount must be net before the next line runs, because line_tax takes it as the
            // value to tax.
            l.amt = gross - l.disc_amt;
            l.tax = line_tax(Kind::local, false, it, l.amt);
            bill_lines.push_back(l);
        }
        const Family fam = gst_cash_bill_family();
        save_lines(fam, doc_of(fam, false, false), number, date, cash_sales_account(c(), Context::of(session_books())),
                   Kind::local, bill_lines);
    }
    // Turns the short test lines into bill lines for the sale and quantity helpers and for the
    // cash bill without discounts; the tax of each line follows from the bill's kind, the item's
    // rates and the deemed flag.
    void save_on(const gst_bill::Family& fam, const gst_bill::Doc& doc, qint64 number, const QDate& date, qint64 hid,
                 gst_bill::Kind kind, const std::vector<BillLine>& lines, const BillFoot& foot = {}, qint64 fid = 0)
    {
        using namespace gst_bill;
        std::vector<Line> bill_lines;
        for (const BillLine& bl : lines) {
            const Item it = *item_by_id(c(), bl.item);
            Line l;
            l.it_id = bl.item;
            l.wt = l.bodh = bl.wt;
            l.bags = 1;
            // The amount is set as given and not worked from the weight, so a test can choose a
            // taxable value to the paisa, such as 238095.24.
            l.amt = l.rate = rs(bl.amt);
            l.tax = line_tax(kind, bl.deemed, it, l.amt);
            bill_lines.push_back(l);
        }
        save_lines(fam, doc, number, date, hid, kind, bill_lines, foot, fid);
    }
    // The one place where the helpers save a bill. It fills the header, takes the current firm
    // unless fid names another, and passes the number on as given, so the tests choose the invoice
    // numbers they later expect.
    void save_lines(const gst_bill::Family& fam, const gst_bill::Doc& doc, qint64 number, const QDate& date,
                    qint64 hid, gst_bill::Kind kind, const std::vector<gst_bill::Line>& lines,
                    const BillFoot& foot = {}, qint64 fid = 0)
    {
        using namespace gst_bill;
        Bill b;
        Header& h = b.header;
        h.hid = hid;
        h.date = date;
        h.kind = kind;
        // The state comes from the party's account, so it is empty for the "Cash Sales" account,
        // which holds none.
        h.party_state = c().scalar("SELECT st FROM head_master WHERE hd_id = ?", {hid}).toString();
        h.ord_by = "Phone";
        for (int k = 0; k < 3; ++k) {
            h.charges[size_t(k)] = rs(foot.charges[size_t(k)]);
            // The head is named for a charge of 0 as well. init seeds this account in the current
            // firm.
            h.heads[size_t(k)] = "Hamali Account";
        }
        h.lorry.mode = foot.mode;
        // Freight of the firm's own lorry goes into the lorry part of the header, other freight
        // into the bill itself. On goods of 600.00 with charges of 60.00, a party freight of 50.00
        // makes the taxable value 710.00, while the same 50.00 as own-lorry balance leaves it at
        // 660.00.
        if (foot.mode == FreightMode::own) {
            h.lorry.freight = h.lorry.balance = rs(foot.freight);
        } else {
            h.freight = rs(foot.freight);
        }
        b.lines = lines;
        Context ctx = Context::of(session_books());
        if (fid) ctx.fid = fid;
        SaveRequest r;
        r.bill = b;
        r.number = number;
        save_bill(c(), ctx, fam, doc, r);
    }
    // A party saved as the party form saves it; a country other than India is then set
    // through the party details editor, the one writer of the country.
    qint64 party(const char* name, const char* state, const char* gstn, const char* country = "India",
                 qint64 fid = 0)
    {
        // An empty gstn makes an unregistered party. The group is the same for all parties here,
        // and fid 0 means the current firm.
        NewParty p;
        p.name = name;
        p.place = "Byadgi";
        p.state = state;
        p.gstn = gstn;
        p.gr_id = 22;
        const qint64 id = insert_party(c(), {fid ? fid : fx->fid, 1, QDate(2017, 3, 31)}, p).hd_id;
        if (QString(country) != "India") {
            // The details are loaded, changed in one field and saved whole, so the values the
            // party was inserted with are kept.
            PartyDetails details = *load_party_details(session_books(), id);
            details.country = country;
            save_party_details(session_books(), details, 22);
        }
        return id;
    }

    // The sales program's bills: journal rows that only that program writes.
    void companion(const QDate& date, qint64 hd, const char* debit, qint64 k_bl_no, const db::Param& bl_no,
                   const db::Param& taxable)
    {
        // A null bl_no stands for a bill without a number; its row in the B2B section then has an
        // empty invoice number.
        seed::debit(date, hd, rs(debit), 0, {{"k_bl_no", k_bl_no}, {"losam_bl_no", bl_no}, {"losam_taxable", taxable}});
    }
    // Lines as the older program left them: the bill's own values on a later row. No
    // writer of this program lays a bill out so.
    qint64 older_line(qint64 inv, const QDate& date, qint64 hid, qint64 it, double wt, const char* amt,
                      const seed::Columns& extra)
    {
        // extra is put after the basic columns, so a line carries bill values such as grnd_ttl
        // just when the caller gives them. The row is inserted directly, with no posting to the
        // journal.
        seed::Columns cols{{"fid", fx->fid}, {"invoice_number", inv}, {"tranct_date", date}, {"hid", hid},
                           {"it_id", it},    {"wt", wt},             {"amt", rs(amt)}};
        cols.insert(cols.end(), extra.begin(), extra.end());
        return c().insert_row("invoice_details_master", cols, "sr_no");
    }

    void seed_scenario(Scenario s)
    {
        using gst_bill::Kind;
        using gst_bill::FreightMode;
        switch (s) {
        case registered:
            sale(1, d(7, 5), basava, Kind::local, {{chillies, 100, "1000"}});
            break;
        case unregistered_local:
            sale(3, d(7, 20), ravi, Kind::local, {{chillies, 100, "1000"}});
            break;
        case bill_of_supply_registered:
        case bill_of_supply_unregistered:
            // The two cases differ in the party alone, which decides the section: basava's bill is
            // listed in B2B, ravi's in B2CS.
            sale(10, d(7, 12), s == bill_of_supply_registered ? basava : ravi, Kind::bill_of_supply,
                 {{jowar, 1000, "11000"}});
            break;
        case other_country:
            sale(1, d(7, 5), abroad, Kind::export_invoice, {{chillies, 100, "1000"}});
            break;
        case igst_010_only:
            // Both lines are taxed at 0.10 %, and the B2B section is expected to leave the whole
            // bill out.
            sale(1, d(7, 6), goa, Kind::interstate, {{chillies, 10, "1000", true}, {chillies, 10, "1000", true}});
            break;
        case igst_010_mixed:
            // One line at 0.10 % and one at 5 %: 1000.00 with 1.00 tax and 2000.00 with 100.00 tax
            // make 3101.00. Here the 0.10 % line is listed too, beside the other.
            sale(1, d(7, 6), goa, Kind::interstate, {{chillies, 10, "1000", true}, {bags, 10, "2000"}});
            break;
        case three_lines_party_lorry:
        case three_lines_own_lorry: {
            BillFoot foot{{"10", "20", "30"}, s == three_lines_own_lorry ? FreightMode::own : FreightMode::party, "50"};
            sale(7, d(7, 9), basava, Kind::local, {{chillies, 10, "100"}, {chillies, 20, "200"}, {bags, 30, "300"}},
                 foot);
            break;
        }
        case grand_total_on_second_row:
            // This first line has no grand total. The section must find the 330.00 on the second
            // one and show it on the rows of both rates.
            older_line(8, d(7, 10), goa, chillies, 10, "100", {{"igst_rate", rs("12")}, {"igst_value", rs("12")}});
            older_line(8, d(7, 10), goa, bags, 10, "200",
                       {{"igst_rate", rs("5")}, {"igst_value", rs("10")}, {"grnd_ttl", rs("330")}, {"frt_les", 0},
                        {"tp", 6}, {"lr_frt", rs("30")}});
            break;
        case b2c_at_limit:
            // The tax is 11904.76, so the bill comes to 250000.00 exactly and stays among the
            // small supplies.
            sale(4, d(7, 25), kerala, Kind::interstate, {{chillies, 2500, "238095.24"}});   // 250000.00
            break;
        case b2c_above_limit:
            // One paisa more of goods makes 250000.01, which the sale bill rounds up to 250001.00,
            // the lowest whole-rupee total that counts as large.
            sale(4, d(7, 25), kerala, Kind::interstate, {{chillies, 2500, "238095.25"}});   // 250001.00
            break;
        case large_local:
            // Above the limit as well, but inside Karnataka; the bill is expected in B2CS because
            // B2CL takes supplies to another state.
            sale(5, d(7, 26), ravi, Kind::local, {{chillies, 3000, "285714.29"}});   // 300001.00
            break;
        case negative_taxable:
            // A discount as large as the goods, with the firm's own lorry: the tax stays on
            // the goods, so the bill is 50.00 while its taxable value is -0.01.
            sale(9, d(7, 11), basava, Kind::local, {{chillies, 1, "1000"}}, {{"-1000.01", "0", "0"}, FreightMode::own, "0"});
            break;
        case three_rates:
            // 5, 12 and 18 %; the charge goes with the largest line (12 %).
            sale(11, d(7, 13), basava, Kind::local, {{chillies, 400, "40000"}, {cumin, 100, "50000"}, {cardamom, 10, "33000"}},
                 {{"1000", "0", "0"}});
            // The unregistered party's bill of another state comes to 335000.00 with its tax of
            // 5000.00, 12000.00 and 18000.00, so it is large and gets a B2CL row for each rate.
            sale(12, d(7, 14), kerala, Kind::interstate,
                 {{chillies, 1000, "100000"}, {cumin, 200, "100000"}, {cardamom, 30, "100000"}});
            sale(13, d(7, 15), ravi, Kind::local, {{chillies, 10, "1000"}, {cumin, 2, "1000"}, {cardamom, 1, "1000"}});
            break;
        case companion_bills:
            // A bill of 1.00 is not listed, while the one of 1.01 on the next line is.
            companion(d(7, 15), basava, "1", 8, 600, rs("1"));
            companion(d(7, 16), ravi, "1.01", 9, 601, rs("0.96"));
            companion(d(7, 17), basava, "5", 10, db::Param(), rs("5"));
            // A credit on the same bill number; the row expected for bill 601 still shows the
            // debit of 1.01 alone.
            seed::credit(d(7, 16), ravi, rs("40"), 0, {{"k_bl_no", 9}, {"losam_bl_no", 601}});
            companion(d(8, 1), basava, "7", 11, 602, rs("7"));   // next month
            break;
        case hsn_two_bills: {
            sale(1, d(7, 5), basava, Kind::local, {{chillies, 100, "1000"}, {chillies, 50, "500"}}, {{"10", "0", "0"}});
            // Dated on the last day of the month, which the period includes.
            sale(2, d(7, 31), kerala, Kind::interstate, {{chillies, 7.5, "75"}}, {{"2", "0", "0"}});
            // A bill still being entered, and one of the next month.
            gst_bill::Line pending;
            pending.it_id = chillies;
            pending.wt = 1;
            pending.amt = rs("999");
            // The pending line has its weight and amount but belongs to no saved bill, so the HSN
            // quantity stays 157.50, made of 100, 50 and 7.50.
            gst_bill::add_pending_line(c(), gst_bill::Context::of(session_books()), ravi, d(7, 31), pending);
            sale(3, d(8, 1), ravi, Kind::local, {{chillies, 1, "999"}});
            break;
        }
        }
    }

    // The month the section files are compared on: every section has a line, an item
    // name holds a comma, and a companion bill comes after the invoices.
    void seed_file_month()
    {
        using gst_bill::Kind;
        c().exec("UPDATE item_master SET it_nm = ? WHERE it_id = ?", {"Dry Chillies, Byadgi", chillies});
        // Two items of the same 5 % rate, so the invoice is one row in B2B but two in HSN.
        sale(1, d(7, 5), basava, Kind::local, {{chillies, 100, "10000"}, {bags, 10, "500"}}, {{"100", "0", "0"}});
        sale(2, d(7, 12), goa, Kind::interstate, {{chillies, 50, "5000"}}, {{"0", "0", "0"}, gst_bill::FreightMode::own, "300"});
        sale(3, d(7, 20), ravi, Kind::local, {{bags, 5, "8"}});
        // 260000.00 with 5 % tax is 273000.00, which puts this bill into B2CL; bill 3, to the
        // local party, is the B2CS one.
        sale(4, d(7, 25), kerala, Kind::interstate, {{chillies, 2600, "260000"}});
        // Just above the 1.00 that is left out, so B2B for July has three rows: this bill and
        // invoices 1 and 2.
        companion(d(7, 15), basava, "1.01", 7, 501, rs("0.96"));
        // August: one invoice to a registered party.
        sale(5, d(8, 2), basava, Kind::local, {{chillies, 10, "1000"}});
    }

    frm_grtr1* open_form()
    {
        auto* f = forms::get<frm_grtr1>();
        f->show_modeless();
        // The window has to be active for setFocus on its boxes to take effect.
        QApplication::setActiveWindow(f);
        return f;
    }
    static void settle()
    {
        // Several rounds, because an event handled in one can post another for the next.
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    // Picks a list entry as the operator does: types it and presses Enter.
    static void pick(QComboBox* box, const QString& text)
    {
        box->setFocus();
        // The typed keys would otherwise be added to the text of the entry picked before.
        box->setEditText(QString());
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        settle();
    }
    // Example: section B2B and month July give "GST Returns Test Traders/B2B/B2BJuly.csv" inside
    // the fixture's folder.
    QString returns_file(const QString& section, const QString& month, const QString& firm = "Test Traders")
    {
        return fx->path("GST Returns " + firm + "/" + section + "/" + section + month + ".csv");
    }
    QStringList grid_rows(frm_grtr1* f)
    {
        QStringList out;
        // Row 0 holds the headings and is skipped. A filled grid ends with its total row, so the
        // result has one entry more than the section has rows.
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
        // Account groups are added once for the whole suite, while the accounts and parties that
        // belong to them are made again in init.
        add_standard_account_groups(c());
        c().exec("INSERT INTO sub_group_master (sub_gnm) VALUES ('Parties')");
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        // The links installed by init hold a pointer to this test object, so they are put back
        // before it goes away.
        road_links() = default_road_links();
        fx.reset();
    }
    void init()
    {
        forms::unload_all();
        seed::begin_test(fx->fid);
        seed::clear_tables({"item_master", "states", "sale_bills"});
        session().firm_name = "Test Traders";
        // The table is set along with the session, as one test renames the firm and the form loads
        // the name from this table when it opens.
        c().exec("UPDATE firm_master SET fnm = ? WHERE fid = ?", {"Test Traders", fx->fid});
        const char* const states[][2] = {{"Karnataka", "29"}, {"Goa", "30"}, {"Kerala", "32"}};
        // The sections show the place of supply as code and name, 29-Karnataka for instance, from
        // these rows.
        for (const auto& st : states)
            c().exec("INSERT INTO states (state_name, state_code, fid) VALUES (?, ?, ?)", {st[0], st[1], fx->fid});
        // Takes half the rate: "2.5" gives SGST 2.5, CGST 2.5 and IGST 5, so a local and an
        // interstate bill of an item carry the same total tax.
        const auto item = [this](const char* name, const char* hsn, const char* uom, const char* half) {
            return c().insert("INSERT INTO item_master (it_nm, hsn, uom, sgst, cgst, igst) VALUES (?, ?, ?, ?, ?, ?)",
                              {name, hsn, uom, rs(half), rs(half), rs(half) + rs(half)}, "it_id");
        };
        chillies = item("Dry Chillies", "09042010", "Kg", "2.5");
        bags = item("Jute Bags", "6305", "No", "2.5");
        cumin = item("Cumin", "0909", "Kg", "6");
        cardamom = item("Cardamom", "0908", "Kg", "9");
        jowar = item("Jowar", "1008", "Kg", "0");
        // The year runs from April 2017 to March 2018. Dates made with d() fall within it, so d(7,
        // 5) is in 2017 and d(1, 25) in 2018.
        session().year_from = d(4, 1);
        session().year_to = d(3, 31);
        session().current_user_id = 1;
        seed::account("Hamali Account", 3, 24);
        // The bills' totals are rounded to whole rupees, and this account and the one above are
        // there for the postings of a saved bill.
        seed::account("Round off Account", 3, 24);
        basava = party("Basava Traders", "Karnataka", "29AAAAA0000A1Z5");
        goa = party("Goa Foods", "Goa", "30BBBBB1111B1Z5");
        // Has a GSTIN and a state but another country, so its absence from B2B is due to the
        // country and not to a blank number.
        abroad = party("Kathmandu Spices", "Bagmati", "99CCCCC2222C1Z5", "Nepal");
        ravi = party("Ravi", "Karnataka", "");
        kerala = party("Kerala Stores", "Kerala", "");
        // Tests switch this on, and the form closes differently when it is set.
        session().qty_billing = false;
        menus = dashboards = firm_details = 0;
        road_links().main_menu = [this] { ++menus; };
        road_links().dashboard = [this] { ++dashboards; };
        road_links().firm_details_editor = [this] { ++firm_details; };
        // Several tests check that the folder was not created at all, so one left by an earlier
        // test has to go.
        QDir(fx->path("GST Returns Test Traders")).removeRecursively();
    }
    void cleanup()
    {
        forms::unload_all();
        // Forms that wait for a deferred delete are destroyed now, so that none of them is still
        // there when the next test begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- the section builders ----

    void sections_data()
    {
        // A row gives the cells joined by '|', with empty cells kept, so a value in the wrong
        // column fails. empty_message counts just where no rows are expected, and negative is what
        // has_negative() should answer.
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
        // A bill of supply carries no tax: the rate is 0.00 and the invoice value equals the
        // taxable value of 11000.00.
        QTest::newRow("bill of supply, registered party: B2B") << int(bill_of_supply_registered) << b2b
            << QStringList{"29AAAAA0000A1Z5|10|12-Jul-2017|11000.00|29-Karnataka|N|Regular||0.00|11000.00||Basava Traders"}
            << "||   Total :|11000.00||||||11000.00||" << QString() << false;
        QTest::newRow("bill of supply, unregistered party: B2CS") << int(bill_of_supply_unregistered) << b2cs
            << QStringList{"OE|29-Karnataka|0.00|11000.00||"} << "|   Total :||11000.00||" << QString() << false;
        QTest::newRow("another country") << int(other_country) << b2b << QStringList{} << QString() << none << false;
        QTest::newRow("IGST 0.10 lines only") << int(igst_010_only) << b2b << QStringList{} << QString() << none
                                              << false;
        QTest::newRow("IGST 0.10 and 5") << int(igst_010_mixed) << b2b
            << QStringList{"30BBBBB1111B1Z5|1|06-Jul-2017|3101.00|30-Goa|N|Regular||0.10|1000.00||Goa Foods",
                           "30BBBBB1111B1Z5|1|06-Jul-2017|3101.00|30-Goa|N|Regular||5.00|2000.00||Goa Foods"}
            << "||   Total :|3101.00||||||3000.00||" << QString() << false;
        // 600.00 of goods, 60.00 of charges and 50.00 of freight are taxed together: 710.00 with
        // 35.50 tax is 745.50, rounded up to 746.00. The three lines share one rate and so give
        // one row.
        QTest::newRow("three lines, party lorry") << int(three_lines_party_lorry) << b2b
            << QStringList{"29AAAAA0000A1Z5|7|09-Jul-2017|746.00|29-Karnataka|N|Regular||5.00|710.00||Basava Traders"}
            << "||   Total :|746.00||||||710.00||" << QString() << false;
        // With the firm's own lorry the tax stays on the goods: 660.00 plus 5 % of 600.00 is
        // 690.00.
        QTest::newRow("three lines, own lorry") << int(three_lines_own_lorry) << b2b
            << QStringList{"29AAAAA0000A1Z5|7|09-Jul-2017|690.00|29-Karnataka|N|Regular||5.00|660.00||Basava Traders"}
            << "||   Total :|690.00||||||660.00||" << QString() << false;
        // The freight of 30.00 is added to the 5 % row, which makes 230.00, and the total counts
        // the 330.00 of the invoice once although two rows show it.
        QTest::newRow("bill values on the second row") << int(grand_total_on_second_row) << b2b
            << QStringList{"30BBBBB1111B1Z5|8|10-Jul-2017|330.00|30-Goa|N|Regular||12.00|100.00||Goa Foods",
                           "30BBBBB1111B1Z5|8|10-Jul-2017|330.00|30-Goa|N|Regular||5.00|230.00||Goa Foods"}
            << "||   Total :|330.00||||||330.00||" << QString() << false;
        QTest::newRow("250000.00: B2CS") << int(b2c_at_limit) << b2cs
            << QStringList{"OE|32-Kerala|5.00|238095.24||"} << "|   Total :||238095.24||" << QString() << false;
        QTest::newRow("250000.00: not B2CL") << int(b2c_at_limit) << b2cl << QStringList{} << QString() << no_large
                                             << false;
        QTest::newRow("250001.00: B2CL") << int(b2c_above_limit) << b2cl
            << QStringList{"4|25-Jul-2017|250001.00|32-Kerala|5.00|238095.25||"}
            << "|   Total :|250001.00|||238095.25||" << QString() << false;
        QTest::newRow("250001.00: not B2CS") << int(b2c_above_limit) << b2cs << QStringList{} << QString() << none
                                             << false;
        QTest::newRow("large local invoice: B2CS") << int(large_local) << b2cs
            << QStringList{"OE|29-Karnataka|5.00|285714.29||"} << "|   Total :||285714.29||" << QString() << false;
        QTest::newRow("large local invoice: not B2CL") << int(large_local) << b2cl << QStringList{} << QString()
                                                       << no_large << false;
        // The 50.00 is 1000.00 less 1000.01 plus 50.00 tax, 49.99, rounded up. The small negative
        // value is written with two digits before the point, -00.01.
        QTest::newRow("negative taxable value") << int(negative_taxable) << b2b
            << QStringList{"29AAAAA0000A1Z5|9|11-Jul-2017|50.00|29-Karnataka|N|Regular||5.00|-00.01||Basava Traders"}
            << "||   Total :|50.00||||||-00.01||" << QString() << true;
        // 40000.00, 51000.00 and 33000.00 bring tax of 2000.00, 6120.00 and 5940.00, so the
        // invoice is 138060.00. It stands on three rows but goes into the total once.
        QTest::newRow("three rates: B2B") << int(three_rates) << b2b
            << QStringList{"29AAAAA0000A1Z5|11|13-Jul-2017|138060.00|29-Karnataka|N|Regular||5.00|40000.00||Basava Traders",
                           "29AAAAA0000A1Z5|11|13-Jul-2017|138060.00|29-Karnataka|N|Regular||12.00|51000.00||Basava Traders",
                           "29AAAAA0000A1Z5|11|13-Jul-2017|138060.00|29-Karnataka|N|Regular||18.00|33000.00||Basava Traders"}
            << "||   Total :|138060.00||||||124000.00||" << QString() << false;
        QTest::newRow("three rates: B2CL") << int(three_rates) << b2cl
            << QStringList{"12|14-Jul-2017|335000.00|32-Kerala|5.00|100000.00||",
                           "12|14-Jul-2017|335000.00|32-Kerala|12.00|100000.00||",
                           "12|14-Jul-2017|335000.00|32-Kerala|18.00|100000.00||"}
            << "|   Total :|335000.00|||300000.00||" << QString() << false;
        // Bill 13 alone: bill 11 belongs to a registered party and bill 12 is large.
        QTest::newRow("three rates: B2CS") << int(three_rates) << b2cs
            << QStringList{"OE|29-Karnataka|5.00|1000.00||", "OE|29-Karnataka|12.00|1000.00||",
                           "OE|29-Karnataka|18.00|1000.00||"}
            << "|   Total :||3000.00||" << QString() << false;
        // The expected order is not by date: the bill of the party with a GSTIN comes first,
        // though it is a day later. The row of Ravi, who has none, has an empty first cell.
        QTest::newRow("companion bills") << int(companion_bills) << b2b
            << QStringList{"29AAAAA0000A1Z5||17-Jul-2017|05.00|29-Karnataka|N|Regular||5.00|5.00||Basava Traders",
                           "|601|16-Jul-2017|01.01|29-Karnataka|N|Regular||5.00|0.96||Ravi"}
            << "||   Total :|06.01||||||05.96||" << QString() << false;
        // Bill 1 is 1510.00 with 75.50 tax, rounded up to 1586.00; bill 2 is 77.00 with 3.85 IGST,
        // rounded up to 81.00. Together they make 1667.00, so the summary's value includes the
        // rounding. Item name and unit come out in capitals.
        QTest::newRow("HSN over two bills of one item") << int(hsn_two_bills) << hsn
            << QStringList{"09042010|DRY CHILLIES|KG|157.50|1667.00|1587.00|03.85|37.75|37.75|"}
            << "|   Total :||157.50|1667.00|1587.00|03.85|37.75|37.75|" << QString() << false;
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
        const Gstr1Grid g = gstr1_section(c(), Gstr1Section(section), fx->fid, d(7, 1), d(7, 31));
        QStringList got;
        for (const QStringList& r : g.rows) {
            // The rows are joined without their headings, so a missing or extra cell is caught
            // here with its own message.
            QCOMPARE(r.size(), g.headings.size());
            got << joined(r);
        }
        QCOMPARE(got, rows);
        QCOMPARE(joined(g.total), total);
        // The message is compared for an empty section alone; what it holds beside a filled grid
        // is left open.
        if (rows.isEmpty()) QCOMPARE(g.empty_message, empty_message);
        QCOMPARE(g.has_negative(), negative);
    }

    // August's documents as the screens save them: a quantity sale and a debit note of the
    // same number, party and date are two B2B rows, each with its own value and taxable
    // value, the totals those of the two bills, and the HSN summary holds the charges of
    // both; a counter cash sale is supplied in the firm's own state, whatever its account
    // holds.
    void documents_of_august_data()
    {
        // note_charge is a charge on the debit note, and firm_state is written to the firm before
        // the bills are saved.
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("firm_state");
        QTest::addColumn<QString>("note_charge");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("total");
        // The sale is 1000.00 with 50.00 tax. The note is 1210.00 with 60.50 tax, and its value is
        // expected as 1270.00. Rows merged by number, party and date would show one invoice
        // instead of two.
        QTest::newRow("a sale and a debit note of one number") << int(Gstr1Section::B2B) << QString() << "0"
            << QStringList{"29AABCR1234K1Z5|1|22-Aug-2017|1050.00|29-Karnataka|N|Regular||5.00|1000.00||Raja Traders",
                           "29AABCR1234K1Z5|1|22-Aug-2017|1270.00|29-Karnataka|N|Regular||5.00|1210.00||Raja Traders"}
            << "||   Total :|2320.00||||||2210.00||";
        // Three lines of one item: 1000.00, 1210.00 with its charge of 10.00, and 3000.00 give a
        // taxable value of 5220.00. With 5 % tax the value is 5481.00.
        QTest::newRow("the debit note's charge in the HSN summary") << int(Gstr1Section::HSN) << QString() << "10"
            << QStringList{"09042010|DRY CHILLIES|KG|03.00|5481.00|5220.00|00.00|130.50|130.50|"}
            << "|   Total :||03.00|5481.00|5220.00|00.00|130.50|130.50|";
        QTest::newRow("a cash sale in the firm's state") << int(Gstr1Section::B2CS) << "Karnataka" << "0"
            << QStringList{"OE|29-Karnataka|5.00|3000.00||"} << "|   Total :||3000.00||";
        QTest::newRow("a cash sale of a firm in Kerala") << int(Gstr1Section::B2CS) << "Kerala" << "0"
            << QStringList{"OE|32-Kerala|5.00|3000.00||"} << "|   Total :||3000.00||";
        // A firm with an empty state is returned under 29-Karnataka, the same as one that names
        // Karnataka.
        QTest::newRow("a cash sale of a firm without a state") << int(Gstr1Section::B2CS) << "" << "0"
            << QStringList{"OE|29-Karnataka|5.00|3000.00||"} << "|   Total :||3000.00||";
    }
    void documents_of_august()
    {
        QFETCH(int, section);
        QFETCH(QString, firm_state);
        QFETCH(QString, note_charge);
        QFETCH(QStringList, rows);
        QFETCH(QString, total);
        FirmDetailValues firm;
        firm.texts = {{"st", firm_state}};
        update_firm_details(Books{fx->db(), fx->fid}, firm);
        const qint64 raja = party("Raja Traders", "Karnataka", "29AABCR1234K1Z5");
        quantity_bill("Sales", 1, d(8, 22), raja, {{chillies, 1, "1000"}});
        // The charge is held in a named array because BillFoot keeps just a pointer to its
        // characters.
        const QByteArray charge = note_charge.toLatin1();
        quantity_bill("Debit Note", 1, d(8, 22), raja, {{chillies, 1, "1210"}}, {{charge.constData(), "0", "0"}});
        cash_sale(2, d(8, 23), {{chillies, 1, "3000"}});
        // The account of the cash sale has no state of its own, so the place of supply checked
        // below cannot have come from it.
        QCOMPARE(c().scalar("SELECT st FROM head_master WHERE hd_nm = 'Cash Sales'").toString(), QString());

        const Gstr1Grid g = gstr1_section(c(), Gstr1Section(section), fx->fid, d(8, 1), d(8, 31));
        QStringList got;
        for (const QStringList& r : g.rows) got << joined(r);
        QCOMPARE(got, rows);
        QCOMPARE(joined(g.total), total);
        const QByteArray file = gstr1_file_bytes(Gstr1Section(section), g.headings, g.rows);
        // One line for the headings and one for each row; the total row of the grid is not written
        // to the file.
        QCOMPARE(file.count("\r\n"), qsizetype(rows.size() + 1));
        // The first two cells of the expected row, such as "OE,32-Kerala", must stand in the file
        // as well as in the grid.
        if (section == int(Gstr1Section::B2CS)) QVERIFY(file.contains(rows[0].section('|', 0, 1).replace('|', ',').toUtf8()));
    }

    // A goods invoice of 20,000.00 in two lines with hamali 200.00 and the party's freight
    // 300.00: taxable 20,500.00 at the bill's rates, posted so. The HSN summary shares the
    // charges over the lines of the rate they were taxed at, by value, with their tax: its
    // taxable value, tax and value add up to the B2B section's and to what was posted.
    void hsn_summary_adds_up_to_the_documents_data()
    {
        QTest::addColumn<bool>("two_rates");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("total");
        // The charges of 500.00 are split 12000 to 8000, so 300.00 goes to the chillies and 200.00
        // to the bags. With 5 % tax, 12300.00 becomes 12915.00 and 8200.00 becomes 8610.00.
        QTest::newRow("one rate") << false
            << QStringList{"09042010|DRY CHILLIES|KG|100.00|12915.00|12300.00|00.00|307.50|307.50|",
                           "6305|JUTE BAGS|NO|80.00|8610.00|8200.00|00.00|205.00|205.00|"}
            << "|   Total :||180.00|21525.00|20500.00|00.00|512.50|512.50|";
        // The chillies are the largest line, so the 500.00 is taxed at 5 % and added to them
        // alone: 12500.00 and 625.00 tax. The cumin stays at 8000.00 with 960.00 tax.
        QTest::newRow("the charges with the largest line's rate") << true
            << QStringList{"0909|CUMIN|KG|40.00|8960.00|8000.00|00.00|480.00|480.00|",
                           "09042010|DRY CHILLIES|KG|100.00|13125.00|12500.00|00.00|312.50|312.50|"}
            << "|   Total :||140.00|22085.00|20500.00|00.00|792.50|792.50|";
    }
    void hsn_summary_adds_up_to_the_documents()
    {
        QFETCH(bool, two_rates);
        QFETCH(QStringList, rows);
        QFETCH(QString, total);
        // The second line changes item and quantity with two_rates but keeps its 8000.00, so the
        // taxable value is 20500.00 in both rows and the difference lies in the tax.
        sale(1, d(7, 5), basava, gst_bill::Kind::local,
             {{chillies, 100, "12000"}, {two_rates ? cumin : bags, two_rates ? 40.0 : 80.0, "8000"}},
             {{"200", "0", "0"}, gst_bill::FreightMode::party, "300"});
        const Gstr1Grid hsn = gstr1_hsn(c(), fx->fid, d(7, 1), d(7, 31));
        QStringList got;
        for (const QStringList& r : hsn.rows) got << joined(r);
        QCOMPARE(got, rows);
        QCOMPARE(joined(hsn.total), total);

        const Gstr1Grid b2b = gstr1_b2b(c(), fx->fid, d(7, 1), d(7, 31));
        // The two sections have the same sums in different columns: taxable value is cell 5 of the
        // HSN total and cell 9 of the B2B total, invoice value cell 4 and cell 3.
        QCOMPARE(hsn.total.value(5), b2b.total.value(9));   // taxable value
        QCOMPARE(hsn.total.value(4), b2b.total.value(3));   // invoice value
        // The tax columns are held against the credits in the journal, a source the summary's
        // expected texts do not depend on. No dates are needed in the query, as this test posts a
        // single bill.
        for (const auto& [column, account] : {std::pair{7, "Output CGST"}, std::pair{8, "Output SGST"}})
            QCOMPARE(hsn.total.value(column),
                     format_00_00(Money::from_db(c().scalar(
                         "SELECT SUM(b.credit) FROM cash_book b JOIN head_master h ON h.hd_id = b.hd_id "
                         "WHERE b.fid = ? AND h.hd_nm = ?",
                         {fx->fid, account}))));
    }

    // January's counter cash sales as the cash bill saves them, beside a sale to a
    // registered party: a line with a discount is returned at its net, the value its tax
    // was charged on (40 kg at 15000 less 10 %: 6000.00 less 600.00), a line or a bill
    // without one at its amount; each section's rows and totals, the screen's grid and the
    // file it writes.
    void cash_sales_of_january_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("empty_message");
        QTest::newRow("B2B: the registered party's sale alone") << "B2B"
            << QStringList{"29AAAAA0000A1Z5|3|27-Jan-2018|1050.00|29-Karnataka|N|Regular||5.00|1000.00||Basava Traders"}
            << "||   Total :|1050.00||||||1000.00||" << QString();
        QTest::newRow("B2CL: none") << "B2CL" << QStringList{} << QString()
                                    << "Sorry No B2C-Large Transactions For The Month You Selected!";
        // The 5 % row is 5400.00 and 4440.00 of the first bill, the 12 % row the cumin of the
        // second. The registered party's 1000.00 is not in it.
        QTest::newRow("B2CS: the discounted bill at its net") << "B2CS"
            << QStringList{"OE|29-Karnataka|5.00|9840.00||", "OE|29-Karnataka|12.00|2000.00||"}
            << "|   Total :||11840.00||" << QString();
        // The summary covers registered parties too: 40, 30 and 100 kg of chillies make 170.00,
        // and 9840.00 with the 1000.00 of bill 3 makes 10840.00.
        QTest::newRow("HSN: the discounted lines at their net") << "HSN"
            << QStringList{"0909|CUMIN|KG|10.00|2240.00|2000.00|00.00|120.00|120.00|",
                           "09042010|DRY CHILLIES|KG|170.00|11382.00|10840.00|00.00|271.00|271.00|"}
            << "|   Total :||180.00|13622.00|12840.00|00.00|391.00|391.00|" << QString();
    }
    void cash_sales_of_january()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, rows);
        QFETCH(QString, total);
        QFETCH(QString, empty_message);
        // 6000.00 less 10 % and 4440.00: the tax 492.00 on the net 9840.00.
        discounted_cash_sale(1, d(1, 25), {{chillies, 40, "15000", "10"}, {chillies, 30, "14800"}});
        discounted_cash_sale(2, d(1, 26), {{cumin, 10, "20000"}});
        sale(3, d(1, 27), basava, gst_bill::Kind::local, {{chillies, 100, "1000"}});
        // The bill's total is stored on a line of the bill and is null on the others, hence the
        // condition. 9840.00 and 492.00 tax make 10332.00.
        QCOMPARE(c().scalar("SELECT grnd_ttl FROM invoice_details_master WHERE invoice_number = 1 AND grnd_ttl IS NOT NULL")
                     .toLongLong(),
                 rs("10332").to_db());

        const Gstr1Section s = *gstr1_section_named(section);
        const Gstr1Grid g = gstr1_section(c(), s, fx->fid, d(1, 1), d(1, 31));
        QStringList got;
        for (const QStringList& r : g.rows) got << joined(r);
        QCOMPARE(got, rows);
        QCOMPARE(joined(g.total), total);
        if (rows.isEmpty()) QCOMPARE(g.empty_message, empty_message);

        // The screen: January's grid as built above, and the file Create File writes.
        auto* f = open_form();
        pick(f->cmb_mnth, "January");
        // January belongs to the second calendar year of the session's year, so the form has to
        // fill in 2018.
        QCOMPARE(f->Text1->text(), QString("01-01-2018"));
        pick(f->cmb_type, section);
        ui::seam().reset();
        f->cmd_xml->click();
        const QString file = returns_file(section, "January");
        // An empty section writes nothing, and there is no grid to compare, so its test ends here.
        if (rows.isEmpty()) {
            QVERIFY(!QFile::exists(file));
            return;
        }
        QStringList shown = grid_rows(f);
        // The last grid row is the total; taking it off leaves the rows in the order the builder
        // gave them.
        QCOMPARE(shown.takeLast(), total);
        QCOMPARE(shown, rows);
        QCOMPARE(file_bytes(file), file_bytes(source_file("tests/data/gstr1/" + section + "January.csv")));
    }

    void another_firms_bills_are_not_listed()
    {
        const qint64 other = fx->add_firm("Other Traders", "Hubli", false);
        // The same name and GSTIN as the current firm's party, so a section that chose bills by
        // party details and not by firm would list this one.
        const qint64 their_party = party("Basava Traders", "Karnataka", "29AAAAA0000A1Z5", "India", other);
        // The bill is posted in the other firm, which needs a rounding account of its own; init
        // seeds one in the current firm alone.
        seed::account("Round off Account", 3, 24, "", {}, other);
        sale(1, d(7, 5), their_party, gst_bill::Kind::local, {{chillies, 1, "100"}}, {}, other);
        // A companion bill of the other firm as well, since B2B reads those rows beside the
        // invoices.
        seed::debit(d(7, 5), their_party, rs("10"), 0, {{"k_bl_no", 1}, {"losam_bl_no", 1}}, other);
        for (Gstr1Section s : {Gstr1Section::B2B, Gstr1Section::HSN})
            QVERIFY(gstr1_section(c(), s, fx->fid, d(7, 1), d(7, 31)).rows.empty());
        // init does not remove firms, so the extra one is deleted here.
        c().exec("DELETE FROM firm_master WHERE fid = ?", {other});
    }

    // A party saved through the party form without TIN and GSTIN is an unregistered
    // dealer, also after the start-up fixes the GSTR-1 form runs: its sales are B2C
    // supplies (a large one to another state B2CL), never B2B rows without a GSTIN.
    void party_saved_without_gstin_is_a_b2c_party()
    {
        auto* pf = forms::get<frmNewArrival>();
        // Fills the form with no TIN or GSTIN and calls its save handler; the form object is used
        // again for the second party.
        const auto save_party = [pf](const char* name, const char* state) {
            pf->show_modeless();
            pf->txtfirstName->setText(name);
            pf->txtcity->setText("Haveri");
            pf->cmbstate->setEditText(state);
            pf->cmb_grp->setEditText("Sundry Debtors");
            pf->cmdsave_Click();
        };
        save_party("Shiva Stores", "Karnataka");
        save_party("Arun Stores", "Kerala");
        QCOMPARE(shown_texts(), (QStringList{"Details Saved Successfully", "Details Saved Successfully"}));
        forms::unload_all();
        const auto id_of = [this](const char* name) {
            return c().scalar("SELECT hd_id FROM head_master WHERE hd_nm = ?", {name}).toLongLong();
        };
        sale(21, d(7, 16), id_of("Shiva Stores"), gst_bill::Kind::local, {{chillies, 100, "1000"}});
        // 300000.00 with 5 % tax is 315000.00, above the limit and to another state, so this bill
        // is the B2CL one and the first the B2CS one.
        sale(22, d(7, 17), id_of("Arun Stores"), gst_bill::Kind::interstate, {{chillies, 3000, "300000"}});

        // Drops the two save messages, so the next check sees just what the GSTR-1 form says.
        ui::seam().reset();
        auto* f = open_form();
        pick(f->cmb_mnth, "July");
        pick(f->cmb_type, "B2B");
        QCOMPARE(shown_texts(), QStringList{kNoRecordsForMonth});
        pick(f->cmb_type, "B2CS");
        QCOMPARE(grid_rows(f).first(), QString("OE|29-Karnataka|5.00|1000.00||"));
        pick(f->cmb_type, "B2CL");
        QCOMPARE(grid_rows(f).first(), QString("22|17-Jul-2017|315000.00|32-Kerala|5.00|300000.00||"));
        // Read after the form has been opened, so it covers what its start-up fixes leave: no TIN,
        // no GSTIN and dealer type 1 for both parties.
        QCOMPARE(c().scalar("SELECT count(*) FROM head_master WHERE hd_nm IN ('Shiva Stores', 'Arun Stores') AND "
                            "tin IS NULL AND gstn IS NULL AND dlr_type = 1")
                     .toLongLong(),
                 qint64(2));
    }

    // ---- the files ----

    void file_lines_are_quoted_only_where_needed()
    {
        // Cells lose the blanks around them, quotes are doubled inside a quoted cell, and a
        // quantity is written with two decimals, 7.5 as 07.50, while the text x in that column
        // stays as it is. Lines of four cells are filled up to the section's ten.
        const QByteArray bytes = gstr1_file_bytes(Gstr1Section::HSN, {"HSN", "Description", "UQC", "Total Quantity"},
                                                  {{" 0904 ", "Say \"Hi\"", "Kg", "7.5"}, {"1", "Ünïcode ಕನ್ನಡ", "", "x"}});
        QCOMPARE(bytes, QByteArray("HSN,Description,UQC,Total Quantity,,,,,,\r\n"
                                   "0904,\"Say \"\"Hi\"\"\",Kg,07.50,,,,,,\r\n"
                                   "1,") + QString("Ünïcode ಕನ್ನಡ").toUtf8() + ",,x,,,,,,\r\n");
        // The text is UTF-8 without a byte order mark, so the first heading begins at the first
        // byte.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    }

    void failed_write_keeps_the_old_file()
    {
        // A name as long as the file system allows leaves no room for the temporary file.
        const QString path = fx->path("GST Returns Test Traders/B2B/" + QString(250, 'x') + ".csv");
        QString error;
        QVERIFY(write_return_bytes(path, "old\r\n", &error));
        // The first write found no file there and succeeded; this one has to replace a file,
        // cannot make its temporary one and must fail without touching the old content.
        QVERIFY(!write_return_bytes(path, "new\r\n", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(file_bytes(path), QByteArray("old\r\n"));
        // One file in the folder: the failed write left no partial file beside the old one.
        QCOMPARE(QDir(fx->path("GST Returns Test Traders/B2B")).entryList(QDir::Files).size(), 1);
    }

    // A symbolic link planted at the month's file: "Create File" says so and writes nothing
    // through it.
    void a_link_at_the_months_file_is_refused()
    {
        seed_file_month();
        auto* f = open_form();
        pick(f->cmb_mnth, "July");
        pick(f->cmb_type, "B2B");
        const QString file = returns_file("B2B", "July");
        const QString outside = fx->path("outside.csv");
        // The link stands where the July file belongs and leads to a file outside the returns
        // folder.
        QVERIFY(plant_link(outside, file));
        ui::seam().reset();
        f->cmd_xml->click();
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().last()->title, QString("Error"));
        QVERIFY2(ui::seam().last()->text.contains("symbolic link"), qPrintable(ui::seam().last()->text));
        QVERIFY(still_kept(outside));
        // The refusal leaves the link as it was, neither replaced by a real file nor removed.
        QVERIFY(QFileInfo(file).isSymLink());
        QFile::remove(file);
        QFile::remove(outside);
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
        // The form opens with a frame shown, and Enter on this button puts it away before the
        // lists are used.
        QTest::keyClick(f->Command2, Qt::Key_Return);
        settle();
        QVERIFY(!f->Frame1->isVisible());
        pick(f->cmb_mnth, "July");
        // Picking a month fills both period boxes, with its first and its last day.
        QCOMPARE(f->Text1->text(), QString("01-07-2017"));
        QCOMPARE(f->txt_date->text(), QString("31-07-2017"));
        pick(f->cmb_type, section);
        QVERIFY(f->MSFlexGrid1->isVisible());
        // Every heading and figure shows whole.
        QCOMPARE(cut_grid_texts(f->MSFlexGrid1), QStringList());
        // Up to here no message may have come; a later one then belongs to Create File.
        QVERIFY(ui::seam().shown.empty());
        f->cmd_xml->setFocus();
        QTest::keyClick(f->cmd_xml, Qt::Key_Return);
        const QString file = returns_file(section, "July");
        QCOMPARE(file_bytes(file), file_bytes(source_file("tests/data/gstr1/" + section + "July.csv")));
        // The message gives the folder and the section's name, without the month and the extension
        // of the file.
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
        // The section is matched with its letter case, so "b2b" does not count as the list entry.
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
        // The texts are put into the boxes without the Enter that picks an entry, so the refusal
        // has to come from Create File itself.
        f->cmb_mnth->setEditText(month);
        f->cmb_type->setEditText(section);
        ui::seam().reset();
        f->cmd_xml->click();
        QCOMPARE(shown_texts(), QStringList{message});
        // The check comes before the folder is made, so not even an empty folder is left.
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
        // Hidden is not cleared: the three July rows are still in the grid, and the check of the
        // August file shows that they were not written.
        QVERIFY(!f->MSFlexGrid1->isVisible());
        f->cmd_xml->click();
        // The file has eleven columns where the grid has twelve; the party's name is shown on
        // screen and left out of the file.
        QCOMPARE(file_bytes(returns_file("B2B", "August")),
                 QByteArray("GSTIN/UIN of Recipient,Invoice Number,Invoice date,Invoice Value,Place Of Supply,"
                            "Reverse Charge,Invoice Type,E-Commerce GSTIN,Rate,Taxable Value,Cess Amount\r\n"
                            "29AAAAA0000A1Z5,5,02-Aug-2017,1050.00,29-Karnataka,N,Regular,,5.00,1000.00,\r\n"));
        QCOMPARE(f->Text1->text(), QString("01-08-2017"));
        // July was built on screen but Create File was never pressed for it.
        QVERIFY(!QFile::exists(returns_file("B2B", "July")));
        // A section typed and never picked: the file is still that section's.
        f->cmb_type->setEditText("HSN");
        ui::seam().reset();
        f->cmd_xml->click();
        QVERIFY(QFile::exists(returns_file("HSN", "August")));
        // The heading line and one line for the chillies of the August invoice.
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
        // Create File on a section already found empty says so again and does not write a file of
        // headings alone.
        QCOMPARE(shown_texts(), QStringList{kNoRecordsForMonth});
        // Through Create File alone the build says it once.
        pick(f->cmb_mnth, "October");
        ui::seam().reset();
        f->cmd_xml->click();
        // Comparing the whole list shows that the build's message is not repeated by the button's
        // handler.
        QCOMPARE(shown_texts(), QStringList{kNoRecordsForMonth});
        QVERIFY(!QDir(fx->path("GST Returns Test Traders")).exists());
    }

    void firm_name_stays_inside_the_returns_folder()
    {
        seed_file_month();
        // A name with slashes and parent steps, which would lead out of the folder if it were put
        // into a path as it stands.
        c().exec("UPDATE firm_master SET fnm = ? WHERE fid = ?", {"../Sri/../Ram", fx->fid});
        auto* f = open_form();
        // Opening the form took the name from the firm's table, replacing the one init had put
        // into the session.
        QCOMPARE(session().firm_name, QString("../Sri/../Ram"));
        pick(f->cmb_mnth, "July");
        pick(f->cmb_type, "B2CS");
        f->cmd_xml->click();
        // The leading dots are gone and each slash has become an underscore. The ".." left in the
        // middle is part of one folder name and no longer a step upwards.
        const QString file = returns_file("B2CS", "July", "_Sri_.._Ram");
        QCOMPARE(file_bytes(file), file_bytes(source_file("tests/data/gstr1/B2CSJuly.csv")));
        QDir(fx->path("GST Returns _Sri_.._Ram")).removeRecursively();
        // With that folder removed, nothing else beginning with GST may remain, and the next check
        // looks for a folder made beside the fixture's own.
        QCOMPARE(QDir(fx->folder()).entryList({"GST*"}, QDir::Dirs | QDir::Files), QStringList{});
        QVERIFY(!QDir(QFileInfo(fx->folder()).absolutePath() + "/Sri").exists());
    }

    void failed_write_is_reported()
    {
        seed_file_month();
        QDir().mkpath(fx->path("GST Returns Test Traders"));
        // The section's folder cannot be made where a plain file has its name, so the write fails
        // whatever rights the user has.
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
        // The colour is read from the current cell, so row and column are set first; column 9 is
        // the taxable value, here -00.01.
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
        // B2CS needs the states table for the place of supply, so its query fails while the table
        // has another name.
        c().exec("ALTER TABLE states RENAME TO states_away");
        pick(f->cmb_type, "B2CS");
        // Renamed back before the first check, because a failed check leaves the test at once and
        // later tests need the table.
        c().exec("ALTER TABLE states_away RENAME TO states");
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QCOMPARE(ui::seam().last()->title, QString("Error"));
        QVERIFY(!f->MSFlexGrid1->isVisible());
        // The grid is cut down to an empty heading row, so the B2B rows shown before cannot be
        // taken for the failed section.
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QCOMPARE(f->MSFlexGrid1->text_matrix(0, 0), QString());
        // Nothing stale is written: Create File builds the section again.
        ui::seam().reset();
        f->cmd_xml->click();
        // With the table back, the section is built anew and finds nothing, as the one bill
        // belongs to a registered party.
        QCOMPARE(shown_texts(), QStringList{kNoRecordsForMonth});
    }

    // ---- the form ----

    void load_fills_lists_and_years()
    {
        // Set against the value init gives, to show that loading the form does not change it.
        session().qty_billing = true;
        auto* f = open_form();
        // The list starts in July and ends in March, so April to June cannot be chosen.
        QCOMPARE(f->cmb_mnth->count(), 9);
        QCOMPARE(f->cmb_mnth->itemText(0), QString("July"));
        QCOMPARE(f->cmb_mnth->itemText(8), QString("March"));
        QCOMPARE(f->cmb_type->count(), 4);
        QCOMPARE(f->cmb_type->itemText(3), QString("HSN"));
        QCOMPARE(f->txt_min_yr->text(), QString("2017"));
        QCOMPARE(f->txt_max_yr->text(), QString("2018"));
        QVERIFY(app_state().outside_menu_mode);
        QVERIFY(app_state().returns_screen_flag);
        QVERIFY(session().qty_billing);      // the load leaves it as it was
        QVERIFY(!f->MSFlexGrid1->isVisible());
        QVERIFY(f->cmd_edit->isEnabled());    // the party details editor is registered
    }

    void period_boxes_are_checked_before_a_build()
    {
        auto* f = open_form();
        pick(f->cmb_type, "B2B");   // no month chosen: the boxes show their empty mask
        // A section picked before a month makes the form check the dates and stop with a notice
        // instead of building.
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
        // Row 1 has a GSTIN of 15 characters; row 2 is the total row, whose first cell is empty
        // and gives 0.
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
        session().qty_billing = qty_billing;
        auto* f = open_form();
        QTest::keyClick(f->cmb_mnth, Qt::Key_F4);
        // F4 hides the form and calls the firm details link once; the form still exists and is
        // shown again for the next key.
        QVERIFY(!f->isVisible());
        QCOMPARE(firm_details, 1);
        f->show_modeless();
        QTest::keyClick(f->cmb_mnth, Qt::Key_Escape);
        // Esc unloads the form, so it can no longer be found, which is more than being hidden.
        QVERIFY(!forms::find<frm_grtr1>());
        // The test's own menus and dashboards hide the counters of the same name, so these are
        // reached through this. Closing goes back to the main menu, or to the dashboard in a
        // quantity-billing run, never to both.
        QCOMPARE(this->menus, menus);
        QCOMPARE(this->dashboards, dashboards);
    }
};

QTEST_MAIN(TstGstr1)
#include "tst_gstr1.moc"
