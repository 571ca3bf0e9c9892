#include "slow_link_steps.h"
#include "journal_data.h"
#include "screens/app/frmLogin.h"
#include "screens/app/frmSplash.h"
#include "screens/app/frm_main_form_mer.h"
#include "screens/app/frm_sel_op.h"
#include "screens/app/frm_select_Firm.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_menu_map.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_password.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/gst/sale_bill/frm_gst_sale_bill.h"
#include "screens/purchase/checking/frm_lot_details.h"
#include "screens/purchase/day_bill/frm_show_bill.h"
#include "screens/purchase/verification/frm_verify_bill.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/money.h"
#include "screens/sales/sale_bill/frm_sale_bill.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace slow_link {

namespace {

constexpr double kOpenBound = 1000, kSaveBound = 1000, kRecallBound = 500, kKeyBound = 150;

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

qint64 trips_now()
{
    if (main_db().is_sqlite()) return -1;
    qint64 n = qint64(main_db().link().round_trips());
    if (old_connection_open()) n += qint64(old_db().link().round_trips());
    return n;
}

void print_step(const Step& s)
{
    QString note = s.note;
    note.replace('\t', ' ').replace('\n', ' ');
    std::printf("@step\t%s\t%.1f\t%lld\t%.0f\t%s\t%.1f\n", qPrintable(s.name), s.ms, s.trips, s.bound_ms,
                qPrintable(note), s.slowest_ms);
    std::fflush(stdout);
}

// Times `work` to the screen settled, with its round trips.
Step timed(const QString& name, double bound, const std::function<void()>& work)
{
    if (qEnvironmentVariableIntValue("YB_BENCH_TRACE") == 1) std::printf("  %7.1f @begin %s\n", ms_since_start(), qPrintable(name));
    Step s;
    s.name = name;
    s.bound_ms = bound;
    const qint64 before = trips_now();
    QElapsedTimer t;
    t.start();
    work();
    settle();
    s.ms = t.nsecsElapsed() / 1e6;
    const qint64 after = trips_now();
    s.trips = before < 0 || after < 0 ? -1 : after - before;
    return s;
}

// The messages shown since `from`, as a note.
QString messages_since(size_t from)
{
    QStringList out;
    const auto& shown = ui::seam().shown;
    for (size_t i = from; i < shown.size(); ++i) out << shown[i].title + ": " + shown[i].text.section('\n', 0, 0);
    return out.join(" / ");
}

template <typename F>
bool showing()
{
    F* f = forms::find<F>();
    return f && f->isVisible() && !f->is_unloading();
}

// Every open form but the main menu.
std::vector<QPointer<Form>> other_forms()
{
    std::vector<QPointer<Form>> out;
    for (const auto& [type, f] : forms::detail::registry())
        if (f && !dynamic_cast<frm_main_form_mer*>(f) && !f->is_unloading()) out.emplace_back(f);
    return out;
}

Form* shown_other_form()
{
    for (const QPointer<Form>& f : other_forms())
        if (f && f->isVisible()) return f;
    return nullptr;
}

// Closes the screens on view (a hidden form of the road in stays as it is: its unload would
// lead elsewhere).
void close_screens()
{
    for (int round = 0; round < 4; ++round) {
        std::vector<QPointer<Form>> shown;
        for (const QPointer<Form>& f : other_forms())
            if (f && f->isVisible()) shown.push_back(f);
        if (shown.empty()) break;
        for (const QPointer<Form>& f : shown)
            if (f && !f->is_unloading()) f->unload();
        settle();
    }
}

frm_main_form_mer* menu()
{
    if (!showing<frm_main_form_mer>()) open_main_menu();
    settle();
    return forms::get<frm_main_form_mer>();
}

// The entry's place on the menu: "Sale Bills > Interstate Sales > With C Form", or its key.
QString menu_path(const MenuEntry& e)
{
    if (e.kind == MenuKind::key) return "key " + (e.shortcut.isEmpty() ? e.name : e.shortcut.toString());
    QStringList path{e.caption};
    for (const MenuEntry* p = find_menu_entry(e.parent); p; p = find_menu_entry(p->parent)) path.prepend(p->caption);
    return path.join(" > ");
}

QString values_key(const MenuEntry& e)
{
    const MenuValues& v = e.values;
    const auto o = [](const auto& x) { return x ? QString::number(int(*x)) : QString("-"); };
    return QStringList{e.target, o(v.sale_bill_type), o(v.sales_return_mode), o(v.journal_print_mode),
                       o(v.voucher_multi_mode), o(v.voucher_special_mode), o(v.voucher_ginning)}
        .join('|');
}

// ---- Keys --------------------------------------------------------------------------------

QWidget* focused_or(QWidget* form)
{
    QWidget* w = QApplication::focusWidget();
    return w ? w : form;
}

// The keys of a bill typed one at a time as the operator presses them, each timed to the
// screen settled, grouped by what the key is.
class Typist {
public:
    Typist(QWidget* form, const QString& bill) : form_(form), bill_(bill) {}

    void key(const QString& kind, int k, const QString& text = QString())
    {
        timed(kind, [&] { QTest::keyClick(focused_or(form_), Qt::Key(k), Qt::NoModifier); });
        (void)text;
    }
    void chars(const QString& kind, const QString& text)
    {
        for (const QChar ch : text) timed(kind, [&] { QTest::keyClicks(focused_or(form_), QString(ch)); });
    }
    // Whether the focus is where the bill's next key goes; a note of where it went else.
    bool at(QWidget* w, const QString& where)
    {
        if (QApplication::focusWidget() == w) return true;
        if (note_.isEmpty()) {
            QWidget* f = QApplication::focusWidget();
            note_ = "the focus was not in " + where + " but in " + (f ? f->objectName() + " " + f->metaObject()->className() : "none") +
                    (ui::seam().shown.empty() ? QString() : " after " + messages_since(ui::seam().shown.size() - 1));
        }
        return false;
    }
    const QString& note() const { return note_; }

    // The steps: each kind of key (its mean and its slowest, and the most round trips a
    // press of it made), the longest key and the whole.
    void report() const
    {
        std::vector<std::pair<int, QString>> kinds;
        for (const auto& [kind, n] : order_) kinds.emplace_back(n, kind);
        std::sort(kinds.begin(), kinds.end());
        double whole = 0;
        qint64 whole_trips = 0;
        for (const Press& p : all_) {
            whole += p.ms;
            whole_trips += std::max<qint64>(0, p.trips);
        }
        for (const auto& [n, kind] : kinds) {
            const auto& ps = presses_.at(kind);
            double sum = 0, slowest = 0;
            qint64 trips = 0;
            for (const Press& p : ps) {
                sum += p.ms;
                slowest = std::max(slowest, p.ms);
                trips = std::max(trips, p.trips);
            }
            Step s;
            s.name = QString("typing %1: %2, a press (%3)").arg(bill_, kind).arg(ps.size());
            s.ms = sum / double(ps.size());
            s.slowest_ms = slowest;
            s.trips = trips;
            s.bound_ms = kKeyBound;
            print_step(s);
        }
        Step longest;
        longest.name = QString("typing %1: the longest single key").arg(bill_);
        longest.note = longest_kind_;
        longest.ms = longest_.ms;
        longest.trips = longest_.trips;
        longest.bound_ms = kKeyBound;
        print_step(longest);
        Step all;
        all.name = QString("typing %1: all of it (%2 keys)").arg(bill_).arg(all_.size());
        all.ms = whole;
        all.trips = all_.front().trips < 0 ? -1 : whole_trips;
        all.note = note_;
        print_step(all);
    }

private:
    // One press, timed from the key to the screen settled, with its round trips.
    void timed(const QString& kind, const std::function<void()>& press)
    {
        const qint64 before = trips_now();
        QElapsedTimer t;
        t.start();
        press();
        settle();
        const double ms = t.nsecsElapsed() / 1e6;
        const qint64 after = trips_now();
        Press p{ms, before < 0 ? -1 : after - before};
        if (!order_.count(kind)) order_[kind] = int(order_.size());
        presses_[kind].push_back(p);
        all_.push_back(p);
        if (ms > longest_.ms) {
            longest_ = p;
            longest_kind_ = kind;
        }
    }
    struct Press {
        double ms = 0;
        qint64 trips = 0;
    };
    QWidget* form_;
    QString bill_;
    std::map<QString, std::vector<Press>> presses_;
    std::map<QString, int> order_;
    std::vector<Press> all_;
    Press longest_;
    QString longest_kind_;
    QString note_;
};

// Replaces a box's text as the operator does before typing into it (not timed).
void clear_box(QLineEdit* box)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    box->home(false);
    settle();
}

// ---- The road in ------------------------------------------------------------------------

void road_in()
{
    forms::unload_all();
    settle();
    size_t from = ui::seam().shown.size();
    Step s = timed("start: the start-up form to the sign-in (the connection made, the start-up's checks)", kOpenBound, [] {
        reset_connections();
        frmSplash::start();
        if (auto* f = forms::find<frmSplash>()) f->finish_progress();
    });
    if (!showing<frmLogin>()) s.note = "the sign-in did not show: " + messages_since(from);
    print_step(s);

    from = ui::seam().shown.size();
    auto* login = forms::find<frmLogin>();
    if (!login) return;
    login->txt_pw->setText("bench");
    s = timed("sign-in: the password's Enter to the start chooser", kOpenBound, [login] { login->check_password(false); });
    if (!showing<frm_sel_op>()) s.note = "the start chooser did not show: " + messages_since(from);
    print_step(s);

    from = ui::seam().shown.size();
    auto* op = forms::find<frm_sel_op>();
    if (!op) return;
    s = timed("the start chooser's G to the firm chooser", kOpenBound, [op] { op->Image1_Click(); });
    if (!showing<frm_select_Firm>()) s.note = "the firm chooser did not show: " + messages_since(from);
    print_step(s);

    from = ui::seam().shown.size();
    auto* firms = forms::find<frm_select_Firm>();
    if (!firms) return;
    s = timed("the firm chooser's Enter to the main menu", kOpenBound, [firms] { firms->choose_firm(); });
    if (!showing<frm_main_form_mer>()) {
        Form* other = shown_other_form();
        s.note = "the main menu did not show: " + messages_since(from) +
                 (other ? QString(" (shown: ") + other->metaObject()->className() + ")" : QString());
    }
    print_step(s);
    set_all_rights(true);
    session().firm_gstn = "29AAAFB0001A1Z1";
}

// ---- Every screen of the menu ---------------------------------------------------------------

void menu_screens()
{
    std::set<QString> seen;
    const auto reached = [](const MenuEntry& e) {
        if (e.kind == MenuKind::menu || e.kind == MenuKind::submenu) return false;
        if (e.kind != MenuKind::key && !menu_entry_shown(e.name)) return false;
        return menu_entry_allowed(e.name) && menu_entry_enabled(e.name, form_registered);
    };
    for (const MenuEntry& e : menu_entries()) {
        if (!reached(e)) continue;
        const MenuEntry act = resolved_menu_entry(e.name);
        if (act.target.isEmpty() || act.run) continue;
        if (!seen.insert(values_key(act)).second) continue;
        frm_main_form_mer* m = menu();
        const size_t from = ui::seam().shown.size();
        ui::seam().answers.clear();
        Step s = timed("open " + menu_path(e) + " (" + act.target + ")", kOpenBound, [&] {
            m->run_menu_entry(e.name, e.kind == MenuKind::key ? frm_main_form_mer::Reach::key
                                                              : frm_main_form_mer::Reach::menu);
        });
        if (!shown_other_form()) s.note = "nothing opened" + (messages_since(from).isEmpty() ? QString() : ": ");
        if (messages_since(from).size()) s.note += (s.note.isEmpty() ? "shown: " : "") + messages_since(from);
        print_step(s);
        close_screens();
    }
    // A screen closed: the main menu shows again.
    close_screens();
    menu()->run_menu_entry("mnu_repo_trial", frm_main_form_mer::Reach::menu);
    settle();
    if (Form* shown = shown_other_form())
        print_step(timed("a screen closed (the trial balance's unload) to the main menu", kOpenBound, [shown] {
            shown->unload();
        }));
}

// ---- The GST goods invoice --------------------------------------------------------------------

// The party chosen from its list by the first letters of its name, and the date typed.
bool type_party_and_date(Typist& t, QLineEdit* party, const QString& name, QLineEdit* date, const QString& day)
{
    party->setFocus();
    settle();
    t.chars("party: the first character (the list's first fill)", name.left(1));
    t.chars("party: a later character", name.mid(1));
    t.key("party: Down into the list", Qt::Key_Down);
    t.key("party: Enter in the list", Qt::Key_Return);
    if (!t.at(date, "the date")) return false;
    clear_box(date);
    t.chars("date: a digit", day);
    t.key("date: Enter", Qt::Key_Return);
    return true;
}

// A Save whose question is answered Yes, timed to its box and what the screen does after it.
Step saved(const QString& name, const std::function<void()>& click, std::deque<int> answers = {ui::vbYes})
{
    const size_t from = ui::seam().shown.size();
    ui::seam().answers = std::move(answers);
    Step s = timed(name, kSaveBound, click);
    if (messages_since(from).indexOf("Details Saved Successfully") < 0) s.note = messages_since(from);
    return s;
}

// The number typed into the box, and its Enter timed: the messages shown as the note.
Step recalled(const QString& name, QLineEdit* box, qint64 number)
{
    clear_box(box);
    QTest::keyClicks(box, QString::number(number));
    const size_t from = ui::seam().shown.size();
    Step s = timed(name, kRecallBound, [box] { QTest::keyClick(box, Qt::Key_Return); });
    s.note = messages_since(from);
    return s;
}

// The party, the date and five lines of Item 1 to Item 5, key by key.
bool type_gst_invoice(frm_gst_sale_bill* f, Typist& t)
{
    if (!type_party_and_date(t, f->txt_party_nm, "GST", f->txt_date, "10072017")) return false;
    for (int l = 1; l <= 5; ++l) {
        if (!t.at(f->txt_item, "Item")) return false;
        t.chars("Item: a character", QString("Item %1").arg(l));
        t.key("Item: Down into the list", Qt::Key_Down);
        t.key("Item: Enter in the list", Qt::Key_Return);
        if (!t.at(f->txt_bagwt, "the bag weight")) return false;
        t.chars("bag weight: a digit", "50");
        t.key("bag weight: Enter", Qt::Key_Return);
        t.chars("bags: a digit", QString::number(7 + l));
        t.key("bags: Enter", Qt::Key_Return);
        if (!t.at(f->txt_rate, "the rate")) return false;
        t.chars("rate: a digit", QString::number(2500 + 10 * l));
        t.key("rate: Enter", Qt::Key_Return);
        if (!t.at(f->txt_descr, "the description")) return false;
        t.key("description: Enter (the line stored)", Qt::Key_Return);
    }
    return t.at(f->txt_item, "Item");
}

void gst_invoice()
{
    const QString bill = "a GST goods invoice of 5 lines";
    frm_gst_sale_bill* f = nullptr;
    close_screens();
    frm_main_form_mer* m = menu();
    print_step(timed("GST goods invoice: opened from the menu", kOpenBound,
                     [m] { m->run_menu_entry("mnu_gst_interstate", frm_main_form_mer::Reach::menu); }));
    f = forms::find<frm_gst_sale_bill>();
    if (!f) return;
    Typist t(f, bill);
    const bool typed = type_gst_invoice(f, t);
    t.report();
    if (!typed) return;

    print_step(saved("GST goods invoice, new, 5 lines: Save's Yes to its box", [f] { f->cmd_save->click(); }));
    const qint64 number = f->txt_inv_no->text().toLongLong();

    print_step(timed("GST goods invoice: Clear, the screen ready for the next bill", kOpenBound, [f] { f->cmd_clear->click(); }));

    Step s = recalled("GST goods invoice: recall by number (Enter in Inv No)", f->txt_inv_no, number);
    if (f->msgflx_kot->rows() != 6) s.note = QString("%1 lines shown %2").arg(f->msgflx_kot->rows() - 1).arg(s.note);
    print_step(s);

    // The recalled bill's first line: its rate changed (double-click, the rate, Enter,
    // Enter), then saved again.
    s = timed("GST goods invoice: a recalled line's rate changed (double-click, rate, Enter, Enter)", kKeyBound * 4, [f] {
        emit f->msgflx_kot->double_clicked(1, 1);
        settle();
        clear_box(f->txt_rate);
        QTest::keyClicks(f->txt_rate, "2600");
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    print_step(s);
    print_step(saved("GST goods invoice, recalled, saved again: Save's Yes to its box", [f] { f->cmd_save->click(); }));
    close_screens();
}

// ---- The VAT-era sale bill -------------------------------------------------------------------

bool type_vat_bill(frm_sale_bill* f, Typist& t)
{
    if (!type_party_and_date(t, f->txt_party_nm, "Bench", f->txt_date, "10062017")) return false;
    if (!t.at(f->txt_tax_per, "the tax percent")) return false;
    t.key("tax percent: Enter", Qt::Key_Return);
    for (int l = 1; l <= 5; ++l) {
        if (!t.at(f->lst_it_nms, "the item list")) return false;
        for (int d = 1; d < l; ++d) t.key("item list: Down", Qt::Key_Down);
        t.key("item list: Enter", Qt::Key_Return);
        t.chars("bag weight: a digit", "50");
        t.key("bag weight: Enter", Qt::Key_Return);
        t.chars("bags: a digit", QString::number(7 + l));
        t.key("bags: Enter", Qt::Key_Return);
        t.chars("rate: a digit", QString::number(2500 + 10 * l));
        t.key("rate: Enter", Qt::Key_Return);
        if (f->lst_taxes->isVisible()) t.key("tax list: Enter", Qt::Key_Return);
        t.chars("description: a character", "Grade A");
        t.key("description: Enter (the line stored)", Qt::Key_Return);
    }
    return true;
}

// ---- The checked bill and the agent day bill ---------------------------------------------------

// Runs `steps` in the first firm `sql` names (its fid), the screens closed before and after,
// the firm chosen before put back.
void in_firm(const QString& sql, const db::Params& params, const std::function<void()>& steps)
{
    close_screens();
    const std::optional<db::Row> firm = main_db().first(sql, params);
    if (!firm) {
        std::printf("  (steps left out: no firm has the lots they need)\n");
        return;
    }
    const qint64 was = session().current_fid;
    select_firm_by_id(firm->i64("fid"));
    steps();
    close_screens();
    select_firm_by_id(was);
}

// The list's first row opened by a double-click, timed; the messages shown as the note.
Step opened_from_list(const QString& name, Grid* list)
{
    list->set_row(1);
    const size_t from = ui::seam().shown.size();
    Step s = timed(name, kOpenBound, [list] { emit list->double_clicked(1, 1); });
    s.note = messages_since(from);
    return s;
}

// The bill's number typed key by key into `box`, its Enter timed to the save's box.
void number_typed_and_saved(QWidget* form, QLineEdit* box, const QString& bill, const QString& number,
                            const QString& save_step)
{
    if (!box->isVisible()) return;
    clear_box(box);
    Typist t(form, bill);
    t.chars("a digit", number);
    t.report();
    print_step(saved(save_step, [box] { QTest::keyClick(box, Qt::Key_Return); }, {}));
}

// The first letters of one of the firm's accounts, as typed into an expense line's name.
QString account_prefix()
{
    const std::optional<db::Row> r = main_db().first(
        "SELECT hd_nm FROM head_master WHERE fid = ? AND LENGTH(hd_nm) >= 4 AND tp > 2 ORDER BY hd_id", {session().current_fid});
    return r ? r->text("hd_nm").left(3) : QString("Cas");
}

// An expense line typed into a bill's first line: its account's first letters (the list
// filtered as each is typed), Down into the list, Enter taking the name, the amount and
// its Enter.
void type_expense_line(Typist& t, QLineEdit* name, QLineEdit* amount)
{
    clear_box(name);
    t.chars("expense line: the account's name, a character", account_prefix());
    t.key("expense line: Down into the list", Qt::Key_Down);
    t.key("expense line: Enter in the list", Qt::Key_Return);
    if (!t.at(amount, "the expense line's amount")) return;
    t.chars("expense line: the amount, a digit", "25");
    t.key("expense line: the amount's Enter", Qt::Key_Return);
}

// The corrections an operator makes on a checked bill before its save: an expense line, a
// lot's rate (Enter on its Rate, the new rate given in its box), a bag's weight (Enter on a
// lot's bags, the weight typed and stored) and a lot taken out of the bill (Enter on its
// number).
void check_bill_corrections(frm_lot_details* f)
{
    Typist t(f, "the checked bill's expense line");
    type_expense_line(t, f->txt_prt1, f->txt_amt1);
    t.report();
    Grid* gr = f->MSFlexGrid1;
    const auto on_cell = [gr](int row, int col) {
        gr->set_row(row);
        gr->set_col(col);
        gr->table()->setFocus();
        settle();
    };
    if (gr->rows() < 3) return;
    on_cell(1, 7);
    const Money rate = Money::from_text(gr->text_matrix(1, 7));
    ui::seam().input_answers = {(rate + Money(1)).to_string(2)};
    print_step(timed("Check Purchase Bills: a lot's rate changed (Enter on Rate, the rate given), the bill figured again",
                     kSaveBound, [gr] { QTest::keyClick(gr->table(), Qt::Key_Return); }));
    ui::seam().input_answers.clear();
    on_cell(1, 3);
    print_step(timed("Check Purchase Bills: Enter on a lot's bags, its bags' weights shown", kOpenBound,
                     [gr] { QTest::keyClick(gr->table(), Qt::Key_Return); }));
    if (f->fram_wt_dtls->isVisible() && f->msg_wts->rows() > 1) {
        f->msg_wts->set_row(1);
        f->msg_wts->set_col(1);
        f->msg_wts->table()->setFocus();
        settle();
        Typist w(f, "a bag's weight on the checked bill");
        w.chars("a digit", "49");
        w.report();
        QLineEdit* editor = f->msg_wts->editor();
        if (editor && editor->isVisible())
            print_step(timed("Check Purchase Bills: the bag's weight's Enter, stored, the lot's weight shown", kSaveBound,
                             [editor] { QTest::keyClick(editor, Qt::Key_Return); }));
    }
    on_cell(2, 0);
    print_step(timed("Check Purchase Bills: Enter on a lot's number, the lot taken out of the bill", kKeyBound,
                     [gr] { QTest::keyClick(gr->table(), Qt::Key_Return); }));
}

// Check Purchase Bills in the firm whose agent has a day's 40 lots unchecked: the day's bills listed
// by the date's Enter, one opened from the list by a double-click, the agent's bill number
// typed and its Enter saving the checked bill.
void check_bill_steps()
{
    // The first day from 16-11-2017 whose 40 lots are not checked yet (a column before this one
    // may have checked the first).
    const std::optional<db::Row> first = main_db().first(
        "SELECT MIN(tranct_date) AS d FROM (SELECT tranct_date FROM daily_entry_master WHERE tranct_date >= ? AND "
        "purchase_bill_number IS NULL GROUP BY fid, tranct_date HAVING count(*) >= 40) t",
        {QDate(2017, 11, 16)});
    if (!first || !first->date("d").isValid()) {
        std::printf("  (Check Purchase Bills left out: no day of 40 lots left unchecked)\n");
        return;
    }
    const QDate day = first->date("d");
    in_firm("SELECT fid FROM daily_entry_master WHERE tranct_date = ? AND purchase_bill_number IS NULL GROUP BY fid "
            "HAVING count(*) >= 40 ORDER BY fid",
            {day}, [&day] {
                frm_main_form_mer* m = menu();
                print_step(timed("Check Purchase Bills: opened from the menu", kOpenBound,
                                 [m] { m->run_menu_entry("mnu_lot_details", frm_main_form_mer::Reach::menu); }));
                auto* f = forms::find<frm_lot_details>();
                if (!f || !f->isVisible()) return;
                clear_box(f->txt_op_date);
                QTest::keyClicks(f->txt_op_date, day.toString("ddMMyyyy"));
                settle();
                const size_t from = ui::seam().shown.size();
                Step s = timed("Check Purchase Bills: the date's Enter to the day's bills listed", kOpenBound,
                               [f] { QTest::keyClick(f->txt_op_date, Qt::Key_Return); });
                s.note = messages_since(from);
                if (f->msgflx_list->rows() < 2) s.note += " (no bill listed)";
                print_step(s);
                if (f->msgflx_list->rows() < 2) return;
                s = opened_from_list("Check Purchase Bills: a bill opened from the list (double-click)", f->msgflx_list);
                if (f->MSFlexGrid1->rows() < 41) s.note += QString(" (%1 lots shown)").arg(f->MSFlexGrid1->rows() - 1);
                print_step(s);
                check_bill_corrections(f);
                // A number of the day's own: an agent's bill number is taken once.
                number_typed_and_saved(f, f->txt_agnts_bill_number, "the checked bill's agent's bill number",
                                       QString::number(7000 + day.day()),
                                       "Check Purchase Bills: the agent's bill number's Enter, the bill saved, to its box");
            });
}

// Verify Purchase Bills in the firm whose agents have the VAT day's lots: the date's Enter,
// the item's Enter listing the day's bills, one opened by a double-click, its bill number
// typed key by key and its Enter saving and posting the bill.
void day_bill_steps()
{
    const QDate day(2017, 6, 30);
    in_firm("SELECT fid FROM daily_entry_master WHERE tranct_date = ? AND purchase_bill_number IS NULL GROUP BY fid "
            "ORDER BY fid",
            {day}, [&day] {
                frm_main_form_mer* m = menu();
                print_step(timed("Verify Purchase Bills: opened from the menu", kOpenBound,
                                 [m] { m->run_menu_entry("mnu_con", frm_main_form_mer::Reach::menu); }));
                auto* v = forms::find<frm_verify_bill>();
                if (!v || !v->isVisible()) {
                    std::printf("  (Verify Purchase Bills did not show: %s)\n", qPrintable(messages_since(0)));
                    return;
                }
                clear_box(v->txt_date);
                QTest::keyClicks(v->txt_date, day.toString("ddMMyyyy"));
                settle();
                print_step(timed("Verify Purchase Bills: the date's Enter to its items", kOpenBound,
                                 [v] { QTest::keyClick(v->txt_date, Qt::Key_Return); }));
                const size_t from = ui::seam().shown.size();
                Step s = timed("Verify Purchase Bills: the item's Enter to the day's bills listed", kOpenBound,
                               [v] { QTest::keyClick(focused_or(v), Qt::Key_Return); });
                s.note = messages_since(from);
                if (v->msgflx_list->rows() < 2) s.note += " (no bill listed)";
                print_step(s);
                if (v->msgflx_list->rows() < 2) return;
                s = opened_from_list("Verify Purchase Bills: an agent's day bill opened from the list (double-click)",
                                     v->msgflx_list);
                auto* b = forms::find<frm_show_bill>();
                if (!b || !b->isVisible()) s.note += " (the bill did not show)";
                print_step(s);
                if (b && b->isVisible()) {
                    Typist t(b, "the agent day bill's expense line");
                    type_expense_line(t, b->txt_prt1, b->txt_amt1);
                    t.report();
                }
                if (b && b->isVisible())
                    number_typed_and_saved(b, b->txt_bill_no, "the agent day bill's number", "15",
                                           "Verify Purchase Bills: the day bill's number's Enter, the bill saved and "
                                           "posted, to its box");
            });
}

void vat_bill_steps()
{
    frm_sale_bill* f = nullptr;
    close_screens();
    frm_main_form_mer* m = menu();
    print_step(timed("VAT-era sale bill (Local Sales): opened from the menu", kOpenBound,
                     [m] { m->run_menu_entry("mnuiv", frm_main_form_mer::Reach::menu); }));
    f = forms::find<frm_sale_bill>();
    if (!f) return;
    Typist t(f, "a VAT-era sale bill of 5 lines");
    const bool typed = type_vat_bill(f, t);
    t.report();
    if (!typed) return;
    f->txt_ord_by->setText("Phone");
    f->txt_to->setText("Hubli");
    QTest::keyClick(focused_or(f), Qt::Key_F12);
    settle();
    QTest::keyClicks(f->txt_transport, "Rama Transport");
    QTest::keyClick(f->txt_transport, Qt::Key_Return);
    settle();
    QTest::keyClicks(f->txt_l_no, "KA25 1234");
    settle();
    f->cmd_lorry_close->click();
    settle();

    print_step(saved("VAT-era sale bill, new, 5 lines: Save's Yes to its box", [f] { f->cmd_total->click(); }));
    const qint64 number = main_db()
                              .scalar("SELECT MAX(invoice_number) FROM invoice_details_master WHERE fid = ? AND "
                                      "tranct_date = ?",
                                      {session().current_fid, QDate(2017, 6, 10)})
                              .toLongLong();
    print_step(timed("VAT-era sale bill: Clear All, the screen ready for the next bill", kOpenBound,
                     [f] { f->Command1->click(); }));

    print_step(recalled("VAT-era sale bill: recall by number (Enter in the number)", f->txt_inv_no, number));
    print_step(saved("VAT-era sale bill, recalled, saved again: Save's Yes to its box", [f] { f->cmd_total->click(); },
                     {ui::vbYes, ui::vbYes}));
    close_screens();
}

}

void seed(db::Connection& c)
{
    c.exec("DELETE FROM login");
    c.exec("INSERT INTO login (p_w, tp) VALUES (?, 1)", {hash_password("bench")});
    // The TDS rates an office enters once: the main menu opens without asking for them.
    c.exec("DELETE FROM tds_rates");
    c.exec("INSERT INTO tds_rates (m_com, c_tds, m_gin, gin_tds, m_strg, st_tda, m_lrfr, lr_tds) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
           {Money(5000), Money(1), Money(5000), Money(1), Money(5000), Money(1), Money(5000), Money(1)});
}

namespace {
bool made = false;
}

bool connection_made() { return made; }

double ms_since_start()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.nsecsElapsed() / 1e6;
}

// YB_BENCH_PARTS (comma-separated: "menu", "gst", "vat", "check", "day") runs those steps
// alone after the road in; all of them without it.
bool part_run(const char* part)
{
    const QStringList parts = qEnvironmentVariable("YB_BENCH_PARTS").split(',', Qt::SkipEmptyParts);
    return parts.isEmpty() || parts.contains(QString(part));
}

void run_steps()
{
    road_in();
    made = !main_db().is_sqlite();
    if (part_run("menu")) menu_screens();
    if (part_run("gst")) gst_invoice();
    if (part_run("vat")) vat_bill_steps();
    if (part_run("check")) check_bill_steps();
    if (part_run("day")) day_bill_steps();
    close_screens();
}

bool parse_step(const QByteArray& line, Step& out)
{
    if (!line.startsWith("@step\t")) return false;
    const QList<QByteArray> f = line.split('\t');
    if (f.size() < 6) return false;
    out.name = QString::fromUtf8(f[1]);
    out.ms = f[2].toDouble();
    out.trips = f[3].toLongLong();
    out.bound_ms = f[4].toDouble();
    out.note = QString::fromUtf8(f[5]);
    out.slowest_ms = f.size() > 6 ? f[6].toDouble() : 0;
    return true;
}

}
