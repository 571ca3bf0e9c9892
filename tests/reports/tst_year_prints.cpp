#include "screens/books/account_statement/frm_all_hds.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/report/report_paged.h"
#include "screens/platform/report/report_preview.h"
#include "screens/reports/account_reports/frm_all_accounts.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/source_files.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using seed::rs;

namespace {

// A year of a few thousand pages: bills of a busy tax account, each with a supplier's credit
// and the day sums of a type-3 purchase account; one supplier of many bills, one of some and
// many of few; opening rows in the period, before it, without a date (of the supplier of many
// bills, whose ledger is read a month at a time) and of an account no longer in the master.
constexpr int kBills = 42000;
constexpr int kSuppliers = 30;

int supplier_of(int i) { return i % 10 < 3 ? 0 : i % 10 < 5 ? 1 : 2 + (i * 7) % (kSuppliers - 2); }

QString supplier_name(int s) { return QString(s % 3 == 0 ? "Sri Siddharoodha Commission Agents %1" : "Agent %1").arg(s); }

// The report's pages as a print writes them, each with its form feed.
QStringList pages_of_text(const QString& text)
{
    QStringList pages = text.split('\f');
    pages.removeLast();
    for (QString& p : pages) p += '\f';
    return pages;
}

QWidget* shown_preview(QWidget* besides = nullptr)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != besides && !dynamic_cast<Form*>(w) && report::previewed_report(w)) return w;
    return nullptr;
}

}

// The statement's and the yearly ledger's preview of a year of a few thousand pages: every
// page, reached in any order, is the page the print through the scratch rows has, byte for
// byte; the preview counts them (a statement's rows of several lines behind it, as the
// operator reads) and holds only those about the page in view.
class TstYearPrints : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    std::vector<qint64> suppliers;

    // Every page of the preview against the print's: the last first, one near the middle,
    // then every page in turn; the pages held stay a few windows' worth. The print's scratch
    // rows come back in the order they were written on either backend (a server left to
    // itself gives a large table's rows, or those one account and day have alike, in an
    // order of its own).
    void compare_every_page(QWidget* preview, const QStringList& written)
    {
        report::PagedReport* paged = report::previewed_report(preview);
        QVERIFY(paged);
        auto* box = preview->findChild<QSpinBox*>();
        QVERIFY(box);
        // A statement's rows of several lines are counted behind the preview, between its
        // events: the count it tells is the print's once they are.
        QTRY_VERIFY_WITH_TIMEOUT(paged->counted(), 120000);
        QCOMPARE(paged->page_count(), qint64(written.size()));
        QTRY_COMPARE(box->suffix(), QString(" of %1").arg(written.size()));
        std::vector<qint64> order{qint64(written.size()) - 1, qint64(written.size()) / 2};
        for (qint64 p = 0; p < qint64(written.size()); ++p) order.push_back(p);
        size_t most_held = 0;
        for (const qint64 p : order) {
            const std::optional<report::PageAt> at = paged->page(p);
            QVERIFY(at);
            const QString page = report::page_text(*at->layout, at->index);
            if (page != written[int(p)]) QFAIL(qPrintable(QString("page %1:\n%2\n---- printed:\n%3").arg(p + 1).arg(page, written[int(p)])));
            most_held = std::max(most_held, paged->pages_held());
        }
        QVERIFY2(most_held < size_t(written.size()) / 2, qPrintable(QString::number(most_held)));
    }

    frm_all_hds* statement_of(const QString& name, int kind)
    {
        auto* f = forms::get<frm_all_hds>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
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

    // The suite's year: its accounts, then the bills' journal rows.
    void seed_the_year()
    {
        seed::begin_test(fx->fid);
        const qint64 sgst = seed::account("Input SGST", 100, 24);
        const qint64 purchase = seed::account("Dry Chillies Purchase", 3, 24);
        seed::account("Unused Ledger", 100, 9);
        for (int s = 0; s < kSuppliers; ++s)
            suppliers.push_back(seed::account(supplier_name(s), 1, 21));
        db::Transaction tx(fx->db());
        for (int s = 0; s < kSuppliers; ++s) seed::credit(QDate(2017, 4, 1), suppliers[size_t(s)], Money(1000 + s), 10);
        seed::credit(QDate(2017, 3, 31), suppliers[0], rs("77.70"), 10);
        seed::debit(QDate(2017, 4, 1), sgst, rs("12.34"), 10);
        // The bills' rows as a voucher's are written, many a statement.
        std::vector<db::Params> rows;
        const auto flush = [&] {
            fx->db().insert_rows("cash_book", {"fid", "hd_id", "tr_dt", "credit", "debit", "entr_tp", "prt", "q_id", "p_bl_no"},
                                 rows);
            rows.clear();
        };
        for (int i = 0; i < kBills; ++i) {
            const QDate day = QDate(2017, 4, 1).addDays(i * 365 / kBills);
            const Money goods = Money(4000 + (i * 37) % 9000), tax = Money(100 + (i * 13) % 400);
            const QString prt = QString("Inv No-%1").arg(i);
            const qint64 q_id = 1000 + i, bill = 100 + i;
            rows.push_back({fx->fid, purchase, day, db::Param(), goods, 0, prt, q_id, bill});
            rows.push_back({fx->fid, sgst, day, db::Param(), tax, 0, prt, q_id, bill});
            rows.push_back({fx->fid, suppliers[size_t(supplier_of(i))], day, goods + tax, db::Param(), 0, prt, q_id, bill});
            if (rows.size() >= 6000) flush();
        }
        flush();
        tx.commit();
        // An opening row of an account gone from the master, and one without a date: the posting
        // service refuses both.
        fx->db().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit, entr_tp) VALUES (?, ?, ?, ?, ?)",
                      {fx->fid, 999999, QDate(2017, 4, 1), Money(5), 10});
        fx->db().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, debit, entr_tp) VALUES (?, ?, NULL, ?, ?)",
                      {fx->fid, suppliers[0], rs("31.25"), 10});
    }

private slots:
    // The year is seeded once for the suite's parts when CTest runs them (the entries
    // NAME/keep and NAME/drop around them), each part on a copy of its own.
    void initTestCase()
    {
        const SeedStep step = seed_step();
        if (step == SeedStep::drop) {
            DbFixture::drop_kept_seed();
            QSKIP("the kept year is removed");
        }
        fx = step == SeedStep::copy ? std::make_unique<DbFixture>(DbFixture::CopyOfKeptSeed{})
                                    : std::make_unique<DbFixture>();
        // A part whose copy could not be made fails: skipped, its cases would go unrun.
        if (step == SeedStep::copy) QVERIFY2(fx->ok(), qPrintable(fx->why()));
        YB_REQUIRE_FIXTURE(*fx);
        if (step != SeedStep::copy) seed_the_year();
        if (step == SeedStep::keep) {
            QString why;
            QVERIFY2(fx->keep_as_seed(&why), qPrintable(why));
            QSKIP("the year is kept for the suite's parts");
        }
        if (step == SeedStep::copy) {
            ui::seam().reset();
            for (int s = 0; s < kSuppliers; ++s) {
                suppliers.push_back(fx->db()
                                        .scalar("SELECT hd_id FROM head_master WHERE fid = ? AND hd_nm = ?",
                                                {fx->fid, supplier_name(s)})
                                        .toLongLong());
                QVERIFY2(suppliers.back() > 0, qPrintable(supplier_name(s)));
            }
        }
        QVERIFY(stage_designs(fx->path("Reports"), {"ind_Account_dr.json", "ind_Account_cr.json", "ledger.json"}));
        road_links().main_menu = [] {};
        set_all_rights(true);
    }
    void cleanupTestCase()
    {
        road_links() = default_road_links();
        fx.reset();
    }
    void cleanup() { forms::unload_all(); }

    void ledger_pages_are_the_scratch_rows_pages_data()
    {
        QTest::addColumn<bool>("narration");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("the year, with narration") << true << "01-04-2017" << "31-03-2018";
        // Months taken in part at either end, and the opening rows before the period.
        QTest::newRow("parts of months, without narration") << false << "17-05-2017" << "11-02-2018";
    }
    void ledger_pages_are_the_scratch_rows_pages()
    {
        QFETCH(bool, narration);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const auto print = [&] {
            auto* f = forms::get<frm_all_accounts>();
            f->show_modeless();
            f->txt_fr_dt->setText(from);
            f->txt_to_Dt->setText(to);
            f->print_ledger(narration);
        };
        ui::seam().reports.clear();
        print();
        QTRY_COMPARE_WITH_TIMEOUT(ui::seam().reports.size(), size_t(1), 60000);
        const QStringList written = pages_of_text(ui::seam().reports.back().text);
        QVERIFY2(written.size() > 1000, qPrintable(QString::number(written.size())));
        ui::seam().active = false;
        print();
        QWidget* preview = nullptr;
        QTRY_VERIFY((preview = shown_preview()) != nullptr);
        ui::seam().active = true;
        compare_every_page(preview, written);
        if (narration) {
            // A posting made since in an account of the middle: its pages are refused, not shown
            // on pages that are not the report's.
            report::PagedReport* paged = report::previewed_report(preview);
            seed::credit(QDate(2017, 10, 2), suppliers[1], Money(3));
            bool refused = false;
            try {
                for (qint64 p = 0; p < paged->page_count(); ++p) paged->page(p);
            } catch (const report::Error& e) {
                refused = e.text().contains("changed");
            }
            QVERIFY(refused);
            fx->db().exec("DELETE FROM cash_book WHERE hd_id = ? AND tr_dt = ? AND credit = ?",
                          {suppliers[1], QDate(2017, 10, 2), Money(3)});
        }
        QPointer<QWidget> open(preview);
        preview->close();
        QTRY_VERIFY(!open);
    }

    // The statement of the busy account, with its running balance and in a view without it
    // (whose balance the print sums line after line).
    void statement_pages_are_the_scratch_rows_pages_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("the period") << 0;
        QTest::newRow("only bills") << 4;
    }
    void statement_pages_are_the_scratch_rows_pages()
    {
        QFETCH(int, kind);
        auto* f = statement_of("Input S", kind);
        QVERIFY(f->MSFlexGrid1->rows() > kBills);
        ui::seam().reports.clear();
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(ui::seam().reports.size(), size_t(1));
        const QStringList written = pages_of_text(ui::seam().reports.back().text);
        QVERIFY2(written.size() > 800, qPrintable(QString::number(written.size())));
        ui::seam().active = false;
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        ui::seam().active = true;
        QWidget* preview = shown_preview(f);
        QVERIFY(preview);
        compare_every_page(preview, written);
        QPointer<QWidget> open(preview);
        preview->close();
        QTRY_VERIFY(!open);
    }
};

QTEST_MAIN(TstYearPrints)
#include "tst_year_prints.moc"
