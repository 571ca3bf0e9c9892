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
// YB_BENCH_NO_PDF leaves out writing the ledger report's every page to a PDF file.
// YB_BENCH_FOLDER keeps the generated year between runs (SQLite there, PostgreSQL on the
// server under databases of its own); YB_BENCH_BACKENDS ("sqlite", "postgresql://" or
// both, comma-separated) chooses the backends; YB_BENCH_SKIP ("screens", "statement", "statement print",
// "report", "report steps") leaves parts out.
#include "busy_year.h"
#include "journal_data.h"
#include "app/frmLogin.h"
#include "app/frmSplash.h"
#include "app/frm_main_form_mer.h"
#include "app/frm_select_Firm.h"
#include "app/startup.h"
#include "platform/forms/form.h"
#include "books/account_statement/frm_all_hds.h"
#include "books/account_statement/mdl_ledger.h"
#include "books/payments/frm_ddl_cheque.h"
#include "books/vouchers/frm_voch_entry.h"
#include "common/app_state.h"
#include "common/mdl_connection.h"
#include "common/mdl_road_links.h"
#include "common/mdl_user_rights.h"
#include "platform/forms/grid.h"
#include "platform/forms/ui_seam.h"
#include "reports/account_reports/frm_all_accounts.h"
#include "common/mdl_report.h"
#include "platform/report/report_design.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_render.h"
#include "platform/settings.h"
#include "reports/account_reports/mdl_account_reports.h"
#include "returns/frm_grtr1.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QComboBox>
#include <QPrintPreviewDialog>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QTableWidget>
#include <cstdio>
#include <functional>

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
    double best = 1e18, worst = 0;
    void add(double ms)
    {
        best = std::min(best, ms);
        worst = std::max(worst, ms);
    }
};

void print_best(const char* what, const Best& b) { std::printf("  %-44s %8.1f ms (worst %.1f ms)\n", what, b.best, b.worst); }

template <typename F> bool showing()
{
    F* f = forms::find<F>();
    return f && f->isVisible() && !f->is_unloading();
}

void session(const busy_year::Year& y)
{
    AppState& s = g();
    s.current_fid = s.fid_arg = y.fid;
    s.firm_name = "Busy Traders";
    s.current_yr_id = y.yr_id;
    s.year_from = QDate(2017, 4, 1);
    s.year_to = QDate(2018, 3, 31);
    s.current_user_id = 1;
    set_all_rights(true);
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

void time_road_in()
{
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
    print_best("start-up form to sign-in", b);
}

void time_firm_chooser(const busy_year::Year& y)
{
    Best chooser, alone;
    for (int i = 0; i < kOpens; ++i) {
        forms::unload_all();
        session(y);
        auto* f = forms::get<frm_select_Firm>();
        f->show_modeless();
        settle();
        chooser.add(ms_of([f] { f->choose_firm(); }));
        if (!showing<frm_main_form_mer>()) std::printf("  (the main menu did not open)\n");
    }
    for (int i = 0; i < kOpens; ++i) {
        if (auto* m = forms::find<frm_main_form_mer>()) m->unload();
        forms::unload_all();
        session(y);
        settle();
        alone.add(ms_of([] { open_main_menu(); }));
    }
    print_best("firm chooser to the main menu", chooser);
    print_best("main menu alone", alone);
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

// The time from `ask` to a report's preview on screen, with the test seam off meanwhile
// so the program's own windows show.
double until_preview(const std::function<void()>& ask)
{
    ui::seam().active = false;
    QElapsedTimer t;
    t.start();
    ask();
    while (!shown_preview() && t.elapsed() < 120000) QApplication::processEvents();
    settle();
    ui::seam().active = true;
    return t.nsecsElapsed() / 1e6;
}

// The peak memory of the process since the last reset_peak(): its largest resident size.
void reset_peak()
{
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

double status_mb(const char* field)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

double peak_mb() { return status_mb("VmHWM:"); }
// The process's own memory now, without the pages of the database file it maps (which the
// peak counts: SQLite maps up to 256 MB of the file).
double own_mb() { return status_mb("RssAnon:"); }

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
    if (grid->rows() < 2) return;
    reset_peak();
    const double last = ms_of([grid] { press_on_grid(grid, Qt::Key_End, Qt::ControlModifier); });
    const int r = grid->row();
    std::printf("    Ctrl+End: %.1f ms, peak %.0f MB (row %d: %s | %s | %s)\n", last, peak_mb(), r,
                qPrintable(grid->text_matrix(r, ledger::col_date)), qPrintable(grid->text_matrix(r, ledger::col_debit)),
                qPrintable(grid->cols() > ledger::col_balance ? grid->text_matrix(r, ledger::col_balance) : QString()));
}

void time_statement(const busy_year::Year& y)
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
    const double last = ms_of([grid] {
        grid->setFocus();
        grid->set_row(grid->rows() - 1);
        grid->set_col(3);
        grid->show_cell(grid->rows() - 1, 3);
    });
    std::printf("  statement's last row in view: %.1f ms (top row %d, last row's balance %s)\n", last,
                grid->top_row(), qPrintable(grid->text_matrix(grid->rows() - 1, 12)));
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
    time_fill(f, "Enter in To", [f] { f->txt_to_Dt_KeyPress(13); });
    f->cmb_cr_dr_only->setCurrentIndex(int(ledger::Kind::bank));
    time_fill(f, "\"Only Bank\", \" 0  to  9\"", [f] { f->cmd_asc_Click(); });
    f->cmb_cr_dr_only->setCurrentIndex(int(ledger::Kind::all));
    time_fill(f, "\"Payments Only\"", [f] { f->opt_payment_Click(); });
    time_fill(f, "\"Receipts Only\"", [f] { f->opt_receipts_Click(); });
    f->Combo1->setText(y.busiest_name);
    f->txtpls->setText("-----");
    f->txt_to_Dt_KeyPress(13);
    settle();
    // Every row read in order, as a reader of the grid's texts reads them.
    qsizetype chars = 0;
    reset_peak();
    const double composed = ms_of([&] {
        for (int r = 1; r < grid->rows(); ++r) chars += grid->text_matrix(r, ledger::col_particulars).size();
    });
    std::printf("  statement's every row composed, read in order: %.1f ms, peak %.0f MB, own %.0f MB (%lld "
                "characters of particulars)\n",
                composed, peak_mb(), own_mb(), qint64(chars));
    if (qEnvironmentVariable("YB_BENCH_SKIP").split(',').contains("statement print")) {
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
        std::printf("  statement's print to its preview shown: %.1f ms, peak %.0f MB, own %.0f MB (%s)\n", print,
                    peak_mb(), own_mb(),
                    qPrintable(w->findChild<QSpinBox*>() ? w->findChild<QSpinBox*>()->suffix().mid(1) + " pages"
                                                         : QString("previewed whole")));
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
    const double fill = ms_of([&] { rows = account_reports::fill_ledger(from, to, true); });
    report::Layout layout;
    const report::Design design = report::load_design(report::design_path("ledger"));
    db::Rows rows_read;
    const double read = ms_of([&] { rows_read = report::fetch_rows(design, main_db(), QString()); });
    const double lay = read + ms_of([&] { layout = report::lay_out(design, rows_read, firm_report_values()); });
    std::printf("  ledger report's rows read in %.0f ms\n", read);
    rows_read.clear();
    const QString pdf = QDir(platform::program_folder()).filePath("ledger_steps.pdf");
    // The whole report as a PDF (the export, and what the tests' seam writes): long.
    const bool whole = !qEnvironmentVariableIsSet("YB_BENCH_NO_PDF");
    const double write = whole ? ms_of([&] { report::write_pdf(layout, pdf); }) : 0.0;
    qsizetype text_size = 0;
    const double text = ms_of([&] { text_size = report::to_text(layout).size(); });
    std::printf("  ledger report's steps: fill %d rows %.0f ms, read and lay out %zu pages %.0f ms, the whole as a PDF "
                "%.0f ms (%.1f MB), as text %.0f ms (%lld characters)\n",
                rows, fill, layout.pages.size(), lay, write, QFileInfo(pdf).size() / 1e6, text, qint64(text_size));
    QFile::remove(pdf);
}

// The ledger report of the year as the operator has it: from the print button to its
// preview on screen (the test seam is off meanwhile, so the program's own windows show).
void time_ledger_report()
{
    frm_main_form_mer* m = menu();
    m->run_menu_entry("mnu_all_acc", frm_main_form_mer::Reach::menu);
    settle();
    auto* f = forms::find<frm_all_accounts>();
    if (!f) fail("the ledger report did not open");
    const size_t messages = ui::seam().shown.size();
    const double ms = until_preview([f] { f->print_ledger(true); });
    if (QWidget* w = shown_preview()) {
        std::printf("  ledger report of the year (with narration), print to its preview shown: %.0f ms\n", ms);
        w->close();
    } else {
        std::printf("  ledger report of the year: no preview after %.0f ms\n", ms);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) std::printf("    shown: %s \"%s\"\n", w->metaObject()->className(), qPrintable(w->windowTitle()));
        print_messages_since(messages);
    }
    settle();
}

bool reachable(const QString& backend)
{
    QString err;
    const auto t = db::target_from_path(backend, "postgres", QString(), &err);
    if (!t) return false;
    bool ok = false;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QPSQL", "yb_bench_probe");
        d.setDatabaseName("postgres");
        if (!t->pg_host.isEmpty()) d.setHostName(t->pg_host);
        if (t->pg_port > 0) d.setPort(t->pg_port);
        ok = d.open();
        d.close();
    }
    QSqlDatabase::removeDatabase("yb_bench_probe");
    return ok;
}

void run_on(const QString& backend)
{
    reset_connections();
    busy_year::use_database(backend, "busy");
    open_connection();
    busy_year::Year y = busy_year::find(main_db());
    if (y.rows == 0) {
        QElapsedTimer t;
        t.start();
        y = busy_year::write(main_db());
        std::printf("generated the year: %lld journal rows in %.0f s\n", y.rows, t.elapsed() / 1e3);
    }
    std::printf("%s: firm %lld, %lld journal rows\n", backend.startsWith("postgresql") ? "PostgreSQL" : "SQLite", y.fid,
                y.rows);
    const QStringList skip = qEnvironmentVariable("YB_BENCH_SKIP").split(',', Qt::SkipEmptyParts);
    session(y);
    if (!skip.contains("screens")) {
        time_road_in();
        time_firm_chooser(y);
        session(y);
        time_menu_screen<frm_voch_entry>("journal entry (\"Ginning Bill\")", "mnu_gining");
        time_menu_screen<frm_grtr1>("GSTR-1", "Mnu_gstr1");
        time_menu_screen<frm_ddl_cheque>("DD-less cheques", "mnu_ddl");
    }
    if (!skip.contains("statement")) time_statement(y);
    if (!skip.contains("report")) time_ledger_report();
    if (!skip.contains("report steps")) time_ledger_report_steps();
    forms::unload_all();
    settle();
    reset_connections();
}

}

// The offscreen platform's notes on what it cannot do are left out of the figures.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg || text.startsWith("This plugin does not support") || text.startsWith("QStandardPaths"))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

int main(int argc, char** argv)
{
    qInstallMessageHandler(quiet);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::use_test_seam();
    wire_program();
    try {
        QStringList backends = qEnvironmentVariable("YB_BENCH_BACKENDS").split(',', Qt::SkipEmptyParts);
        if (backends.isEmpty()) backends = {"sqlite", "postgresql://"};
        for (const QString& b : backends) {
            if (b.startsWith("postgresql://") && !reachable(b)) {
                std::printf("PostgreSQL: no server at %s, left out\n", qPrintable(b));
                continue;
            }
            run_on(b.startsWith("postgresql://") ? b : QString("sqlite"));
        }
    } catch (const db::Error& e) {
        fail(e.text());
    }
    return 0;
}
