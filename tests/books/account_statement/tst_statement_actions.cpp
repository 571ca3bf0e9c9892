/*
 * Runs Qt tests of the account statement's functions against a database that one DbFixture holds
 * for the whole class. Before each test, and before each data row of a test, init starts the
 * seeded data anew and sets the session that session_books() is then called on. A test enters
 * accounts and journal rows through the seed helpers, calls one function, and then checks both its
 * result and what is left in the tables. A second firm, other_fid, holds look-alike accounts and
 * rows, which show where a function keeps to the current firm. The formula, line-action and CSV
 * field tests work on plain values and touch no journal rows.
 */
#include "engine/books/account_statement/mdl_statement.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/platform/settings.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include <QTest>

using seed::d;
using seed::rs;

// The statement's work beside the ledgers: the clean-up at opening, the default period,
// what a line opens, the ledger file's lines, the month summary rows, moving an account's
// entries and deleting TDS on commission.
class TstStatementActions : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Added once in initTestCase and kept for all tests, unlike the accounts and entries, which
    // each test seeds for itself.
    qint64 other_fid = 0;

    db::Connection& c() { return fx->db(); }
    // The condition is pasted into the SQL as it stands, so values belong in p, in the order of
    // the question marks. No firm is added to it: a count covers both firms unless the condition
    // names fid or an account.
    qint64 count(const QString& where, const db::Params& p = {})
    {
        return c().scalar("SELECT COUNT(*) FROM cash_book WHERE " + where, p).toLongLong();
    }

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
        // The tests count over the whole of cash_book, so each must start without rows left by the
        // one before.
        seed::begin_test(fx->fid);
        // The move test looks for this number in edit_id, so the two must change together.
        session().current_user_id = 7;
    }

    // An empty text means a null amount and "0" a stored zero. A row goes when neither side holds
    // an amount and at least one side is a zero; two nulls leave it standing, as does an amount on
    // either side.
    void amountless_rows_go_at_opening_data()
    {
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("debit");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("credit 0, debit null") << "0" << "" << true;
        QTest::newRow("debit 0, credit null") << "" << "0" << true;
        QTest::newRow("both 0") << "0" << "0" << true;
        QTest::newRow("credit 0, debit 250") << "0" << "250" << false;
        QTest::newRow("debit 0, credit 250") << "250" << "0" << false;
        QTest::newRow("both null") << "" << "" << false;
        QTest::newRow("an amount") << "10" << "" << false;
    }
    void amountless_rows_go_at_opening()
    {
        QFETCH(QString, credit);
        QFETCH(QString, debit);
        QFETCH(bool, deleted);
        const qint64 here = seed::account("Ramu", 1);
        const qint64 there = seed::account("Ramu", 1, 22, "Byadgi", {}, other_fid);
        // Keeps null and zero apart: "" gives an empty parameter, "0" a Money of zero. Were both
        // turned into zero, the "both null" case would be deleted and fail.
        const auto amount = [](const QString& t) { return t.isEmpty() ? db::Param() : db::Param(rs(qPrintable(t))); };
        // The same row is entered once in each firm, each time on that firm's own account.
        for (auto [fid, hd] : {std::pair{session().current_fid, here}, std::pair{other_fid, there}})
            c().insert_row("cash_book", {{"fid", fid}, {"hd_id", hd}, {"tr_dt", d(5, 1)}, {"credit", amount(credit)},
                                         {"debit", amount(debit)}, {"entr_tp", 1}});
        // Two rows are expected, not one: the clean-up takes the other firm's amountless row as
        // well, although it is given the current session's books.
        QCOMPARE(delete_amountless_journal_rows(session_books()), qint64(deleted ? 2 : 0));
        QCOMPARE(count("1 = 1"), qint64(deleted ? 0 : 2));
    }

    void default_to_date()
    {
        // With no entries at all, the default is 31 March.
        QCOMPARE(default_statement_to_date(session_books()), d(3, 31));
        const qint64 hd = seed::account("Ramu", 1);
        seed::credit(d(9, 9), hd, rs("5"));
        // This entry is later than both 31 March and the September one and becomes the default, so
        // the last entry's date is not cut back to the year's end.
        seed::credit(QDate(2018, 4, 12), hd, rs("5"));
        // The latest date of all, but in the other firm: were the firm not looked at, the default
        // would be 1 May 2018 instead of 12 April.
        seed::credit(QDate(2018, 5, 1), seed::account("Ramu", 1, 22, "Byadgi", {}, other_fid), rs("5"), 0, {}, other_fid);
        QCOMPARE(default_statement_to_date(session_books()), QDate(2018, 4, 12));
    }

    // The window's opening read: the amountless rows go as delete_amountless_journal_rows
    // takes them, and the last date is taken after them (an amountless row's later date is
    // no default); the firm's account names come with it.
    void opening_tidies_then_takes_the_last_date_data() { amountless_rows_go_at_opening_data(); }
    void opening_tidies_then_takes_the_last_date()
    {
        QFETCH(QString, credit);
        QFETCH(QString, debit);
        QFETCH(bool, deleted);
        const qint64 hd = seed::account("Ramu", 1);
        // The entry with an amount is the earlier one, so the date returned tells whether the
        // tested row was still there when the last date was read.
        seed::credit(d(9, 9), hd, rs("5"));
        const auto amount = [](const QString& t) { return t.isEmpty() ? db::Param() : db::Param(rs(qPrintable(t))); };
        c().insert_row("cash_book", {{"fid", session().current_fid}, {"hd_id", hd}, {"tr_dt", d(12, 1)},
                                     {"credit", amount(credit)}, {"debit", amount(debit)}, {"entr_tp", 1}});
        const StatementOpening o = statement_opening(session_books());
        QCOMPARE(o.deleted, qint64(deleted ? 1 : 0));
        // For "both 0" the December row is deleted first and 9 September is left as the last date.
        // For "both null" the row stays, and its 1 December counts although it has no amount.
        QCOMPARE(o.to_date, deleted ? d(9, 9) : d(12, 1));
        QVERIFY(o.head_names.contains("Ramu"));
        QCOMPARE(count("1 = 1"), qint64(deleted ? 1 : 2));
    }

    // The cells are packed: index 0 is grid column 0 and index 1 is column 6, up to index 8 for
    // column 13. The "column" value is the grid column asked about, not an index into the cells.
    void what_a_line_opens_data()
    {
        QTest::addColumn<QStringList>("cells");  // columns 0, 6 .. 13
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("action");
        const QString gst = "30-06-2017", vat = "29-06-2017";
        // This line has a purchase bill (12), an invoice (7) and the paid mark (1) together; the
        // paid mark decides before the other two are looked at.
        QTest::newRow("paid bill with an invoice") << QStringList{vat, "5", "9", "", "12", "", "7", "", "1"} << 3
                                                   << int(LineAction::paid_bill);
        // The day itself already counts as GST: 30-06-2017 gives the GST bill, and the same
        // invoice on 29-06-2017 gives the VAT report.
        QTest::newRow("invoice on the GST day") << QStringList{gst, "5", "9", "", "", "", "7", ""} << 3
                                                << int(LineAction::gst_sale_bill);
        // Asked from column 0, where a line without a document opens nothing: an invoice number
        // decides whatever the column.
        QTest::newRow("invoice the day before") << QStringList{vat, "5", "9", "", "", "", "7", ""} << 0
                                                << int(LineAction::vat_invoice_report);
        // Bill 12 as in the first row, but without invoice and paid mark, and asked from column 4,
        // so the purchase bill opens from an amount column too.
        QTest::newRow("purchase bill") << QStringList{gst, "5", "9", "", "12", "", "", ""} << 4
                                       << int(LineAction::purchase_bill);
        QTest::newRow("VAT-era bill number") << QStringList{gst, "5", "9", "3", "", "", "", ""} << 3
                                             << int(LineAction::other_document);
        QTest::newRow("k bill number") << QStringList{gst, "5", "0", "", "", "4", "", ""} << 5
                                       << int(LineAction::other_document);
        // From here on no document number is set and the column chooses: 3 gives the transfer
        // entry, 4 and 5 the day's entries, 0 and 12 nothing.
        QTest::newRow("voucher, particulars") << QStringList{gst, "5", "9", "", "", "", "", ""} << 3
                                              << int(LineAction::transfer_entry);
        QTest::newRow("voucher, credit") << QStringList{gst, "5", "9", "", "", "", "", ""} << 4
                                         << int(LineAction::day_entries);
        // Column 7 holds "0" here instead of a voucher number, and the amount column still leads
        // to the day's entries.
        QTest::newRow("cash row, debit") << QStringList{gst, "5", "0", "", "", "", "", ""} << 5
                                         << int(LineAction::day_entries);
        QTest::newRow("date column") << QStringList{gst, "5", "9", "", "", "", "", ""} << 0 << int(LineAction::nothing);
        QTest::newRow("balance column") << QStringList{gst, "5", "9", "", "", "", "", ""} << 12
                                        << int(LineAction::nothing);
        // A narrower grid has no paid column: the line is not paid.
        QTest::newRow("no paid column") << QStringList{gst, "5", "9", "", "12"} << 3 << int(LineAction::purchase_bill);
    }
    void what_a_line_opens()
    {
        QFETCH(QStringList, cells);
        QFETCH(int, column);
        QFETCH(int, action);
        // line_keys asks for cells by grid column, and this callback maps them back to the packed
        // list: column 6 reads index 1, column 13 index 8. Columns 1 to 5 and those past the
        // list's end answer with empty text. With five cells, column 13 asks for index 8 and gets
        // "", hence "no paid column".
        const LineKeys k = line_keys([&](int col) {
            const int i = col == 0 ? 0 : col - 5;
            return col == 0 || (col >= 6 && i < cells.size()) ? cells.value(i) : QString();
        });
        // The changeover date is handed in, so the two invoice cases depend on this argument and
        // not on the day the test runs.
        QCOMPARE(int(line_action(k, column, QDate(2017, 6, 30))), action);
    }

    // The texts are compared character by character, so even the double spaces after "and" in the
    // invoice formula are part of what is expected. Dates stand between # signs as day-month-year,
    // and the paid bill's single day is written as a range that starts and ends on 10-07-2017.
    void selection_formulas()
    {
        QCOMPARE(paid_bill_formula(d(7, 10), 3, 41),
                 QString("isnull({daily_entry_master.purchase_bill_number})=false and "
                         "{daily_entry_master.agents_bill_number}<>'' and {daily_entry_master.tranct_date}>=#10-07-2017# "
                         "and {daily_entry_master.tranct_date}<=#10-07-2017# and {daily_entry_master.fid}=3 and "
                         "{daily_entry_master.hd_id}=41"));
        QCOMPARE(invoice_formula(7, 3, 41, d(6, 1)),
                 QString("{invoice_Details_master.invoice_number}=7 and  {invoice_Details_master.fid}=3 and  "
                         "{invoice_Details_master.hid}=41 and  {invoice_Details_master.tranct_date}=#01-06-2017#"));
    }

    void ledger_file_fields_data()
    {
        QTest::addColumn<QStringList>("cells");   // date, particulars, credit, debit, balance as the grid has them
        QTest::addColumn<QString>("line");
        QTest::newRow("heading") << QStringList{"Date", "Particulars", "Credit", "Debit", "Closing Balance"}
                                 << "Date,Particulars,Credit,Debit,Closing Balance";
        // Only the debit is rewritten: ".50" becomes "00.50" there and stays ".50" in the credit
        // field. The blanks around the date are dropped.
        QTest::newRow("debit reformatted, credit not") << QStringList{" 01-05-2017 ", "Cash-x", ".50", ".50", "00.50"}
                                                       << "01-05-2017,Cash-x,.50,00.50,00.50";
        QTest::newRow("debit 1234.50") << QStringList{"01-05-2017", "To Cash-", "", "1234.50", "-1234.50"}
                                       << "01-05-2017,To Cash-,,1234.50,-1234.50";
        // A comma or a quote puts the whole field in quotes, and each quote inside is doubled, so
        // "Sri" turns into ""Sri"".
        QTest::newRow("comma and quote") << QStringList{"01-05-2017", "Ramu 10.00, \"Sri\" Traders", "10.00", "", "10.00"}
                                         << "01-05-2017,\"Ramu 10.00, \"\"Sri\"\" Traders\",10.00,,10.00";
        // The break stays inside the quoted field. The debit "7" comes out as "07.00", with at
        // least two digits before the point, while an empty credit or balance stays empty.
        QTest::newRow("line break") << QStringList{"01-05-2017", "two\nlines", "", "7", ""}
                                    << "01-05-2017,\"two\nlines\",,07.00,";
        QTest::newRow("Kannada") << QStringList{"01-05-2017", "ರಾಮು ನಗದು", "5.00", "", "05.00"}
                                 << "01-05-2017,ರಾಮು ನಗದು,5.00,,05.00";
    }
    void ledger_file_fields()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, line);
        // Both steps are checked in one go: ledger_csv_fields shapes the five values, then
        // csv_line quotes and joins them.
        QCOMPARE(csv_line(ledger_csv_fields(cells[0], cells[1], cells[2], cells[3], cells[4])), line);
    }

    void ledger_file_stays_in_its_folder()
    {
        // The name holds a separator and a parent step. The folder must still be a direct child of
        // the program folder, so neither may act as part of a path.
        const QString folder = ledger_csv_folder("Sri/../Traders");
        QCOMPARE(QFileInfo(folder).dir().absolutePath(), QDir(platform::program_folder()).absolutePath());
        QVERIFY(QFileInfo(folder).fileName().startsWith("CSV Files Of  "));
        // A slash, a climb out of the folder and a drive with a backslash: each must end up as a
        // plain file name directly inside the folder.
        for (const QString name : {"Sundry A/c", "../../etc/passwd", "C:\\x"}) {
            const QString path = ledger_csv_path(folder, name);
            QCOMPARE(QFileInfo(path).absolutePath(), QDir(folder).absolutePath());
            QVERIFY(path.endsWith(".csv"));
        }
        QCOMPARE(QFileInfo(ledger_csv_path(folder, "Sundry A/c")).fileName(), QString("Sundry A_c.csv"));
        const QString path = ledger_csv_path(folder, "ರಾಮು");
        // Expected on disk as UTF-8 without a byte order mark, each line closed by CR LF, the last
        // one too. The file is opened without the text flag below so that the line ends are
        // compared as stored.
        write_ledger_csv(path, {{"a", "ರಾಮು"}, {"b", "c,d"}});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QString("a,ರಾಮು\r\nb,\"c,d\"\r\n"));
        f.close();
        // Lines written as they are asked for: one that cannot be read leaves the file as it was.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, write_ledger_csv(path, 3, [](int i) {
            // Row 0 has been handed over by the time row 1 throws, so a writer that went straight
            // to the target would have damaged the old content already.
            if (i == 1) throw std::runtime_error("a row not read");
            return QStringList{"x"};
        }));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QString("a,ರಾಮು\r\nb,\"c,d\"\r\n"));
        f.close();
        // A shorter content replaces the older one completely, and the rows are asked for from 0
        // upwards: "0,y", then "1,y".
        write_ledger_csv(path, 2, [](int i) { return QStringList{QString::number(i), "y"}; });
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QString("0,y\r\n1,y\r\n"));
    }

    void month_summary_rows()
    {
        // The year's two ends are set here because the rows written below must carry them as fdt
        // and tdt.
        session().year_from = d(4, 1);
        session().year_to = d(3, 31);
        // Written only to be replaced: after the second call two rows are left, not four, and the
        // account is 9, not 5.
        write_month_summary(session_books(), {{"April", rs("10"), Money()}, {"X", Money(), Money()}}, 5);
        write_month_summary(session_books(), {{" April ", rs("100.50"), rs("20")}, {"Closing Balance", rs("80.50"), Money()}}, 9);
        const db::Rows rows = c().query("SELECT * FROM tmp_mnth ORDER BY prt");
        QCOMPARE(int(rows.size()), 2);
        // The name was given as " April ", so it is trimmed on the way in. Sorting by prt puts it
        // before "Closing Balance", which is rows[1].
        QCOMPARE(rows[0].text("prt"), QString("April"));
        QCOMPARE(rows[0].money("credit"), rs("100.50"));
        QCOMPARE(rows[0].money("debit"), rs("20"));
        QCOMPARE(rows[0].i64("hd_id"), qint64(9));
        QCOMPARE(rows[0].i64("fid"), session().current_fid);
        QCOMPARE(rows[0].date("fdt"), d(4, 1));
        QCOMPARE(rows[1].date("tdt"), d(3, 31));
    }

    void moving_an_accounts_entries()
    {
        const qint64 a = seed::account("Ramu", 1, 22, "Byadgi");
        // Same name and firm as the account being moved, another place: a move that went by name
        // would take this one's entry along.
        const qint64 a2 = seed::account("Ramu", 1, 22, "Hubli");
        const qint64 b = seed::account("Kiran", 1);
        const qint64 there = seed::account("Ramu", 1, 22, "Byadgi", {}, other_fid);
        seed::credit(d(5, 1), a, rs("100"), 1, {{"prt", "one"}});
        seed::debit(d(5, 1), a, rs("40"), 0, {{"p_bl_no", 4}});
        seed::credit(d(6, 1), a, rs("7"), 10);
        seed::credit(d(6, 1), a2, rs("9"));
        seed::credit(d(6, 1), there, rs("11"), 0, {}, other_fid);

        QCOMPARE(move_account_entries(session_books(), a, a), MoveResult::same_account);
        QCOMPARE(move_account_entries(session_books(), 0, b), MoveResult::account_missing);
        QVERIFY_THROWS_EXCEPTION(posting::PostingError, move_account_entries(session_books(), a, there));
        // None of the three refused calls may have stamped a row. The target in the other firm is
        // answered with an exception, the other two with a result value.
        QCOMPARE(count("edit_id IS NOT NULL"), qint64(0));

        qint64 moved = 0;
        QCOMPARE(move_account_entries(session_books(), a, b, &moved), MoveResult::moved);
        // Three entries of account a: credits of 100 and 7 and a debit of 40.
        QCOMPARE(moved, qint64(3));
        QCOMPARE(count("hd_id = ?", {a}), qint64(0));
        QCOMPARE(count("hd_id = ? AND edit_id = 7", {b}), qint64(3));
        // The debit of 40 keeps its bill number 4, and its empty particulars are not filled in by
        // the move.
        QCOMPARE(count("hd_id = ? AND p_bl_no = 4 AND prt IS NULL", {b}), qint64(1));
        // The other account of the name and the other firm keep theirs; the emptied account stays.
        QCOMPARE(count("hd_id = ?", {a2}), qint64(1));
        QCOMPARE(count("hd_id = ? AND edit_id IS NULL", {there}), qint64(1));
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM head_master WHERE hd_id = ?", {a}).toLongLong(), qint64(1));
    }

    void tds_on_commission()
    {
        const qint64 tds = seed::account("TDS On Commission", 100, 24);
        const qint64 agent = seed::account("Ramu", 1);
        const qint64 purchase = seed::account("Purchase", 100, 24);
        // A posting of its own (unmarked), a second one of the same bill, a bill posting
        // that carries the TDS rows, a TDS row without bill number and one without voucher.
        const qint64 own = seed::voucher(d(5, 2), 0, {{tds, rs("20")}, {agent, -rs("20")}}, {{"p_bl_no", 12}});
        const qint64 second = seed::voucher(d(5, 3), 0, {{tds, rs("5")}, {agent, -rs("5")}},
                                            {{"p_bl_no", 12}, {"is_commission_tds", 1}});
        // Only the agent's debit of 10 carries the mark; the TDS row of 10 is known by its
        // account. These two must go, while the 1000 on each side belongs to the bill and must
        // stay.
        const qint64 shared = seed::voucher(d(5, 4), 0,
                                            {{agent, rs("1000")},
                                             {purchase, -rs("1000")},
                                             {tds, rs("10")},
                                             {agent, -rs("10"), {{"is_commission_tds", 1}}}},
                                            {{"p_bl_no", 14}});
        seed::credit(d(5, 5), tds, rs("3"));
        const qint64 loose = seed::credit(d(5, 6), tds, rs("4"), 0, {{"p_bl_no", 15}});
        const qint64 there = seed::account("TDS On Commission", 100, 24, "Byadgi", {}, other_fid);
        // Carries the current firm's voucher number and bill number in the other firm. Deleting by
        // q_id alone would take it too.
        seed::credit(d(5, 2), there, rs("20"), 0, {{"p_bl_no", 12}, {"q_id", own}}, other_fid);

        const std::vector<TdsPosting> listed = list_commission_tds(session_books(), tds);
        QStringList seen;
        for (const TdsPosting& p : listed)
            seen << p.date.toString("dd-MM") + " " + (p.credit ? p.credit->to_string(2) : "-") + " " +
                        (p.q_id ? QString::number(*p.q_id) : "none");
        QCOMPARE(seen, (QStringList{"02-05 20.00 " + QString::number(own), "03-05 5.00 " + QString::number(second),
                                    "04-05 10.00 " + QString::number(shared), "06-05 4.00 none"}));

        // Two rows each for the own, second and shared vouchers and one for the loose row, 7 in
        // all. Of the 11 seeded rows 4 remain: two of the shared bill, the one without bill number
        // and the other firm's.
        QCOMPARE(delete_commission_tds(session_books(), tds, listed), qint64(2 + 2 + 2 + 1));
        QCOMPARE(count("q_id IN (?, ?) AND fid = ?", {own, second, session().current_fid}), qint64(0));
        // The bill's own rows stay; its TDS rows go.
        QCOMPARE(count("q_id = ?", {shared}), qint64(2));
        // The agent's row that stays is the credit of 1000, not the debit of 10.
        QCOMPARE(count("q_id = ? AND hd_id = ? AND credit IS NOT NULL", {shared, agent}), qint64(1));
        QCOMPARE(count("sr_no = ?", {loose}), qint64(0));
        QCOMPARE(count("hd_id = ? AND p_bl_no IS NULL", {tds}), qint64(1));
        QCOMPARE(count("fid = ?", {other_fid}), qint64(1));
        QVERIFY(list_commission_tds(session_books(), tds).empty());
    }

    void purchase_bill_lots()
    {
        const qint64 agent = seed::account("Ramu", 1);
        seed::lot(agent, d(7, 1), 1, 3, rs("100"), 2, {{"purchase_bill_number", 21}, {"agents_bill_number", "102/17"}, {"type", 2}});
        // Shares bill number 21 with the lot before it but differs in type and agent's bill
        // number, so the checks below show that the first entered is the one returned.
        seed::lot(agent, d(7, 1), 1, 4, rs("100"), 2, {{"purchase_bill_number", 21}, {"agents_bill_number", "x"}, {"type", 1}});
        seed::lot(agent, d(7, 1), 1, 5, rs("100"), 2, {{"purchase_bill_number", 22}}, other_fid);
        const auto lot = find_purchase_bill_lot(session_books(), 21);
        QVERIFY(lot);
        QCOMPARE(lot->type, qint64(2));
        QCOMPARE(lot->agents_bill_number, QString("102/17"));
        // Bill 22 exists in the other firm only, and the result is empty rather than that firm's
        // lot.
        QVERIFY(!find_purchase_bill_lot(session_books(), 22));
    }
};

// Gives this file a main of its own, so it builds as a separate program. The .moc line must follow
// the class, because a Q_OBJECT class declared in a .cpp file needs its generated code included
// there.
QTEST_MAIN(TstStatementActions)
#include "tst_statement_actions.moc"
