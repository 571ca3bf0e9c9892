#include "screens/books/account_statement/frm_all_hds.h"
#include "engine/books/account_statement/mdl_ledger.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "screens/platform/report/report_preview.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/source_files.h"
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>

namespace {

constexpr int kBills = 2500;

// The suppliers of the long account's bills; the longer names take its particulars onto
// two lines.
const QStringList kSuppliers{"Ramu", "Sri Siddharoodha Commission Agents And General Merchants Of Byadgi",
                             "Basaveshwara Traders", "Annapoorneshwari Cold Storage And Warehousing Company"};

QString money(int rupees) { return QString::number(rupees) + ".00"; }

// Bill i of the long account: its goods, each half of the tax and the supplier's total.
struct Bill {
    QDate date;
    int goods, tax, total;
    QString supplier, prt;
};
Bill bill(int i)
{
    Bill b;
    b.date = QDate(2017, 4, 1).addDays(i * 360 / kBills);
    b.goods = 4000 + 40 * i;
    b.tax = b.goods / 40;
    b.total = b.goods + 2 * b.tax;
    b.supplier = kSuppliers[i % kSuppliers.size()];
    b.prt = QString("Inv No-%1").arg(500 + i);
    return b;
}

// The line of bill i in Input SGST's statement, as the operator reads it: date |
// particulars | credit | debit | balance.
QString line_of(int i, int balance)
{
    const Bill b = bill(i);
    const QString particulars = "Purchase " + b.prt + "(" + b.supplier + " " + money(b.total) + " Dry Chillies Purchase " +
                                money(b.goods) + " Input CGST " + money(b.tax) + ")";
    return QStringList{b.date.toString("dd-MM-yyyy"), particulars, "", money(b.tax) /* ".00" form */, money(balance)}
        .join(" | ");
}

QString row_of(Grid* g, int r)
{
    return QStringList{g->text_matrix(r, 0), g->text_matrix(r, 3), g->text_matrix(r, 4), g->text_matrix(r, 5),
                       g->text_matrix(r, 12)}
        .join(" | ");
}

// The rows whose top stands in the grid's view, below its heading.
std::vector<int> rows_in_view(Grid* g)
{
    std::vector<int> out;
    QTableView* t = g->table();
    for (int r = g->top_row(); r < g->rows() && t->rowViewportPosition(r) < t->viewport()->height(); ++r) out.push_back(r);
    return out;
}

// The height a row takes to show its particulars whole at the column's width.
int wrapped_height_px(Grid* g, int r)
{
    QTableView* t = g->table();
    const QString text = g->text_matrix(r, 3);
    const int width = t->columnWidth(3);
    const QFontMetrics fm(t->font());
    const int one_line = t->verticalHeader()->defaultSectionSize();
    if (text.isEmpty() || fm.horizontalAdvance(text) + 10 <= width) return one_line;
    return std::max(one_line, fm.boundingRect(QRect(0, 0, width - 10, 1 << 20), Qt::TextWordWrap, text).height() + 10);
}

}

// The account statement of an account of a year's lines: the grid shows the same rows,
// texts, totals and wrapped heights as the ledger of the period defines, worked out for the
// rows in view; the last row is reached with the keys, the kind list narrows the statement
// and the print takes every row.
class TstLongStatement : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 sgst = 0;

    frm_all_hds* statement_of(const QString& name, int kind = 0)
    {
        auto* f = forms::get<frm_all_hds>();
        f->show_modeless();
        f->resize(1366, 738);
        QApplication::setActiveWindow(f);
        QTest::qWaitForWindowActive(f);
        f->Combo1->setFocus();
        f->Combo1->clear();
        QTest::keyClicks(f->Combo1, name);
        QTest::keyClick(f->Combo1, Qt::Key_Down);
        QTest::keyClick(f->lstnms, Qt::Key_Return);
        if (kind != 0) {
            QTest::keyClick(f, Qt::Key_F12);
            f->cmb_cr_dr_only->setCurrentIndex(kind);
        }
        f->txt_fr_dt->setText("01-04-2017");
        f->txt_to_Dt->setText("31-03-2018");
        f->txt_to_Dt->setFocus();
        QTest::keyClick(f->txt_to_Dt, Qt::Key_Return);
        QApplication::processEvents();
        return f;
    }

    // Ctrl+End on the grid from its first line's particulars.
    static void press_ctrl_end(Grid* g)
    {
        g->table()->setFocus();
        g->set_row(1);
        g->set_col(3);
        QTest::keyClick(g->table(), Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        QVERIFY(stage_designs(fx->path("Reports"), {"ind_Account_dr.json", "ind_Account_cr.json"}));
        seed::begin_test(fx->fid);
        road_links().main_menu = [] {};
        set_all_rights(true);
        sgst = seed::account("Input SGST", 100, 24);
        const qint64 cgst = seed::account("Input CGST", 100, 24);
        const qint64 purchase = seed::account("Dry Chillies Purchase", 3, 24);
        std::vector<qint64> suppliers;
        for (const QString& s : kSuppliers) suppliers.push_back(seed::account(s, 1, 21));
        db::Transaction tx(fx->db());
        for (int i = 0; i < kBills; ++i) {
            const Bill b = bill(i);
            const seed::Columns prt{{"prt", b.prt}};
            seed::voucher(b.date, 0,
                          {{purchase, -Money(b.goods), prt},
                           {sgst, -Money(b.tax), prt},
                           {cgst, -Money(b.tax), prt},
                           {suppliers[size_t(i % kSuppliers.size())], Money(b.total), prt}},
                          {{"p_bl_no", 100 + i}});
        }
        tx.commit();
    }
    void cleanupTestCase()
    {
        road_links() = default_road_links();
        fx.reset();
    }
    void cleanup() { forms::unload_all(); }

    // Every row as the ledger of the period defines it, the totals and the closing balance;
    // the rows in view stand at the heights their particulars need, and the rows below have
    // not been worked out yet.
    void rows_totals_and_heights_in_view()
    {
        auto* f = statement_of("Input S");
        Grid* g = f->MSFlexGrid1;
        QCOMPARE(g->rows(), 1 + kBills);
        int balance = 0, debits = 0;
        for (int i = 0; i < kBills; ++i) {
            balance -= bill(i).tax;
            debits += bill(i).tax;
            if (i < 40 || i % 97 == 0 || i >= kBills - 40) QCOMPARE(row_of(g, i + 1), line_of(i, balance));
        }
        QCOMPARE(f->txt_total_jamaa->text(), money(debits));
        QCOMPARE(f->txt_total_credit->text(), QString("00.00"));
        QCOMPARE(f->txt_cl_balance->text(), money(debits));
        QVERIFY(f->closing_under_debit());

        QTableView* t = g->table();
        const int one_line = t->verticalHeader()->defaultSectionSize();
        const std::vector<int> shown = rows_in_view(g);
        QVERIFY(shown.size() >= 5);
        bool some_wrapped = false;
        for (int r : shown) {
            QCOMPARE(t->rowHeight(r), wrapped_height_px(g, r));
            some_wrapped = some_wrapped || t->rowHeight(r) > one_line;
        }
        QVERIFY(some_wrapped);
        // A row far below the view that needs two lines stands at one until it is shown.
        const int far = 2 + 4 * 500;  // a bill of the longest supplier's name
        QVERIFY(wrapped_height_px(g, far) > one_line);
        QCOMPARE(t->rowHeight(far), one_line);
        QCOMPARE(g->row_height(far), wrapped_height_px(g, far) * Grid::twips_per_pixel);
    }

    // Ctrl+End brings the last row into view, at its height, with the closing balance.
    void keys_reach_the_last_row()
    {
        auto* f = statement_of("Input S");
        Grid* g = f->MSFlexGrid1;
        QTableView* t = g->table();
        press_ctrl_end(g);
        QCOMPARE(g->row(), kBills);
        // Ctrl+End takes the last row's last column: its balance stands whole in view.
        const QRect last = t->visualRect(t->model()->index(kBills, 12));
        QVERIFY2(t->viewport()->rect().contains(last), "the last row is in view");
        QCOMPARE(t->rowHeight(kBills), wrapped_height_px(g, kBills));
        for (int r : rows_in_view(g)) QCOMPARE(t->rowHeight(r), wrapped_height_px(g, r));
        QCOMPARE(g->text_matrix(kBills, 12), "-" + f->txt_cl_balance->text());
    }

    // " 0  to  9" and "9  to 0" show the same lines with their bill texts, composed as they
    // come into view: Ctrl+End reaches the last row, the newest line in date order and the
    // oldest newest first, each with the balance after it.
    void date_orders_reach_the_last_row_data()
    {
        QTest::addColumn<bool>("newest_first");
        QTest::newRow(" 0  to  9") << false;
        QTest::newRow("9  to 0") << true;
    }
    void date_orders_reach_the_last_row()
    {
        QFETCH(bool, newest_first);
        auto* f = statement_of("Input S");
        if (newest_first) QTest::mouseClick(f->cmd_dec, Qt::LeftButton);
        else QTest::mouseClick(f->cmd_asc, Qt::LeftButton);
        QApplication::processEvents();
        Grid* g = f->MSFlexGrid1;
        QCOMPARE(g->rows(), 1 + kBills);
        int debits = 0;
        for (int i = 0; i < kBills; ++i) debits += bill(i).tax;
        QCOMPARE(f->txt_total_jamaa->text(), money(debits));
        QCOMPARE(f->txt_prd_dbt->text(), money(debits));
        press_ctrl_end(g);
        QCOMPARE(g->row(), kBills);
        const int last = newest_first ? 0 : kBills - 1;
        const Bill b = bill(last);
        QCOMPARE(QStringList({g->text_matrix(kBills, 0), g->text_matrix(kBills, 3), g->text_matrix(kBills, 5),
                              g->text_matrix(kBills, 12)}),
                 QStringList({b.date.toString("dd-MM-yyyy"), "To " + b.supplier + "-" + b.prt, money(b.tax),
                              newest_first ? "-" + money(b.tax) : "-" + money(debits)}));
    }

    // The statement opens from the journal totals: neither Enter in the To box nor the
    // date orders read the account's lines to show their totals and their first rows.
    void orders_open_without_reading_every_line()
    {
        QStringList read;
        db::set_statement_hook([&read](const QString& sql) {
            if (sql.contains("FROM cash_book o")) read << sql;
        });
        const auto unhook = qScopeGuard([] { db::set_statement_hook({}); });
        auto* f = statement_of("Input S");
        for (QPushButton* order : {f->cmd_asc, f->cmd_dec}) QTest::mouseClick(order, Qt::LeftButton);
        QApplication::processEvents();
        db::set_statement_hook({});
        // What was read: the one row of odd amounts looked for, the lines of the blocks in
        // view (each at most a block) and the days of the months in view (two at most a fill).
        int months = 0;
        for (const QString& sql : read) {
            if (sql.contains("GROUP BY o.tr_dt")) ++months;
            else QVERIFY2(sql.contains("LIMIT") || sql.contains("o.sr_no IN ("), qPrintable(sql));
        }
        QVERIFY2(months <= 6, qPrintable(QString::number(months)));
        if (fx->db().is_sqlite()) {
            // The odd amounts are looked for in their own index.
            const QString probe = *std::find_if(read.begin(), read.end(), [](const QString& sql) {
                return sql.contains("LIMIT 1");
            });
            QString plan;
            for (const db::Row& r : fx->db().query("EXPLAIN QUERY PLAN " + probe,
                                                   {fx->fid, sgst, QDate(2017, 4, 1), QDate(2018, 3, 31)}))
                plan += r.value(3).toString();
            QVERIFY2(plan.contains("ix_cash_book_odd_amounts"), qPrintable(plan));
        }
    }

    // The kind list (F12, "Search") narrows the statement: the bills are all the account's
    // lines, the bank transactions none of them.
    void kind_list_narrows_the_statement()
    {
        auto* f = statement_of("Input S", 4);
        QCOMPARE(f->MSFlexGrid1->rows(), 1 + kBills);
        int debits = 0;
        for (int i = 0; i < kBills; ++i) debits += bill(i).tax;
        QCOMPARE(row_of(f->MSFlexGrid1, kBills), line_of(kBills - 1, -debits));
        f = statement_of("Input S", 3);
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
    }

    // Many lines' rows at once (a print, read through in order) are the rows of the same
    // lines a few at a time, from the first line or from one in the middle of a day.
    void many_rows_at_once_are_the_rows_a_few_at_a_time()
    {
        ledger::Request r;
        r.fid = fx->fid;
        r.hd_id = sgst;
        r.from = QDate(2017, 4, 1);
        r.to = QDate(2018, 3, 31);
        r.from_text = "01-04-2017";
        const ledger::LazyLedger led(session_books(), r);
        QVERIFY(led.row_count() >= kBills);
        for (const auto& [first, last] : {std::pair{0, led.row_count() - 1}, std::pair{1003, 2400}}) {
            const std::vector<ledger::Row> whole = led.rows(first, last);
            QCOMPARE(int(whole.size()), last - first + 1);
            for (int at = first; at <= last; at += 150) {
                const std::vector<ledger::Row> few = led.rows(at, std::min(last, at + 149));
                for (size_t i = 0; i < few.size(); ++i) {
                    const ledger::Row& one = whole[size_t(at - first) + i];
                    QVERIFY2(one.cells == few[i].cells && !one.cells[ledger::col_particulars].isEmpty(),
                             qPrintable(QString("row %1: %2").arg(at + int(i)).arg(one.cells[ledger::col_particulars])));
                }
            }
        }
    }

    // What the rows before a row show, their credits less their debits as their cells read,
    // is told without reading them (a print without the running balance column sums it from a
    // far page on): asked far rows first of a ledger just opened, from a month's end, inside a
    // day and after the opening row, in the kinds' ledger and the ledger of the period; none
    // with the detail rows, nor past the last row.
    void what_the_rows_before_show_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("fill");
        QTest::addColumn<QString>("from");
        QTest::newRow("by kind") << "Input SGST" << int(ledger::Fill::by_kind) << "01-04-2017";
        QTest::newRow("by kind, an opening row") << kSuppliers[0] << int(ledger::Fill::by_kind) << "02-04-2017";
        QTest::newRow("the period, an opening row") << "Input SGST" << int(ledger::Fill::period) << "02-04-2017";
    }
    void what_the_rows_before_show()
    {
        QFETCH(QString, account);
        QFETCH(int, fill);
        QFETCH(QString, from);
        ledger::Request r;
        r.fid = fx->fid;
        r.hd_id = fx->db().scalar("SELECT hd_id FROM head_master WHERE hd_nm = ?", {account}).toLongLong();
        r.from = QDate::fromString(from, "dd-MM-yyyy");
        r.to = QDate(2018, 3, 31);
        r.from_text = from;
        r.fill = ledger::Fill(fill);
        const ledger::LazyLedger whole(session_books(), r);
        const std::vector<ledger::Row> rows = whole.rows(0, whole.row_count() - 1, false);
        QVERIFY(rows.size() > 500);
        QCOMPARE(rows.front().kind == ledger::RowKind::opening, from != "01-04-2017");
        std::vector<Money> shown{Money()};
        for (const ledger::Row& row : rows)
            shown.push_back(shown.back() + read_leading_number(row.cells[ledger::col_credit]) -
                            read_leading_number(row.cells[ledger::col_debit]));
        // A month's last lines are counted from its end, the others from their day's start.
        const ledger::LazyLedger fresh(session_books(), r, 20);
        for (int k = int(rows.size()) - 1; k >= 0; k -= 37) {
            const std::optional<Money> before = fresh.shown_before(k);
            QVERIFY2(before && *before == shown[size_t(k)], qPrintable(QString("row %1").arg(k)));
        }
        QCOMPARE(fresh.shown_before(1), std::optional<Money>(shown[1]));
        QCOMPARE(fresh.shown_before(int(rows.size())), std::optional<Money>());
        r.detailed = true;
        r.fill = ledger::Fill::by_kind;
        QCOMPARE(ledger::LazyLedger(session_books(), r).shown_before(5), std::optional<Money>());
    }

    // Rows the database fails to give are never printed or exported as empty rows: the
    // failure is told and nothing is written; the statement shown again prints whole.
    void rows_that_fail_are_never_printed_empty()
    {
        auto* f = statement_of("Input S");
        const size_t before = ui::seam().reports.size();
        db::set_statement_hook([](const QString& sql) {
            if (sql.contains("FROM cash_book o")) throw db::Error("The rows could not be read.");
        });
        const auto unhook = qScopeGuard([] { db::set_statement_hook({}); });
        ui::seam().shown.clear();
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        db::set_statement_hook({});
        QCOMPARE(ui::seam().reports.size(), before);
        QVERIFY(ui::seam().last());
        QVERIFY2(ui::seam().last()->text.startsWith("The rows could not be read."), qPrintable(ui::seam().last()->text));
        // Told once: no second box comes after.
        const size_t told = ui::seam().shown.size();
        QApplication::processEvents();
        QCOMPARE(ui::seam().shown.size(), told);
        // The same for the CSV file: nothing written, the failure told.
        f->txt_to_Dt->setFocus();
        QTest::keyClick(f->txt_to_Dt, Qt::Key_Return);
        db::set_statement_hook([](const QString& sql) {
            if (sql.contains("FROM cash_book o")) throw db::Error("The rows could not be read.");
        });
        ui::seam().shown.clear();
        QTest::mouseClick(f->cmd_csv, Qt::LeftButton);
        db::set_statement_hook({});
        QVERIFY(ui::seam().last());
        QVERIFY2(ui::seam().last()->text.startsWith("The rows could not be read."), qPrintable(ui::seam().last()->text));
        // Shown again, it prints whole.
        f->txt_to_Dt->setFocus();
        QTest::keyClick(f->txt_to_Dt, Qt::Key_Return);
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(ui::seam().reports.size(), before + 1);
        QCOMPARE(fx->db().scalar("SELECT COUNT(*) FROM tmp_hd_dtls").toInt(), kBills);
    }

    // On screen the print reads the statement as the grid does, a block at a time as its
    // preview lays the pages out, without its scratch rows: its pages are those the print
    // through the scratch rows has, byte for byte.
    void preview_pages_are_the_scratch_rows_pages()
    {
        auto* f = statement_of("Input S");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QVERIFY(!ui::seam().reports.empty());
        const QString written = ui::seam().reports.back().text;
        const size_t before = ui::seam().reports.size();
        ui::seam().active = false;
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        ui::seam().active = true;
        QCOMPARE(ui::seam().reports.size(), before);
        QWidget* preview = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != f && report::previewed_layout(w)) preview = w;
        QVERIFY(preview);
        QCOMPARE(report::to_text(*report::previewed_layout(preview)), written);
        QCOMPARE(f->CrystalReport1.last_report(), QString("ind_Account_dr"));
        QPointer<QWidget> open(preview);
        preview->close();
        QTRY_VERIFY(!open);
    }

    // An account typed whole and taken with Enter leaves the place empty: the print's title
    // names the account the statement shows, found as the statement found it.
    void print_names_the_account_shown()
    {
        auto* f = statement_of("Input S");
        f->Combo1->setFocus();
        f->Combo1->clear();
        f->txtpls->clear();
        QTest::keyClicks(f->Combo1, "Input SGST");
        QTest::keyClick(f->Combo1, Qt::Key_Return);
        QVERIFY(f->txtpls->text().isEmpty());
        f->txt_to_Dt->setFocus();
        QTest::keyClick(f->txt_to_Dt, Qt::Key_Return);
        QCOMPARE(f->MSFlexGrid1->rows() - 1, kBills);
        const size_t before = ui::seam().reports.size();
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(ui::seam().reports.size(), before + 1);
        QVERIFY2(ui::seam().reports.back().text.contains("Account Statement of Input SGST"),
                 qPrintable(ui::seam().reports.back().text.left(300)));
    }

    // The print takes every row of the statement, as the grid shows it.
    void print_takes_every_row()
    {
        auto* f = statement_of("Input S");
        const size_t before = ui::seam().reports.size();
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(ui::seam().reports.size(), before + 1);
        QCOMPARE(ui::seam().reports.back().name, QString("ind_Account_dr"));
        QCOMPARE(fx->db().scalar("SELECT COUNT(*) FROM tmp_hd_dtls").toInt(), kBills);
        // The last row carries the lowest running balance.
        const auto last = fx->db().first("SELECT prt, debit, run_cb FROM tmp_hd_dtls ORDER BY run_cb LIMIT 1");
        QVERIFY(last);
        QCOMPARE(last->text("prt"), f->MSFlexGrid1->text_matrix(kBills, 3));
        QCOMPARE(last->money("debit"), Money(bill(kBills - 1).tax));
        // Cancelled while its rows are read, the print prints nothing.
        ui::seam().cancel_progress_at = 1;
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(ui::seam().reports.size(), before + 1);
        QVERIFY(!ui::seam().progress.empty());
        QCOMPARE(ui::seam().progress.back().caption, QString("Account Statement"));
        ui::seam().cancel_progress_at = 0;
    }

    // A bill's particulars wider than the print's column print whole, on as many lines as
    // they need, as the grid shows them: the other cells on the row's first line, the
    // particulars running on under it. Its pages count those lines.
    void the_print_shows_the_particulars_whole()
    {
        auto* f = statement_of("Input S");
        Grid* g = f->MSFlexGrid1;
        const size_t before = ui::seam().reports.size();
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(ui::seam().reports.size(), before + 1);
        const QString text = ui::seam().reports.back().text;
        // The particulars stand after the date's 11 characters and a blank, 124 wide.
        QStringList printed;
        bool in_row = false;
        int continued = 0;
        for (const QString& line : text.split('\n')) {
            if (QDate::fromString(line.left(10), "dd-MM-yyyy").isValid()) {
                printed << line.mid(12, 124).trimmed();
                in_row = true;
            } else if (in_row && line.startsWith(QString(12, ' ')) && !line.mid(12, 124).trimmed().isEmpty() &&
                       line.mid(12 + 124).trimmed().isEmpty()) {
                printed.last() += ' ' + line.mid(12, 124).trimmed();
                ++continued;
            } else {
                in_row = false;
            }
        }
        QCOMPARE(printed.size(), kBills);
        int wider = 0;
        for (int r = 1; r < g->rows(); ++r) {
            QCOMPARE(printed[r - 1], g->text_matrix(r, 3));
            if (g->text_matrix(r, 3).size() > 124) ++wider;
        }
        QVERIFY(wider > 0);
        QCOMPARE(continued, wider);
        const qsizetype at = text.lastIndexOf("Page ");
        const int pages = text.mid(at).section(' ', 3, 3).trimmed().toInt();
        QCOMPARE(pages, int(text.count('\f')));
        QVERIFY(pages > (kBills + 40) / 45);
    }
};

QTEST_MAIN(TstLongStatement)
#include "tst_long_statement.moc"
