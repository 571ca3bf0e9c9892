/*
 * Drives the import through the form's buttons and through the excel_import functions directly,
 * and compares the grid, the message boxes and the stored rows with what is expected. A form test
 * writes a file under the name its load button reads, clicks that button, then clicks the save
 * that the load has enabled, and reads the tables back. One fixture database serves the whole run,
 * so init() brings it back to a known start and cleanup() unloads the forms. Boxes, file choices
 * and answers pass through ui::seam(), where a test queues answers before the click that uses
 * them.
 */
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/excel/workbook_writer.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/crafted_workbooks.h"
#include "support/fixture.h"
#include "support/refused_inserts.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include "screens/tools/frm_from_excel.h"
#include "engine/tools/mdl_excel_import.h"
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The import form: workbooks and the opening-balance file into the grid, and each save
// checking all its rows before it writes categories, accounts, opening balances or
// journal rows in one transaction.
class TstExcelImport : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    using Cells = std::vector<QVariant>;

    db::Connection& c() { return fx->db(); }
    // Reads one value as a whole number, so it also serves to fetch a single id, as
    // opening_balances_through_the_form does with hd_id.
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }

    // A workbook in the program folder; rows from (first_row, first_col), a double as a
    // number, a text as a text, an invalid value as an empty cell.
    void write_sheet(const QString& name, const std::vector<Cells>& rows, int first_row = 0, int first_col = 0)
    {
        excel::WorkbookWriter w(fx->path(name));
        const int s = w.add_sheet("Sheet1");
        for (int r = 0; r < int(rows.size()); ++r)
            for (int col = 0; col < int(rows[size_t(r)].size()); ++col) {
                const QVariant& v = rows[size_t(r)][size_t(col)];
                // An empty cell is left unwritten rather than written as an empty text, so it does
                // not widen the sheet's used range.
                if (!v.isValid()) continue;
                // Only a double becomes a number cell. An int would be written as text, which is
                // why the tests write voucher numbers as 17.0; the dates are texts on purpose.
                if (v.typeId() == QMetaType::Double) w.write_number(s, first_row + r, first_col + col, v.toDouble());
                else w.write_text(s, first_row + r, first_col + col, v.toString());
            }
        w.close();
    }
    void write_file(const QString& name, const QByteArray& bytes)
    {
        QFile f(fx->path(name));
        // A failed check marks the test as failed but returns from this helper alone, so the
        // calling test goes on.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    frm_from_excel* open_form()
    {
        // After Esc the form is no longer found, so a test that closed it must call this again and
        // drop the old pointer.
        auto* f = forms::get<frm_from_excel>();
        f->show_modeless();
        return f;
    }
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    QStringList grid_row(Grid* g, int r)
    {
        // Covers the full width of the grid, so an expected list needs an entry for each column,
        // with "" where a row is shorter than the widest one.
        QStringList cells;
        for (int col = 0; col < g->cols(); ++col) cells << g->text_matrix(r, col);
        return cells;
    }
    // The enabled saves, in the form's order.
    QStringList enabled_saves(frm_from_excel* f)
    {
        QStringList out;
        // isHidden() tells of the button's own hiding and not of its parents', so the result does
        // not depend on the window being on the screen. Command2 and Command10 both read "&Save":
        // the text alone does not tell which of them is enabled.
        for (QPushButton* b : {f->Command5, f->Command4, f->Command2, f->Command7, f->Command10})
            if (b->isEnabled() && !b->isHidden()) out << b->text();
        return out;
    }
    QStringList journal(const QString& where = "1 = 1")
    {
        // One text for each journal row in sr_no order: name, date, credit, debit, entry type,
        // voucher id, particulars. NULL amounts show as "-", apart from a stored zero. A q_id of
        // 17 shows as such because 17 is the voucher number in the day book sheet: seeing it would
        // mean that the sheet's number was stored in place of a new id, which shows as "fresh".
        QStringList out;
        for (const db::Row& r : c().query("SELECT h.hd_nm, b.tr_dt, b.credit, b.debit, b.entr_tp, b.q_id, b.prt "
                                          "FROM cash_book b JOIN head_master h ON h.hd_id = b.hd_id WHERE " +
                                          where + " ORDER BY b.sr_no"))
            out << QString("%1 %2 %3 %4 %5 %6 %7")
                       .arg(r.text("hd_nm"), r.date("tr_dt").toString("dd-MM-yyyy"),
                            r.is_null("credit") ? "-" : r.money("credit").to_string(),
                            r.is_null("debit") ? "-" : r.money("debit").to_string(), r.text("entr_tp"),
                            r.is_null("q_id") ? "none" : r.i64("q_id") == 17 ? "17" : "fresh", r.text("prt"));
        return out;
    }
private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        session().current_yr_id = fx->yr_id;
        // This user id comes back as entry_id, the last field of the accounts expected in
        // accounts_from_the_workbook.
        session().current_user_id = 3;
        session().user_type = 1;
    }
    void init()
    {
        seed::begin_test(fx->fid);
        // Categories and groups are emptied here as well, since a category left by an earlier test
        // would appear in the full list that categories_from_a_legacy_workbook compares.
        c().exec("DELETE FROM category_master");
        c().exec("DELETE FROM group_master");
        // delete_cash_book lowers the user type midway; setting it again here keeps a failure
        // there from reaching the next test.
        session().user_type = 1;
    }
    // Qt Test calls this after a failed test too, so a form left open with a loaded grid does not
    // carry over.
    void cleanup() { forms::unload_all(); }
    void cleanupTestCase() { fx.reset(); }

    // The used range lands at (0, 0) whatever cell it begins at; a one-cell sheet is that
    // cell; an unreadable workbook changes neither grid nor buttons. Esc closes the form
    // and the next opening starts afresh.
    void workbook_loads_and_form_states()
    {
        auto* f = open_form();
        QVERIFY(f->Frame1->isHidden());
        QVERIFY(f->Command5->isHidden() && f->Command4->isHidden());
        QVERIFY(enabled_saves(f).isEmpty());

        // The cells begin at row 2, column 2 and the second row is one cell shorter. The grid is
        // expected to be 2 rows by 3 columns, with the short row filled up with "".
        write_sheet("cat.xlsx", {{"Chillies", QVariant(), "x"}, {QVariant(), 2.5}}, 2, 2);
        click(f->cmdcategory);
        QVERIFY(!f->Frame1->isHidden());
        QCOMPARE(f->MSFlexGrid1->rows(), 2);
        // A workbook loads with no fixed row, its heading being ordinary data; the opening-balance
        // file gets one fixed row instead.
        QCOMPARE(f->MSFlexGrid1->fixed_rows(), 0);
        QCOMPARE(grid_row(f->MSFlexGrid1, 0), QStringList({"Chillies", "", "x"}));
        QCOMPARE(grid_row(f->MSFlexGrid1, 1), QStringList({"", "2.5", ""}));
        QCOMPARE(f->MSFlexGrid1->col_width(2), 2500);
        QCOMPARE(enabled_saves(f), QStringList({"Save Cat"}));

        write_sheet("ob.xlsx", {{"Alone"}}, 4, 3);
        click(f->Command1);
        // The second load replaces the first one whole: the 2 by 3 grid shrinks to a single cell,
        // and Save Cat gives way to the accounts' save.
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QCOMPARE(grid_row(f->MSFlexGrid1, 0), QStringList({"Alone"}));
        QCOMPARE(enabled_saves(f), QStringList({"&Save"}));
        QVERIFY(!f->Command4->isHidden());

        write_file("ac.xlsx", "not a workbook");
        click(f->Command6);
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QCOMPARE(ui::seam().shown[0].title, QString("Error"));
        QVERIFY(ui::seam().shown[0].text.contains("ac.xlsx"));
        QCOMPARE(grid_row(f->MSFlexGrid1, 0), QStringList({"Alone"}));
        // loaded() still names the accounts workbook although the day book's button was clicked
        // last, so a failed read must not move the form's state ahead of its grid.
        QCOMPARE(f->loaded(), frm_from_excel::Loaded::accounts);

        QTest::keyClick(f->Command1, Qt::Key_Escape);
        // Esc unloads this form without ending the program, which the seam counts separately.
        QCOMPARE(ui::seam().programs_ended, 0);
        QVERIFY(!forms::find<frm_from_excel>());
        f = open_form();
        QVERIFY(f->Frame1->isHidden() && f->Command5->isHidden());
        QVERIFY(enabled_saves(f).isEmpty());
    }

    // A workbook of a shape no workbook has is refused as the item import refuses it (one
    // reading for every import): the "Error" box says why, and the grid and the saves stay
    // as they were.
    void crafted_workbook_refused_as_every_import_refuses_it()
    {
        auto* f = open_form();
        write_sheet("cat.xlsx", {{"Chillies"}});
        // A good load comes first, so that there is a grid and an enabled save for the refused
        // workbook to leave alone.
        click(f->cmdcategory);
        QVERIFY(crafted::write_xml_shape("deep.xlsx", fx->path("ac.xlsx")));
        click(f->Command6);
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QCOMPARE(ui::seam().shown[0].title, QString("Error"));
        QVERIFY2(ui::seam().shown[0].text.contains("ac.xlsx") &&
                     ui::seam().shown[0].text.contains("(the program reads at most 32 levels of elements)"),
                 qPrintable(ui::seam().shown[0].text));
        QCOMPARE(grid_row(f->MSFlexGrid1, 0), QStringList({"Chillies"}));
        QCOMPARE(enabled_saves(f), QStringList({"Save Cat"}));
        // The last progress report carries this import's own caption, although the reading is
        // shared with the other imports.
        QCOMPARE(ui::seam().progress.back().caption, QString("Import Data From Excel"));
    }

    // Categories from the .xls fixture: the heading is stored too; empty names and names
    // stored already, or earlier in the sheet, are not.
    void categories_from_a_legacy_workbook()
    {
        // QFile::copy does not overwrite, so a cat.xlsx left by an earlier test has to go first.
        // The result is not checked because the file may not be there.
        QFile::remove(fx->path("cat.xlsx"));
        // Old .xls content under an .xlsx name: the load has to go by the content and not by the
        // ending of the name.
        QVERIFY(QFile::copy(source_file("tests/data/legacy_items.xls"), fx->path("cat.xlsx")));
        c().insert_row("category_master", {{"cat_id", 1}, {"prt", "CHILLI"}});
        auto* f = open_form();
        click(f->cmdcategory);
        // Of these 5 sheet rows two end up stored, the heading and the Kannada name; the others
        // are empty or repeat a name.
        QCOMPARE(f->MSFlexGrid1->rows(), 5);
        click(f->Command5);
        QCOMPARE(shown_messages(), QStringList({ui::app_title() + ": OK"}));
        // The second save finds its names stored already and must add none, so three rows are
        // expected below, the seeded one included. The new categories carry cat_id 1, the same as
        // the seeded row.
        click(f->Command5);
        QStringList stored;
        for (const db::Row& r : c().query("SELECT cat_id, prt FROM category_master ORDER BY prt"))
            stored << r.text("cat_id") + " " + r.text("prt");
        QCOMPARE(stored, QStringList({"1 CHILLI", "1 Item Name", QString::fromUtf8("1 ಮೆಣಸಿನಕಾಯಿ")}));
    }

    // Accounts from ob.xlsx under their cleaned names, with the workbook's details; a
    // second Save adds nothing.
    void accounts_from_the_workbook()
    {
        // The id is kept because the first account must land in this group, found by the name in
        // the sheet, while "No Such Group" falls back to group 24.
        const qint64 creditors = c().insert_row("group_master", {{"gnm", "Sundry Creditors"}}, "gid");
        const Cells heading{"Name", "PAN", "TIN"};
        // Neither of the two heading rows becomes an account, nor does the row without a name. "
        // m/s. ram & sons " is cleaned to "Ms Ram And Sons", and "GOWDA TRADERS." to the name of
        // the row before it, so it adds no third account.
        write_sheet("ob.xlsx", {heading, heading,
                                {" m/s. ram & sons ", "abcde1234f", "29123456789", "CST1", "main road", "near market",
                                 "second line", "BYADGI", "x", "y", "karnataka", "08375-222", "Sundry Creditors", "RS"},
                                {QVariant(), "no name"},
                                {"Gowda Traders", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                 "hubli", QVariant(), QVariant(), QVariant(), QVariant(), "No Such Group", "GT"},
                                {"GOWDA TRADERS."}});
        auto* f = open_form();
        click(f->Command1);
        click(f->Command2);
        click(f->Command2);
        // This save reports nothing when it succeeds, unlike the category save with its "OK".
        QVERIFY(ui::seam().shown.empty());
        QStringList stored;
        for (const db::Row& r : c().query("SELECT * FROM head_master WHERE fid = ? ORDER BY hd_id", {fx->fid}))
            stored << QStringList({r.text("hd_nm"), r.text("pan"), r.text("tin"), r.text("cst"), r.text("add1"),
                                   r.text("add2"), r.text("pls"), r.text("st"), r.text("ph_off"), r.text("ph_res"),
                                   r.text("gr_id"), r.text("fax"), r.text("pmt"), r.text("tp"), r.text("sub_gr_id"),
                                   r.text("mob"), r.text("hd_knm"), r.text("entry_id")})
                          .join("|");
        // "Main Road Near Market" joins two cells of the sheet, and the one phone number fills
        // both ph_off and ph_res. The cells "x" and "y" are stored in none of the fields read
        // here.
        QCOMPARE(stored, QStringList({QString("Ms Ram And Sons|abcde1234f|29123456789|CST1|Main Road Near Market|"
                                              "Second Line|Byadgi|Karnataka|08375-222|08375-222|%1|RS|1|1|1|--|--|3")
                                          .arg(creditors),
                                      "Gowda Traders||||||Hubli||||24|GT|1|1|1|--|--|3"}));
    }

    // The opening-balance file: the grid shows the amounts as "00.00", and Save OB gives
    // the account its balance of the opening date in place of the earlier one.
    void opening_balance_lines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("written");
        // The shown row keeps the line's columns but puts the credit over the second field and the
        // debit over the third. The fourth stays as typed: "A,x,1500,0" becomes A, 1500.00, 00.00,
        // 0.
        QTest::newRow("credit") << QByteArray("A,x,1500,0") << QStringList({"A", "1500.00", "00.00", "0"})
                                << QStringList({"A 31-03-2017 1500.00 - 10 none Opening Balance"});
        QTest::newRow("debit") << QByteArray("A,x,0,1500") << QStringList({"A", "00.00", "1500.00", "1500"})
                               << QStringList({"A 31-03-2017 - 1500.00 10 none Opening Balance"});
        // A credit below 0 is let through and not written; the debit of 30 becomes the balance.
        QTest::newRow("negative credit") << QByteArray("A,x,-20,30") << QStringList({"A", "-20.00", "30.00", "30"})
                                         << QStringList({"A 31-03-2017 - 30.00 10 none Opening Balance"});
        // With both sides above 0 the credit alone is written, and the 7.00 is left out without a
        // refusal.
        QTest::newRow("both above 0") << QByteArray("A,x,5,7") << QStringList({"A", "05.00", "07.00", "7"})
                                      << QStringList({"A 31-03-2017 5.00 - 10 none Opening Balance"});
        // No balance is expected at all, so the earlier one is removed even though the line brings
        // nothing in its place.
        QTest::newRow("no amounts") << QByteArray("A,x,,") << QStringList({"A", "", "", ""}) << QStringList();
    }
    void opening_balance_lines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, written);
        const qint64 a = seed::account("A", 1, 22);
        // An earlier balance on the opening date, with entry type 10. If the save added to it
        // instead of replacing it, the 99.00 would turn up in journal().
        seed::credit(QDate(2017, 3, 31), a, Money(99), 10);
        const excel_import::OpeningBalanceFile file = excel_import::read_opening_balance_file(line + "\r\n");
        QVERIFY(file.errors.isEmpty());
        // Three rows for one line: the heading row at 0, the line at 1, and a blank one for the
        // empty text after the line end.
        QCOMPARE(file.grid.size(), size_t(3));
        QCOMPARE(file.grid[1], shown);
        const excel_import::SaveResult r = excel_import::save_opening_balance_rows(session_books(), file.grid);
        QVERIFY(!r.refused());
        QCOMPARE(journal(), written);
        // The rows written by the save are marked new_entry = 1, one for each expected line and
        // none for the line without amounts.
        QCOMPARE(count("SELECT count(*) FROM cash_book WHERE new_entry = 1"), qint64(written.size()));
    }

    // Files that cannot be loaded, and lines Save OB refuses: every faulty line named,
    // nothing written.
    void opening_balance_refusals_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("load_errors");
        QTest::addColumn<QStringList>("save_errors");
        QTest::newRow("empty") << QByteArray() << QStringList({"The File Is Empty Or Its First Line Is."}) << QStringList();
        QTest::newRow("three fields") << QByteArray("A,x,1\r\n")
                                      << QStringList({"Line 1 Has 3 Fields; At Least 4 Are Needed: Name, Any, Credit, Debit."})
                                      << QStringList();
        // The first line sets the number of fields for the rest, and both the longer and the
        // shorter line are reported, not just the first fault.
        QTest::newRow("longer line") << QByteArray("A,x,1,2\r\nB,x,1,500,0\r\nC,x\r\n")
                                     << QStringList({"Line 2 Has 5 Fields Where The First Line Has 4.",
                                                     "Line 3 Has 2 Fields Where The First Line Has 4."})
                                     << QStringList();
        // Amounts are judged at the save and not at the load, so "1500/-" loads without an error.
        // Row 3 is good and must still not be written, since its neighbours are refused. A debit
        // below 0 is refused, although a credit below 0 is accepted.
        QTest::newRow("amounts") << QByteArray("A,x,1500/-,0\nB,x,0,-5\nC,x,0,5\n@@,x,1,0\n") << QStringList()
                                 << QStringList({"Row 1: Credit Is Not Valid", "Row 2: Debit Cannot Be Below 0",
                                                 "Row 4: Name Is Not Valid"});
    }
    void opening_balance_refusals()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, load_errors);
        QFETCH(QStringList, save_errors);
        const excel_import::OpeningBalanceFile file = excel_import::read_opening_balance_file(text);
        QCOMPARE(file.errors, load_errors);
        // A file with load errors has no rows worth saving, so the case ends here.
        if (!load_errors.isEmpty()) return;
        QCOMPARE(excel_import::save_opening_balance_rows(session_books(), file.grid).errors, save_errors);
        // The accounts count as well: a save that added missing accounts before checking the
        // amounts would leave "A" or "C" behind.
        QCOMPARE(count("SELECT count(*) FROM head_master"), 0);
        QCOMPARE(count("SELECT count(*) FROM cash_book"), 0);
    }

    // Get OB through the file chooser, Save OB twice: missing accounts added with the
    // placeholders, one balance per account, the rows painted; a file that cannot be
    // loaded leaves the grid as it was.
    void opening_balances_through_the_form()
    {
        // Stored under the cleaned form of the file's "ramesh & sons", so the save must find this
        // account and not add a second one.
        const qint64 ramesh = seed::account("Ramesh And Sons", 1, 21);
        write_file("balances.csv", "ramesh & sons,x,1500,0,note\r\nNew Party,x,0,250.5,\r\n\r\n");
        write_file("bad.csv", "A,x,1\r\n");
        auto* f = open_form();
        // Taken in the order of the three Command3 clicks: a good file, one with too few fields,
        // and an empty answer that stands for a cancelled chooser.
        ui::seam().file_answers = {fx->path("balances.csv"), fx->path("bad.csv"), ""};
        click(f->Command3);
        Grid* g = f->MSFlexGrid1;
        // The heading row, two lines, and two blank rows from the doubled line end at the end of
        // the file.
        QCOMPARE(g->rows(), 5);
        QCOMPARE(g->fixed_rows(), 1);
        QCOMPARE(grid_row(g, 1), QStringList({"ramesh & sons", "1500.00", "00.00", "0", "note"}));
        QCOMPARE(grid_row(g, 2), QStringList({"New Party", "00.00", "250.50", "250.5", ""}));
        QCOMPARE(g->col_width(0), 4500);
        QCOMPARE(enabled_saves(f), QStringList({"Save OB"}));
        click(f->Command3);
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QVERIFY(ui::seam().shown[0].text.startsWith("bad.csv Cannot Be Loaded:"));
        click(f->Command3);  // cancelled
        QCOMPARE(grid_row(g, 1).first(), QString("ramesh & sons"));

        click(f->Command4);
        click(f->Command4);
        // The first box is the refusal of bad.csv and is left out; each of the two saves adds an
        // "OK".
        QCOMPARE(shown_texts().mid(1), QStringList({"OK", "OK"}));
        // The colour is read from the current cell, so the row and column are set first.
        g->set_row(2);
        g->set_col(0);
        QCOMPARE(g->cell_back_color(), QColor(217, 217, 217));
        QCOMPARE(journal(), QStringList({"Ramesh And Sons 31-03-2017 1500.00 - 10 none Opening Balance",
                                         "New Party 31-03-2017 - 250.50 10 none Opening Balance"}));
        const auto party = c().first("SELECT * FROM head_master WHERE hd_nm = 'New Party'");
        QVERIFY(party);
        QCOMPARE(QStringList({party->text("pls"), party->text("fax"), party->text("pmt"), party->text("gr_id"),
                              party->text("sub_gr_id"), party->text("ln_no"), party->text("tin")}),
                 QStringList({"--", "--", "0", "24", "1", "0", "--"}));
        QCOMPARE(count("SELECT count(*) FROM head_master"), 2);
        // count() returns the hd_id itself here: the one credit must belong to the account that
        // was there before the import.
        QCOMPARE(count("SELECT hd_id FROM cash_book WHERE credit IS NOT NULL"), ramesh);
    }

    // The day book: marked rows of one number become one voucher under a fresh id, the
    // others cash rows; the range moves on; an empty range writes nothing.
    void day_book_rows_and_vouchers()
    {
        // The day book finds its accounts by the short code in the fax column. The sheet writes
        // "su" and "RM " with a space, so neither case nor outer blanks may matter.
        seed::account("Ramesh", 1, 21, "Byadgi", {{"fax", "RM"}});
        seed::account("Suresh", 1, 22, "Byadgi", {{"fax", "SU"}});
        const Cells heading{"Code", "Vno", "", "Particulars", "Credit", "Debit", "Date", "Mark"};
        // " C " and "D" make rows 1 and 2 voucher 17: 500 against 500 on one day, "5/4/2017" being
        // read day first. A lower-case "c" and "CD" are not marks, so rows 3 and 4 become cash
        // rows and their number 4 is not used. Row 5 has both a credit and a debit and gives two
        // journal rows, hence 6 from 5 sheet rows.
        write_sheet("ac.xlsx", {heading,
                                {"RM", 17.0, QVariant(), "To Suresh", 500.0, QVariant(), "05-04-2017", " C "},
                                {"su", 17.0, QVariant(), "By Ramesh", QVariant(), 500.0, "5/4/2017", "D"},
                                {"SU", 4.0, QVariant(), "Lower c", QVariant(), 100.0, "06-04-2017", "c"},
                                {"SU", 4.0, QVariant(), "Both marks", 20.0, QVariant(), "06-04-2017", "CD"},
                                {"RM ", QVariant(), QVariant(), "Both sides", 30.0, 40.0, "07-04-2017", QVariant()}});
        auto* f = open_form();
        click(f->Command6);
        QCOMPARE(enabled_saves(f), QStringList({"Save Day Book"}));
        // The range counts grid rows from 0 with both ends included. Row 0 is the heading, which
        // is neither written nor refused.
        f->Text1->setText("0");
        f->Text2->setText("5");
        click(f->Command7);
        QCOMPARE(shown_texts(), QStringList({"Done\n\nJournal Rows Written : 6"}));
        // The start moves to one past the end just saved, 5 + 1, ready for the next range, and the
        // end box is emptied.
        QCOMPARE(f->Text1->text(), QString("6"));
        QVERIFY(f->Text2->text().isEmpty());
        QCOMPARE(journal(), QStringList({"Ramesh 05-04-2017 500.00 - 0 fresh To Suresh",
                                         "Suresh 05-04-2017 - 500.00 0 fresh By Ramesh",
                                         "Suresh 06-04-2017 - 100.00 1 none Lower c",
                                         "Suresh 06-04-2017 20.00 - 1 none Both marks",
                                         "Ramesh 07-04-2017 30.00 - 1 none Both sides",
                                         "Ramesh 07-04-2017 - 40.00 1 none Both sides"}));
        // Both rows of the voucher share one new q_id, which is what ties them together.
        QCOMPARE(count("SELECT count(DISTINCT q_id) FROM cash_book WHERE entr_tp = 0"), 1);

        ui::seam().shown.clear();
        // From 5 to 3 holds no row. The save still succeeds, and the start becomes 3 + 1 = 4, by
        // the same step as after a full range.
        f->Text1->setText("5");
        f->Text2->setText("3");
        click(f->Command7);
        QCOMPARE(shown_texts(), QStringList({"Done\n\nJournal Rows Written : 0"}));
        QCOMPARE(f->Text1->text(), QString("4"));
        QCOMPARE(count("SELECT count(*) FROM cash_book"), 6);
    }

    // Every faulty row of the range is named and nothing is written.
    void day_book_refusals()
    {
        seed::account("Ramesh", 1, 21, "Byadgi", {{"fax", "RM"}});
        seed::account("Twin One", 1, 22, "Byadgi", {{"fax", "TW"}});
        seed::account("Twin Two", 1, 22, "Byadgi", {{"fax", "TW"}});
        // Row 1 is in order, so the empty cash book at the end shows that one bad row holds back
        // the good ones. Voucher 8 has a credit of 10 and no debit. Voucher 9 balances, 10 against
        // 10, and is refused for its dates alone.
        const excel_import::Rows grid = {
            {"Code", "Vno", "", "Particulars", "Credit", "Debit", "Date", "Mark"},
            {"RM", "", "", "fine", "10", "", "05-04-2017", ""},
            {"XX", "", "", "unknown code", "10", "", "05-04-2017", ""},
            {"TW", "", "", "two accounts", "10", "", "05-04-2017", ""},
            {"RM", "", "", "odd amount", "1500/-", "", "05-04-2017", ""},
            {"RM", "", "", "no date", "10", "", "31-02-2017", ""},
            {"RM", "", "", "no voucher", "10", "", "05-04-2017", "C"},
            {"RM", "8", "", "unbalanced", "10", "", "05-04-2017", "C"},
            {"RM", "9", "", "two dates", "10", "", "05-04-2017", "D"},
            {"RM", "9", "", "two dates", "", "10", "06-04-2017", "D"},
        };
        // Faults of single rows come first, then those of whole vouchers, which name the grid rows
        // they are made of.
        const excel_import::SaveResult r = excel_import::save_day_book(session_books(), grid, {0, 9});
        QCOMPARE(r.errors, QStringList({"Row 2: No Account Has The Short Code \"XX\"",
                                        "Row 3: Several Accounts Have The Short Code \"TW\"",
                                        "Row 4: Credit Is Not Valid", "Row 5: Date Is Not Valid",
                                        "Row 6: Voucher Number Is Not Valid",
                                        "Voucher 8: Credits 10.00 And Debits 00.00 Do Not Match (Rows 7)",
                                        "Voucher 9: Its Rows Have More Than One Date (Rows 8, 9)"}));
        // The grid ends at row 9. A range reaching past it is refused by itself, without the row
        // faults listed.
        QCOMPARE(excel_import::save_day_book(session_books(), grid, {0, 99}).errors,
                 QStringList({"The Rows To Save Must Lie Between 0 And 9."}));
        QCOMPARE(count("SELECT count(*) FROM cash_book"), 0);

        // Through the form the refusal is one "Error" and the range boxes keep their values.
        write_sheet("ac.xlsx", {{"XX", QVariant(), QVariant(), "p", 5.0, QVariant(), "05-04-2017"}});
        auto* f = open_form();
        click(f->Command6);
        // Both range boxes are still empty and row 0 is checked all the same. This sheet has no
        // heading, so its first row is data.
        click(f->Command7);
        QCOMPARE(shown_messages(), QStringList({"Error: Nothing Was Saved:\n\nRow 0: No Account Has The Short Code \"XX\""}));
        QCOMPARE(f->Text1->text(), QString());
    }

    // A failure part-way through a save leaves none of its rows.
    void failure_mid_save_leaves_nothing()
    {
        seed::account("Ramesh", 1, 21, "Byadgi", {{"fax", "RM"}});
        const excel_import::Rows grid = {{"RM", "", "", "a", "10", "", "05-04-2017", ""},
                                         {"RM", "", "", "b", "20", "", "06-04-2017", ""}};
        {
            // The second row's 20.00 is stored as 200000, so the row of 10.00 goes in before the
            // insert fails and there is something to roll back. The refusal lasts as long as this
            // block.
            RefusedInserts refused(c(), "cash_book", "NEW.credit = 200000");
            QVERIFY_THROWS_EXCEPTION(db::Error, excel_import::save_day_book(session_books(), grid, {0, 1}));
            QVERIFY_THROWS_EXCEPTION(db::Error, excel_import::save_opening_balance_rows(session_books(),
                                                    {{}, {"Ramesh", "10.00", ""}, {"New One", "20.00", ""}}));
        }
        QCOMPARE(count("SELECT count(*) FROM cash_book"), 0);
        // "New One" is gone too: an account added during the save belongs to the same transaction
        // as its balance.
        QCOMPARE(count("SELECT count(*) FROM head_master"), 1);
    }

    // The account statement's debits go to "Hamali Account" as cash rows; without that
    // account nothing is written.
    void account_statement()
    {
        // The date, the particulars and the debit are taken from columns 0, 3 and 5. The row
        // without a debit gives no journal row.
        write_sheet("acst.xlsx", {{"Date", "", "", "Particulars", "", "Debit"},
                                  {"08-04-2017", QVariant(), QVariant(), "Hamali paid", QVariant(), 75.0},
                                  {"09-04-2017", QVariant(), QVariant(), "No debit", QVariant(), QVariant()}});
        auto* f = open_form();
        click(f->Command9);
        QCOMPARE(enabled_saves(f), QStringList({"&Save"}));
        // The first save runs before the account exists. The grid stays loaded after the refusal,
        // so the second click needs no new load.
        click(f->Command10);
        QCOMPARE(shown_messages(),
                 QStringList({"Error: Nothing Was Saved:\n\nThere Is No Account \"Hamali Account\" In This Firm: "
                              "Nothing Was Saved."}));
        seed::account("Hamali Account", 3, 24);
        click(f->Command10);
        QCOMPARE(journal(), QStringList({"Hamali Account 08-04-2017 - 75.00 1 none Hamali paid"}));
    }

    // Delete Cash Book: an administrator's, asked first (No by default); the opening
    // balances, rows without an entry type and other firms' rows stay.
    void delete_cash_book()
    {
        // Five rows, of which two may go: the debit of 3.00 with type 0 and that of 4.00 with type
        // 1. The opening balance, the row whose type is set to NULL and the other firm's row are
        // there to be kept.
        const qint64 a = seed::account("A", 1, 22);
        seed::credit(QDate(2017, 3, 31), a, Money(1), 10);
        seed::credit(QDate(2017, 4, 5), a, Money(2), 1);
        seed::debit(QDate(2017, 4, 5), a, Money(3), 0);
        c().exec("UPDATE cash_book SET entr_tp = NULL WHERE credit = ?", {Money(2)});
        seed::debit(QDate(2017, 4, 6), a, Money(4), 1);
        const qint64 other = fx->add_firm("Other Traders", "Hubli", false);
        seed::debit(QDate(2017, 4, 6), seed::account("B", 1, 22, "Hubli", {}, other), Money(5), 1, {}, other);

        auto* f = open_form();
        // Changed after the form is open, so the right to delete has to be checked at the click
        // and not at the opening.
        session().user_type = 2;
        click(f->Command8);
        QCOMPARE(shown_messages(), QStringList({"Sorry: This Facility Is Not Enabled For You."}));
        session().user_type = 1;
        // No answer is queued, so the box takes its default button; the flag checked next proves
        // that this is the second one.
        click(f->Command8);  // the default answer: No
        QCOMPARE(ui::seam().shown.back().flags & ui::vbDefaultButton2, int(ui::vbDefaultButton2));
        // Neither the refused click nor the declined one has removed a row.
        QCOMPARE(count("SELECT count(*) FROM cash_book"), 5);
        ui::seam().answers = {ui::vbYes};
        click(f->Command8);
        QCOMPARE(shown_texts().last(), QString("2 Journal Rows Deleted."));
        // The button goes dead after a deletion, so a second one cannot follow on the same form.
        QVERIFY(!f->Command8->isEnabled());
        QStringList left;
        for (const db::Row& r : c().query("SELECT fid, entr_tp FROM cash_book ORDER BY sr_no"))
            left << QString("%1:%2").arg(r.i64("fid") == other ? "other" : "ours", r.is_null("entr_tp") ? "none" : r.text("entr_tp"));
        QCOMPARE(left, QStringList({"ours:10", "ours:none", "other:1"}));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included right after;
// without it the meta-object code would be missing at link time.
QTEST_MAIN(TstExcelImport)
#include "tst_excel_import.moc"
