// Saves over a slow link to the server: a PostgreSQL server reached through a proxy that
// holds what it passes for 50 ms each way (YB_BENCH_LINK_MS), as a branch office or a VPN
// would. A GST goods invoice of five lines, a VAT-era sale bill of five lines, an agent's
// checked bill of 40 lots and an agent's day bill of five lots with a commission of which
// TDS is deducted are each saved (after a first save that makes their accounts), with the time the save took, the round trips it made (each a wait on the
// server: a statement, or a batch of statements sent together) and the statements it
// sent. Then ten copies of the program (YB_BENCH_COPIES) save GST goods invoices at once
// for 30 s (YB_BENCH_COPY_SECONDS), DATABASE/TIMEOUT=8: how long their saves took and how
// many were told "Another computer is saving a document", how many tries their saves took
// (a save the server undid because another copy's came first runs again), and how long each
// save held the number lock on the server, seen in the server's own lock table. YB_BENCH_DIRECT=1 runs the
// copies alone, straight to the server (YB_BENCH_KINDS=all: GST invoices, VAT-era sale
// bills and sales returns in turn), for a server stopped and started meanwhile. After the
// copies, each kind's saves as they were told (saved, unconfirmed, not saved) are set
// beside the documents stored: none told saved may be missing or stored twice.
//
// Then the steps at the window (slow_link_steps.h): the road in, the opening of every screen
// the main menu reaches, and a GST goods invoice and a VAT-era sale bill typed key by key,
// saved, recalled and saved again, each in a process of its own on SQLite, on the server's
// own socket and over the link: a table of each step's round trips and times, and its
// bound at the link (a screen opens and a save answers within a second, a recall within
// half a second, a key within 150 ms). YB_BENCH_SKIP ("saves", "steps", "copies") leaves
// parts out, YB_BENCH_COLUMNS ("sqlite", "socket", "link") runs the steps on those alone;
// YB_BENCH_PARTS ("menu", "gst", "vat", "check", "day") the steps after the road in;
// YB_BENCH_TRACE=1 also prints each statement the steps send, after the round trips made.
//
// YB_BENCH_PG names the server ("postgresql://" by default: the local socket).
//
// YB_BENCH_FAILOVER=1: the copies alone (no single saves, no steps), on a server and its
// synchronous standby made for the run (support/standby_servers.h), each behind a proxy of
// the link, the setting naming both. Half-way the server stops as a machine that fails and
// the standby is promoted; the stopped server is then made again as the promoted one's
// standby and, three quarters in, that standby is held back (its feed cut for
// YB_BENCH_HOLD_MS, 3000 by default) and joined again. The lock's holds and its queue are
// then also told apart from those of the moments around the failover and the hold, and the
// waits past 100 ms the servers logged are counted, and the holds in the first seconds after
// each checkpoint began told apart from the rest. YB_BENCH_SERVER_SETTINGS adds lines to
// both servers' settings ("checkpoint_timeout = 30s\nwal_compression = on").
// YB_BENCH_LINK_PIECE and YB_BENCH_LINK_PIECE_MS hand what the copies send to the server in
// pieces (see DelayingProxy). YB_BENCH_LINK_JITTER_MS varies the delay of each segment, in
// either direction, by up to that much either way, and YB_BENCH_LINK_LOSS (per cent, "1" or
// "0.5") loses that share of them, each sent again YB_BENCH_LINK_RESEND_MS later (by default
// a round trip and 200 ms, as a TCP sender's retransmission timer would): for the saves,
// the steps at the window and the copies alike.
#include "journal_data.h"
#include "slow_link_steps.h"
#include "screens/app/frm_main_form_mer.h"
#include "screens/app/frm_select_Firm.h"
#include "screens/app/program_forms.h"
#include "screens/platform/forms/form_openers.h"
#include "screens/platform/forms/ui_seam.h"
#include "support/delaying_proxy.h"
#include "support/standby_servers.h"
#include "support/gst_lines.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/gst/mdl_gst_bill.h"
#include "engine/gst/purchase_bill/mdl_gst_purchase.h"
#include "engine/platform/db.h"
#include "engine/platform/settings.h"
#include "engine/purchase/checking/mdl_check_bill.h"
#include "engine/purchase/day_bill/mdl_show_bill.h"
#include "engine/sales/mdl_vat_bill.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <cstdio>
#include <thread>

namespace {

using namespace bench;

constexpr int kTimeout = 8;

// The server and its standby of a run through a failover (YB_BENCH_FAILOVER=1).
std::unique_ptr<StandbyServers> standby_pair;
bool failing_over() { return qEnvironmentVariableIntValue("YB_BENCH_FAILOVER") == 1; }

// Straight to the server: through a failover, to both servers, the one that takes writes taken.
QString server()
{
    if (standby_pair)
        return QString("postgresql://127.0.0.1:%1,127.0.0.1:%2").arg(standby_pair->primary_port()).arg(standby_pair->standby_port());
    return qEnvironmentVariable("YB_BENCH_PG", "postgresql://");
}

// YB_BENCH_SKIP (comma-separated: "saves", "steps", "copies") leaves parts out.
bool skipped(const char* part)
{
    if (failing_over() && QString(part) != "copies") return true;
    return qEnvironmentVariable("YB_BENCH_SKIP").split(',', Qt::SkipEmptyParts).contains(QString(part));
}

void write_ini(const QString& folder, const QString& path)
{
    QFile ini(QDir(folder).filePath("cnI.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail("cannot write " + ini.fileName());
    ini.write(QString("[DATABASE]\r\nPATH=%1\r\nTIMEOUT=%2\r\n").arg(path).arg(kTimeout).toUtf8());
}

// The link's variation (YB_BENCH_LINK_JITTER_MS, YB_BENCH_LINK_LOSS, YB_BENCH_LINK_RESEND_MS).
std::chrono::milliseconds link_resend(int each_way)
{
    const int ms = qEnvironmentVariableIntValue("YB_BENCH_LINK_RESEND_MS");
    return std::chrono::milliseconds(ms > 0 ? ms : 2 * each_way + 200);
}
double link_loss() { return qEnvironmentVariable("YB_BENCH_LINK_LOSS").toDouble() / 100.0; }
QString link_varies(int each_way)
{
    const int jitter = qEnvironmentVariableIntValue("YB_BENCH_LINK_JITTER_MS");
    QString s;
    if (jitter > 0) s += QString(" \u00b1 %1 ms").arg(jitter);
    if (link_loss() > 0)
        s += QString(", %1 % of segments lost and sent again %2 ms later")
                 .arg(link_loss() * 100)
                 .arg(link_resend(each_way).count());
    return s;
}
int link_ms()
{
    const int ms = qEnvironmentVariableIntValue("YB_BENCH_LINK_MS");
    return ms > 0 ? ms : 50;
}
void vary(DelayingProxy& link, unsigned seed)
{
    link.vary(std::chrono::milliseconds(qEnvironmentVariableIntValue("YB_BENCH_LINK_JITTER_MS")), link_loss(),
              link_resend(link_ms()), seed);
}

db::Target admin_target()
{
    QString err;
    const auto t = db::target_from_path(server(), "postgres", QString(), &err);
    if (!t) fail(err);
    return *t;
}

QString server_socket()
{
    if (standby_pair) return standby_pair->primary_socket();
    const db::Target t = admin_target();
    if (!t.pg_host.isEmpty() && !t.pg_host.startsWith('/')) fail("the server must be reached through its local socket");
    return (t.pg_host.isEmpty() ? QString("/var/run/postgresql") : t.pg_host) + "/.s.PGSQL." +
           QString::number(t.pg_port > 0 ? t.pg_port : 5432);
}

// The statements a connection sends, counted through the layer's test seam.
int statements_sent = 0;

// Round trips, where the layer counts them.
template <typename C>
qint64 round_trips_of(const C& c)
{
    if constexpr (requires { c.link().round_trips(); }) return qint64(c.link().round_trips());
    else return -1;
}

struct Measured {
    double ms = 0;
    qint64 trips = 0;
    int statements = 0;
};

Measured measure(const std::function<void()>& save)
{
    db::Connection& c = main_db();
    const qint64 trips = round_trips_of(c);
    statements_sent = 0;
    QElapsedTimer t;
    t.start();
    save();
    Measured m;
    m.ms = t.nsecsElapsed() / 1e6;
    m.trips = trips < 0 ? -1 : round_trips_of(c) - trips;
    m.statements = statements_sent;
    return m;
}

void print(const char* what, const Measured& m)
{
    if (m.trips >= 0)
        std::printf("%-34s %8.0f ms  %3lld round trips  %3d statements\n", what, m.ms, m.trips, m.statements);
    else
        std::printf("%-34s %8.0f ms  %3d statements (a round trip or more each)\n", what, m.ms, m.statements);
}

// The GST goods invoice of five lines the benchmark saves.
gst_bill::Bill gst_invoice(db::Connection& c, qint64 party)
{
    gst_bill::Bill bill;
    bill.header.hid = party;
    bill.header.date = QDate(2017, 7, 10);
    bill.header.kind = gst_bill::Kind::local;
    bill.header.party_state = "Karnataka";
    bill.header.ord_by = "Phone";
    bill.header.freight = Money(40);
    bill.header.lorry.mode = gst_bill::FreightMode::party;
    for (int l = 0; l < 5; ++l) {
        const gst_bill::Item it = *gst_bill::item_by_id(c, 1 + l);
        gst_bill::Line line;
        line.it_id = it.it_id;
        line.bodh = 50;
        line.bags = 8 + l;
        line.wt = 50 * line.bags;
        line.rate = Money(2500 + 10 * l);
        line.amt = gst_bill::line_amount(line.wt, line.rate, it.uom);
        line.tax = gst_bill::line_tax(bill.header.kind, false, it, line.amt);
        bill.lines.push_back(line);
    }
    return bill;
}

void use_firm_1()
{
    Session& s = session();
    s.current_fid = s.fid_arg = 1;
    s.year_from = QDate(2017, 4, 1);
    s.year_to = QDate(2018, 3, 31);
    s.current_user_id = 1;
}

qint64 gst_party(db::Connection& c)
{
    return c.scalar("SELECT hd_id FROM head_master WHERE fid = 1 AND hd_nm = 'GST Party'").toLongLong();
}

// The VAT-era sale bill of five lines the benchmark saves.
vat_bill::Bill vat_invoice(qint64 party)
{
    vat_bill::Bill bill;
    vat_bill::Header& h = bill.header;
    h.kind = 1;
    h.hid = party;
    h.date = QDate(2017, 6, 10);
    h.bill_rate = Money(5);
    h.from = "Rerovo";
    h.to = "Hubli";
    h.ord_by = "Phone";
    h.lorry_no = h.lorry.lorry_number = "KA25 1234";
    h.charges[1] = {"Hamali Account", Money(25)};
    for (int l = 0; l < 5; ++l) bill.lines.push_back(vat_bench_line(1 + l, l));
    return bill;
}

qint64 bench_party(db::Connection& c)
{
    return c.scalar("SELECT hd_id FROM head_master WHERE fid = 1 AND hd_nm = 'Bench Party'").toLongLong();
}

// What the saves and the screens need: firm 1 of the sale bills with its GST number, parties,
// items and state; the TDS firm with one agent's 40 lots of a day (the checked bill) and two
// agents of a VAT day (the day bills). Written on either backend.
struct Seeded {
    qint64 party = 0;
    PurchaseYear firm;
    std::vector<qint64> day_agents;
};
const QDate year_from(2017, 4, 1), year_to(2018, 3, 31), lots_day(2017, 11, 16), vat_day(2017, 6, 30);

Seeded seed_database(db::Connection& c)
{
    Seeded out;
    out.party = open_sales_year_session(c, 1);
    c.exec("UPDATE firm_master SET gstn = '29AAAFB0001A1Z1'");
    c.exec("INSERT INTO states (state_name, state_code) VALUES ('Karnataka', '29')");
    c.insert_row("head_master", {{"fid", 1}, {"hd_nm", "GST Party"}, {"tp", 1}, {"gr_id", 22}, {"st", "Karnataka"},
                                 {"gstn", "29AAAPB1234C1Z5"}, {"pls", "Hubli"}}, "hd_id");
    c.insert_row("head_master", {{"fid", 1}, {"hd_nm", "Round Off Account"}, {"tp", 3}, {"gr_id", 24}}, "hd_id");
    c.insert_row("head_master", {{"fid", 1}, {"hd_nm", "Hamali Account"}, {"tp", 3}, {"gr_id", 24}}, "hd_id");
    c.insert_row("head_master", {{"fid", 1}, {"hd_nm", "GST Supplier"}, {"gr_id", 21}, {"st", "Karnataka"},
                                 {"dlr_type", 0}}, "hd_id");
    for (int i = 0; i < 10; ++i)
        c.exec("INSERT INTO item_master (it_nm, hsn, uom, sgst, cgst, igst, vat) VALUES (?, ?, 'Kg', ?, ?, ?, ?)",
               {QString("Item %1").arg(i), QString::number(9042010 + i), Money::from_text("2.5"),
                Money::from_text("2.5"), Money(5), Money(5)});

    // The checked bill's firm: a TDS firm with one agent's 40 lots of a day.
    PurchaseYear& firm = out.firm;
    firm = add_tds_purchase_firm(c, year_from, year_to, 1, [](int) { return QString("Byadgi"); }, std::nullopt, 7,
                                 {"Dry Chillies Purchase and Sales A/c", "VAT Account", "Purchase Commission Account",
                                  "Purchase Cess Account", "Round Off Account"});
    // The day's 40 lots, and the same on the next two days: the saves check the first day's
    // bill, and the steps at the window one day's bill on each backend's column (the socket's
    // the first day left, the link's the next).
    for (const QDate& d : {lots_day, lots_day.addDays(1), lots_day.addDays(2)}) {
        c.exec("INSERT INTO rate_master (fid, it_id, tr_dt, bagpkng, bagkhml, ankhml, wtf, cmn, cess, vat, asf) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {firm.fid, firm.item, d, Money(2), Money::from_text("3.5"), Money(1), Money::from_text("0.5"),
                Money::from_text("1.5"), Money(1), Money(4), Money::from_text("0.1")});
        db::Transaction tx(c);
        for (int n = 0; n < 40; ++n) {
            const qint64 code = c.insert("INSERT INTO daily_entry_master (fid, hd_id, it_id, tranct_date, lot_number,"
                                         " rate, paisa, no_of_bags, quintal, kg, type) VALUES (?, ?, ?, ?, ?, ?, ?, 10,"
                                         " 5, 0, 1)",
                                         {firm.fid, firm.agents[0], firm.item, d, n + 1,
                                          Money(2000 + n) + Money::from_text("0.35"), Money(35)},
                                         "lot_code");
            for (int b = 0; b < 10; ++b)
                c.exec("INSERT INTO ind_wt_master (fid, hd_id, it_id, tranct_date, lot_code, lot_number, ind_wt, for_buy)"
                       " VALUES (?, ?, ?, ?, ?, ?, 50, ?)",
                       {firm.fid, firm.agents[0], firm.item, d, code, n + 1, n == 0 ? 1 : 0});
        }
        tx.commit();
    }
    // The day bill's agents: each a new agent of that firm with five weighed lots of a VAT
    // day, whose commission is the agent's first TDS (one agent for the first save, one
    // for the save measured, and one for each column of the steps at the window, which
    // posts the first bill of the day's list).
    std::vector<qint64>& day_agents = out.day_agents;
    {
        db::Transaction tx(c);
        for (int a = 0; a < 4; ++a) {
            day_agents.push_back(c.insert("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id) VALUES (?, ?, ?, 1, 21)",
                                          {firm.fid, QString("Day Agent %1").arg(a + 1), "Byadgi"}, "hd_id"));
            for (int n = 0; n < 5; ++n) {
                const qint64 code = c.insert("INSERT INTO daily_entry_master (fid, hd_id, it_id, tranct_date, lot_number,"
                                             " rate, no_of_bags, quintal, kg, type) VALUES (?, ?, ?, ?, ?, ?, 2, 1, 0, 1)",
                                             {firm.fid, day_agents.back(), firm.item, vat_day, n + 1, Money(10000 + n)},
                                             "lot_code");
                for (int b = 0; b < 2; ++b)
                    c.exec("INSERT INTO ind_wt_master (fid, hd_id, it_id, tranct_date, lot_code, lot_number, ind_wt)"
                           " VALUES (?, ?, ?, ?, ?, ?, 50)",
                           {firm.fid, day_agents.back(), firm.item, vat_day, code, n + 1});
            }
        }
        tx.commit();
    }
    // A GST invoice and a VAT-era sale bill saved once, as a firm's first bills of the
    // items are: they make the items' accounts, which a later save finds.
    use_firm_1();
    {
        gst_bill::Context ctx = gst_bill::Context::of(session_books());
        ctx.copy = "seed";
        const gst_bill::Family fam;
        gst_bill::SaveRequest r;
        r.bill = gst_invoice(c, gst_party(c));
        r.take_next = true;
        gst_bill::save_bill(c, ctx, fam, gst_bill::doc_of(fam, false, false), r);
    }
    {
        const vat_bill::Context ctx = vat_bill::Context::of(session_books());
        const vat_bill::Family fam;
        vat_bill::SaveRequest r;
        r.bill = vat_invoice(out.party);
        r.take_next = true;
        r.number = vat_bill::next_number(c, ctx, 1);
        vat_bill::save_bill(c, ctx, fam, r);
    }
    return out;
}

// What a copy's save was told (saved, unconfirmed, busy, failed, refused), how long it
// took, its kind (0 GST invoice, 1 VAT-era sale bill, 2 sales return), the number it was
// told or, unconfirmed, took, and the mark an unconfirmed save stored.
struct Told {
    QString outcome;
    qint64 ms = 0;
    int kind = 0;
    qint64 number = 0;
    qint64 mark = 0;
    qint64 at = 0;   // when it was told, ms since the epoch
    QString text;    // the first line of what it was told, when not saved
};

// The lines a stored document of a kind (0 GST invoice, 1 VAT-era sale bill, 2 sales
// return) and number has (0: none stored).
int lines_stored(db::Connection& c, int kind, qint64 number)
{
    if (kind == 0) {
        const auto b = gst_bill::load_bill(c, gst_bill::Context::of(session_books()),
                                           gst_bill::doc_of(gst_bill::Family(), false, false), number);
        return b ? int(b->bill.lines.size()) : 0;
    }
    const vat_bill::Context vat_ctx = vat_bill::Context::of(session_books());
    const vat_bill::Family vat_fam;
    const auto b = kind == 1 ? vat_bill::load_bill(c, vat_ctx, vat_fam, 1, number)
                             : vat_bill::load_return(c, vat_ctx, vat_fam, bench_party(c), number);
    return b ? int(b->bill.lines.size()) : 0;
}

// Each kind's documents stored before the copies began (the firm's first bills and the
// single saves' own), which no copy's save is to be answered for.
std::array<QSet<qint64>, 3> stored_before(db::Connection& c)
{
    std::array<QSet<qint64>, 3> out;
    for (int kind = 0; kind < 3; ++kind)
        for (qint64 n = 1, misses = 0; misses < 10; ++n) {
            if (lines_stored(c, kind, n) > 0) {
                out[size_t(kind)].insert(n);
                misses = 0;
            } else {
                ++misses;
            }
        }
    return out;
}

// Each kind's saves as they were told beside the documents stored: a save told saved that
// is not stored, a document stored twice (its lines twice over), the unconfirmed saves
// found stored, a document stored that no save was told saved nor left unconfirmed (a save
// told it was not saved), whether each unconfirmed save's mark tells what was found; and
// the longest save of all. Documents stored before the copies began are not theirs.
void compare_with_stored(db::Connection& c, const std::vector<Told>& told, const std::array<QSet<qint64>, 3>& before)
{
    const auto lines_of = [&](int kind, qint64 number) { return lines_stored(c, kind, number); };
    const char* names[] = {"GST goods invoice", "VAT-era sale bill", "VAT sales return"};
    std::printf("%-18s %6s %18s %10s %6s %8s %6s %10s %11s %8s\n", "kind", "saved", "unconfirmed/stored",
                "not saved", "stored", "missing", "twice", "unclaimed", "marks wrong", "longest");
    bool sound = true;
    for (int kind = 0; kind < 3; ++kind) {
        QSet<qint64> saved, unconfirmed;
        int not_saved = 0, marks_wrong = 0;
        qint64 longest = 0, highest = 0;
        // An unconfirmed save's mark is asked once (the question itself stores a mark that
        // was not there): whether it was stored and, where the server took the number anew
        // under the lock, the number it took; a save not stored claims no number.
        struct Asked {
            const Told* told;
            std::optional<bool> stored;
            qint64 number;
        };
        std::vector<Asked> asked;
        for (const Told& t : told) {
            if (t.kind != kind) continue;
            longest = std::max(longest, t.ms);
            highest = std::max(highest, t.number);
            if (t.outcome == "saved") {
                saved.insert(t.number);
            } else if (t.outcome == "unconfirmed") {
                std::optional<qint64> taken;
                const std::optional<bool> stored = t.mark ? c.marks().save_stored(t.mark, &taken) : std::nullopt;
                asked.push_back({&t, stored, taken.value_or(t.number)});
                if (stored != false) unconfirmed.insert(asked.back().number);
                highest = std::max(highest, asked.back().number);
            } else {
                ++not_saved;
            }
        }
        if (saved.isEmpty() && asked.empty() && not_saved == 0) continue;
        int stored = 0, missing = 0, twice = 0, unclaimed = 0, unconfirmed_stored = 0;
        // Every number up to the highest told, and on until ten in a row are not stored.
        for (qint64 n = 1, misses = 0; n <= highest || misses < 10; ++n) {
            if (before[size_t(kind)].contains(n)) {
                misses = 0;
                continue;
            }
            const int lines = lines_of(kind, n);
            misses = lines == 0 ? misses + 1 : 0;
            if (lines == 0) {
                if (saved.contains(n)) ++missing;
                continue;
            }
            ++stored;
            if (lines != 5) ++twice;
            if (saved.contains(n)) continue;
            if (unconfirmed.contains(n)) ++unconfirmed_stored;
            else ++unclaimed;
        }
        // Each mark beside the document of its number: stored where the mark says so (and
        // no other save was told saved with that number), absent where it says not.
        for (const Asked& k : asked) {
            const bool found = lines_of(kind, k.number) > 0 && !saved.contains(k.number);
            if (k.stored && *k.stored == found) continue;
            ++marks_wrong;
            std::printf("  the mark of an unconfirmed %s (number %lld, taken %lld, told at %s) says %s, the document %s\n",
                        names[kind], k.told->number, k.number,
                        qPrintable(QDateTime::fromMSecsSinceEpoch(k.told->at, QTimeZone::utc()).toString("HH:mm:ss.zzz")),
                        !k.stored ? "nothing" : *k.stored ? "stored" : "not stored",
                        lines_of(kind, k.number) == 0 ? "is not stored"
                        : saved.contains(k.number)    ? "is another save's, told saved"
                                                      : "is stored");
        }
        std::printf("%-18s %6d %11d/%-6d %10d %6d %8d %6d %10d %11d %6lld ms\n", names[kind], int(saved.size()),
                    int(asked.size()), unconfirmed_stored, not_saved, stored, missing, twice, unclaimed,
                    marks_wrong, longest);
        sound = sound && missing == 0 && twice == 0 && unclaimed == 0 && marks_wrong == 0 &&
                longest <= (kTimeout + 6) * 1000;
    }
    // What the saves not told saved were told, with how many were told so and the longest.
    QMap<QString, std::pair<int, qint64>> texts;
    for (const Told& t : told)
        if (t.outcome != "saved") {
            auto& [count, ms] = texts[t.outcome + ": " + t.text];
            ++count;
            ms = std::max(ms, t.ms);
        }
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        std::printf("%7d  (longest %5lld ms)  %s\n", it->first, it->second, qPrintable(it.key()));
    std::printf("%s\n", sound ? "every save told saved is stored once, none told not saved is stored, each "
                               "unconfirmed save's mark tells what was stored, and every save ended within the "
                               "bound and its grace"
                             : "SAVES AND STORED DOCUMENTS DISAGREE (or a save outlasted the bound and its grace)");
}

// How long the number lock is held on the server, seen in its lock table from a connection
// of its own (the server's socket, no link) while the copies save: each transaction holding
// the number lock alone (the database's key, or a firm's) from the first look that sees it to
// the first that does not, halfway between the looks that bound it; and how many sessions
// wait for it at each look (the queue). A look takes a fraction of a millisecond, and the
// watch waits a millisecond between looks (YB_BENCH_WATCH_US); their spacing is reported with
// the times. A look that fails (the server gone in a failover) is followed by a new
// connection to the one that takes writes; holds seen across the gap are not counted.
class LockWatch {
public:
    static inline const int kWatchPause = qEnvironmentVariableIntValue("YB_BENCH_WATCH_US") > 0
                                              ? qEnvironmentVariableIntValue("YB_BENCH_WATCH_US")
                                              : 1000;
    explicit LockWatch(const QString& database) : database_(database)
    {
        watch_ = std::thread([this] { run(); });
    }
    ~LockWatch() { stop(); }
    void stop()
    {
        stop_ = true;
        if (watch_.joinable()) watch_.join();
    }
    struct Hold {
        double ended = 0;   // the server's clock, ms since the epoch
        double ms = 0;
        QHash<QString, int> waits;   // looks that found its holder waiting on each thing
    };
    std::vector<Hold> holds;
    struct Queue {
        double at = 0;
        int waiting = 0;
    };
    std::vector<Queue> queues;   // each look that saw a session waiting
    double median_spacing_ms = 0;
    int reconnects = 0;
    QString failure;

private:
    void run()
    {
        // The keys held alone: the database's (two halves of one number) and every firm's.
        const db::Params one{qint64(quint64(db::kNumberTakingLock) >> 32), qint64(db::kNumberTakingLock & 0xffffffff),
                             qint64(db::kFirmNumbersClass)};
        db::Params keys = one;
        keys.insert(keys.end(), one.begin(), one.end());
        const QString lock = "l.locktype = 'advisory' AND l.mode = 'ExclusiveLock' AND l.database = (SELECT oid FROM "
                             "pg_catalog.pg_database WHERE datname = current_database()) AND ((l.objsubid = 1 AND "
                             "l.classid = ?::oid AND l.objid = ?::oid) OR (l.objsubid = 2 AND l.classid = ?::oid))";
        // Each holder with what its session waits on at the look ("running" when it waits on
        // nothing: the server at work). A wait on the copy comes with the session's state.
        // The locks, the state and the wait are each read a moment after the one before, so
        // a session found "idle", or "active" (its state read before it ended the batch and
        // COMMIT sent as one text), had ended its transaction and its locks in between; one
        // "idle in transaction" holds them waiting on the copy.
        const QString look = "SELECT extract(epoch FROM clock_timestamp()) * 1000 AS at, (SELECT string_agg(l.pid || "
                             "':' || l.virtualtransaction || '=' || COALESCE(a.wait_event, 'running') || CASE WHEN "
                             "a.wait_event = 'ClientRead' THEN ' (' || a.state || ')' ELSE '' END, ',') FROM "
                             "pg_catalog.pg_locks l LEFT JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid WHERE "
                             "l.granted AND " +
                             lock + ") AS held, (SELECT count(*) FROM pg_catalog.pg_locks l WHERE NOT l.granted AND " +
                             lock + ") AS waiting";
        struct Seen {
            double first = 0, last = 0;
            QHash<QString, int> waits;
        };
        std::vector<double> spacing;
        while (!stop_) {
            try {
                QString err;
                const auto t = db::target_from_path(server(), database_, QString(), &err);
                if (!t) throw db::Error(err);
                db::Connection c("bench_lock_watch", *t, false);
                QHash<QString, Seen> seen;
                double before = -1;
                while (!stop_) {
                    // The look takes the server's lock table whole for a moment: looks a
                    // millisecond apart keep what they measure from waiting on them.
                    std::this_thread::sleep_for(std::chrono::microseconds(kWatchPause));
                    const db::Row r = *c.first(look, keys);
                    const double at = r.dbl("at");
                    if (before >= 0) spacing.push_back(at - before);
                    before = at;
                    if (const int waiting = r.i32("waiting"); waiting > 0) queues.push_back({at, waiting});
                    QHash<QString, QString> now;   // each holder, what it waits on
                    for (const QString& h : r.text("held").split(',', Qt::SkipEmptyParts))
                        now.insert(h.section('=', 0, 0), h.section('=', 1));
                    for (auto it = seen.begin(); it != seen.end();) {
                        if (now.contains(it.key())) {
                            it->last = at;
                            ++it->waits[now.value(it.key())];
                            ++it;
                            continue;
                        }
                        holds.push_back({at, ((it->last - it->first) + (at - it->first)) / 2, it->waits});
                        it = seen.erase(it);
                    }
                    for (auto h = now.cbegin(); h != now.cend(); ++h)
                        if (!seen.contains(h.key())) seen.insert(h.key(), {at, at, {{h.value(), 1}}});
                }
            } catch (const db::Error& e) {
                if (!failing_over()) {
                    failure = e.text();
                    break;
                }
                ++reconnects;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        }
        std::sort(spacing.begin(), spacing.end());
        if (!spacing.empty()) median_spacing_ms = spacing[spacing.size() / 2];
    }
    QString database_;
    std::atomic<bool> stop_{false};
    std::thread watch_;
};

// What happened to the servers during a run through a failover, by the clock (ms since
// the epoch), each with the moments after it when the copies come back counted with it.
struct Event {
    QString what;
    double from = 0, to = 0;
    bool done = false;
    QString why;
};
using Timeline = std::vector<Event>;
constexpr double kAfterEventMs = 15000;   // the bound of 8 s, its grace and a new connection

double clock_ms() { return double(QDateTime::currentMSecsSinceEpoch()); }

bool within(const Timeline& t, double at)
{
    for (const Event& e : t)
        if (at >= e.from && at <= e.to + kAfterEventMs) return true;
    return false;
}

// Half-way the server stops at once and its standby is promoted; the stopped one is made
// again as the promoted one's standby; three quarters in, that standby is held back for
// YB_BENCH_HOLD_MS and joined again.
Timeline fail_over_and_hold_back(int seconds)
{
    Timeline t;
    const double start = clock_ms();
    const auto until = [&](double at) {
        while (clock_ms() < at) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    const auto step = [&](const QString& what, const std::function<bool()>& run) {
        Event e{what, clock_ms()};
        e.done = run();
        e.to = clock_ms();
        if (!e.done) e.why = standby_pair->why();
        t.push_back(e);
        return e.done;
    };
    until(start + seconds * 500.0);
    if (!step("the server stopped, its standby promoted",
              [] { return standby_pair->stop_primary() && standby_pair->promote_standby(); }))
        return t;
    if (!step("the stopped server made again, the promoted one's synchronous standby",
              [] { return standby_pair->make_old_primary_the_standby(); }))
        return t;
    until(start + seconds * 750.0);
    const int hold = qEnvironmentVariableIntValue("YB_BENCH_HOLD_MS") > 0 ? qEnvironmentVariableIntValue("YB_BENCH_HOLD_MS")
                                                                           : 3000;
    step(QString("the standby held back %1 ms, then joined again").arg(hold), [hold] {
        if (!standby_pair->cut_standby()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(hold));
        return standby_pair->join_standby();
    });
    return t;
}

// The servers' logs: each lock wait past 100 ms, by when it was logged.
struct LoggedWaits {
    int firm_lock = 0, firm_lock_outside = 0;   // "still waiting" for the number lock
    int other = 0;                              // for any other lock (a row, a transaction)
    int timed_out = 0;                          // statements ended by the lock timeout
    double longest_ms = 0, longest_outside_ms = 0;   // "acquired ... after"
    std::vector<double> checkpoints;            // when each checkpoint began (ms since the epoch)
};
LoggedWaits read_logged_waits(const QStringList& logs, const Timeline& t)
{
    LoggedWaits w;
    static const QRegularExpression after(R"(after ([0-9.]+) ms)");
    for (const QString& name : logs) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly)) continue;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine());
            QDateTime when = QDateTime::fromString(line.left(23), "yyyy-MM-dd HH:mm:ss.zzz");
            when.setTimeZone(QTimeZone::utc());
            const bool outside = !when.isValid() || !within(t, double(when.toMSecsSinceEpoch()));
            const bool advisory = line.contains("advisory lock");
            if (line.contains("checkpoint starting:") && when.isValid()) w.checkpoints.push_back(double(when.toMSecsSinceEpoch()));
            if (line.contains("canceling statement due to lock timeout")) ++w.timed_out;
            if (line.contains("still waiting for")) {
                if (!advisory) ++w.other;
                else {
                    ++w.firm_lock;
                    if (outside) ++w.firm_lock_outside;
                }
            }
            if (advisory && line.contains("acquired")) {
                const double ms = after.match(line).captured(1).toDouble();
                w.longest_ms = std::max(w.longest_ms, ms);
                if (outside) w.longest_outside_ms = std::max(w.longest_outside_ms, ms);
            }
        }
    }
    return w;
}

// Looks by what the holder waited on, the most first: "running 12, WALSync 3".
QString waits_told(const QHash<QString, int>& waits)
{
    std::vector<std::pair<int, QString>> by;
    int all = 0;
    for (auto it = waits.cbegin(); it != waits.cend(); ++it) {
        by.push_back({it.value(), it.key()});
        all += it.value();
    }
    std::sort(by.begin(), by.end(), std::greater<>());
    QStringList out;
    for (const auto& [n, what] : by) out << QString("%1 %2 (%3 %)").arg(what).arg(n).arg(100.0 * n / std::max(all, 1), 0, 'f', 1);
    return out.isEmpty() ? "seen by no look" : "waiting on, by looks: " + out.join(", ");
}

// The run through a failover: what happened to the servers and when, the number lock's holds
// and queue in the rest of the run and around those moments, and the waits the servers logged.
void tell_failover_run(const Timeline& t, const LockWatch& watch, const std::vector<Told>& told, const QStringList& logs)
{
    const double first = t.empty() ? 0 : t.front().from;
    for (const Event& e : t)
        std::printf("%s %s: %.1f s%s%s\n", qPrintable(QDateTime::fromMSecsSinceEpoch(qint64(e.from), QTimeZone::utc())
                                                         .toString("HH:mm:ss.zzz")),
                    qPrintable(e.what), (e.to - e.from) / 1000, e.done ? "" : ", FAILED: ", qPrintable(e.why));
    const LoggedWaits w = read_logged_waits(logs, t);
    std::vector<double> checkpoints = w.checkpoints;
    std::sort(checkpoints.begin(), checkpoints.end());
    // How long before `at` the last checkpoint began (-1: none before it).
    const auto since_checkpoint = [&](double at) {
        const auto it = std::upper_bound(checkpoints.begin(), checkpoints.end(), at);
        return it == checkpoints.begin() ? -1.0 : at - *std::prev(it);
    };
    constexpr double kAfterCheckpointMs = 3000;   // the first writes of each page after it
    std::vector<double> rest, around, after_checkpoint, between;
    for (const LockWatch::Hold& h : watch.holds) {
        (within(t, h.ended) ? around : rest).push_back(h.ms);
        if (within(t, h.ended)) continue;
        const double since = since_checkpoint(h.ended);
        (since >= 0 && since <= kAfterCheckpointMs ? after_checkpoint : between).push_back(h.ms);
    }
    std::sort(after_checkpoint.begin(), after_checkpoint.end());
    std::sort(between.begin(), between.end());
    std::sort(rest.begin(), rest.end());
    std::sort(around.begin(), around.end());
    const auto q = [](const std::vector<double>& v, double at) { return v.empty() ? 0.0 : v[size_t(at * double(v.size() - 1))]; };
    const auto past = [](const std::vector<double>& v, double ms) {
        return int(std::count_if(v.begin(), v.end(), [ms](double x) { return x > ms; }));
    };
    std::printf("the number lock held, away from those moments (and up to %.0f s after each), %d holds: median %.1f ms, "
                "90th percentile %.1f ms, 99th %.1f ms, most %.1f ms; %d holds past 100 ms\n",
                kAfterEventMs / 1000, int(rest.size()), q(rest, 0.5), q(rest, 0.9), q(rest, 0.99), q(rest, 1.0),
                past(rest, 100));
    std::printf("around them, %d holds: median %.1f ms, most %.1f ms\n", int(around.size()), q(around, 0.5), q(around, 1.0));
    // A checkpoint's first seconds: each page's first change after it is logged whole, so
    // a COMMIT then flushes (and the standby takes) more.
    std::printf("of those away from them, %d within %.0f s after one of the %d checkpoints began: median %.1f ms, 99th "
                "%.1f ms, most %.1f ms, %d past 50 ms, %d past 100 ms; the other %d: median %.1f ms, 99th %.1f ms, most "
                "%.1f ms, %d past 50 ms, %d past 100 ms\n",
                int(after_checkpoint.size()), kAfterCheckpointMs / 1000, int(checkpoints.size()), q(after_checkpoint, 0.5),
                q(after_checkpoint, 0.99), q(after_checkpoint, 1.0), past(after_checkpoint, 50), past(after_checkpoint, 100),
                int(between.size()), q(between, 0.5), q(between, 0.99), q(between, 1.0), past(between, 50), past(between, 100));
    // When each hold past 100 ms away from them ended (the first twenty), to set beside the
    // servers' logs (a checkpoint, a vacuum) and whatever else the machine ran then.
    int told_long = 0;
    for (const LockWatch::Hold& h : watch.holds)
        if (h.ms > 100 && !within(t, h.ended) && ++told_long <= 20)
            std::printf("  a hold of %.1f ms ended at %s, %.1f s after a checkpoint began; its holder %s\n", h.ms,
                        qPrintable(QDateTime::fromMSecsSinceEpoch(qint64(h.ended), QTimeZone::utc()).toString("HH:mm:ss.zzz")),
                        since_checkpoint(h.ended) / 1000, qPrintable(waits_told(h.waits)));
    // What the holders waited on, over every look at a hold away from those moments: the
    // server's own work ("running", the disk, the standby) or the copy ("ClientRead").
    QHash<QString, int> waits;
    for (const LockWatch::Hold& h : watch.holds)
        if (!within(t, h.ended))
            for (auto it = h.waits.cbegin(); it != h.waits.cend(); ++it) waits[it.key()] += it.value();
    std::printf("the looks that found the lock held away from those moments found its holder %s\n",
                qPrintable(waits_told(waits)));
    int deepest = 0, deepest_rest = 0;
    double deepest_at = 0;
    for (const LockWatch::Queue& k : watch.queues) {
        if (k.waiting > deepest) {
            deepest = k.waiting;
            deepest_at = k.at;
        }
        if (!within(t, k.at)) deepest_rest = std::max(deepest_rest, k.waiting);
    }
    std::printf("the deepest queue for the number lock: %d sessions (%.1f s after the failover began); away from those "
                "moments %d; the watch connected again %d times\n",
                deepest, (deepest_at - first) / 1000, deepest_rest, watch.reconnects);
    // The saves not told saved: around those moments, and (each) away from them.
    int not_saved_around = 0, not_saved_away = 0;
    for (const Told& k : told) {
        if (k.outcome == "saved") continue;
        if (within(t, double(k.at))) {
            // Each by the moment it followed: when it began and was told, from that moment.
            ++not_saved_around;
            const Event* e = nullptr;
            for (const Event& x : t)
                if (!e && double(k.at) >= x.from && double(k.at) <= x.to + kAfterEventMs) e = &x;
            if (e && not_saved_around <= 60)
                std::printf("  %s: begun %+.1f s, told %+.1f s: %s: %s\n", qPrintable(e->what),
                            (double(k.at - k.ms) - e->from) / 1000, (double(k.at) - e->from) / 1000,
                            qPrintable(k.outcome), qPrintable(k.text));
            continue;
        }
        ++not_saved_away;
        std::printf("  away from those moments, at %s: %s after %lld ms: %s\n",
                    qPrintable(QDateTime::fromMSecsSinceEpoch(k.at, QTimeZone::utc()).toString("HH:mm:ss.zzz")),
                    qPrintable(k.outcome), k.ms, qPrintable(k.text));
    }
    std::printf("saves not told saved: %d around those moments, %d away from them\n", not_saved_around, not_saved_away);
    std::printf("the servers logged %d waits for the number lock past 100 ms (%d away from those moments), the longest "
                "%.0f ms (%.0f ms away from them); %d waits past 100 ms for other locks; %d statements ended by the "
                "lock timeout\n",
                w.firm_lock, w.firm_lock_outside, w.longest_ms, w.longest_outside_ms, w.other, w.timed_out);
}

// One copy of the program among several: saves documents for `seconds` (GST goods
// invoices; with YB_BENCH_KINDS=all in turn a GST invoice, a VAT-era sale bill and a VAT
// sales return), and says of each save how long it took and what it was told.
int run_copy(const QString& folder, const QString& database, int seconds)
{
    platform::set_program_folder(folder);
    set_catalog_names(database, database + "_old");
    try {
        open_connection();
        db::Connection& c = main_db();
        use_firm_1();
        gst_bill::Context ctx = gst_bill::Context::of(session_books());
        ctx.copy = QString("copy %1").arg(QCoreApplication::applicationPid());
        const gst_bill::Family fam;
        const gst_bill::Doc doc = gst_bill::doc_of(fam, false, false);
        gst_bill::SaveRequest r;
        r.bill = gst_invoice(c, gst_party(c));
        r.take_next = true;
        const bool all_kinds = qEnvironmentVariable("YB_BENCH_KINDS") == "all";
        const vat_bill::Context vat_ctx = vat_bill::Context::of(session_books());
        const vat_bill::Family vat_fam;
        vat_bill::SaveRequest vat;
        vat.bill = vat_invoice(bench_party(c));
        vat.take_next = true;
        vat_bill::ReturnRequest ret;
        ret.bill = vat.bill;
        ret.bill.header.sales_return = true;
        ret.bill.header.org_inv = "12";
        ret.bill.header.org_date = QDate(2017, 5, 2);
        ret.take_next = true;
        QElapsedTimer run;
        run.start();
        // The tries of each save: its transactions begun.
        int tries = 0;
        db::set_statement_hook([&](const QString& sql) {
            if (sql == "BEGIN") ++tries;
        });
        for (int n = 0; run.elapsed() < seconds * 1000; ++n) {
            QElapsedTimer t;
            t.start();
            tries = 0;
            const int kind = all_kinds ? n % 3 : 0;
            // Each line: what the save was told, its time, its kind, the number it was told
            // (or, unconfirmed, the number it took) and the mark it stored.
            try {
                qint64 number = 0;
                if (kind == 0) {
                    number = gst_bill::save_bill(c, ctx, fam, doc, r).number;
                } else if (kind == 1) {
                    vat.number = vat_bill::next_number(c, vat_ctx, 1);
                    number = vat_bill::save_bill(c, vat_ctx, vat_fam, vat).number;
                } else {
                    number = vat_bill::save_return(c, vat_ctx, vat_fam, ret).number;
                }
                std::printf("saved %lld %d %lld 0 %lld\n", t.elapsed(), kind, number, QDateTime::currentMSecsSinceEpoch());
                std::printf("tries %d\n", tries);
            } catch (const db::Error& e) {
                const char* told = e.unconfirmed_mark() != 0            ? "unconfirmed"
                                   : e.cause() == db::Error::Cause::Busy ? "busy"
                                                                         : "failed";
                std::printf("%s %lld %d %lld %lld %lld %s\n", told, t.elapsed(), kind, e.saved_document().number,
                            e.unconfirmed_mark(), QDateTime::currentMSecsSinceEpoch(),
                            qPrintable(e.text().section('\n', 0, 0)));
            } catch (const bill::Refusal& e) {
                std::printf("refused %lld %d 0 0 %lld %s\n", t.elapsed(), kind, QDateTime::currentMSecsSinceEpoch(),
                            qPrintable(e.text()));
            }
            std::fflush(stdout);
        }
        db::set_statement_hook({});
    } catch (const db::Error& e) {
        db::set_statement_hook({});
        std::printf("failed 0 0 0 0 %lld %s\n", QDateTime::currentMSecsSinceEpoch(),
                    qPrintable(e.text().section('\n', 0, 0)));
    }
    reset_connections();
    return 0;
}


// The steps at the window (slow_link_steps.h) in a process of their own: on the server
// through a proxy holding what it passes `each_way` ms each way (0: the server's own
// socket), or (`backend` "sqlite") on an embedded database of their own, seeded here.
int run_steps_child(int argc, char** argv, const QString& backend, const QString& database, int each_way)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes on what it cannot do are left out.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtDebugMsg || text.startsWith("This plugin does not support") || text.startsWith("QStandardPaths"))
            return;
        std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    ui::use_test_seam();
    wire_program();
    firm_chooser_opener() = [] { forms::get<frm_select_Firm>()->show_modeless(); };
    QTemporaryDir folder;
    if (!folder.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(folder.path());
    std::unique_ptr<DelayingProxy> proxy;
    try {
        if (backend == "sqlite") {
            open_connection();
            seed_database(main_db());
            slow_link::seed(main_db());
        } else {
            set_catalog_names(database, database + "_old");
            if (each_way > 0) {
                proxy = std::make_unique<DelayingProxy>(server_socket(), std::chrono::milliseconds(each_way));
                if (proxy->port() <= 0) fail("no port for the proxy");
                vary(*proxy, 3);
                write_ini(folder.path(), QString("postgresql://127.0.0.1:%1").arg(proxy->port()));
            } else {
                write_ini(folder.path(), server());
            }
        }
        reset_connections();
        // Each statement with the process's milliseconds when it was sent.
        if (qEnvironmentVariableIntValue("YB_BENCH_TRACE") == 1)
            db::set_statement_hook([](const QString& sql) {
                // The round trips only once the connection is there: asking for it while it is
                // being made would make another.
                const qint64 trips = slow_link::connection_made() ? qint64(main_db().link().round_trips()) : -1;
                std::printf("  %7.1f %4lld  %s\n", slow_link::ms_since_start(), trips, qPrintable(sql.left(140)));
            });
        slow_link::run_steps();
        db::set_statement_hook({});
    } catch (const db::Error& e) {
        fail(e.text());
    }
    forms::unload_all();
    reset_connections();
    return 0;
}

// The steps on SQLite, on the server's socket and over the link, side by side.
void steps_table(const QString& database, int each_way)
{
    struct Column {
        QString title;
        QStringList args;
        std::map<QString, slow_link::Step> steps;
    };
    std::vector<Column> columns{
        {"SQLite", {"steps", "sqlite", database, "0"}, {}},
        {"local socket", {"steps", "pg", database, "0"}, {}},
        {QString("%1 ms each way").arg(each_way), {"steps", "pg", database, QString::number(each_way)}, {}},
    };
    std::vector<QString> order;
    const bool echo = qEnvironmentVariableIntValue("YB_BENCH_TRACE") == 1;
    // YB_BENCH_COLUMNS ("sqlite", "socket", "link", comma-separated) runs only those.
    const QStringList only = qEnvironmentVariable("YB_BENCH_COLUMNS").split(',', Qt::SkipEmptyParts);
    const QStringList keys{"sqlite", "socket", "link"};
    for (size_t i = 0; i < columns.size(); ++i) {
        Column& col = columns[i];
        if (!only.isEmpty() && !only.contains(keys[int(i)])) continue;
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), col.args);
        if (!p.waitForStarted()) fail("the steps could not be started");
        QByteArray pending;
        const auto take = [&](const QByteArray& line) {
            slow_link::Step s;
            if (slow_link::parse_step(line, s)) {
                if (!col.steps.count(s.name) && std::find(order.begin(), order.end(), s.name) == order.end())
                    order.push_back(s.name);
                col.steps[s.name] = s;
                if (echo) std::printf("  [%s] %s\n", qPrintable(col.title), line.constData());
            } else if (echo || !line.startsWith("  ")) {
                std::printf("  [%s] %s\n", qPrintable(col.title), line.constData());
            }
        };
        while (p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(500);
            while (p.canReadLine()) take(p.readLine().chopped(1));
        }
        while (p.canReadLine()) take(p.readLine().chopped(1));
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            std::printf("  (the steps on %s did not end well)\n", qPrintable(col.title));
    }
    std::printf("\nthe steps at the window: round trips (over the link), ms on each; * over its bound\n");
    std::printf("%-96s %6s %9s %9s %11s %7s\n", "step", "trips", "SQLite", "socket", "link", "bound");
    int over = 0;
    for (const QString& name : order) {
        const auto cell = [&](const Column& c) -> const slow_link::Step* {
            const auto it = c.steps.find(name);
            return it == c.steps.end() ? nullptr : &it->second;
        };
        const slow_link::Step* link = cell(columns[2]);
        const slow_link::Step* local = cell(columns[1]);
        const slow_link::Step* lite = cell(columns[0]);
        // A step of several presses: their mean and (in brackets) the slowest.
        const auto ms = [](const slow_link::Step* s) {
            if (!s) return QString("-");
            return QString::number(s->ms, 'f', 0) +
                   (s->slowest_ms > 0 ? "(" + QString::number(s->slowest_ms, 'f', 0) + ")" : QString());
        };
        const slow_link::Step* any = link ? link : local ? local : lite;
        const bool is_over = link && link->bound_ms > 0 && std::max(link->ms, link->slowest_ms) > link->bound_ms;
        over += is_over;
        const slow_link::Step* counted = link ? link : local;
        QString trips = counted && counted->trips >= 0 ? QString::number(counted->trips) : QString("-");
        if (local && link && local->trips >= 0 && local->trips != link->trips) trips += "/" + QString::number(local->trips);
        std::printf("%-96s %6s %9s %9s %10s%s %7s\n", qPrintable(name.left(96)), qPrintable(trips), qPrintable(ms(lite)),
                    qPrintable(ms(local)), qPrintable(ms(link)), is_over ? "*" : " ",
                    any && any->bound_ms > 0 ? qPrintable(QString::number(any->bound_ms, 'f', 0)) : "");
        for (const slow_link::Step* s : {lite, local, link})
            if (s && !s->note.isEmpty()) {
                std::printf("      (%s) %s\n", s == lite ? "SQLite" : s == local ? "socket" : "link", qPrintable(s->note.left(300)));
                break;
            }
    }
    std::printf("%d steps over their bound at %d ms each way\n\n", over, each_way);
}

}

// For a run of the program at the window over the link: `seed <PATH> <database>` writes the
// steps' database there and keeps it; `proxy <server socket> <ms each way>` holds the link
// open, its port printed, until the process is ended.
int keep_seeded(const QString& path, const QString& database)
{
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());
    set_catalog_names(database, database + "_old");
    write_ini(dir.path(), path);
    try {
        open_connection();
        seed_database(main_db());
        slow_link::seed(main_db());
    } catch (const db::Error& e) {
        fail(e.text());
    }
    reset_connections();
    std::printf("seeded %s at %s\n", qPrintable(database), qPrintable(path));
    return 0;
}

int hold_link(const QString& socket, int each_way)
{
    DelayingProxy proxy(socket, std::chrono::milliseconds(each_way));
    if (proxy.port() <= 0) fail("no port for the proxy");
    std::printf("%d\n", proxy.port());
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

int main(int argc, char** argv)
{
    if (argc == 5 && QString(argv[1]) == "steps")
        return run_steps_child(argc, argv, argv[2], argv[3], QString(argv[4]).toInt());
    if (argc == 4 && QString(argv[1]) == "proxy") return hold_link(argv[2], QString(argv[3]).toInt());
    QCoreApplication app(argc, argv);
    if (argc == 4 && QString(argv[1]) == "seed") return keep_seeded(argv[2], argv[3]);
    if (argc == 5 && QString(argv[1]) == "copy") return run_copy(argv[2], argv[3], QString(argv[4]).toInt());

    if (failing_over()) {
        // An office's server: its memory and vacuum, its COMMIT on the disk and its
        // standby's; lock waits past 100 ms logged (with when), as the run's own record.
        standby_pair = std::make_unique<StandbyServers>(
            "fsync = on\nfull_page_writes = on\nshared_buffers = 256MB\nmax_connections = 100\nautovacuum = on\n"
            "log_lock_waits = on\ndeadlock_timeout = '100ms'\nlog_timezone = 'UTC'\nlog_line_prefix = '%m [%p] '\n" +
            // YB_BENCH_SERVER_SETTINGS: lines more, "checkpoint_timeout = 30s\nwal_compression = on".
            qEnvironmentVariable("YB_BENCH_SERVER_SETTINGS").replace("\\n", "\n") + "\n");
        if (!standby_pair->ok()) fail("the server and its standby could not be made: " + standby_pair->why());
    }
    QTemporaryDir dir;
    if (!dir.isValid()) fail("cannot make a temporary folder");
    platform::set_program_folder(dir.path());
    const QString database = QString("yb_bench_link_%1").arg(QCoreApplication::applicationPid());
    set_catalog_names(database, database + "_old");
    const auto drop = [&] {
        reset_connections();
        try {
            db::Connection a("bench_admin", admin_target(), false);
            a.exec("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
        } catch (const db::Error&) {
        }
    };
    const int each_way = link_ms();
    try {
        // What the saves need, written over the server's own socket.
        write_ini(dir.path(), server());
        open_connection();
        db::Connection& c = main_db();
        const Seeded seeded = seed_database(c);
        slow_link::seed(c);
        const qint64 party = seeded.party;
        const PurchaseYear& firm = seeded.firm;
        const std::vector<qint64>& day_agents = seeded.day_agents;
        reset_connections();

        // Over the slow link from here on (YB_BENCH_DIRECT=1: straight to the server, for a
        // run of the copies alone against a server that is stopped and started meanwhile).
        const bool direct = qEnvironmentVariableIntValue("YB_BENCH_DIRECT") == 1;
        std::unique_ptr<DelayingProxy> proxy, standby_proxy;
        if (!direct) {
            // YB_BENCH_LINK_PIECE bytes a piece, YB_BENCH_LINK_PIECE_MS apart: what the copies
            // send reaches the server a part at a time, as over a link that loses packets or
            // opens its window slowly after a pause.
            proxy = std::make_unique<DelayingProxy>(server_socket(), std::chrono::milliseconds(each_way),
                                                    size_t(std::max(0, qEnvironmentVariableIntValue("YB_BENCH_LINK_PIECE"))),
                                                    std::chrono::milliseconds(qEnvironmentVariableIntValue("YB_BENCH_LINK_PIECE_MS")));
            if (proxy->port() <= 0) fail("no port for the proxy");
            vary(*proxy, 1);
            write_ini(dir.path(), QString("postgresql://127.0.0.1:%1").arg(proxy->port()));
            if (standby_pair) {
                // The standby across the same link; the setting names both, the server first.
                standby_proxy = std::make_unique<DelayingProxy>(
                    standby_pair->standby_socket(), std::chrono::milliseconds(each_way),
                    size_t(std::max(0, qEnvironmentVariableIntValue("YB_BENCH_LINK_PIECE"))),
                    std::chrono::milliseconds(qEnvironmentVariableIntValue("YB_BENCH_LINK_PIECE_MS")));
                if (standby_proxy->port() <= 0) fail("no port for the standby's proxy");
                vary(*standby_proxy, 2);
                write_ini(dir.path(),
                          QString("postgresql://127.0.0.1:%1,127.0.0.1:%2").arg(proxy->port()).arg(standby_proxy->port()));
            }
        }
        // YB_BENCH_TRACE=1: each statement sent, after the round trips made before it.
        const bool trace = qEnvironmentVariableIntValue("YB_BENCH_TRACE") == 1;
        db::set_statement_hook([trace](const QString& sql) {
            ++statements_sent;
            if (trace) std::printf("  %4lld  %s\n", round_trips_of(main_db()), qPrintable(sql.left(110)));
        });
        QElapsedTimer opened;
        opened.start();
        open_connection();
        std::printf("a link of %d ms each way%s; the connection opened in %lld ms\n", each_way,
                    qPrintable(link_varies(each_way)), opened.elapsed());
        db::Connection& slow = main_db();

        use_firm_1();
        if (!direct && !skipped("saves")) {
            gst_bill::Context ctx = gst_bill::Context::of(session_books());
            ctx.copy = "bench";
            const gst_bill::Family fam;
            const gst_bill::Doc doc = gst_bill::doc_of(fam, false, false);
            gst_bill::SaveRequest r;
            r.bill = gst_invoice(slow, gst_party(slow));
            r.take_next = true;
            gst_bill::save_bill(slow, ctx, fam, doc, r);
            print("GST goods invoice, 5 lines", measure([&] { gst_bill::save_bill(slow, ctx, fam, doc, r); }));
        }
        if (!direct && !skipped("saves")) {
            // A GST purchase bill of five lines, keyed as pending lines and saved; the timed
            // save replaces it (its item accounts made by the first).
            gst_purchase::Context ctx = gst_purchase::Context::of(session_books(), has_right(Right::pur_ed), has_right(Right::party_ed));
            ctx.copy = "bench";
            const gst_purchase::Family fam;
            gst_purchase::Bill bill;
            bill.header.hd_id =
                slow.scalar("SELECT hd_id FROM head_master WHERE fid = 1 AND hd_nm = 'GST Supplier'").toLongLong();
            bill.header.date = QDate(2017, 7, 10);
            bill.header.inv_no = "4711";
            bill.header.kind = gst_purchase::Kind::local;
            bill.header.state = "Karnataka";
            for (int l = 0; l < 5; ++l) {
                const gst_purchase::Line line = gst_lines::purchase_line(slow, 1 + l, 62.5 * (8 + l), "8000");
                bill.lines.push_back(line);
                gst_purchase::add_pending_line(slow, ctx, bill.header.hd_id, bill.header.date, line, fam);
            }
            const qint64 number = gst_purchase::save_bill(slow, ctx, bill, 0, fam).number;
            print("GST purchase bill, 5 lines, again",
                  measure([&] { gst_purchase::save_bill(slow, ctx, bill, number, fam); }));
        }
        if (!direct && !skipped("saves")) {
            const vat_bill::Context ctx = vat_bill::Context::of(session_books());
            const vat_bill::Family fam;
            vat_bill::SaveRequest r;
            r.bill = vat_invoice(party);
            r.take_next = true;
            r.number = vat_bill::next_number(slow, ctx, 1);
            vat_bill::save_bill(slow, ctx, fam, r);
            r.number = vat_bill::next_number(slow, ctx, 1);
            print("VAT-era sale bill, 5 lines", measure([&] { vat_bill::save_bill(slow, ctx, fam, r); }));
        }
        if (!direct && !skipped("saves")) {
            Session& s = session();
            s.current_fid = firm.fid;
            s.firm_is_tds = true;
            CheckBillRequest req;
            req.key = {lots_day, firm.fid, firm.agents[0], firm.item};
            req.code = "0.35";
            req.place = "Byadgi";
            const CheckBill bill = load_check_bill(session_books(), req);
            const DayBillFigures f = check_bill_figures(bill, initial_check_entries(bill));
            CheckedBillSave save = bill_save_of(bill, f);
            save.agents_bill_number = "7001";
            save.item_name = "Dry Chillies";
            save.year_from = year_from;
            save.year_to = year_to;
            save.user_id = 1;
            const CheckedBillResult first = save_checked_bill(session_books().on(slow), save);
            save.p_bl_no = first.p_bl_no;
            save.revision = first.revision;
            print("checked bill, 40 lots, saved again", measure([&] { save_checked_bill(session_books().on(slow), save); }));
        }
        if (!direct && !skipped("saves")) {
            // The day bill as its form hands it to the save: the lots, their weights and totals
            // read, the figures those of a bill of Rs 10,000 with a commission of Rs 200.
            const auto day_bill = [&](qint64 agent) {
                DayBillSave b;
                b.key = {vat_day, firm.fid, agent, firm.item, lot_rd};
                b.agents_bill_number = "15";
                b.item_name = "Dry Chillies";
                std::vector<ShowBillRow> rows;
                const ShowBillLots lots = show_Bill(slow, b.key);
                for (const ShowBillLot& l : lots) b.lot_codes.push_back(l.lot_code);
                const auto weights = bill_lot_weights(slow, vat_day, b.lot_codes);
                for (const ShowBillLot& l : lots) rows.push_back(show_bill_row(l, weights.at(l.lot_code)));
                b.totals = show_bill_totals(rows);
                b.grand_total = Money(1020000);
                b.taxable_value = Money(1000000);
                b.commission = Money(20000);
                b.rate_vat = Money(2);
                b.firm_is_tds = true;
                b.year_from = year_from;
                b.year_to = year_to;
                b.user_id = 1;
                return b;
            };
            const DayBillSave first = day_bill(day_agents[0]);
            if (save_day_bill(session_books().on(slow), first).tds_deductions != 1) fail("the first day bill took no TDS");
            const DayBillSave measured = day_bill(day_agents[1]);
            int deductions = 0;
            print("day bill, 5 lots, commission TDS",
                  measure([&] { deductions = save_day_bill(session_books().on(slow), measured).tds_deductions; }));
            if (deductions != 1) fail("the day bill took no TDS");
        }
        use_firm_1();
        db::set_statement_hook({});
        reset_connections();

        // The steps at the window, on SQLite, the server's socket and over the link.
        if (!direct && !skipped("steps")) steps_table(database, each_way);

        // Several copies saving at once over the link.
        if (skipped("copies")) {
            drop();
            return 0;
        }
        const int copies = qEnvironmentVariableIntValue("YB_BENCH_COPIES") > 0 ? qEnvironmentVariableIntValue("YB_BENCH_COPIES")
                                                                                : 10;
        const int seconds = qEnvironmentVariableIntValue("YB_BENCH_COPY_SECONDS") > 0
                                ? qEnvironmentVariableIntValue("YB_BENCH_COPY_SECONDS")
                                : 30;
        const std::array<QSet<qint64>, 3> before = stored_before(main_db());
        LockWatch watch(database);
        Timeline events;
        std::thread failover;
        if (standby_pair) failover = std::thread([&] { events = fail_over_and_hold_back(seconds); });
        std::vector<std::unique_ptr<QProcess>> runs;
        // What each copy says goes to a file of its own: a pipe that no one reads while the
        // copies run fills in a long run, and the copy then waits on it.
        const auto said = [&](int i) { return QDir(dir.path()).filePath(QString("copy-%1.out").arg(i)); };
        for (int i = 0; i < copies; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setStandardOutputFile(said(i));
            p->start(QCoreApplication::applicationFilePath(),
                     {"copy", dir.path(), database, QString::number(seconds)});
            runs.push_back(std::move(p));
        }
        std::vector<qint64> saved_ms, failed_ms;
        std::map<int, int> tries;
        int busy = 0, failed = 0;
        QString failure;
        std::vector<Told> told;
        for (size_t i = 0; i < runs.size(); ++i) {
            runs[i]->waitForFinished((seconds + 60) * 1000);
            QFile out(said(int(i)));
            if (!out.open(QIODevice::ReadOnly)) fail("cannot read " + out.fileName());
            for (const QByteArray& line : out.readAll().split('\n')) {
                const QList<QByteArray> w = line.split(' ');
                if (w.size() == 2 && w[0] == "tries") ++tries[w[1].toInt()];
                if (w.size() < 6) continue;
                told.push_back({QString::fromUtf8(w[0]), w[1].toLongLong(), w[2].toInt(), w[3].toLongLong(),
                                w[4].toLongLong(), w[5].toLongLong(), QString::fromUtf8(w.mid(6).join(' '))});
                if (w[0] == "saved") saved_ms.push_back(w[1].toLongLong());
                else if (w[0] == "busy") ++busy;
                else {
                    ++failed;
                    failed_ms.push_back(w[1].toLongLong());
                    failure = QString::fromUtf8(line);
                }
            }
        }
        std::sort(saved_ms.begin(), saved_ms.end());
        std::sort(failed_ms.begin(), failed_ms.end());
        const auto at = [&](double q) { return saved_ms.empty() ? 0 : saved_ms[size_t(q * double(saved_ms.size() - 1))]; };
        std::printf("%d copies saving GST invoices for %d s: %d saved (median %lld ms, slowest %lld ms), %d told "
                    "\"Another computer is saving\", %d failed otherwise%s%s\n",
                    copies, seconds, int(saved_ms.size()), at(0.5), at(1.0), busy, failed,
                    failure.isEmpty() ? "" : ": ", qPrintable(failure));
        if (!failed_ms.empty()) std::printf("the longest save told it failed took %lld ms\n", failed_ms.back());
        if (failover.joinable()) failover.join();
        watch.stop();
        QStringList tried;
        for (const auto& [n, saves] : tries) tried << QString("%1 in %2").arg(saves).arg(n);
        std::printf("the saves told saved by their tries: %s\n", qPrintable(tried.join(", ")));
        std::vector<double> held;
        for (const LockWatch::Hold& h : watch.holds) held.push_back(h.ms);
        std::sort(held.begin(), held.end());
        if (!watch.failure.isEmpty()) std::printf("the lock table could not be read: %s\n", qPrintable(watch.failure));
        const auto held_at = [&](double q) { return held[size_t(q * double(held.size() - 1))]; };
        // The goal: the server's own time, under 20 ms at the median.
        if (!held.empty())
            std::printf("the number lock held on the server, %d holds: median %.1f ms, 90th percentile %.1f ms, most "
                        "%.1f ms (looks %.2f ms apart; goal: median under 20 ms)%s\n",
                        int(held.size()), held_at(0.5), held_at(0.9), held.back(), watch.median_spacing_ms,
                        held_at(0.5) >= 20 || busy > 0 ? " *" : "");
        if (standby_pair) tell_failover_run(events, watch, told, standby_pair->logs());
        for (const DelayingProxy* link : {proxy.get(), standby_proxy.get()})
            if (link && link->losses() > 0)
                std::printf("the link to %s lost %lld of %lld segments, each sent again\n",
                            link == proxy.get() ? "the first server" : "the second server", link->losses(),
                            link->segments());
        // What was stored, read straight from the server (one that takes writes).
        reset_connections();
        write_ini(dir.path(), server());
        use_firm_1();
        compare_with_stored(main_db(), told, before);
    } catch (const db::Error& e) {
        drop();
        fail(e.text());
    }
    drop();
    return 0;
}
