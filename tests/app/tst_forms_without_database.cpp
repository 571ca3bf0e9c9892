#include "screens/app/frmLogin.h"
#include "screens/app/frmSplash.h"
#include "screens/app/frm_login.h"
#include "screens/app/frm_main_form_mer.h"
#include "screens/app/frm_sel_op.h"
#include "screens/app/frm_select_tr_yr.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_menu_map.h"
#include "screens/books/account_statement/frm_all_hds.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/application.h"
#include "screens/platform/forms/form.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/every_form.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeinfo>

namespace {

bool tells_lost_connection(const QString& text)
{
    return text.contains("The connection to the database") && text.contains("was lost");
}

// How the database goes under the program.
enum class Cut {
    closed,       // the connections closed: the next statement finds the server gone
    at_once,      // a server restarted under open connections: the next statement fails
    first_write,  // the same found by the first write of a stored table, the reads before it answered
};

// The database gone under the program: every statement fails as a lost connection does,
// with what became of its work as the layer tells it (a write of a stored table, a
// transaction: "this document was not saved"). Closed connections are not opened again
// behind the layer's back either.
void cut_database(Cut how = Cut::closed)
{
    const bool server = !main_db().is_sqlite();
    if (how == Cut::closed) {
        main_db().link().close();
        if (old_connection_open()) old_db().link().close();
    }
    auto gone = std::make_shared<bool>(how != Cut::first_write);
    db::set_statement_hook([server, gone](const QString& sql) {
        static const QRegularExpression writes(
            "^\\s*(?:BEGIN\\b|(?:INSERT\\s+INTO|UPDATE|DELETE\\s+FROM|REPLACE\\s+INTO|ALTER\\s+TABLE)\\s+(?!te?mp))",
            QRegularExpression::CaseInsensitiveOption);
        const bool write = writes.match(sql).hasMatch();
        if (!*gone && !write) return;
        *gone = true;
        throw db::Error(db::Error::Cause::ConnectionLost,
                        server ? "The connection to the database server was lost"
                               : "The connection to the database was lost",
                        write ? QString(db::kNotSaved) : QString("nothing was saved"), QString(), sql);
    });
}

void restore_database() { db::set_statement_hook({}); }

// A command that leaves the form: pressed after every other control has had its turn.
bool leaves_form(const QAbstractButton* b)
{
    static const QRegularExpression re("^\\s*(?:e?x(?:it)?|close|cancel|back|quit)\\b",
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(b->text().remove('&')).hasMatch();
}

// The controls of the form itself, not the parts of a compound control (a combo box's
// line edit, a spin box's, a grid's corner button).
template <typename W>
QList<QPointer<W>> own_controls(Form* f)
{
    QList<QPointer<W>> out;
    for (W* w : f->findChildren<W*>()) {
        bool part = false;
        for (QWidget* p = w->parentWidget(); p && p != f; p = p->parentWidget())
            if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QAbstractItemView*>(p))
                part = true;
        if (!part) out << w;
    }
    return out;
}

QList<QPointer<Form>> visible_forms()
{
    QList<QPointer<Form>> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<Form*>(w); f && f->isVisible() && !f->is_unloading()) out << f;
    return out;
}

bool usable(const QWidget* w) { return w && w->isVisible() && w->isEnabled(); }

QList<QPointer<Form>> loaded_forms()
{
    QList<QPointer<Form>> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<Form*>(w)) out << f;
    return out;
}

// What the operator is left with after a step: a window of the program in front with the
// keys, and no form that came up from an opening the lost connection failed (`lost`: a box
// told of it). A form that had been loaded before the step is no such form.
QStringList window_faults(const QString& at, const QList<QPointer<Form>>& loaded_before, bool lost,
                          bool settled = true)
{
    QStringList faults;
    const QList<QPointer<Form>> shown = visible_forms();
    if (settled && shown.isEmpty()) {
        faults << at + "no window of the program is left";
        return faults;
    }
    // The keys: a window the operator can work in, no modal window standing over it.
    QWidget* modal = QApplication::activeModalWidget();
    const bool usable_form = std::any_of(shown.begin(), shown.end(), [&](const QPointer<Form>& f) {
        return f && f->isEnabled() && (!modal || modal == f.data());
    });
    if (settled && !usable_form) faults << at + "no window of the program takes the keys";
    if (!lost) return faults;
    // A form shown modally is judged where it is shown (the seam's on_modal).
    for (const QPointer<Form>& f : shown)
        if (f && !loaded_before.contains(f) && f->windowModality() == Qt::NonModal)
            faults << at + every_form::class_name(f) + " is shown though its opening failed";
    return faults;
}

// The operator at a form. Each step is delivered through the application's event
// dispatch, whose last guard counts what a handler let out; each box that tells of the
// lost connection must be the "Error" box.
class Operator {
public:
    QStringList faults;
    bool filling = false;      // a modal form opened while filling is closed at once
    int in_modal = 0;          // the steps are taken in a form shown modally

    // With the database still there: a letter typed in each box and the first entry of the
    // list it offers taken, so that the boxes hold what the later steps act on.
    void fill(Form* form, const QString& name)
    {
        filling = true;
        const auto done = qScopeGuard([this] { filling = false; });
        QPointer<Form> f(form);
        int n = 0;
        for (auto& box : own_controls<QLineEdit>(f)) {
            ++n;
            if (!alive(f) || !usable(box)) continue;
            step(name, QString("filling box %1").arg(n), [&] {
                box->setFocus();
                QTest::keyClicks(box, "B");
                if (box) QTest::keyClick(box, Qt::Key_Down);
                if (QWidget* w = QApplication::focusWidget()) QTest::keyClick(w, Qt::Key_Return);
            });
        }
    }

    // With the database gone: Enter and Tab, the function keys, Enter, Tab and a digit in
    // every box, every combo box and list, every button, and Esc.
    void drive(Form* form, const QString& name)
    {
        QPointer<Form> f(form);
        const auto focused = [&]() -> QWidget* {
            QWidget* w = QApplication::focusWidget();
            if (w && (w == f || f->isAncestorOf(w))) return w;
            return f->focusWidget() ? f->focusWidget() : f.data();
        };
        step(name, "Enter", [&] { QTest::keyClick(focused(), Qt::Key_Return); });
        if (alive(f)) step(name, "Tab", [&] { QTest::keyClick(focused(), Qt::Key_Tab); });
        for (int k = Qt::Key_F1; k <= Qt::Key_F12 && alive(f); ++k)
            step(name, QString("F%1").arg(k - Qt::Key_F1 + 1), [&] { QTest::keyClick(focused(), Qt::Key(k)); });
        if (!alive(f)) return;

        QList<QPointer<QWidget>> boxes;
        for (auto& e : own_controls<QLineEdit>(f)) boxes << e.data();
        for (auto& e : own_controls<QAbstractSpinBox>(f)) boxes << e.data();
        int n = 0;
        for (auto& box : boxes) {
            const QString which = QString(" in box %1").arg(++n);
            if (!alive(f) || !usable(box)) continue;
            step(name, "Enter" + which, [&] {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Return);
            });
            if (usable(box)) step(name, "Tab" + which, [&] { QTest::keyClick(box, Qt::Key_Tab); });
            // A type-ahead box looks up what is typed; a number box takes the digit.
            if (alive(f) && usable(box))
                step(name, "typing" + which, [&] {
                    box->setFocus();
                    QTest::keyClicks(box, "1");
                    if (box) QTest::keyClick(box, Qt::Key_Down);
                    if (box) QTest::keyClick(box, Qt::Key_Return);
                });
        }
        // A combo box or a list: Down and Enter in it, a double click on its first line.
        const auto choose_in = [&](QPointer<QWidget> w, const QString& which) {
            step(name, "Down" + which, [&] {
                w->setFocus();
                QTest::keyClick(w, Qt::Key_Down);
            });
            if (usable(w)) step(name, "Enter" + which, [&] { QTest::keyClick(w, Qt::Key_Return); });
            auto* list = qobject_cast<QAbstractItemView*>(w.data());
            if (usable(list) && list->model() && list->model()->rowCount() > 0)
                step(name, "double click" + which, [&] {
                    const QRect cell = list->visualRect(list->model()->index(0, 0));
                    if (cell.isValid()) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
                });
        };
        n = 0;
        for (auto& combo : own_controls<QComboBox>(f)) {
            ++n;
            if (alive(f) && usable(combo)) choose_in(combo.data(), QString(" in combo box %1").arg(n));
        }
        n = 0;
        for (auto& list : own_controls<QAbstractItemView>(f)) {
            ++n;
            if (alive(f) && usable(list)) choose_in(list.data(), QString(" in list %1").arg(n));
        }
        QList<QPointer<QAbstractButton>> buttons, leaving;
        for (auto& b : own_controls<QAbstractButton>(f)) (leaves_form(b) ? leaving : buttons) << b;
        for (auto& b : buttons + leaving) {
            if (!alive(f) || !usable(b)) continue;
            step(name, "\"" + b->text().remove('&') + "\"", [&] { QTest::mouseClick(b, Qt::LeftButton); });
        }
        if (alive(f)) step(name, "Esc", [&] { QTest::keyClick(focused(), Qt::Key_Escape); });
    }

private:
    static bool alive(const QPointer<Form>& f) { return f && !f->is_unloading(); }

    void step(const QString& name, const QString& what, const std::function<void()>& act)
    {
        const int let_out = forms::Application::failures_at_last_guard();
        const size_t told = ui::seam().shown.size();
        const int ended = ui::seam().programs_ended;
        const QList<QPointer<Form>> before = loaded_forms();
        act();
        QApplication::processEvents();
        const QString at = name + ", " + what + ": ";
        const auto& shown = ui::seam().shown;
        if (forms::Application::failures_at_last_guard() != let_out)
            faults << at + "an error left its handler: " + (shown.empty() ? QString() : shown.back().text.section('\n', 0, 0));
        bool lost = false;
        for (size_t i = told; i < shown.size(); ++i) {
            if (!tells_lost_connection(shown[i].text)) continue;
            lost = true;
            if (shown[i].title != "Error" || !(shown[i].flags & ui::vbCritical))
                faults << at + QString("\"%1\" told in a box titled \"%2\"").arg(shown[i].text.section('\n', 0, 0), shown[i].title);
        }
        if (ui::seam().programs_ended != ended) return;
        // Inside a modal showing the form under it may still be on its way back.
        faults << window_faults(at, before, lost, in_modal == 0);
    }
};

}

Q_DECLARE_METATYPE(Cut)

// The database server gone under every form of the program and under the road in: whatever
// the operator does, nothing ends the program and each failure is told in the "Error" box.
class TstFormsWithoutDatabase : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    static void close_all()
    {
        restore_database();
        ui::seam().on_modal = nullptr;
        ui::seam().answers.clear();
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs `open` with the database there, then drives what it showed with the database gone:
    // the forms it showed modally while they are shown (and the forms they show modally,
    // one level down), the others once it has returned.
    void open_then_drive(const QString& label, const std::function<void()>& open)
    {
        Operator op;
        bool cut = false;
        bool opening = true;
        int depth = 0;
        ui::seam().on_modal = [&](Form* f) {
            const QString name = opening && depth == 0 ? label : label + " > " + every_form::class_name(f);
            if (op.filling) return;
            if (!cut) {
                op.fill(f, name);
                cut_database();
                cut = true;
            }
            if (depth > 1) return;
            ++depth;
            ++op.in_modal;
            op.drive(f, name);
            --op.in_modal;
            --depth;
        };
        const QList<QPointer<Form>> before = visible_forms();
        const int let_out = forms::Application::failures_at_last_guard();
        // As a menu item or another form's key opens it: inside the error path.
        forms::run_guarded(open);
        QApplication::processEvents();
        opening = false;
        QCOMPARE(forms::Application::failures_at_last_guard(), let_out);
        if (!cut) {
            QList<QPointer<Form>> opened;
            for (const QPointer<Form>& f : visible_forms())
                if (!before.contains(f)) opened << f;
            QVERIFY2(!opened.isEmpty(), qPrintable(label + " showed no form"));
            for (const QPointer<Form>& f : opened)
                if (f) op.fill(f, label + " > " + every_form::class_name(f));
            cut_database();
            for (const QPointer<Form>& f : opened)
                if (f) op.drive(f, label + " > " + every_form::class_name(f));
        }
        QVERIFY2(op.faults.isEmpty(), qPrintable(op.faults.join('\n')));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<Form*>(w))
                QVERIFY2(!f->is_modal_open(), qPrintable(every_form::class_name(f) + " still counts itself modal"));
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void init()
    {
        close_all();
        every_form::seed_year(fx->fid);
        every_form::administrator();
    }
    void cleanup() { close_all(); }
    void cleanupTestCase()
    {
        close_all();
        fx.reset();
    }

    void every_form_data()
    {
        QTest::addColumn<QString>("form");
        for (const QString& name : registered_form_names()) QTest::newRow(qPrintable(name)) << name;
    }
    // Each registered form opened as the main menu opens it, then driven with the database
    // gone; no form is left counting itself modal once driven.
    void every_form()
    {
        QFETCH(QString, form);
        auto* menu = forms::get<frm_main_form_mer>();
        menu->show_modeless();
        const QString entry = every_form::menu_entry_of(form);
        open_then_drive(form, [&] {
            if (entry.isEmpty()) open_form(form);
            else menu->run_menu_entry(entry, frm_main_form_mer::Reach::menu);
        });
    }

    void every_form_opened_without_database_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<Cut>("cut");
        for (const QString& name : registered_form_names()) {
            QTest::newRow(qPrintable(name + ", closed")) << name << Cut::closed;
            QTest::newRow(qPrintable(name + ", restarted")) << name << Cut::at_once;
            QTest::newRow(qPrintable(name + ", found writing")) << name << Cut::first_write;
        }
    }
    // Each registered form opened as the main menu opens it with the database already gone:
    // a form whose opening the lost connection failed is not shown (nor shown modally), and
    // the menu stays in front with the keys. The box tells of an opening, never of a
    // document not saved.
    void every_form_opened_without_database()
    {
        QFETCH(QString, form);
        QFETCH(Cut, cut);
        auto* menu = forms::get<frm_main_form_mer>();
        menu->show_modeless();
        QApplication::processEvents();
        const QString entry = every_form::menu_entry_of(form);
        const QList<QPointer<Form>> before = loaded_forms();
        QStringList faults;
        const auto& shown = ui::seam().shown;
        const size_t told = shown.size();
        const auto lost_told = [&] {
            for (size_t i = told; i < shown.size(); ++i)
                if (tells_lost_connection(shown[i].text)) return true;
            return false;
        };
        ui::seam().on_modal = [&](Form* f) {
            if (lost_told() && !before.contains(f))
                faults << form + ": " + every_form::class_name(f) + " is shown modally though its opening failed";
        };
        cut_database(cut);
        const int let_out = forms::Application::failures_at_last_guard();
        // As the menu's item or another form's key opens it: inside the error path.
        forms::run_guarded([&] {
            if (entry.isEmpty()) open_form(form);
            else menu->run_menu_entry(entry, frm_main_form_mer::Reach::menu);
        });
        QApplication::processEvents();
        QCOMPARE(forms::Application::failures_at_last_guard(), let_out);
        for (size_t i = told; i < shown.size(); ++i) {
            if (!tells_lost_connection(shown[i].text)) continue;
            if (shown[i].title != "Error" || !(shown[i].flags & ui::vbCritical))
                faults << form + QString(": \"%1\" told in a box titled \"%2\"").arg(shown[i].text.section('\n', 0, 0), shown[i].title);
            if (shown[i].text.contains(db::kNotSaved))
                faults << form + QString(": the opening told \"%1\"").arg(shown[i].text.section('\n', 0, 0));
        }
        faults << window_faults(form + ": ", before, lost_told());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void openings_from_a_form_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("opened");
        QTest::newRow("the purchase entry's verification") << "frm_purchase_entry_TRQM" << "Open Verify Bill" << "frm_verify_bill";
        QTest::newRow("the purchase entry's import") << "frm_purchase_entry_TRQM" << "Download" << "frm_download";
        QTest::newRow("the trading account's balance sheet") << "frm_trading" << "Balance Sheet" << "frm_balance_Sheet";
        QTest::newRow("the trading account's statement") << "frm_trading" << "Account Statement" << "frm_all_hds";
    }
    // A form opening another with the database gone stays shown with the keys, and no
    // half-built form stands in its place; the box says the screen was not opened (the
    // check of the box the button's click leaves counts as that opening's first step);
    // with the database back the same button opens the other form whole (an account
    // statement with its dates).
    void openings_from_a_form()
    {
        QFETCH(QString, form);
        QFETCH(QString, button);
        QFETCH(QString, opened);
        auto* menu = forms::get<frm_main_form_mer>();
        menu->show_modeless();
        menu->run_menu_entry(every_form::menu_entry_of(form), frm_main_form_mer::Reach::menu);
        QApplication::processEvents();
        QPointer<Form> asker;
        for (const QPointer<Form>& f : visible_forms())
            if (every_form::class_name(f) == form) asker = f;
        QVERIFY(asker);
        QAbstractButton* press = nullptr;
        for (QAbstractButton* b : asker->findChildren<QAbstractButton*>())
            if (b->text().remove('&') == button) press = b;
        QVERIFY(press);
        const QList<QPointer<Form>> before = loaded_forms();
        const size_t told = ui::seam().shown.size();
        cut_database();
        const int let_out = forms::Application::failures_at_last_guard();
        QTest::mouseClick(press, Qt::LeftButton);
        QApplication::processEvents();
        QCOMPARE(forms::Application::failures_at_last_guard(), let_out);
        bool lost = false;
        QStringList faults;
        for (size_t i = told; i < ui::seam().shown.size(); ++i) {
            const QString& text = ui::seam().shown[i].text;
            if (!tells_lost_connection(text)) continue;
            lost = true;
            if (!text.section('\n', 0, 0).endsWith(QString(": ") + forms::kNotOpened + "."))
                faults << button + QString(": the box said \"%1\"").arg(text.section('\n', 0, 0));
        }
        faults << window_faults(button + ": ", before, lost);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QVERIFY(asker && asker->isVisible());

        restore_database();
        QTest::mouseClick(press, Qt::LeftButton);
        QApplication::processEvents();
        QPointer<Form> other;
        for (const QPointer<Form>& f : visible_forms())
            if (every_form::class_name(f) == opened) other = f;
        QVERIFY2(other, qPrintable(opened + " is not shown"));
        if (auto* statement = dynamic_cast<frm_all_hds*>(other.data())) {
            QCOMPARE(statement->txt_fr_dt->text(), QString("01-04-2017"));
            QVERIFY(QDate::fromString(statement->txt_to_Dt->text(), "dd-MM-yyyy").isValid());
        }
    }

    void road_in_data()
    {
        QTest::addColumn<QString>("form");
        for (const char* f : {"frmLogin", "frm_login", "frm_sel_op", "frm_select_tr_yr", "frm_main_form_mer"})
            QTest::newRow(f) << QString(f);
    }
    // The forms of the road in, each opened with the database there and then driven with it
    // gone.
    void road_in()
    {
        QFETCH(QString, form);
        const std::map<QString, std::function<void()>> open{
            {"frmLogin", [] { forms::get<frmLogin>()->show_modeless(); }},
            {"frm_login", [] { forms::get<frm_login>()->show_modeless(); }},
            {"frm_sel_op", [] { forms::get<frm_sel_op>()->show_modeless(); }},
            {"frm_select_tr_yr", [] { forms::get<frm_select_tr_yr>()->show_modeless(); }},
            {"frm_main_form_mer", [] { forms::get<frm_main_form_mer>()->show_modeless(); }},
        };
        open_then_drive(form, open.at(form));
    }

    // A start with the database gone says so in the "Error" box; Enter tries again, Esc
    // leaves, and the program ends as its own way out ends it.
    void start_with_the_database_gone()
    {
        cut_database();
        const int let_out = forms::Application::failures_at_last_guard();
        ui::seam().answers = {ui::vbRetry, ui::vbCancel};
        frmSplash::start();
        QApplication::processEvents();
        QCOMPARE(forms::Application::failures_at_last_guard(), let_out);
        const auto& shown = ui::seam().shown;
        QCOMPARE(shown.size(), size_t(2));
        for (const ui::ShownMessage& m : shown) {
            QVERIFY2(tells_lost_connection(m.text), qPrintable(m.text));
            QCOMPARE(m.title, QString("Error"));
            QCOMPARE(m.flags, ui::vbRetryCancel | ui::vbCritical);
        }
        QVERIFY(!forms::find<frmSplash>());
        QCOMPARE(ui::seam().programs_ended, 1);
    }
};

int main(int argc, char** argv)
{
    forms::Application app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstFormsWithoutDatabase t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_forms_without_database.moc"
