// A year of about a million postings (busy_year.h) on the embedded database and, when a
// PostgreSQL server answers, on PostgreSQL: the account statement of the busiest account
// (its rows, the time from Enter in the To box, " 0  to  9", "9  to 0", the kind list and
// the views to the statement shown with its totals, Ctrl+End in each, every row read and
// the print, each with the peak memory of its step), the ledger report of the year, and the
// opening of the screens that read the journal when they open: the road in (start-up
// form to sign-in), the firm chooser to the main menu, the main menu alone, journal entry
// ("Ginning Bill"), GSTR-1 and the DD-less cheques. Each screen is opened as the program
// opens it, best of a few opens; the statement and the report are timed once each run.
//
// Each year is measured in a process of its own, so each screen's peak memory is that year's
// alone, and the program's start is timed as the operator has it: the program started as a
// new process, to the sign-in form painted (its start-up form's progress bar runs its
// 2.1 s), best of three. The figures of every year stand side by side at the end.
//
// BUSY_YEAR_SCALE=10 measures a year ten times as busy beside the year of scale 1 (a list,
// "1,10", names every scale); YB_BENCH_TAG goes into the PostgreSQL databases' names, so two
// developers' runs on one server keep apart. YB_BENCH_NO_PDF leaves out writing the ledger
// report's every page to a PDF file. YB_BENCH_FOLDER keeps the generated years between runs
// (SQLite there, PostgreSQL on the server under databases of their own); YB_BENCH_BACKENDS
// ("sqlite", "postgresql://" or both, comma-separated) chooses the backends; YB_BENCH_SKIP
// ("start", "screens", "statement", "statement orders", "statement print", "report",
// "report steps") leaves parts out. The prints of a year above scale 1 hold gigabytes on
// a machine others share: they run there only with YB_BENCH_LARGE_PRINTS=1.
//
// Each print also tells the program's peak memory while it ran (from the print button to
// its preview), and the memory it holds with the preview open; YB_BENCH_SKIP "day book"
// leaves out the day book of one day, "year's day book" that of the whole year, "journal book"
// the journal book of the year. The statement's and the ledger's previews count their
// pages at once and lay out the page asked for: their time is to the first page on screen,
// then to a page near the middle, the page after it, the last page and one near the start,
// each with the memory, then their pages written to a PDF file (YB_BENCH_PDF_PAGES of them
// above scale 1) with the rate and the memory every 2,000 pages; the statement's "Month Wise"
// view of the account (the kinds' ledger, without the running balance) is previewed the same,
// without the PDF file.
#include "busy_year.h"
#include "journal_data.h"
#include "screens/app/frmLogin.h"
#include "screens/app/frmSplash.h"
#include "screens/app/frm_main_form_mer.h"
#include "screens/app/frm_select_Firm.h"
#include "screens/app/program_forms.h"
#include "screens/platform/forms/form.h"
#include "screens/books/account_statement/frm_all_hds.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/account_statement/mdl_ledger.h"
#include "screens/books/payments/frm_ddl_cheque.h"
#include "screens/books/vouchers/frm_cash_book_details.h"
#include "screens/books/vouchers/frm_voch_entry.h"
#include "screens/books/final_accounts/frm_khate.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/masters/mdl_tds_rates.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/reports/account_reports/frm_all_accounts.h"
#include "engine/common/mdl_report.h"
#include "engine/platform/report/report_design.h"
#include "engine/platform/report/report_engine.h"
#include "engine/platform/report/report_paged.h"
#include "screens/platform/report/report_preview.h"
#include "engine/platform/settings.h"
#include "engine/reports/account_reports/mdl_account_reports.h"
#include "screens/returns/frm_grtr1.h"
#include "screens/platform/forms/application.h"
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QPrintPreviewDialog>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>

namespace {

using namespace bench;

constexpr int kOpens = 3;

void settle()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

double ms_of(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    settle();
    return t.nsecsElapsed() / 1e6;
}

struct Best {
    double best = 1e18, worst = 0, first = -1;
    void add(double ms)
    {
        if (first < 0) first = ms;
        best = std::min(best, ms);
        worst = std::max(worst, ms);
    }
};

// The program's resident memory in MB: its peak since the last reset_peak(), or now.
double memory_mb(const char* which)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(which)) return line.mid(qstrlen(which)).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
double memory_before = 0;
// The peak memory of the process is counted again from here (peak_mb, memory_since_reset).
void reset_peak()
{
    memory_before = memory_mb("VmRSS:");
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

double peak_mb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// A figure for the table at the end, with the peak memory of its step: a line the parent
// process reads.
void figure(const QString& what, double ms)
{
    std::printf("@figure\t%s\t%.1f\t%.0f\n", qPrintable(what), ms, peak_mb());
    std::fflush(stdout);
}

double own_mb();

void print_best(const char* what, const Best& b)
{
    std::printf("  %-44s %8.1f ms (worst %.1f ms, the first %.1f ms; own memory %.0f MB after)\n", what, b.best,
                b.worst, b.first, own_mb());
    figure(what, b.best);
}

template <typename F> bool showing()
{
    F* f = forms::find<F>();
    return f && f->isVisible() && !f->is_unloading();
}


frm_main_form_mer* menu()
{
    if (!showing<frm_main_form_mer>()) open_main_menu();
    settle();
    return forms::get<frm_main_form_mer>();
}

// The messages shown since `from`, for a step that did not do what it should.
void print_messages_since(size_t from)
{
    const auto& shown = ui::seam().shown;
    for (size_t i = from; i < shown.size(); ++i)
        std::printf("    message: %s: %s\n", qPrintable(shown[i].title), qPrintable(shown[i].text));
}

// Opens a screen from the main menu, best of a few opens; the screen is closed again
// between opens.
template <typename F> void time_menu_screen(const char* what, const QString& entry)
{
    reset_peak();
    Best b;
    for (int i = 0; i < kOpens; ++i) {
        frm_main_form_mer* m = menu();
        b.add(ms_of([&] { m->run_menu_entry(entry, frm_main_form_mer::Reach::menu); }));
        if (!showing<F>()) std::printf("  (%s did not open)\n", what);
        if (F* f = forms::find<F>()) f->unload();
        settle();
    }
    print_best(what, b);
}

// The DD-less list's cross-check of the year's bills, read a slice at a time once the list
// is on screen: from the menu to the check done.
void time_ddl_cross_check()
{
    frm_main_form_mer* m = menu();
    reset_peak();
    QElapsedTimer t;
    t.start();
    m->run_menu_entry("mnu_ddl", frm_main_form_mer::Reach::menu);
    auto* f = forms::find<frm_ddl_cheque>();
    while (f && f->cross_check_running() && t.elapsed() < 120000) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("  DD-less cheques' cross-check of the year's bills done (on screen meanwhile) %8.1f ms\n", ms);
    figure("DD-less cheques, the cross-check done", ms);
    if (f) f->unload();
    settle();
}

// The Account Statement screen from the menu to its window up, the first in the process and
// the best of a few, with the memory it takes to open (the first opening of the year's
// statement reads what the later ones find in the file's pages already read).
void time_statement_opening()
{
    const double before = memory_mb("VmRSS:");
    reset_peak();
    Best b;
    for (int i = 0; i < kOpens; ++i) {
        frm_main_form_mer* m = menu();
        b.add(ms_of([&] { m->run_menu_entry("mnu_all_days", frm_main_form_mer::Reach::menu); }));
        if (!showing<frm_all_hds>()) std::printf("  (the account statement did not open)\n");
        if (auto* f = forms::find<frm_all_hds>()) f->unload();
        settle();
    }
    print_best("Account Statement opened from the menu", b);
    figure("Account Statement opened from the menu, the first", b.first);
    std::printf("    memory %.0f MB before, peak %.0f MB, %.0f MB held (own %.0f MB)\n", before, peak_mb(),
                memory_mb("VmRSS:"), own_mb());
}

// The trial balance as the operator has it: F11 on the menu to its screen up, then Enter in
// its To box to every account listed with its totals, each the best of a few.
void time_trial_balance()
{
    reset_peak();
    Best open, listed;
    int rows = 0;
    for (int i = 0; i < kOpens; ++i) {
        frm_main_form_mer* m = menu();
        open.add(ms_of([&] { m->run_menu_entry("mnu_repo_trial", frm_main_form_mer::Reach::key); }));
        auto* f = forms::find<frm_khate>();
        if (!f || !showing<frm_khate>()) {
            std::printf("  (the trial balance did not open)\n");
            return;
        }
        listed.add(ms_of([f] { f->text6_Enter(); }));
        rows = f->MSFlexGrid1->rows() - 1;
        f->unload();
        settle();
    }
    Best read;
    for (int i = 0; i < kOpens; ++i) read.add(ms_of([] { tb_details::all_accounts(session_books(), session().year_from, session().year_to); }));
    print_best("Trial Balance (F11) opened from the menu", open);
    print_best("Trial Balance, Enter in To to its rows shown", listed);
    std::printf("    %d rows, peak %.0f MB; of which its rows read %.1f ms (worst %.1f ms)\n", rows, peak_mb(), read.best,
                read.worst);
}

void time_road_in()
{
    reset_peak();
    Best b;
    for (int i = 0; i < kOpens; ++i) {
        forms::unload_all();
        settle();
        const size_t messages = ui::seam().shown.size();
        b.add(ms_of([] {
            frmSplash::start();
            if (auto* f = forms::find<frmSplash>()) f->finish_progress();
        }));
        if (!showing<frmLogin>()) std::printf("  (the sign-in form did not open)\n");
        print_messages_since(messages);
    }
    print_best("start-up form to sign-in (its progress run at once)", b);
}

void time_firm_chooser(const busy_year::Year& y)
{
    reset_peak();
    Best chooser, alone;
    for (int i = 0; i < kOpens; ++i) {
        forms::unload_all();
        busy_year::take_the_year(y);
        auto* f = forms::get<frm_select_Firm>();
        f->show_modeless();
        settle();
        chooser.add(ms_of([f] { f->choose_firm(); }));
        if (!showing<frm_main_form_mer>()) std::printf("  (the main menu did not open)\n");
    }
    for (int i = 0; i < kOpens; ++i) {
        if (auto* m = forms::find<frm_main_form_mer>()) m->unload();
        forms::unload_all();
        busy_year::take_the_year(y);
        settle();
        alone.add(ms_of([] { open_main_menu(); }));
    }
    print_best("firm chooser to the main menu", chooser);
    figure("firm chooser to the main menu, the first", chooser.first);
    print_best("main menu alone", alone);
}

QString memory_since_reset()
{
    return QString("memory %1 MB before, peak %2 MB, %3 MB held")
        .arg(memory_before, 0, 'f', 0)
        .arg(memory_mb("VmHWM:"), 0, 'f', 0)
        .arg(memory_mb("VmRSS:"), 0, 'f', 0);
}

// With YB_BENCH_DUMP naming a folder, a report's pages as text go there (to compare the
// prints of two builds).
void dump(const QString& name, const report::Layout& layout)
{
    const QString dir = qEnvironmentVariable("YB_BENCH_DUMP");
    if (dir.isEmpty()) return;
    QFile f(QDir(dir).filePath(name + ".txt"));
    if (f.open(QIODevice::WriteOnly)) f.write(report::to_text(layout).toUtf8());
}

// The report preview on screen, if one is (a window of its own, no form).
QWidget* shown_preview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !dynamic_cast<Form*>(w) &&
            (qobject_cast<QPrintPreviewDialog*>(w) || w->property("yb_long_preview").toBool()))
            return w;
    return nullptr;
}

// The pages a preview tells it has ("of 2401 pages"), or that it shows them whole.
QString shown_pages(QWidget* preview)
{
    const auto* box = preview->findChild<QSpinBox*>();
    return box ? box->suffix().mid(1) + " pages" : QString("previewed whole");
}

// A paged preview (report::PagedReport) as the operator turns it: a page near the middle, the
// page after it, the last page and one near the start, each from the page asked for to the
// window painted with it, with the program's peak memory; then its pages written to a PDF
// file as its export writes them, the rate and the memory told every 2,000 pages (every
// page at scale 1; YB_BENCH_PDF_PAGES of them above, 20,000 unless told).
void time_paged_preview(QWidget* w, const QString& what, int scale, bool to_pdf = true)
{
    report::PagedReport* paged = report::previewed_report(w);
    auto* box = w->findChild<QSpinBox*>();
    if (!paged || !box) return;
    const qint64 n = paged->page_count();
    const std::pair<const char*, qint64> asked[] = {
        {"a page near the middle", n / 2}, {"the page after it", n / 2 + 1}, {"the last page", n}, {"a page near the start", 3}};
    for (const auto& [label, page] : asked) {
        reset_peak();
        const double ms = ms_of([&] {
            box->setValue(int(page));
            w->grab();
        });
        std::printf("    %s, page %lld of %lld: %.1f ms (%s; %zu pages held)\n", label, page, n, ms,
                    qPrintable(memory_since_reset()), paged->pages_held());
        figure(QString("%1's preview, %2").arg(what, label), ms);
    }
    if (!to_pdf) return;
    const qint64 limit = scale == 1 ? n : qEnvironmentVariableIntValue("YB_BENCH_PDF_PAGES") > 0
                                              ? qEnvironmentVariableIntValue("YB_BENCH_PDF_PAGES")
                                              : 20000;
    const QString pdf = QDir(platform::program_folder()).filePath("paged_preview.pdf");
    constexpr int kStep = 2000;
    QElapsedTimer t;
    t.start();
    qint64 at = 0, last_ns = 0;
    double slowest = 1e18, fastest = 0, first_mb = 0, last_mb = 0;
    reset_peak();
    try {
        report::write_pdf(*paged, pdf, nullptr, [&](int done) {
            if (done % kStep == 0 || done == limit) {
                const qint64 ns = t.nsecsElapsed();
                const double rate = (done - at) / ((ns - last_ns) / 1e9);
                last_mb = memory_mb("VmRSS:");
                if (at == 0) first_mb = last_mb;
                slowest = std::min(slowest, rate);
                fastest = std::max(fastest, rate);
                std::printf("      %d pages written: %.0f pages a second, memory %.0f MB (own %.0f MB)\n", done, rate,
                            last_mb, own_mb());
                std::fflush(stdout);
                at = done;
                last_ns = ns;
            }
            return done < limit;
        });
    } catch (const report::Cancelled&) {
    }
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("    %lld of its pages written to a PDF file (%.1f MB): %.0f ms, %.0f to %.0f pages a second, memory "
                "%.0f MB after the first %d pages and %.0f MB at the end (peak %.0f MB)\n",
                std::min(limit, n), QFileInfo(pdf).size() / 1e6, ms, slowest, fastest, first_mb, kStep, last_mb,
                peak_mb());
    figure(QString("%1's preview, %2 pages to a PDF file").arg(what).arg(std::min(limit, n)), ms);
    QFile::remove(pdf);
}

// The time from `ask` to a report's preview on screen, with the test seam off meanwhile
// so the program's own windows show.
double until_preview(const std::function<void()>& ask)
{
    ui::seam().active = false;
    reset_peak();
    QElapsedTimer t;
    t.start();
    ask();
    while (!shown_preview() && t.elapsed() < 120000) QApplication::processEvents();
    settle();
    ui::seam().active = true;
    return t.nsecsElapsed() / 1e6;
}

bool skipped(const char* part) { return qEnvironmentVariable("YB_BENCH_SKIP").split(',').contains(part); }

// The prints of a year above scale 1 (see the head of this file).
bool large_prints_left_out(int scale) { return scale > 1 && qEnvironmentVariableIntValue("YB_BENCH_LARGE_PRINTS") != 1; }

// The process's own memory now, without the pages of files it maps (which the peak counts).
double own_mb() { return memory_mb("RssAnon:"); }

// A key pressed on the statement's grid, as the operator presses it.
void press_on_grid(Grid* grid, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    grid->table()->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(grid->table(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(grid->table(), &release);
}

// One fill of the statement from its key or button to the statement shown with its totals,
// then Ctrl+End on it, each with the peak memory of its step.
void time_fill(frm_all_hds* f, const char* what, const std::function<void()>& fill)
{
    Grid* grid = f->MSFlexGrid1;
    reset_peak();
    const double ms = ms_of(fill);
    const double fill_peak = peak_mb();
    std::printf("  statement %-28s %7d rows %8.1f ms, peak %4.0f MB, own %4.0f MB (totals %s / %s / %s)\n", what,
                grid->rows() - 1, ms, fill_peak, own_mb(), qPrintable(f->txt_total_credit->text()),
                qPrintable(f->txt_total_jamaa->text()), qPrintable(f->txt_cl_balance->text()));
    figure(QString("statement ") + what, ms);
    if (grid->rows() < 2) return;
    reset_peak();
    const double last = ms_of([grid] { press_on_grid(grid, Qt::Key_End, Qt::ControlModifier); });
    const int r = grid->row();
    std::printf("    Ctrl+End: %.1f ms, peak %.0f MB (row %d: %s | %s | %s)\n", last, peak_mb(), r,
                qPrintable(grid->text_matrix(r, ledger::col_date)), qPrintable(grid->text_matrix(r, ledger::col_debit)),
                qPrintable(grid->cols() > ledger::col_balance ? grid->text_matrix(r, ledger::col_balance) : QString()));
}

// The kinds' ledger of the account ("Month Wise", the account taken again), a view without the
// running balance, whose print sums it line after line: its preview's pages as the
// statement's, without the PDF file.
void time_statement_by_kind(frm_all_hds* f, int scale)
{
    f->Check1->setChecked(true);
    settle();
    f->Combo1_Click();
    settle();
    const int rows = f->MSFlexGrid1->rows() - 1;
    const double print = until_preview([f] { f->Command1_Click(); });
    if (QWidget* w = shown_preview(); w && report::previewed_report(w)) {
        std::printf("  statement \"Month Wise\" (the kinds' ledger, %d rows), print to its preview shown: %.1f ms (%s; %s)\n",
                    rows, print, qPrintable(shown_pages(w)), qPrintable(memory_since_reset()));
        figure("statement by kind's print to its preview", print);
        time_paged_preview(w, "statement by kind", scale, false);
        w->close();
    } else {
        std::printf("  statement \"Month Wise\": no preview after %.1f ms\n", print);
    }
    f->Check1->setChecked(false);
    settle();
}

void time_statement(const busy_year::Year& y, int scale)
{
    frm_main_form_mer* m = menu();
    m->run_menu_entry("mnu_all_days", frm_main_form_mer::Reach::menu);
    settle();
    auto* f = forms::find<frm_all_hds>();
    if (!f) fail("the account statement did not open");
    f->Combo1->setText(y.busiest_name);
    f->txtpls->setText("-----");
    settle();
    Grid* grid = f->MSFlexGrid1;
    std::printf("  statement of %s:\n", qPrintable(y.busiest_name));
    time_fill(f, "Enter in To", [f] { f->txt_to_Dt_KeyPress(13); });
    reset_peak();
    const double last = ms_of([grid] {
        grid->setFocus();
        grid->set_row(grid->rows() - 1);
        grid->set_col(3);
        grid->show_cell(grid->rows() - 1, 3);
    });
    std::printf("  statement's last row in view: %.1f ms (top row %d, last row's balance %s)\n", last,
                grid->top_row(), qPrintable(grid->text_matrix(grid->rows() - 1, 12)));
    figure("statement's last row in view", last);
    if (!skipped("statement orders")) {
        time_fill(f, "\" 0  to  9\"", [f] { f->cmd_asc_Click(); });
        time_fill(f, "\"9  to 0\"", [f] { f->cmd_dec_Click(); });
        // The kind list (F12) narrows the next fill.
        f->cmb_cr_dr_only->setCurrentIndex(int(ledger::Kind::bills));
        time_fill(f, "\"Only Bills\", Enter in To", [f] { f->txt_to_Dt_KeyPress(13); });
        f->cmb_cr_dr_only->setCurrentIndex(int(ledger::Kind::all));
        time_fill(f, "\"TDS Only\"", [f] { f->opt_tds_Click(); });
        // The hand vouchers' views, on a bank account.
        f->Combo1->setText("State Bank Of India");
        f->txtpls->setText("-----");
        std::printf("  statement of State Bank Of India:\n");
        time_fill(f, "(bank) Enter in To", [f] { f->txt_to_Dt_KeyPress(13); });
        f->cmb_cr_dr_only->setCurrentIndex(int(ledger::Kind::bank));
        time_fill(f, "(bank) \"Only Bank\", \" 0  to  9\"", [f] { f->cmd_asc_Click(); });
        f->cmb_cr_dr_only->setCurrentIndex(int(ledger::Kind::all));
        time_fill(f, "(bank) \"Payments Only\"", [f] { f->opt_payment_Click(); });
        time_fill(f, "(bank) \"Receipts Only\"", [f] { f->opt_receipts_Click(); });
        // "Detailed" ticked: each voucher line with the voucher's other rows under it.
        f->Check2->setChecked(true);
        time_fill(f, "(bank) Detailed, \" 0  to  9\"", [f] { f->cmd_asc_Click(); });
        f->Check2->setChecked(false);
        f->Combo1->setText(y.busiest_name);
        f->txtpls->setText("-----");
        f->txt_to_Dt_KeyPress(13);
        settle();
        // Every row read in order, as a print or an export reads them.
        qsizetype chars = 0;
        reset_peak();
        const double composed = ms_of([&] {
            for (int r = 1; r < grid->rows(); ++r) chars += grid->text_matrix(r, ledger::col_particulars).size();
        });
        std::printf("  statement's every row composed, read in order: %.1f ms, peak %.0f MB, own %.0f MB (%lld "
                    "characters of particulars)\n",
                    composed, peak_mb(), own_mb(), qint64(chars));
        figure("statement's every row composed", composed);
    }
    if (skipped("statement print") || large_prints_left_out(scale)) {
        f->unload();
        settle();
        return;
    }
    f->txt_to_Dt_KeyPress(13);
    settle();
    const size_t messages = ui::seam().shown.size();
    // As the operator has it: from the print button to its preview on screen.
    reset_peak();
    const double print = until_preview([f] { f->Command1_Click(); });
    if (QWidget* w = shown_preview()) {
        // The preview shows its first pages as soon as they are laid out, the rest following
        // behind it: the time is to the first page on screen.
        std::printf("  statement's print to its preview shown: %.1f ms (%s; %s)\n", print,
                    qPrintable(shown_pages(w)),
                    qPrintable(memory_since_reset()));
        figure("statement's print to its preview", print);
        if (report::previewed_report(w)) {
            time_paged_preview(w, "statement", scale);
            w->close();
            settle();
            time_statement_by_kind(f, scale);
            f->unload();
            settle();
            return;
        }
        // Of it, the pages laid out behind the first: all of them now, and what they hold.
        const report::Layout* layout = nullptr;
        const double rest = ms_of([&] { layout = report::previewed_layout(w); });
        std::printf("  the rest of its pages laid out: %.1f ms more (%zu pages; %s)\n", rest,
                    layout ? layout->pages.size() : size_t(0), qPrintable(memory_since_reset()));
        if (layout) dump("statement", *layout);
        w->close();
    } else {
        std::printf("  statement's print: no preview after %.1f ms\n", print);
        print_messages_since(messages);
    }
    f->unload();
    settle();
}

// The ledger report's steps one by one: the fill of its scratch table, the reading and
// laying out of its rows, its PDF and its plain text (what the test seam writes).
void time_ledger_report_steps()
{
    const QDate from(2017, 4, 1), to(2018, 3, 31);
    int rows = 0;
    const double fill = ms_of([&] { rows = account_reports::fill_ledger(session_books(), from, to, true); });
    const report::Design design = report::load_design(report::design_path("ledger"));
    qint64 read_rows = 0;
    const double read = ms_of([&] {
        main_db().each_row(report::build_query(design, QString(), report::schema_resolver(&main_db())).sql, {},
                           [&](db::Row&) { return ++read_rows > 0; });
    });
    std::printf("  ledger report's rows read in %.0f ms\n", read);
    // As the print reads and lays them out.
    report::Layout layout;
    const double lay = ms_of([&] {
        layout = report::build_report(report::design_path("ledger"), main_db(), QString(), firm_report_values(session_books()));
    });
    const QString pdf = QDir(platform::program_folder()).filePath("ledger_steps.pdf");
    // The whole report as a PDF (the export, and what the tests' seam writes): long.
    const bool whole = !qEnvironmentVariableIsSet("YB_BENCH_NO_PDF");
    const double write = whole ? ms_of([&] { report::write_pdf(layout, pdf); }) : 0.0;
    dump("ledger_steps", layout);
    qsizetype text_size = 0;
    const double text = ms_of([&] { text_size = report::to_text(layout).size(); });
    std::printf("  ledger report's steps: fill %d rows %.0f ms, read and lay out %zu pages %.0f ms, the whole as a PDF "
                "%.0f ms (%.1f MB), as text %.0f ms (%lld characters)\n",
                rows, fill, layout.pages.size(), lay, write, QFileInfo(pdf).size() / 1e6, text, qint64(text_size));
    QFile::remove(pdf);
}

// The ledger report of the year as the operator has it: from the print button to its
// preview on screen (the test seam is off meanwhile, so the program's own windows show).
void time_ledger_report(int scale)
{
    frm_main_form_mer* m = menu();
    m->run_menu_entry("mnu_all_acc", frm_main_form_mer::Reach::menu);
    settle();
    auto* f = forms::find<frm_all_accounts>();
    if (!f) fail("the ledger report did not open");
    const size_t messages = ui::seam().shown.size();
    reset_peak();
    const double ms = until_preview([f] { f->print_ledger(true); });
    if (QWidget* w = shown_preview()) {
        std::printf("  ledger report of the year (with narration), print to its preview shown: %.0f ms (%s; %s)\n", ms,
                    qPrintable(shown_pages(w)),
                    qPrintable(memory_since_reset()));
        figure("Ledger (Yearly) print to its preview", ms);
        if (report::previewed_report(w)) {
            time_paged_preview(w, "Ledger (Yearly)", scale);
            w->close();
            settle();
            return;
        }
        // The pages laid out behind the first: all of them now, and what they hold.
        const report::Layout* layout = nullptr;
        const double rest = ms_of([&] { layout = report::previewed_layout(w); });
        std::printf("  the rest of its pages laid out: %.0f ms more (%zu pages; %s)\n", rest,
                    layout ? layout->pages.size() : size_t(0), qPrintable(memory_since_reset()));
        if (layout) dump("ledger", *layout);
        w->close();
    } else {
        std::printf("  ledger report of the year: no preview after %.0f ms\n", ms);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) std::printf("    shown: %s \"%s\"\n", w->metaObject()->className(), qPrintable(w->windowTitle()));
        print_messages_since(messages);
    }
    settle();
}

// The day book of one busy day (about 800 hand-voucher rows, 8,000 at scale 10) as the operator has it: from
// Enter in the to-date box (the grid filled and the cash book printed) to its preview.
void time_day_book()
{
    const QString day = "15-09-2017";
    Best b;
    QString pages;
    for (int i = 0; i < kOpens; ++i) {
        frm_main_form_mer* m = menu();
        m->run_menu_entry("mnu_cash_book_details", frm_main_form_mer::Reach::menu);
        settle();
        auto* f = forms::find<frm_cash_book_details>();
        if (!f) fail("the day book did not open");
        f->txtdate->setText(day);
        f->txt_to_Dt->setText(day);
        const size_t messages = ui::seam().shown.size();
        b.add(until_preview([f] { f->fill_books(); }));
        if (QWidget* w = shown_preview()) {
            pages = shown_pages(w);
            pages += "; " + memory_since_reset();
            if (report::PagedReport* paged = report::previewed_report(w); paged && i == 0 &&
                !qEnvironmentVariableIsEmpty("YB_BENCH_DUMP"))
                dump("day_book", paged->whole());
            w->close();
        } else {
            std::printf("  day book of %s: no preview\n", qPrintable(day));
            print_messages_since(messages);
        }
        settle();
        if (auto* f2 = forms::find<frm_cash_book_details>()) f2->unload();
        settle();
    }
    std::printf("  %-44s %8.1f ms (worst %.1f ms; %s)\n", qPrintable("day book of " + day + " to its preview"), b.best,
                b.worst, qPrintable(pages));
}

// The day book of the whole year, the period Cash Book Details opens with, as the operator has
// it: from Enter in the to-date box to the grid shown with its totals and the preview's first
// page on screen, the memory of that step, then the grid's last row in view and the preview's
// pages as the statement's (a page near the middle, the last page), each with its memory.
void time_year_day_book(int scale)
{
    // Opened twice: the first as the operator has it on a database the machine has not read
    // lately, the second with its pages in the file cache.
    double first = 0;
    for (int open = 0; open < 2; ++open) {
        if (open == 1) {
            if (QWidget* w = shown_preview()) w->close();
            if (auto* f = forms::find<frm_cash_book_details>()) f->unload();
            settle();
        }
        frm_main_form_mer* m = menu();
        m->run_menu_entry("mnu_cash_book_details", frm_main_form_mer::Reach::menu);
        settle();
        auto* f = forms::find<frm_cash_book_details>();
        if (!f) fail("the day book did not open");
        f->txt_to_Dt->setFocus();
        const double ms = until_preview([f] { f->fill_books(); });
        if (open == 0) {
            first = ms;
            continue;
        }
        std::printf("  day book of %s to %s (the whole year), Enter in To to the grid (%d rows; totals %s / %s / %s) "
                    "and its preview shown: %.1f ms the first time, %.1f ms again (%s)\n",
                    qPrintable(f->txtdate->text()), qPrintable(f->txt_to_Dt->text()), f->MSFlexGrid1->rows() - 1,
                    qPrintable(f->txt_total_jamaa->text()), qPrintable(f->txt_total_credit->text()),
                    qPrintable(f->txt_cl_balance->text()), first, ms, qPrintable(memory_since_reset()));
        figure("day book of the year to its preview, the first time", first);
        figure("day book of the year to its preview, again", ms);
    }
    auto* f = forms::find<frm_cash_book_details>();
    Grid* grid = f->MSFlexGrid1;
    const size_t messages = ui::seam().shown.size();
    if (QWidget* w = shown_preview()) {
        std::printf("    its preview: %s\n", qPrintable(shown_pages(w)));
        if (report::previewed_report(w)) time_paged_preview(w, "day book of the year", scale, false);
        w->close();
        settle();
    } else {
        std::printf("  day book of the year: no preview\n");
        print_messages_since(messages);
    }
    if (grid->rows() > 1) {
        reset_peak();
        const double last = ms_of([grid] {
            grid->setFocus();
            grid->set_row(grid->rows() - 1);
            grid->set_col(1);
            grid->show_cell(grid->rows() - 1, 1);
            grid->grab();
        });
        const int r = grid->rows() - 1;
        std::printf("    the grid's last row in view: %.1f ms (%s; row %d: %s | %s | %s)\n", last,
                    qPrintable(memory_since_reset()), r, qPrintable(grid->text_matrix(r, 0)),
                    qPrintable(grid->text_matrix(r, 1)), qPrintable(grid->text_matrix(r, 3)));
        figure("day book of the year, the grid's last row in view", last);
    }
    f->unload();
    settle();
    std::printf("    the form closed: memory %.0f MB held\n", memory_mb("VmRSS:"));
}

// Journal Book Printing of the whole year: Enter in To to its preview's first page, then the
// pages about the middle and the last (each with the memory); nothing is previewed when the
// year has no posting without a document.
void time_journal_book(int scale)
{
    frm_main_form_mer* m = menu();
    m->run_menu_entry("mnu_jrnl_prnt", frm_main_form_mer::Reach::menu);
    settle();
    auto* f = forms::find<frm_cash_book_details>();
    if (!f) fail("the journal book did not open");
    f->txt_to_Dt->setFocus();
    // Without a preview to wait for, the time of the key itself.
    ui::seam().active = false;
    reset_peak();
    QElapsedTimer t;
    t.start();
    f->fill_books();
    double ms = t.nsecsElapsed() / 1e6;
    while (!shown_preview() && t.elapsed() < 2000) QApplication::processEvents();
    if (shown_preview()) {
        settle();
        ms = t.nsecsElapsed() / 1e6;
    }
    ui::seam().active = true;
    std::printf("  journal book of %s to %s, Enter in To to its preview: %.1f ms (%s)\n", qPrintable(f->txtdate->text()),
                qPrintable(f->txt_to_Dt->text()), ms, qPrintable(memory_since_reset()));
    figure("journal book of the year to its preview", ms);
    if (QWidget* w = shown_preview()) {
        std::printf("    its preview: %s\n", qPrintable(shown_pages(w)));
        if (report::previewed_report(w)) time_paged_preview(w, "journal book of the year", scale, false);
        w->close();
        settle();
    } else {
        std::printf("    no preview (no posting without a document in the year)\n");
    }
    f->unload();
    settle();
}

QString backend_name(const QString& backend) { return backend.startsWith("postgresql") ? "PostgreSQL" : "SQLite"; }

// The year of `scale` on one backend, written when missing, and its screens: what a
// process of its own runs (see main).
void run_on(const QString& backend, int scale)
{
    reset_connections();
    busy_year::use_database(backend, scale);
    open_connection();
    busy_year::Year y = busy_year::find(main_db());
    if (y.rows == 0) {
        QElapsedTimer t;
        t.start();
        y = busy_year::write(main_db(), scale);
        std::printf("generated the year: %lld journal rows in %.0f s\n", y.rows, t.elapsed() / 1e3);
    }
    std::printf("%s, the year of scale %d: firm %lld, %lld journal rows\n", qPrintable(backend_name(backend)), scale,
                y.fid, y.rows);
    std::fflush(stdout);
    busy_year::take_the_year(y);
    if (!skipped("screens")) {
        time_road_in();
        time_firm_chooser(y);
        busy_year::take_the_year(y);
        time_menu_screen<frm_voch_entry>("journal entry (\"Ginning Bill\")", "mnu_gining");
        time_menu_screen<frm_grtr1>("GSTR-1", "Mnu_gstr1");
        time_menu_screen<frm_ddl_cheque>("DD-less cheques", "mnu_ddl");
        time_ddl_cross_check();
        time_statement_opening();
        time_trial_balance();
    }
    if (!skipped("statement")) time_statement(y, scale);
    if (large_prints_left_out(scale)) {
        std::printf("  the prints of the year's every row left out at this scale (YB_BENCH_LARGE_PRINTS=1 runs them)\n");
    } else {
        if (!skipped("report")) time_ledger_report(scale);
        if (!skipped("report steps")) time_ledger_report_steps();
    }
    if (!skipped("day book")) time_day_book();
    if (!skipped("year's day book")) time_year_day_book(scale);
    if (!skipped("journal book")) time_journal_book(scale);
    forms::unload_all();
    settle();
    reset_connections();
}

// CLOCK_MONOTONIC in nanoseconds: one clock for the bench and the program it starts.
qint64 monotonic_ns()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The program's start as the operator has it, in a process started for it: the program's
// own start (forms::Application, run_startup) on the year's database, to the sign-in
// form's first paint. Prints the time since the bench started the process, the process's
// peak memory and where the time went (the application made, the start-up form painted
// after its load, the sign-in painted), then ends the process at once.
double since_started_ms() { return (monotonic_ns() - qEnvironmentVariable("YB_BENCH_STARTED_AT").toLongLong()) / 1e6; }

class SignInPainted : public QObject {
public:
    double application_ms = 0, splash_ms = 0, splash_gone_ms = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!o->isWidgetType()) return false;
        QWidget* w = static_cast<QWidget*>(o)->window();
        if (e->type() == QEvent::Hide && w == o && splash_gone_ms == 0 && dynamic_cast<frmSplash*>(w))
            splash_gone_ms = since_started_ms();
        if (e->type() != QEvent::Paint) return false;
        if (splash_ms == 0 && dynamic_cast<frmSplash*>(w)) splash_ms = since_started_ms();
        if (dynamic_cast<frmLogin*>(w)) {
            const double ms = since_started_ms();
            std::printf("@start\t%.1f\t%.0f\t%.1f\t%.1f\t%.1f\n", ms, peak_mb(), application_ms, splash_ms,
                        splash_gone_ms);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
};

// The main menu's first opening as the operator has it, in a program started for it: the
// sign-in accepted, then from Enter on the firm in the firm chooser to the menu painted and
// to the program settled (waiting for the operator's next key). Prints the times and the
// process's peak memory, then ends the process at once.
class FirstMenu : public QObject {
public:
    qint64 enter_ns = 0, painted_ns = 0;
    bool signed_in = false, chosen = false;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Paint || !o->isWidgetType()) return false;
        QWidget* w = static_cast<QWidget*>(o)->window();
        if (auto* login = dynamic_cast<frmLogin*>(w); login && !signed_in) {
            signed_in = true;
            QTimer::singleShot(0, login, [login] {
                login->txt_pw->setText("bench");
                login->check_password(true);
            });
        } else if (auto* chooser = dynamic_cast<frm_select_Firm*>(w); chooser && !chosen) {
            chosen = true;
            QTimer::singleShot(0, chooser, [this, chooser] {
                for (int i = 0; i < chooser->List1->count(); ++i)
                    if (chooser->List1->item(i)->text() == "Busy Traders") chooser->List1->setCurrentRow(i);
                chooser->List1->setFocus();
                enter_ns = monotonic_ns();
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(chooser->List1, &enter);
            });
        } else if (dynamic_cast<frm_main_form_mer*>(w) && enter_ns && !painted_ns) {
            // Then settled: the program waits for the operator, nothing of the opening left.
            painted_ns = monotonic_ns();
            connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                std::printf("@menu\t%.1f\t%.0f\t%.1f\n", (painted_ns - enter_ns) / 1e6, peak_mb(),
                            (monotonic_ns() - enter_ns) / 1e6);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }
};

int first_menu(int argc, char** argv, const QString& backend, int scale)
{
    forms::Application app(argc, argv);
    QApplication::setApplicationName("YardBooks");
    busy_year::use_database(backend, scale);
    // The TDS rates stored, as on a year in use: the menu's load asks for none.
    open_connection();
    if (!load_tds_rates(session_books())) save_tds_rates(session_books(), {Money(100000), Money(5), Money(), Money(), Money(), Money(), Money(), Money()});
    reset_connections();
    app.installEventFilter(new FirstMenu);
    return run_startup(app);
}

int program_start(int argc, char** argv, const QString& backend, int scale)
{
    forms::Application app(argc, argv);
    QApplication::setApplicationName("YardBooks");
    busy_year::use_database(backend, scale);
    auto* seen = new SignInPainted;
    seen->application_ms = since_started_ms();
    app.installEventFilter(seen);
    return run_startup(app);
}

// One child process of this program (`args` after the program's name); `line` gets each
// line it writes on its standard output as it comes. False when it did not end well.
bool run_child(const QStringList& args, const std::function<void(const QByteArray&)>& line, int timeout_ms = -1)
{
    const auto chomped = [](QByteArray b) {
        while (b.endsWith('\n') || b.endsWith('\r')) b.chop(1);
        return b;
    };
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("YB_BENCH_STARTED_AT", QString::number(monotonic_ns()));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForStarted()) return false;
    while (p.state() != QProcess::NotRunning) {
        if (timeout_ms >= 0 && t.elapsed() > timeout_ms) {
            p.kill();
            p.waitForFinished();
            return false;
        }
        p.waitForReadyRead(200);
        while (p.canReadLine()) line(chomped(p.readLine()));
    }
    while (p.canReadLine()) line(chomped(p.readLine()));
    const QByteArray rest = p.readAll();
    if (!rest.isEmpty()) line(rest);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The figures of every year, side by side.
struct Table {
    std::vector<QString> columns, rows;
    std::map<std::pair<QString, QString>, std::pair<double, double>> cells;  // (row, column) -> ms, MB
    void add(const QString& column, const QString& row, double ms, double mb)
    {
        if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
        cells[{row, column}] = {ms, mb};
    }
    void print() const
    {
        std::printf("\nthe figures side by side, ms (the step's peak memory of the program):\n%-52s", "");
        for (const QString& c : columns) std::printf(" %22s", qPrintable(c));
        std::printf("\n");
        for (const QString& r : rows) {
            std::printf("%-52s", qPrintable(r.left(52)));
            for (const QString& c : columns) {
                const auto it = cells.find({r, c});
                if (it == cells.end()) std::printf(" %22s", "-");
                else std::printf(" %22s", qPrintable(QString("%1 (%2 MB)").arg(it->second.first, 0, 'f', 0).arg(it->second.second, 0, 'f', 0)));
            }
            std::printf("\n");
        }
    }
};

void measure(const QString& backend, int scale, Table& table)
{
    const QString column = backend_name(backend) + " " + busy_year::scale_label(scale);
    table.columns.push_back(column);
    const QString scale_text = QString::number(scale);
    const bool year_ok = run_child({"--year", backend, scale_text}, [&](const QByteArray& line) {
        if (!line.startsWith("@figure\t")) {
            std::printf("%s\n", line.constData());
            std::fflush(stdout);
            return;
        }
        const QList<QByteArray> f = line.split('\t');
        if (f.size() >= 4) table.add(column, QString::fromUtf8(f[1]), f[2].toDouble(), f[3].toDouble());
    });
    if (!year_ok) {
        std::printf("  (%s: the run on the year did not end well)\n", qPrintable(column));
        return;
    }
    if (skipped("start")) return;
    // The progress bar of the start-up form runs 10 + 20 + ... + 200 ms.
    constexpr double kProgressMs = 2100;
    Best best;
    double mb = 0, application = 0, splash = 0, splash_gone = 0;
    for (int i = 0; i < kOpens; ++i) {
        double ms = -1;
        run_child({"--start", backend, scale_text}, [&](const QByteArray& line) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() >= 6 && f[0] == "@start") {
                ms = f[1].toDouble();
                mb = std::max(mb, f[2].toDouble());
                if (ms < best.best) {
                    application = f[3].toDouble();
                    splash = f[4].toDouble();
                    splash_gone = f[5].toDouble();
                }
            } else {
                std::printf("    %s\n", line.constData());
            }
        }, 60000);
        if (ms < 0) {
            std::printf("  (the program's start showed no sign-in within 60 s)\n");
            return;
        }
        best.add(ms);
    }
    std::printf("  %s: program started to the sign-in painted %.0f ms (worst %.0f ms), of which the progress bar "
                "%.0f ms: the rest %.0f ms (the application made at %.0f ms, the start-up form painted after its load "
                "at %.0f ms, its progress ended at %.0f ms)\n",
                qPrintable(column), best.best, best.worst, kProgressMs, best.best - kProgressMs, application, splash,
                splash_gone);
    table.add(column, "program started to the sign-in painted", best.best, mb);
    table.add(column, "  the same less the progress bar's 2,100 ms", best.best - kProgressMs, mb);
    Best menu, settled;
    double menu_mb = 0;
    for (int i = 0; i < kOpens; ++i) {
        run_child({"--first-menu", backend, scale_text}, [&](const QByteArray& line) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() >= 4 && f[0] == "@menu") {
                menu.add(f[1].toDouble());
                settled.add(f[3].toDouble());
                menu_mb = std::max(menu_mb, f[2].toDouble());
            } else {
                std::printf("    %s\n", line.constData());
            }
        }, 60000);
    }
    if (menu.first < 0) {
        std::printf("  (the main menu's first opening in a program started for it showed no menu)\n");
        return;
    }
    std::printf("  %s: the main menu's first opening in a program started for it, Enter in the firm chooser to the "
                "menu painted: %.1f ms (worst %.1f ms), to the program settled: %.1f ms (worst %.1f ms)\n",
                qPrintable(column), menu.best, menu.worst, settled.best, settled.worst);
    table.add(column, "main menu's first opening, Enter to painted", menu.best, menu_mb);
    table.add(column, "main menu's first opening, Enter to settled", settled.best, menu_mb);
}

}

int main(int argc, char** argv)
{
    busy_year::quiet_offscreen_platform();
    // A child: the program's start, or the screens of one year.
    if (argc == 4 && QByteArray(argv[1]) == "--first-menu")
        return first_menu(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc == 4 && QByteArray(argv[1]) == "--start")
        return program_start(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc == 4 && QByteArray(argv[1]) == "--year") {
        QApplication app(argc, argv);
        ui::use_test_seam();
        wire_program();
        try {
            run_on(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
        } catch (const db::Error& e) {
            fail(e.text());
        }
        return 0;
    }
    QCoreApplication app(argc, argv);
    const std::vector<int> scales = busy_year::scales_asked();
    QStringList backends = qEnvironmentVariable("YB_BENCH_BACKENDS").split(',', Qt::SkipEmptyParts);
    if (backends.isEmpty()) backends = {"sqlite", "postgresql://"};
    Table table;
    for (const QString& b : backends) {
        if (b.startsWith("postgresql://") && !busy_year::reachable(b)) {
            std::printf("PostgreSQL: no server at %s, left out\n", qPrintable(b));
            continue;
        }
        for (int scale : scales) measure(b.startsWith("postgresql://") ? b : QString("sqlite"), scale, table);
    }
    table.print();
    return 0;
}
