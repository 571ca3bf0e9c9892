#include "screens/app/frm_main_form_mer.h"
#include "engine/app/session.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/masters/mdl_tds_rates.h"
#include "screens/masters/frmNewArrival.h"
#include "screens/platform/forms/application.h"
#include "screens/platform/forms/form.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/every_form.h"
#include "support/source_files.h"
#include "support/typing.h"
#include <QAbstractButton>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <map>

namespace {

// How the operator leaves a screen.
enum class Way {
    esc,           // Esc on the screen
    close_button,  // the window's close button
    own_button,    // the screen's own way back: Home, Exit, Close, Back
};

QString way_name(Way w)
{
    switch (w) {
    case Way::esc: return "Esc";
    case Way::close_button: return "the close button";
    case Way::own_button: return "its own button";
    }
    return {};
}

// The screen's own command that leads back: Home, Exit, Close, Back or Quit.
QAbstractButton* way_back_button(Form* f)
{
    static const QRegularExpression re("^\\s*(?:home|e?x(?:it)?|close|back|quit)\\b",
                                       QRegularExpression::CaseInsensitiveOption);
    for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(f) && b->isEnabled() && re.match(b->text().remove('&')).hasMatch()) return b;
    return nullptr;
}

// What the screen shows: its visible controls counted by class. A screen torn down under
// the registry shows none, or fewer.
std::map<QString, int> drawn(Form* f)
{
    std::map<QString, int> out;
    for (QWidget* w : f->findChildren<QWidget*>())
        if (w->isVisibleTo(f)) ++out[w->metaObject()->className()];
    return out;
}

QString drawn_text(const std::map<QString, int>& d)
{
    QStringList parts;
    for (const auto& [cls, n] : d) parts << QString("%1 %2").arg(n).arg(cls);
    return parts.join(", ");
}

QWidget* focus_in(Form* f)
{
    QWidget* w = QApplication::focusWidget();
    if (w && (w == f || f->isAncestorOf(w))) return w;
    return f->focusWidget() ? f->focusWidget() : f;
}

// Where the screen's keys go: the control by its class and its place among the screen's
// widgets (the same at a second opening of a form made anew).
QString keys_at(Form* f)
{
    QWidget* w = focus_in(f);
    if (w == f) return "the window";
    const QList<QWidget*> all = f->findChildren<QWidget*>();
    return QString("%1 %2 (%3)").arg(w->metaObject()->className()).arg(all.indexOf(w)).arg(w->objectName());
}

void settle()
{
    QApplication::processEvents();
    // A form unloaded is deleted now, as the event loop deletes it between two keys.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

}

// Every screen of the program opened from the menu, left by its way back and opened again
// is drawn as it was at its first opening and takes keys, and no key on it ends the
// program; the party account's Home and back, by the menu's keys, in particular.
class TstFormsReopened : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    static void close_all()
    {
        ui::seam().on_modal = nullptr;
        ui::seam().answers.clear();
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static frm_main_form_mer* show_menu()
    {
        auto* menu = forms::get<frm_main_form_mer>();
        if (!menu->isVisible()) menu->show_modeless();
        QApplication::setActiveWindow(menu);
        QApplication::processEvents();
        return menu;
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
        // The TDS rates are in: the menu comes up without asking for them.
        save_tds_rates(session_books(), TdsRates{});
        every_form::administrator();
    }
    void cleanup() { close_all(); }
    void cleanupTestCase()
    {
        close_all();
        fx.reset();
    }

    // Ctrl+P on the menu, Home, Ctrl+P again: the party account is drawn whole and takes
    // its keys, and Esc closes it back to the menu.
    void party_account_home_and_back()
    {
        frm_main_form_mer* menu = show_menu();
        press_on(menu, Qt::Key_P, Qt::ControlModifier);
        QPointer<frmNewArrival> f = forms::find<frmNewArrival>();
        QVERIFY(f && f->isVisible());
        const auto first = drawn(f);
        QTest::mouseClick(f->Cmdhome, Qt::LeftButton);
        settle();
        QVERIFY(menu->isVisible());
        QVERIFY(!f || !f->isVisible());
        QApplication::setActiveWindow(menu);
        press_on(menu, Qt::Key_P, Qt::ControlModifier);
        f = forms::find<frmNewArrival>();
        QVERIFY(f && f->isVisible());
        QCOMPARE(drawn_text(drawn(f)), drawn_text(first));
        // The keys: the screen kept what it held while hidden, and the name box has the keys
        // again, as at the first opening (not the Home button that sent the screen away).
        QApplication::setActiveWindow(f);
        QCOMPARE(focus_in(f), static_cast<QWidget*>(f->txtfirstName));
        press_on(focus_in(f), Qt::Key_R);
        QCOMPARE(f->txtfirstName->text(), QString("r"));
        f->txtfirstName->clear();
        press_on(f, Qt::Key_Escape);
        settle();
        QVERIFY(!f || !f->isVisible());
        QVERIFY(menu->isVisible());
    }

    // A search of a window's objects by class finds only that class: QObject's
    // findChild<T*> and findChildren<T*> tell the class by its meta-object, so for a class
    // declared without Q_OBJECT they take every object of the window for one (that is how
    // dropping a screen's kept lists once deleted all of its controls).
    void searches_by_class_find_only_that_class()
    {
        static const QRegularExpression search("findChild(?:ren)?<\\s*(?:const\\s+)?([A-Za-z_][A-Za-z0-9_:]*)\\s*\\*\\s*>");
        QMap<QString, QString> bodies;  // a class of the program -> its declaration
        QStringList searched;
        QDirIterator it(source_file("src"), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The code without its comments.
            static const QRegularExpression comment("//[^\\n]*");
            const QString text = QString::fromUtf8(f.readAll()).remove(comment);
            static const QRegularExpression decl("\\b(?:class|struct)\\s+([A-Za-z_][A-Za-z0-9_]*)[^;{]*\\{");
            for (auto m = decl.globalMatch(text); m.hasNext();) {
                const auto one = m.next();
                const qsizetype end = text.indexOf("\n};", one.capturedEnd());
                bodies[one.captured(1)] += text.mid(one.capturedEnd(), end < 0 ? -1 : end - one.capturedEnd());
            }
            for (auto m = search.globalMatch(text); m.hasNext();) searched << m.next().captured(1);
        }
        searched.removeDuplicates();
        QVERIFY(searched.contains("Grid"));
        QStringList faults;
        for (const QString& cls : searched)
            if (bodies.contains(cls) && !bodies[cls].contains("Q_OBJECT")) faults << cls + " is searched for by class but has no Q_OBJECT";
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void every_form_data()
    {
        QTest::addColumn<QString>("form");
        for (const QString& name : registered_form_names()) QTest::newRow(qPrintable(name)) << name;
    }
    // Each registered form opened as the menu opens it, left by each of its ways back (Esc,
    // the window's close button, its own Home or Exit), opened again: drawn as at its first
    // opening, its keys going to the control they went to then, and enabled; a key, then
    // Esc; no handler lets an error out. (Under the
    // sanitizers a control used after its form let it go ends the suite.)
    void every_form()
    {
        QFETCH(QString, form);
        const int let_out = forms::Application::failures_at_last_guard();
        QStringList faults;
        bool shown = false;
        for (Way way : {Way::esc, Way::close_button, Way::own_button}) {
            close_all();
            faults << reopened_faults(form, way, shown);
        }
        if (!shown) QSKIP("the form shows no screen of its own when opened from the menu here");
        QCOMPARE(forms::Application::failures_at_last_guard(), let_out);
        QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
    }

private:
    // Opens the form twice as the menu opens it, leaving it by `way` after the first
    // opening; what was wrong at the second. `shown` is set when an opening showed a screen.
    QStringList reopened_faults(const QString& form, Way way, bool& shown)
    {
        const QString entry = every_form::menu_entry_of(form);
        QStringList faults;
        int opening = 0;
        QString seen_class;
        std::map<QString, int> first;
        QString first_keys;
        bool has_way = true;

        // What the operator does at the screen, at each opening.
        const auto visit = [&](Form* f) {
            shown = true;
            const QPointer<Form> self(f);
            const QString at = QString("%1, left by %2, opened again: ").arg(every_form::class_name(f), way_name(way));
            if (opening == 1) {
                seen_class = every_form::class_name(f);
                first = drawn(f);
                QApplication::setActiveWindow(self);
                first_keys = keys_at(self);
                // A way back may close a panel of the screen first (Esc, a panel's Close):
                // it is taken again until the screen goes. One that never leads off the
                // screen is no way back of it.
                for (int tries = 0; tries < 3 && has_way && self && self->isVisible(); ++tries) {
                    QApplication::setActiveWindow(self);
                    switch (way) {
                    case Way::esc: press_on(focus_in(self), Qt::Key_Escape); break;
                    case Way::close_button: self->close(); break;
                    case Way::own_button:
                        if (QAbstractButton* b = way_back_button(self)) QTest::mouseClick(b, Qt::LeftButton);
                        else has_way = false;
                        break;
                    }
                    settle();
                }
                if (self && self->isVisible()) has_way = false;
                return;
            }
            if (every_form::class_name(f) != seen_class) return;
            const auto again = drawn(f);
            if (again != first)
                faults << at + "drawn with " + drawn_text(again) + "; at its first opening " + drawn_text(first);
            if (!f->isEnabled()) faults << at + "takes no keys";
            QApplication::setActiveWindow(f);
            if (const QString keys = keys_at(f); keys != first_keys)
                faults << at + "its keys go to " + keys + "; at its first opening to " + first_keys;
            press_on(focus_in(f), Qt::Key_1);
            if (self && self->isVisible()) press_on(focus_in(self), Qt::Key_Escape);
            settle();
        };
        // A screen shown modally is visited as it stands; a form it opens modally over
        // itself is closed as it stands.
        bool in_modal = false, modal_seen = false;
        ui::seam().on_modal = [&](Form* f) {
            if (in_modal) return;
            in_modal = modal_seen = true;
            visit(f);
            in_modal = false;
        };
        for (opening = 1; opening <= 2 && has_way; ++opening) {
            frm_main_form_mer* menu = show_menu();
            QList<QPointer<Form>> before;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<Form*>(w); f && f->isVisible()) before << f;
            modal_seen = false;
            forms::run_guarded([&] {
                if (entry.isEmpty()) open_form(form);
                else menu->run_menu_entry(entry, frm_main_form_mer::Reach::menu);
            });
            QApplication::processEvents();
            if (modal_seen) {
                settle();
                continue;
            }
            QList<QPointer<Form>> opened;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<Form*>(w); f && f->isVisible() && !f->is_unloading() && f != menu &&
                                                      (!before.contains(f) || opening == 2))
                    opened << f;
            if (opened.isEmpty()) break;
            if (opening == 1) {
                // The screen the opening put in front.
                auto* front = qobject_cast<Form*>(QApplication::activeWindow());
                visit(front && opened.contains(front) ? front : opened.last().data());
                continue;
            }
            for (const QPointer<Form>& f : opened)
                if (f && f->isVisible()) visit(f);
        }
        ui::seam().on_modal = nullptr;
        return faults;
    }
};

QTEST_MAIN(TstFormsReopened)
#include "tst_forms_reopened.moc"
