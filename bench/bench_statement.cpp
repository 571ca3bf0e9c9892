// The account statement over a large journal on the embedded database: a year of
// 1,000,000 journal rows over 2,000 accounts, posted as purchase bills (with their lots),
// sale invoices (with their lines), hand vouchers and cash rows, and one agent with
// 30,000 lines of his own and one with 100,000. Times one account's year by Enter in the
// To box and by " 0  to  9" with "Detailed", the 30,000-line ledger (queries and grid fill
// apart), the statement of 100,000 lines and of a few hundred at the window (to its first
// screen and to its last row), the names list for one letter and the window's load.
#include "journal_data.h"
#include "screens/books/account_statement/frm_all_hds.h"
#include "screens/books/account_statement/ledger_grid.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/account_statement/mdl_ledger.h"
#include "engine/books/account_statement/mdl_statement_tools.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/report/report_paged.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/settings.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

using namespace bench;

constexpr int kRuns = 5;
constexpr qint64 kFirm = 3;
constexpr int kBigLines = 30000;
constexpr int kLongLines = 100000;

double best_ms(const std::function<void()>& run, int runs = kRuns)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

qint64 firm_of(qint64 hd) { return (hd % kFirms) + 1; }

// An account of the same firm as `hd`, other than it.
qint64 partner(QRandomGenerator& rng, qint64 hd)
{
    for (;;) {
        const qint64 other = 1 + qint64(rng.bounded(kAccounts / kFirms)) * kFirms + (hd - 1) % kFirms;
        if (other != hd && other <= kAccounts) return other;
    }
}

struct Ids {
    qint64 bill = 0;
    qint64 voucher = 0;
    qint64 item = 0;
};

// One posting of three rows: `hd` credited (or debited) against two other accounts.
void post(db::Connection& c, CashBookWriter& rows, QRandomGenerator& rng, Ids& ids, qint64 hd, const QDate& day,
          int kind)
{
    const qint64 fid = firm_of(hd);
    const qint64 amount = 20000 + rng.bounded(90000000);
    const qint64 part = amount / 3;
    const qint64 b = partner(rng, hd), c2 = partner(rng, hd);
    const qint64 q = ++ids.voucher;
    switch (kind) {
    case 0: {  // a purchase bill credited to the agent, with its lot
        const qint64 bill = ++ids.bill;
        rows.add_document(fid, hd, day, amount, std::nullopt, q, 0, bill, std::nullopt);
        rows.add_document(fid, b, day, std::nullopt, amount - part, q, 0, bill, std::nullopt);
        rows.add_document(fid, c2, day, std::nullopt, part, q, 0, bill, std::nullopt);
        c.exec("INSERT INTO daily_entry_master (fid, hd_id, tranct_date, it_id, lot_number, purchase_bill_number, "
               "agents_bill_number, type, no_of_bags) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {fid, hd, day, ids.item, bill % 500, bill, QString("%1/17").arg(bill % 900), 2, 10.0});
        break;
    }
    case 1: {  // a sale invoice debited to the party, with its line
        const qint64 inv = ++ids.bill;
        rows.add_document(fid, hd, day, std::nullopt, amount, q, 0, std::nullopt, inv);
        rows.add_document(fid, b, day, amount - part, std::nullopt, q, 0, std::nullopt, inv);
        rows.add_document(fid, c2, day, part, std::nullopt, q, 0, std::nullopt, inv);
        c.exec("INSERT INTO invoice_details_master (fid, hid, tranct_date, it_id, invoice_number, amt) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               {fid, hd, day, ids.item, inv, Money::from_units(amount)});
        break;
    }
    case 2:  // a bank voucher of three rows
        rows.add_document(fid, hd, day, amount, std::nullopt, q, 1, std::nullopt, std::nullopt);
        rows.add_document(fid, b, day, std::nullopt, amount - part, q, 1, std::nullopt, std::nullopt);
        rows.add_document(fid, c2, day, std::nullopt, part, q, 1, std::nullopt, std::nullopt);
        break;
    default:  // cash rows without a voucher
        rows.add_document(fid, hd, day, std::nullopt, amount, std::nullopt, 1, std::nullopt, std::nullopt);
        rows.add_document(fid, b, day, amount, std::nullopt, std::nullopt, 1, std::nullopt, std::nullopt);
        rows.add_document(fid, c2, day, part, std::nullopt, std::nullopt, 1, std::nullopt, std::nullopt);
        break;
    }
}

ledger::Request request(qint64 hd, ledger::Fill fill, bool detailed)
{
    ledger::Request r;
    r.fid = firm_of(hd);
    r.hd_id = hd;
    r.from = QDate(2017, 4, 1);
    r.to = QDate(2018, 3, 31);
    r.from_text = "01-04-2017";
    r.fill = fill;
    r.detailed = detailed;
    return r;
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    // YB_BENCH_FOLDER keeps the generated journal there and uses it again on the next run.
    const QString kept = qEnvironmentVariable("YB_BENCH_FOLDER");
    const bool reuse = !kept.isEmpty() && QFileInfo::exists(kept + "/Q1718.sqlite");
    platform::set_program_folder(kept.isEmpty() ? dir.path() : kept);  // no cnI.ini: the embedded database
    ui::use_test_seam();

    try {
        open_connection();
        db::Connection& c = main_db();
        QElapsedTimer load;
        load.start();
        const qint64 big_hd = kAccounts + kFirm - 1;  // a further account of firm 3
        if (!reuse) {
            db::Transaction tx(c);
            add_firms_and_accounts(c);
            c.exec("INSERT INTO head_master (hd_id, fid, hd_nm, pls) VALUES (?, ?, ?, ?)",
                   {big_hd, firm_of(big_hd), "Big Agent", "Byadgi"});
            Ids ids;
            ids.item = c.insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
            c.exec("INSERT INTO trnct_master (yr_fr, yr_to) VALUES (?, ?)", {QDate(2017, 4, 1), QDate(2018, 3, 31)});
            CashBookWriter rows(c);
            QRandomGenerator rng(1718);
            const QDate first(2017, 4, 1);
            for (int n = 0; n < kRows / 3; ++n) {
                const qint64 hd = 1 + rng.bounded(kAccounts);
                post(c, rows, rng, ids, hd, first.addDays(rng.bounded(365)), int(rng.bounded(4)));
            }
            for (int n = 0; n < kBigLines; ++n)
                post(c, rows, rng, ids, big_hd, first.addDays(rng.bounded(365)), int(rng.bounded(4)));
            tx.commit();
        }
        // An account of 100,000 lines, for the window's figures (added to a journal kept from
        // before it was part of the benchmark).
        const qint64 long_hd = big_hd + kFirms;  // another account of firm 3
        if (!c.first("SELECT hd_id FROM head_master WHERE hd_id = ?", {long_hd})) {
            db::Transaction tx(c);
            c.exec("INSERT INTO head_master (hd_id, fid, hd_nm, pls) VALUES (?, ?, ?, ?)",
                   {long_hd, firm_of(long_hd), "Long Agent", "Byadgi"});
            Ids ids;
            ids.item = c.scalar("SELECT MIN(it_id) FROM item_master").toLongLong();
            ids.bill = c.scalar("SELECT MAX(COALESCE(p_bl_no, 0)) + MAX(COALESCE(inv_no, 0)) FROM cash_book").toLongLong();
            ids.voucher = c.scalar("SELECT MAX(q_id) FROM cash_book").toLongLong();
            CashBookWriter rows(c);
            QRandomGenerator rng(100000);
            const QDate first(2017, 4, 1);
            for (int n = 0; n < kLongLines; ++n)
                post(c, rows, rng, ids, long_hd, first.addDays(rng.bounded(365)), int(rng.bounded(4)));
            tx.commit();
            c.exec("ANALYZE");
        }
        std::printf("%s %lld cash_book rows (%d firms, %d accounts and one of %d lines) in %.0f ms\n",
                    reuse ? "reused" : "generated", c.scalar("SELECT COUNT(*) FROM cash_book").toLongLong(), kFirms,
                    kAccounts, kBigLines, load.nsecsElapsed() / 1e6);
        if (!reuse) c.exec("ANALYZE");

        Session& s = session();
        s.current_fid = s.fid_arg = kFirm;
        s.current_yr_id = 1;
        s.year_from = QDate(2017, 4, 1);
        s.year_to = QDate(2018, 3, 31);

        // One account's year.
        const qint64 one = 7;  // an account of firm 3
        for (auto [fill, detailed, what] : {std::tuple{ledger::Fill::period, false, "Enter in the To box"},
                                            std::tuple{ledger::Fill::ascending, true, "\" 0  to  9\" Detailed"}}) {
            ledger::Ledger l;
            const double ms = best_ms([&] { l = ledger::fill_ledger(session_books(), request(one, fill, detailed)); });
            std::printf("one account's year, %s: %zu grid rows, queries and composition best of %d: %.1f ms\n", what,
                        l.rows.size(), kRuns, ms);
        }

        // The account of 30,000 lines: queries apart from the grid fill.
        Grid grid;
        grid.resize(1200, 700);
        grid.show();
        for (auto [fill, detailed, what] : {std::tuple{ledger::Fill::period, false, "Enter in the To box"},
                                            std::tuple{ledger::Fill::ascending, true, "\" 0  to  9\" Detailed"}}) {
            ledger::Ledger l;
            const double query_ms = best_ms([&] { l = ledger::fill_ledger(session_books(), request(big_hd, fill, detailed)); }, 3);
            const double grid_ms = best_ms([&] { write_ledger_grid(&grid, l); }, 3);
            std::printf("%d-line account, %s: %zu grid rows, queries %.0f ms, grid fill %.0f ms\n", kBigLines, what,
                        l.rows.size(), query_ms, grid_ms);
        }

        // The statement at the window: an account of 100,000 lines and one of a few hundred,
        // from Enter in the To box to its first screen painted, and from Ctrl+End to its last
        // row painted.
        {
            auto* f = forms::get<frm_all_hds>();
            f->show_modeless();
            f->resize(1366, 738);
            for (auto [name, place] : {std::pair{"Long Agent", "Byadgi"}, std::pair{"Account 7", "Byadgi"}}) {
                double first_screen = 1e18, last_row = 1e18;
                for (int i = 0; i < 3; ++i) {
                    f->Combo1->setText(name);
                    f->txtpls->setText(place);
                    f->txt_fr_dt->setText("01-04-2017");
                    f->txt_to_Dt->setText("31-03-2018");
                    QApplication::processEvents();
                    first_screen = std::min(first_screen, best_ms(
                                                              [&] {
                                                                  f->txt_to_Dt_KeyPress(13);
                                                                  f->repaint();
                                                                  QApplication::processEvents();
                                                              },
                                                              1));
                    Grid* g = f->MSFlexGrid1;
                    last_row = std::min(last_row, best_ms(
                                                      [&] {
                                                          g->table()->setFocus();
                                                          QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
                                                          QApplication::sendEvent(g->table(), &press);
                                                          f->repaint();
                                                          QApplication::processEvents();
                                                      },
                                                      1));
                }
                Grid* g = f->MSFlexGrid1;
                std::printf("%s at the window: %d rows, Enter to its first screen %.1f ms, Ctrl+End to its last row "
                            "%.1f ms (row %d, balance %s), best of 3\n",
                            name, g->rows() - 1, first_screen, last_row, g->row(),
                            qPrintable(g->text_matrix(g->rows() - 1, ledger::col_balance)));
            }
            f->unload();
            QApplication::processEvents();
        }

        // The print of the 100,000-line account as its preview opens it, the ledger read as
        // the grid reads it: opened with its first page laid out (what the operator waits
        // for), then every page counted (behind the preview, between its events). The shipped
        // design wraps the particulars, so its rows are composed once to count their lines; a
        // copy of it whose particulars do not wrap counts its pages from the rows' number alone.
        {
            auto lazy = std::make_shared<const ledger::LazyLedger>(session_books(),
                                                                   request(long_hd, ledger::Fill::period, false));
            statement_tools::PrintHeader h;
            h.hid = long_hd;
            h.from = QDate(2017, 4, 1);
            h.to = QDate(2018, 3, 31);
            h.credits = lazy->summary().credit_total;
            h.debits = lazy->summary().debit_total;
            h.closing_text = lazy->summary().closing_text();
            const db::Row common = statement_tools::ledger_print_common(session_books(), h);
            const QString shipped = QString(YB_REPORT_DESIGNS) + "/ind_Account_dr.json";
            const QString one_line = QDir(platform::program_folder()).filePath("ind_Account_one_line.json");
            QFile in(shipped), out(one_line);
            if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(in.readAll().replace("\"wrap\": true", "\"wrap\": false"));
            out.close();
            for (auto [what, path] : {std::pair{"particulars wrapped", shipped}, std::pair{"one line a row", one_line}}) {
                qint64 pages = 0;
                double first_ms = 1e18, all_ms = 1e18;
                for (int run = 0; run < 3; ++run) {
                    report::PagedReport paged(path, c, firm_report_values(session_books()), common,
                                              statement_tools::ledger_print_source(lazy, lazy->row_count(),
                                                                                   lazy->summary().columns));
                    first_ms = std::min(first_ms, best_ms(
                                                      [&] {
                                                          paged.open();
                                                          paged.page(0);
                                                      },
                                                      1));
                    all_ms = std::min(all_ms, best_ms([&] { paged.count_all(); }, 1));
                    pages = paged.page_count();
                }
                std::printf("the %d-line account's print, %s: opened with its first page %.0f ms, then its %lld pages "
                            "counted %.0f ms more, best of 3\n",
                            lazy->row_count(), what, first_ms, pages, all_ms);
            }
            QFile::remove(one_line);
        }

        // The names list for one letter.
        QListWidget names, places;
        const double names_ms = best_ms([&] { list_cash_book_heads_with_place_like("A", &names, &places); });
        std::printf("names list for \"A\": %d names, best of %d: %.1f ms\n", names.count(), kRuns, names_ms);

        // The window's load, with its clean-up of amountless journal rows.
        const double window_ms = best_ms(
            [&] {
                if (auto* f = forms::find<frm_all_hds>()) f->unload();
                forms::get<frm_all_hds>();
            },
            3);
        std::printf("window load (clean-up scans the journal): best of 3: %.0f ms\n", window_ms);
        forms::unload_all();

        std::printf("plans of the account's rows and of the other rows of its documents:\n");
        print_plan(c,
                   "SELECT o.tr_dt, o.sr_no FROM cash_book o WHERE o.fid = ? AND o.hd_id = ? AND o.tr_dt >= ? AND "
                   "o.tr_dt <= ? ORDER BY o.tr_dt, o.sr_no",
                   {kFirm, big_hd, QDate(2017, 4, 1), QDate(2018, 3, 31)});
        print_plan(c,
                   "SELECT h.hd_nm FROM cash_book o JOIN cash_book c ON c.p_bl_no = o.p_bl_no AND c.fid = o.fid AND "
                   "c.hd_id <> o.hd_id JOIN head_master h ON h.hd_id = c.hd_id AND h.fid = c.fid WHERE o.fid = ? AND "
                   "o.hd_id = ? AND o.tr_dt >= ? AND o.tr_dt <= ? AND o.entr_tp = 0 AND o.p_bl_no > 0",
                   {kFirm, big_hd, QDate(2017, 4, 1), QDate(2018, 3, 31)});
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
    return 0;
}
