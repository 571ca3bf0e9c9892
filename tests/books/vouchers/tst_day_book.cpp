#include "screens/books/vouchers/frm_cash_book_details.h"
#include "engine/books/vouchers/mdl_day_book.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/date_boxes.h"
#include "engine/common/mdl_report.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/report/report_paged.h"
#include "screens/platform/report/report_preview.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using seed::d;
using seed::rs;

// The day book form: the cash book's blocks and balances, "Only Cash", the summary, the
// journal book and the day cash book, down to what the reports print.
class TstDayBook : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    qint64 bank = 0, ramesh = 0, rent = 0;

    db::Connection& c() { return fx->db(); }
    frm_cash_book_details* open(bool journal = false)
    {
        app_state().journal_print_mode = journal;
        auto* f = forms::get<frm_cash_book_details>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("the form did not become active");
        return f;
    }
    static void run(frm_cash_book_details* f, const QString& from, const QString& to)
    {
        f->txtdate->setText(from);
        f->txt_to_Dt->setText(to);
        f->txt_to_Dt->setFocus();
        QTest::keyClick(f->txt_to_Dt, Qt::Key_Return);
    }
    static QStringList column(Grid* grid, int col)
    {
        QStringList out;
        for (int r = 1; r < grid->rows(); ++r) out << grid->text_matrix(r, col);
        return out;
    }
    // The cash book's preview (the print button) page by page as it lays them out, the last
    // first, against the pages of a whole print.
    static void check_preview_pages(frm_cash_book_details* f, const QStringList& pages)
    {
        ui::seam().active = false;
        f->Command2->click();
        ui::seam().active = true;
        check_shown_preview(pages);
    }
    // The preview on screen, page by page as it lays them out, against the pages of a print.
    static void check_shown_preview(const QStringList& pages)
    {
        QWidget* preview = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (report::previewed_report(w) || report::previewed_layout(w))) preview = w;
        QVERIFY(preview);
        if (report::PagedReport* paged = report::previewed_report(preview)) {
            // Its particulars wrap: the pages past the first are counted behind the preview.
            QTRY_VERIFY_WITH_TIMEOUT(paged->counted(), 60000);
            QCOMPARE(paged->page_count(), qint64(pages.size()));
            std::vector<qint64> order{qint64(pages.size()) - 1, qint64(pages.size()) / 2};
            for (qint64 p = 0; p < qint64(pages.size()); ++p) order.push_back(p);
            for (const qint64 p : order) {
                const std::optional<report::PageAt> at = paged->page(p);
                QVERIFY(at);
                QCOMPARE(report::page_text(*at->layout, at->index), pages[int(p)] + '\f');
            }
        } else {
            // A book of a few pages is previewed whole, laid out from the same pages.
            const report::Layout* all = report::previewed_layout(preview);
            QCOMPARE(qint64(all->pages.size()), qint64(pages.size()));
            for (int p = 0; p < pages.size(); ++p) QCOMPARE(report::page_text(*all, size_t(p)), pages[p] + '\f');
        }
        QPointer<QWidget> open_preview(preview);
        preview->close();
        QTRY_VERIFY(!open_preview);
    }
    // Rows of the journal (firm, account, date, credit, debit, entry type, particulars and
    // `last`) in one transaction.
    void insert_journal_rows(const QString& last, const std::vector<db::Params>& rows)
    {
        db::Transaction tx(c());
        c().insert_rows("cash_book", {"fid", "hd_id", "tr_dt", "credit", "debit", "entr_tp", "prt", last}, rows);
        tx.commit();
    }
    // A small book: an opening balance, hand vouchers on 10 and 12 June (one of them a
    // bank voucher with a voucher id), a posting, and rows outside the period.
    void seed_book()
    {
        seed::credit(QDate(2017, 3, 31), ramesh, rs("1200"), 10, {{"prt", "Opening Balance"}});
        seed::credit(d(6, 10), ramesh, rs("500"), 1, {{"prt", " received "}});
        seed::debit(d(6, 10), rent, rs("300.5"), 1, {{"prt", "rent"}});
        seed::voucher(d(6, 10), 1, {{bank, rs("1000")}, {ramesh, rs("-1000")}}, {{"prt", "bank"}});
        seed::debit(d(6, 11), rent, rs("99"), 10);                 // an unlisted day still counts
        seed::credit(d(6, 11), rent, rs("7777"), 0);               // postings never count
        seed::voucher(d(6, 12), 1, {{bank, rs("40")}, {rent, rs("-40")}});
        seed::credit(d(6, 12), ramesh, rs("0.5"), 1);
        seed::debit(d(6, 20), rent, rs("2000"), 1);                 // after the period
        seed::credit(d(6, 10), ramesh, rs("5"), 1, {}, other_fid);  // another firm
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
        QVERIFY(stage_designs(fx->path("Reports"), {"cash_book.json", "cash_book_smry.json", "cash_book_on_a_day.json"}));
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::begin_test(fx->fid);
        app_state().show_menu_on_close = true;
        bank = seed::account("State Bank", 3, 1, "");
        ramesh = seed::account("Ramesh Traders");
        rent = seed::account("Rent", 3, 9, "");
    }
    void cleanup() { forms::unload_all(); }

    void the_cash_book_in_blocks()
    {
        seed_book();
        auto* f = open();
        QCOMPARE(f->Label3->text(), QString("Cash Book Details"));
        QCOMPARE(f->txtdate->text(), QString("01-04-2017"));
        QCOMPARE(f->Frame1->title(), QString::fromUtf8("ನಗದು ಪುಸ್ತಕ"));
        QCOMPARE(f->Label1->text(), QString::fromUtf8("ಒಟ್ಟು"));
        QCOMPARE(f->Label2->text(), QString::fromUtf8("ಶಿಲ್ಕು"));
        run(f, "10-06-2017", "15-06-2017");
        QVERIFY(!f->Frame1->isHidden());
        Grid* grid = f->MSFlexGrid1;
        QCOMPARE(column(grid, 1), (QStringList{"Opening Balance", "By-Ramesh Traders-received", "To-Rent-rent",
                                               "By-State Bank-bank", "To-Ramesh Traders-bank", "Closing Balance",
                                               "Opening Balance", "By-State Bank-", "To-Rent-", "By-Ramesh Traders-",
                                               "Closing Balance"}));
        // 1200 + 500 - 300.5 + 1000 - 1000 = 1399.5; the opening balance of 11 June (-99) counts.
        QCOMPARE(column(grid, 2), (QStringList{"1200", "500.00", "", "1000.00", "", "", "1300.5", "40.00", "", ".50", ""}));
        QCOMPARE(column(grid, 3), (QStringList{"", "", "300.50", "", "1000.00", "1399.5", "", "", "40.00", "", "1301"}));
        QCOMPARE(grid->col_width(4), 0);
        QVERIFY(!grid->text_matrix(2, 4).isEmpty());
        // Totals from the first entry of the books up to the to date.
        QCOMPARE(f->txt_total_jamaa->text(), QString("1540.50"));
        QCOMPARE(f->txt_total_credit->text(), QString("1340.50"));
        QCOMPARE(f->txt_cl_balance->text(), QString("1301.00"));
        // The fill printed the period cash book.
        QCOMPARE(ui::seam().reports.back().name, QString("cash_book"));
        const QString text = ui::seam().reports.back().text;
        QVERIFY(text.contains("Cash Book from 10-06-2017 to 15-06-2017"));
        QVERIFY(text.contains("By-Ramesh Traders-received"));
        QVERIFY(text.contains("1,399.50"));
        // A changed date hides the results; the next fill shows them again.
        f->txtdate->setFocus();
        QVERIFY(f->Frame1->isHidden());
        run(f, "12-06-2017", "15-06-2017");
        QVERIFY(!f->Frame1->isHidden());
        QCOMPARE(column(grid, 2).first(), QString("1300.5"));
    }

    void only_cash_keeps_the_balances()
    {
        seed_book();
        auto* f = open();
        f->Check2->setChecked(true);
        run(f, "10-06-2017", "15-06-2017");
        Grid* grid = f->MSFlexGrid1;
        QCOMPARE(column(grid, 1), (QStringList{"Opening Balance", "By-Ramesh Traders-received", "To-Rent-rent",
                                               "Closing Balance", "Opening Balance", "By-Ramesh Traders-",
                                               "Closing Balance"}));
        QCOMPARE(column(grid, 3).at(3), QString("1399.5"));
        QCOMPARE(column(grid, 2).at(4), QString("1300.5"));
        QCOMPARE(f->txt_cl_balance->text(), QString("1301.00"));
    }

    void a_debit_closing_balance_moves_under_the_debits()
    {
        seed::debit(d(6, 10), rent, rs("250.75"), 1);
        auto* f = open();
        run(f, "01-06-2017", "30-06-2017");
        QCOMPARE(f->txt_cl_balance->text(), QString("250.75"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(3, 3), QString("-250.75"));
    }

    void the_summary_and_the_journal_book()
    {
        seed_book();
        auto* f = open();
        f->Check1->setChecked(true);
        run(f, "10-06-2017", "15-06-2017");
        QCOMPARE(ui::seam().reports.back().name, QString("cash_book_smry"));
        const db::Rows rows = c().query("SELECT * FROM tmp_cshbk ORDER BY dt");
        QCOMPARE(int(rows.size()), 2);
        QCOMPARE(rows[0].money("op"), rs("1200"));
        QCOMPARE(rows[0].money("cr"), rs("1500"));
        QCOMPARE(rows[0].money("db"), rs("1300.5"));
        QCOMPARE(rows[0].money("clb"), rs("1399.5"));
        QCOMPARE(rows[1].money("op"), rs("1300.5"));
        QCOMPARE(rows[1].money("clb"), rs("1301"));
        // A period without hand vouchers prints nothing and says nothing.
        const int printed = int(ui::seam().reports.size());
        run(f, "01-05-2017", "31-05-2017");
        QCOMPARE(int(ui::seam().reports.size()), printed);
        QVERIFY(ui::seam().shown.empty());
        f->unload();

        seed::voucher(d(6, 11), 0, {{ramesh, rs("600")}, {rent, rs("-600")}}, {{"prt", "adjust"}});
        seed::credit(d(6, 11), ramesh, rs("9"), 0, {{"inv_no", 5}});
        f = open(true);
        QCOMPARE(f->Label3->text(), QString("Journal Book Details"));
        QVERIFY(f->Check1->isHidden());
        run(f, "01-06-2017", "30-06-2017");
        QCOMPARE(ui::seam().reports.back().name, QString("cash_book"));
        QCOMPARE(fill_journal_book(session_books(), d(6, 1), d(6, 30)), 3);
        const db::Rows j = c().query("SELECT * FROM tmp_cshbk ORDER BY srno");
        QCOMPARE(int(j.size()), 3);  // the posting without a link, then the adjustment's two rows
        QCOMPARE(j[0].text("prt"), QString("By-Rent-"));
        QCOMPARE(j[1].text("prt"), QString("By-Ramesh Traders-adjust"));
        QCOMPARE(j[2].text("prt"), QString("To-Rent-adjust"));
        QCOMPARE(j[2].money("db"), rs("600"));
        QVERIFY(j[2].is_null("cr"));
        QCOMPARE(j[2].i64("srno"), 3);
    }

    // The journal book's preview, composed as its pages are asked for, shows the pages of the
    // whole print of its scratch rows: rows entered out of date order, a day of more rows than
    // a block (read in parts), days of one row, a period starting after the first rows, and
    // only the postings of no document, of the firm.
    void the_journal_book_preview_is_its_whole_print_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("the whole book") << d(6, 1) << d(6, 30);
        QTest::newRow("from inside it") << d(6, 13) << d(6, 25);
    }
    void the_journal_book_preview_is_its_whole_print()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        std::vector<db::Params> rows;
        const QDate days[] = {d(6, 20), d(6, 12), d(6, 14), d(6, 25), d(6, 13), d(6, 1)};
        for (int i = 0; i < 6000; ++i) {
            // 14 June gets 4,500 rows, more than the report lays out as one block.
            const QDate day = i % 4 ? d(6, 14) : days[i / 4 % 6];
            const bool in = i % 3 != 0;
            const Money amount = rs("2.75") + Money(i * 3);
            rows.push_back({fx->fid, i % 5 ? ramesh : rent, day, in ? db::Param(amount) : db::Param(),
                            in ? db::Param() : db::Param(amount.times_int(3)), 0, QString("j %1").arg(i),
                            i % 997 == 0 ? db::Param(qint64(70 + i)) : db::Param()});
        }
        insert_journal_rows("inv_no", rows);
        seed::credit(d(6, 30), ramesh, rs("11"), 0, {{"prt", "last"}});
        seed::credit(d(6, 14), ramesh, rs("5"), 1, {{"prt", "hand"}});
        seed::credit(d(6, 14), ramesh, rs("5"), 0, {}, other_fid);
        auto* f = open(true);
        ui::seam().reports.clear();
        run(f, from.toString("dd-MM-yyyy"), to.toString("dd-MM-yyyy"));
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        const QString shown = ui::seam().reports.back().text;
        QVERIFY(fill_journal_book(session_books(), from, to) > 0);
        print_report(session_books(), "cash_book", false, false, 1, f->CrystalReport1, QString());
        QCOMPARE(shown, ui::seam().reports.back().text);
        QStringList pages = shown.split('\f');
        pages.removeLast();
        QVERIFY2(pages.size() > int(report::kPagesPreviewedWhole), qPrintable(QString::number(pages.size())));
        ui::seam().active = false;
        run(f, from.toString("dd-MM-yyyy"), to.toString("dd-MM-yyyy"));
        ui::seam().active = true;
        // Laid out a few pages at a time, not printed whole first.
        bool paged = false;
        for (QWidget* w : QApplication::topLevelWidgets()) paged = paged || (w->isVisible() && report::previewed_report(w));
        QVERIFY(paged);
        check_shown_preview(pages);
    }

    // Journal rows without an account (older books have some) move the cash balance of their
    // day whatever their entry type: a hand voucher's, and one of a type no account's row has.
    void rows_without_an_account_move_their_day()
    {
        seed::credit(d(6, 10), ramesh, rs("100"), 1, {{"prt", "in"}});
        seed::debit(d(6, 12), rent, rs("50"), 1, {{"prt", "out"}});
        const auto loose = [this](const QDate& day, const char* side, const Money& amount, int entr_tp) {
            c().exec(QString("INSERT INTO cash_book (fid, hd_id, tr_dt, %1, entr_tp, prt) VALUES (?, NULL, ?, ?, ?, 'loose')")
                         .arg(side),
                     {fx->fid, day, amount, entr_tp});
        };
        loose(d(6, 10), "credit", rs("20"), 1);
        loose(d(6, 12), "debit", rs("3"), 7);
        auto* f = open();
        run(f, "10-06-2017", "15-06-2017");
        Grid* grid = f->MSFlexGrid1;
        QCOMPARE(column(grid, 1), (QStringList{"Opening Balance", "By-Ramesh Traders-in", "By--loose", "Closing Balance",
                                               "Opening Balance", "To-Rent-out", "Closing Balance"}));
        QCOMPARE(column(grid, 3).at(3), QString("120"));
        QCOMPARE(column(grid, 2).at(4), QString("120"));
        QCOMPARE(column(grid, 3).at(6), QString("67"));
    }

    // A day whose hand vouchers all lack an account (in no total) is a listed day all the same.
    void a_day_of_rows_without_an_account_is_listed()
    {
        seed::credit(d(6, 10), ramesh, rs("100"), 1, {{"prt", "in"}});
        c().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, debit, entr_tp, prt) VALUES (?, NULL, ?, ?, 1, 'loose')",
                 {fx->fid, d(6, 13), rs("30")});
        auto* f = open();
        run(f, "10-06-2017", "15-06-2017");
        Grid* grid = f->MSFlexGrid1;
        QCOMPARE(column(grid, 1), (QStringList{"Opening Balance", "By-Ramesh Traders-in", "Closing Balance",
                                               "Opening Balance", "To--loose", "Closing Balance"}));
        QCOMPARE(column(grid, 0).at(3), QString("13-06-2017"));
        QCOMPARE(column(grid, 3).at(5), QString("70"));
    }

    // The balance before the from date and the totals under the grid come from the journal
    // totals of the months before the from date's month and the rows after its first day, read
    // with the days: they are the books' figures before the from date and up to the to date,
    // for a period starting inside a month (with rows of that month before it, some without
    // an account, which the books' balances leave out) or on its first day, of one day, with
    // rows after the last listed day, across months, and for a from date after the to date.
    void the_totals_are_the_books_up_to_the_to_date_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("inside a month") << d(6, 10) << d(6, 15);
        QTest::newRow("one day") << d(6, 12) << d(6, 12);
        QTest::newRow("from a month's first day") << d(6, 1) << d(6, 30);
        QTest::newRow("across months") << d(5, 20) << d(6, 11);
        QTest::newRow("no listed day") << d(6, 13) << d(6, 19);
        QTest::newRow("from after to") << d(6, 15) << d(6, 10);
    }
    void the_totals_are_the_books_up_to_the_to_date()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        seed_book();
        seed::credit(d(5, 25), ramesh, rs("60"), 1);
        seed::credit(d(6, 3), ramesh, rs("70"), 1);
        seed::debit(d(6, 5), rent, rs("8"), 10);
        seed::debit(d(6, 14), rent, rs("11"), 10);
        for (const auto& [day, entr_tp] : {std::pair{d(5, 28), 1}, std::pair{d(6, 4), 1}, std::pair{d(6, 4), 7},
                                           std::pair{d(6, 10), 1}, std::pair{d(6, 11), 7}})
            c().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, debit, entr_tp, prt) VALUES (?, NULL, ?, ?, ?, 'loose')",
                     {fx->fid, day, rs("3"), entr_tp});
        const Money expected_before = non_posting_balance_before(session_books().of_firm(fx->fid), from);
        const Money closing = non_posting_balance_upto(session_books().of_firm(fx->fid), to);
        const Money credit = voucher_credit_upto(session_books().of_firm(fx->fid), to), debit = voucher_debit_upto(session_books().of_firm(fx->fid), to);
        Money before;
        DayBookTotals t;
        const std::vector<DayBookDay> days = cash_book_days(session_books(), from, to, false, &before, &t);
        QCOMPARE(before, expected_before);
        QCOMPARE(t.closing, closing);
        QCOMPARE(t.credit, credit);
        QCOMPARE(t.debit, debit);
        // The first listed day opens at the balance before it, its own rows without an account and all.
        if (!days.empty()) {
            Money moved;
            for (const db::Row& r : c().query("SELECT credit, debit FROM cash_book WHERE fid = ? AND entr_tp <> 0 AND "
                                              "tr_dt >= ? AND tr_dt < ?",
                                              {fx->fid, from, days.front().day}))
                moved += r.money("credit") - r.money("debit");
            QCOMPARE(days.front().opening, expected_before + moved);
        }
    }

    void the_day_cash_book_keeps_every_balance()
    {
        seed::credit(d(6, 10), ramesh, rs("100"), 1, {{"prt", "in"}});
        seed::debit(d(6, 12), rent, rs("350"), 1, {{"prt", "out"}});
        auto* f = open();
        run(f, "10-06-2017", "15-06-2017");
        f->Command1->click();
        QCOMPARE(ui::seam().reports.back().name, QString("cash_book_on_a_day"));
        const db::Rows rows = c().query("SELECT * FROM temp_cash_book ORDER BY srno");
        QStringList got;
        for (const db::Row& r : rows) got << r.text("particulars") + "|" + r.text("credit") + "|" + r.text("debit");
        QCOMPARE(got, (QStringList{"By-Ramesh Traders-in|100.00|", "Closing Balance||100", "Opening Balance|100|",
                                   "To-Rent-out||350.00", "Closing Balance||-250"}));
        QCOMPARE(rows[0].money("op_bls"), Money());
        QCOMPARE(rows[0].text("f_dt"), QString("10-06-2017"));
        QVERIFY(ui::seam().reports.back().text.contains("-250"));
    }

    // The cash book's preview of a long book (more pages than a preview shows whole) reads its
    // rows from the days the grid was filled with: every page is the page the print of the
    // scratch rows (fill_cash_book) gives, over days of many
    // entries (blocks of rows ending inside a day), a debit closing balance, "Only Cash", and a
    // period without a listed day.
    void the_preview_is_the_print_of_the_scratch_rows_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("only_cash");
        QTest::newRow("days of many entries") << "10-06-2017" << "14-06-2017" << false;
        QTest::newRow("only cash") << "10-06-2017" << "14-06-2017" << true;
        QTest::newRow("no listed day") << "11-06-2017" << "11-06-2017" << false;
    }
    void the_preview_is_the_print_of_the_scratch_rows()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, only_cash);
        seed_book();
        std::vector<db::Params> rows;
        for (int i = 0; i < 4000; ++i) {
            const QDate day = i % 3 == 0 ? d(6, 12) : d(6, 14);
            const bool in = i % 4 != 0;
            const Money amount = rs("10.25") + Money(i);
            rows.push_back({fx->fid, i % 5 ? ramesh : rent, day, in ? db::Param(amount) : db::Param(),
                            in ? db::Param() : db::Param(amount.times_int(4)), 1, QString("line %1").arg(i),
                            i % 7 == 0 ? db::Param(qint64(5000 + i)) : db::Param()});
        }
        insert_journal_rows("q_id", rows);
        auto* f = open();
        f->Check2->setChecked(only_cash);
        ui::seam().reports.clear();
        run(f, from, to);
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        QCOMPARE(ui::seam().reports.back().name, QString("cash_book"));
        const QString shown = ui::seam().reports.back().text;
        fill_cash_book(session_books(), date_in_box(f->txtdate), date_in_box(f->txt_to_Dt), f->days());
        print_report(session_books(), "cash_book", false, false, 1, f->CrystalReport1, QString());
        const QString printed = ui::seam().reports.back().text;
        QCOMPARE(shown, printed);
        if (f->days().empty()) return;
        QVERIFY(f->days().back().closing < Money());
        // Page by page as the preview lays them out, the last first.
        QStringList pages = printed.split('\f');
        pages.removeLast();
        QVERIFY2(pages.size() > int(report::kPagesPreviewedWhole), qPrintable(QString::number(pages.size())));
        check_preview_pages(f, pages);
        if (QTest::currentTestFailed()) return;
    }

    // The book composed as its rows are asked for lists the rows of the whole list: asked in
    // windows of any size and place (across day groups, months and the parts a busy day is laid
    // out in), with "Only Cash", a period starting inside a month; its preview's pages are the
    // print of the scratch rows.
    void the_rows_asked_for_are_the_whole_list_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<bool>("only_cash");
        QTest::newRow("the months") << d(5, 1) << false;
        QTest::newRow("only cash") << d(5, 1) << true;
        QTest::newRow("from inside a month") << d(5, 21) << false;
    }
    void the_rows_asked_for_are_the_whole_list()
    {
        QFETCH(QDate, from);
        QFETCH(bool, only_cash);
        seed_book();
        const QDate to = d(7, 31);
        std::vector<db::Params> rows;
        const QDate days[] = {d(5, 20), d(5, 31), d(6, 1), d(6, 13), d(7, 2), d(7, 3)};
        for (int i = 0; i < 2600; ++i) {
            // 13 June gets 2,100 entries, more than a part of a day's rows.
            const QDate day = i < 2100 ? d(6, 13) : days[i % 6];
            const bool in = i % 3 != 0;
            const Money amount = rs("3.25") + Money(i * 7);
            rows.push_back({fx->fid, i % 4 ? ramesh : rent, day, in ? db::Param(amount) : db::Param(),
                            in ? db::Param() : db::Param(amount.times_int(2)), 1, QString("e %1").arg(i),
                            i % 5 == 0 ? db::Param(qint64(9000 + i)) : db::Param()});
        }
        insert_journal_rows("q_id", rows);
        c().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, entr_tp, prt) VALUES (?, NULL, ?, ?, 1, 'loose')",
                 {fx->fid, d(6, 1), rs("4")});
        c().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, debit, entr_tp, prt) VALUES (?, NULL, ?, ?, 7, 'loose')",
                 {fx->fid, d(5, 25), rs("2")});
        const std::vector<DayBookDay> whole = cash_book_days(session_books(), from, to, only_cash);
        QStringList expected;
        const auto line = [](const QDate& day, int kind, const Money& opening, const Money& closing,
                             const DayBookEntry& e) {
            return QString("%1|%2|%3|%4|%5|%6|%7|%8")
                .arg(day.toString(Qt::ISODate))
                .arg(kind)
                .arg(opening.to_string(), closing.to_string(), e.particulars)
                .arg(e.credit ? e.credit->to_string() : "-", e.debit ? e.debit->to_string() : "-")
                .arg(e.sr_no);
        };
        for (const DayBookDay& day : whole) {
            expected << line(day.day, 0, day.opening, day.closing, {});
            for (const DayBookEntry& e : day.entries) expected << line(day.day, 1, day.opening, day.closing, e);
            expected << line(day.day, 2, day.opening, day.closing, {});
        }
        const LazyDayBook book(c(), fx->fid, from, to, only_cash);
        QCOMPARE(book.row_count(), qint64(expected.size()));
        const auto got = [&](const std::vector<DayBookRow>& rows) {
            QStringList out;
            for (const DayBookRow& r : rows)
                out << line(r.day, int(r.kind), r.opening, r.closing, r.entry);
            return out;
        };
        // The last rows first, then windows of several sizes from every place.
        QCOMPARE(got(book.rows(book.row_count() - 5, book.row_count() + 3)), expected.mid(expected.size() - 5));
        for (const qint64 size : {qint64(1), qint64(7), qint64(200), qint64(1500)})
            for (qint64 first = 0; first < book.row_count(); first += size * 3 + 1)
                QCOMPARE(got(book.rows(first, first + size - 1)), expected.mid(int(first), int(size)));
        const std::vector<DayBookDay> again = book.whole();
        QCOMPARE(int(again.size()), int(whole.size()));
        QCOMPARE(again.back().closing, whole.back().closing);
        const DayBookTotals& t = book.totals();
        QCOMPARE(t.closing, non_posting_balance_upto(session_books().of_firm(fx->fid), to));
        QCOMPARE(t.credit, voucher_credit_upto(session_books().of_firm(fx->fid), to));

        // The preview's pages, from the last, are the pages of the scratch rows' print.
        auto* f = open();
        f->Check2->setChecked(only_cash);
        ui::seam().reports.clear();
        run(f, from.toString("dd-MM-yyyy"), to.toString("dd-MM-yyyy"));
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        const QString shown = ui::seam().reports.back().text;
        fill_cash_book(session_books(), from, to, whole);
        print_report(session_books(), "cash_book", false, false, 1, f->CrystalReport1, QString());
        QCOMPARE(shown, ui::seam().reports.back().text);
        QStringList pages = shown.split('\f');
        pages.removeLast();
        check_preview_pages(f, pages);
        if (QTest::currentTestFailed()) return;
    }

    void dates_are_checked()
    {
        auto* f = open();
        f->txtdate->setText("__-__-____");
        run(f, "__-__-____", "15-06-2017");
        f->txtdate->setText("31-02-2017");
        f->txt_to_Dt->setFocus();
        QTest::keyClick(f->txt_to_Dt, Qt::Key_Return);
        QCOMPARE(shown_messages(), (QStringList{"Error: Enter Initial date", "Notice: Enter Valid Date"}));
        QVERIFY(ui::seam().reports.empty());
    }
};

QTEST_MAIN(TstDayBook)
#include "tst_day_book.moc"
