// Every entry of the main menu opened on the busy year (busy_year.h), as the operator opens
// it: the menu's item run, from the click to the screen up and settled, with the peak memory
// of the program meanwhile; then the screen's default period worked as the operator works
// it, Enter in the box that has the focus and in each box it moves on to (at most
// kEnters of them) until the focus leaves the screen's boxes, a report is previewed, a
// message is shown or another window comes up: the slowest of those keys, from the key to
// the screen settled (the reads a screen sent without waiting answered), and the peak
// memory of them all. Items that run an action of their own, show a panel of the menu or
// have no form in this build are left out. A screen that wants more than Enter before it
// does its work (a party chosen from its list, a date of the VAT era, a month) is first
// given what the operator types there (operator_inputs), each key of it timed as the
// Enters are; then the Enters go on from where the focus is.
//
// Each entry's peak memory is its own (counted again before each). The entries run in a
// process started for them; when it ends on an entry (the address-space limit of
// `prlimit --as`, a fault) or an entry takes longer than kEntryTimeoutMs, that entry is
// listed as such and the next entries run in a new process. BUSY_YEAR_SCALE,
// YB_BENCH_FOLDER, YB_BENCH_TAG and YB_BENCH_BACKENDS choose the years as bench_busy_year
// does; BUSY_YEAR_YEARS=5 takes the last year of a firm of five years in one database
// instead of a firm's first year ("1,5" both); YB_BENCH_ENTRIES (control names,
// comma-separated) runs only those entries, YB_BENCH_SKIP_ENTRIES leaves those out.
// YB_BENCH_TRACE=1 writes every statement to the error output with the milliseconds since
// the one before it (what the one before took, the program's own work between included), the
// first 400 characters of each, or with YB_BENCH_TRACE_WHOLE=1 the whole text.
#include "busy_year.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_menu_map.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/platform/db.h"
#include "screens/app/frm_main_form_mer.h"
#include "screens/app/program_forms.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/ui_seam.h"
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace {

namespace busy_year = bench::busy_year;

constexpr int kEnters = 8;
constexpr int kEntryTimeoutMs = 180000;

void settle()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // A figure a screen reads without waiting (an item's closing stock beside its box) is on
    // the screen once its answer is in.
    if (main_db().ahead().commits_outstanding() > 0) {
        main_db().ahead().settle_commits_ahead();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
}

// A key the operator presses, or a text typed a key a character.
struct Typed {
    int key = 0;       // 0: `text`, a character at a time
    QString text;
};
Typed press(int key) { return {key, QString()}; }
Typed type(const QString& text) { return {0, text}; }

// What the operator types before the screen's work, by entry: the VAT sale bills take a
// party by the first letters of its name from the list, then a day of the VAT era (before
// the first of July 2017) in the date box, Enter to the tax rate and Enter to the line,
// whose list takes the first item (its closing stock read to the day); the tax returns
// take a month from their list, which gathers its bills.
std::vector<Typed> operator_inputs(const MenuEntry& e)
{
    const std::vector<Typed> sale_bill{type("Sri"), press(Qt::Key_Down), press(Qt::Key_Return), press(Qt::Key_Home),
                                       type("15062017"), press(Qt::Key_Return), press(Qt::Key_Return),
                                       press(Qt::Key_Return)};
    if (e.target == "frm_sale_bill") return sale_bill;
    if (e.target.startsWith("frm_xml", Qt::CaseInsensitive)) return {type("June")};
    return {};
}

double status_mb(const char* which)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(which)) return line.mid(qstrlen(which)).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// The peak memory is counted again from here.
void reset_peak()
{
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

double peak_mb() { return status_mb("VmHWM:"); }

void fail(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::exit(1);
}


// The entries measured, in menu order: items and keys that open a form of this build
// (a key that does what an item does is that item's).
std::vector<const MenuEntry*> entries_measured()
{
    const QStringList only = qEnvironmentVariable("YB_BENCH_ENTRIES").split(',', Qt::SkipEmptyParts);
    const QStringList left_out = qEnvironmentVariable("YB_BENCH_SKIP_ENTRIES").split(',', Qt::SkipEmptyParts);
    std::vector<const MenuEntry*> out;
    for (const MenuEntry& e : menu_entries()) {
        if (e.kind != MenuKind::item && e.kind != MenuKind::key) continue;
        if (!e.same_as.isEmpty() || e.run || !e.panel.isEmpty() || e.target.isEmpty()) continue;
        if ((!only.isEmpty() && !only.contains(e.name)) || left_out.contains(e.name)) continue;
        out.push_back(&e);
    }
    return out;
}

// The working forms up now, the main menu aside.
std::set<Form*> forms_up()
{
    std::set<Form*> out;
    for (const auto& [type, f] : forms::detail::registry())
        if (f->isVisible() && !f->is_unloading() && !dynamic_cast<frm_main_form_mer*>(f)) out.insert(f);
    return out;
}

QWidget* window_up()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !dynamic_cast<frm_main_form_mer*>(w) && !w->isHidden()) return w;
    return nullptr;
}

bool is_box(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w);
}

double ms_since(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// One key (with its text) to the widget that has the focus, as the keyboard sends it.
void send_key(int key, const QString& text)
{
    QWidget* to = QApplication::focusWidget();
    if (!to) return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    if (QApplication::focusWidget() == to) QApplication::sendEvent(to, &release);
}

// The keys of a typed step: its key, or a key a character of its text.
std::vector<std::pair<int, QString>> keys_of(const Typed& t)
{
    if (t.key) return {{t.key, t.key == Qt::Key_Return ? QString("\r") : QString()}};
    std::vector<std::pair<int, QString>> out;
    for (const QChar ch : t.text)
        out.push_back({ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - 'A') : Qt::Key_0 + (ch.unicode() - '0'),
                       QString(ch)});
    return out;
}

// One entry: opened from the menu, then its period worked with Enter; one line for the parent.
void run_entry(int index, const MenuEntry& e)
{
    std::printf("@begin\t%d\t%s\n", index, qPrintable(e.name));
    std::fflush(stdout);
    if (qEnvironmentVariable("YB_BENCH_TRACE") == "1") std::fprintf(stderr, "TRACE entry %s\n", qPrintable(e.name));
    if (!forms::find<frm_main_form_mer>() || !forms::find<frm_main_form_mer>()->isVisible()) open_main_menu();
    settle();
    frm_main_form_mer* m = forms::get<frm_main_form_mer>();
    const size_t messages = ui::seam().shown.size();
    reset_peak();
    QElapsedTimer t;
    t.start();
    m->run_menu_entry(e.name, frm_main_form_mer::Reach::menu);
    settle();
    const double open_ms = ms_since(t);
    const double open_mb = peak_mb();
    std::set<Form*> up = forms_up();
    QString note;
    if (ui::seam().shown.size() > messages) note = "message: " + ui::seam().shown.back().text.left(60);
    else if (up.empty()) note = "no screen up";
    int keys = 0, typed = 0;
    double worst_key = 0, keys_mb = 0;
    if (!up.empty() && note.isEmpty()) {
        QWidget* screen = QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr;
        reset_peak();
        const size_t reports = ui::seam().reports.size();
        QString ended = "the focus left the boxes";
        bool stopped = false;
        // What the operator types first, each key timed as an Enter is.
        for (const Typed& t : operator_inputs(e)) {
            for (const auto& [key, text] : keys_of(t)) {
                QElapsedTimer k;
                k.start();
                send_key(key, text);
                settle();
                worst_key = std::max(worst_key, ms_since(k));
                ++typed;
            }
            if (ui::seam().reports.size() > reports) ended = "a report previewed";
            else if (ui::seam().shown.size() > messages) ended = "message: " + ui::seam().shown.back().text.left(60);
            else if (forms_up() != up) ended = "another screen up";
            else continue;
            stopped = true;
            break;
        }
        while (!stopped && keys < kEnters) {
            QWidget* box = QApplication::focusWidget();
            if (!box || box->window() != screen || !is_box(box)) break;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
            QElapsedTimer k;
            k.start();
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
            settle();
            worst_key = std::max(worst_key, ms_since(k));
            ++keys;
            if (ui::seam().reports.size() > reports) {
                ended = "a report previewed";
                break;
            }
            if (ui::seam().shown.size() > messages) {
                ended = "message: " + ui::seam().shown.back().text.left(60);
                break;
            }
            if (forms_up() != up) {
                ended = "another screen up";
                break;
            }
            if (QApplication::focusWidget() == box) {
                ended = "the focus stayed";
                break;
            }
        }
        if (keys == kEnters) ended = QString("%1 Enters").arg(kEnters);
        if (typed > 0) ended = QString("%1 keys typed, then %2").arg(typed).arg(ended);
        keys_mb = peak_mb();
        note = ended;
    }
    std::printf("@entry\t%d\t%s\t%s\t%.1f\t%.0f\t%d\t%.1f\t%.0f\t%s\t%d\n", index, qPrintable(e.name),
                qPrintable(e.caption), open_ms, open_mb, keys + typed, worst_key, keys_mb, qPrintable(note), typed);
    std::fflush(stdout);
    forms::unload_all();
    settle();
    ui::seam().reset();
}

// A child: the entries from `from` on the last year of the firm of `years` years at `scale`.
int run_entries(int argc, char** argv, const QString& backend, int scale, int years, int from)
{
    QApplication app(argc, argv);
    ui::use_test_seam();
    if (qEnvironmentVariable("YB_BENCH_TRACE") == "1") {
        static QElapsedTimer since;
        since.start();
        db::set_statement_hook([](const QString& sql) {
            std::fprintf(stderr, "TRACE +%.1f %s\n", since.nsecsElapsed() / 1e6, qPrintable((qEnvironmentVariable("YB_BENCH_TRACE_WHOLE") == "1" ? sql : sql.left(400)).simplified()));
            since.restart();
        });
    }
    // A preview is timed to its first page on screen, as the viewer shows it.
    ui::seam().previews_first_page_only = true;
    wire_program();
    try {
        const busy_year::Year y = busy_year::open_years(backend, scale, years).back();
        busy_year::take_the_year(y);
        const std::vector<const MenuEntry*> entries = entries_measured();
        for (int i = from; i < int(entries.size()); ++i) {
            busy_year::take_the_year(y);
            run_entry(i, *entries[i]);
        }
    } catch (const db::Error& e) {
        fail(e.text());
    }
    std::printf("@done\n");
    std::fflush(stdout);
    std::_Exit(0);
}

struct Row {
    QString caption;
    QString cell;
};

// The entries of one year, each child from where the last one ended.
void measure(const QString& backend, int scale, int years, std::map<QString, std::map<QString, Row>>& table,
             std::vector<QString>& order, std::vector<QString>& columns)
{
    busy_year::Year last;
    last.number = last.years = years;
    const QString column = QString(backend.startsWith("postgresql") ? "PostgreSQL " : "SQLite ") +
                           busy_year::year_label(scale, last);
    columns.push_back(column);
    std::printf("%s:\n", qPrintable(column));
    int from = 0;
    for (;;) {
        int begun = -1;
        QString begun_name;
        bool done = false;
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {"--entries", backend, QString::number(scale), QString::number(years), QString::number(from)});
        if (!p.waitForStarted()) fail("the entries' process did not start");
        QElapsedTimer since;
        since.start();
        const auto take = [&](QByteArray line) {
            while (line.endsWith('\n')) line.chop(1);
            const QList<QByteArray> f = line.split('\t');
            if (f[0] == "@begin" && f.size() >= 3) {
                begun = f[1].toInt();
                begun_name = QString::fromUtf8(f[2]);
                since.restart();
            } else if (f[0] == "@entry" && f.size() >= 10) {
                const QString name = QString::fromUtf8(f[2]);
                if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
                const QString cell = QString("%1 (%2 MB)").arg(f[4].toDouble(), 0, 'f', 0).arg(f[5].toInt()) +
                                     (f[6].toInt() > 0 ? QString(f.size() > 10 && f[10].toInt() > 0 ? ", %1 keys: %2 (%3 MB)"
                                                                                                     : ", %1 Enter: %2 (%3 MB)")
                                                             .arg(f[6].toInt())
                                                             .arg(f[7].toDouble(), 0, 'f', 0)
                                                             .arg(f[8].toInt())
                                                       : QString());
                table[name][column] = {QString::fromUtf8(f[3]), cell};
                std::printf("  %-28s %-36s %s; %s\n", f[2].constData(), f[3].left(36).constData(), qPrintable(cell),
                            f[9].constData());
                std::fflush(stdout);
                begun = -1;
            } else if (f[0] == "@done") {
                done = true;
            } else {
                std::printf("  %s\n", line.constData());
            }
        };
        bool timed_out = false;
        while (p.state() != QProcess::NotRunning) {
            if (begun >= 0 && since.elapsed() > kEntryTimeoutMs) {
                p.kill();
                p.waitForFinished();
                timed_out = true;
                break;
            }
            p.waitForReadyRead(200);
            while (p.canReadLine()) take(p.readLine());
        }
        while (p.canReadLine()) take(p.readLine());
        if (done) break;
        if (begun < 0) {
            std::printf("  (the entries' process ended before an entry, exit %d)\n", p.exitCode());
            break;
        }
        const QString why = timed_out ? QString("over %1 s").arg(kEntryTimeoutMs / 1000)
                                      : QString("the process ended (over the memory limit or a fault, %1 %2)")
                                            .arg(p.exitStatus() == QProcess::CrashExit ? "crashed" : "exit")
                                            .arg(p.exitCode());
        if (std::find(order.begin(), order.end(), begun_name) == order.end()) order.push_back(begun_name);
        table[begun_name][column] = {QString(), why};
        std::printf("  %-28s %s\n", qPrintable(begun_name), qPrintable(why));
        std::fflush(stdout);
        from = begun + 1;
    }
}

}

int main(int argc, char** argv)
{
    busy_year::quiet_offscreen_platform();
    if (argc == 6 && QByteArray(argv[1]) == "--entries")
        return run_entries(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
                           QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toInt());
    QCoreApplication app(argc, argv);
    QStringList backends = qEnvironmentVariable("YB_BENCH_BACKENDS").split(',', Qt::SkipEmptyParts);
    if (backends.isEmpty()) backends = {"sqlite", "postgresql://"};
    std::map<QString, std::map<QString, Row>> table;
    std::vector<QString> order, columns;
    for (const QString& b : backends) {
        if (b.startsWith("postgresql://") && !busy_year::reachable(b)) {
            std::printf("PostgreSQL: no server at %s, left out\n", qPrintable(b));
            continue;
        }
        for (int scale : busy_year::scales_asked())
            for (int years : busy_year::years_asked())
                measure(b.startsWith("postgresql://") ? b : "sqlite", scale, years, table, order, columns);
    }
    std::printf("\nevery entry, ms from the click to the screen (peak MB), then what the operator types there and Enter "
                "through its boxes: the slowest key, ms (peak MB):\n%-28s %-34s", "", "");
    for (const QString& c : columns) std::printf(" %-34s", qPrintable(c));
    std::printf("\n");
    for (const QString& name : order) {
        QString caption;
        for (const auto& [c, r] : table[name])
            if (!r.caption.isEmpty()) caption = r.caption;
        std::printf("%-28s %-34s", qPrintable(name), qPrintable(caption.left(34)));
        for (const QString& c : columns) {
            const auto it = table[name].find(c);
            std::printf(" %-34s", it == table[name].end() ? "-" : qPrintable(it->second.cell));
        }
        std::printf("\n");
    }
    return 0;
}
