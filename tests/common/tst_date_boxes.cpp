/*
 * Opens real forms on a fixture database, puts the focus in one of their date boxes and types
 * eight digits as an operator would. Each table row holds a function that opens its form and
 * returns the box, so the form exists only while its row runs. The test then compares the text
 * shown and the messages caught by the operator seam, and for pickers goes on to retyping and
 * leaving the box. The session's year and the remembered month are shared state, set again before
 * each row.
 */
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/platform/forms/form.h"
#include "engine/platform/operator_seam.h"
#include "screens/purchase/lists/frm_purchase_breakup.h"
#include "screens/reports/sales_registers/frm_daily_statement.h"
#include "screens/reports/sales_registers/frm_sales_register.h"
#include "screens/reports/sales_registers/frm_stock_book.h"
#include "screens/sales/export_bill/frm_export_bill.h"
#include "support/bill_screens.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <functional>

// The date boxes and pickers of the forms take a date typed in one go, ddmmyyyy, however
// the focus came to them.
using BoxOf = std::function<QWidget*()>;
Q_DECLARE_METATYPE(BoxOf)

class TstDateBoxes : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    // Unloads all forms before getting F, so a row starts with a newly opened one. The window is
    // made active because a widget in an inactive window does not report hasFocus(), which the
    // test checks.
    template <typename F>
    static F* shown()
    {
        forms::unload_all();
        auto* f = forms::get<F>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }
    static QString shown_text(QWidget* box)
    {
        // Whatever is not a QDateEdit is taken to be a QLineEdit without a check, so a row for
        // another kind of box needs a branch here first.
        if (auto* picker = qobject_cast<QDateEdit*>(box)) return picker->text();
        return masked_date_text(static_cast<QLineEdit*>(box));
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase()
    {
        // Forms are unloaded while the fixture still stands, so none outlives the database it was
        // opened on.
        forms::unload_all();
        fx.reset();
    }
    void init()
    {
        seed::begin_test(fx->fid);
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
        app_state().last_entered_month = 6;
    }
    void cleanup() { forms::unload_all(); }

    void typed_in_one_go_data()
    {
        // Qt Test builds the whole table before it runs the first row, and cleanup() unloads the
        // forms after each one. A widget pointer stored here would be dangling by then; a function
        // called inside the test is not.
        QTest::addColumn<BoxOf>("box");
        QTest::addColumn<int>("reason");   // how the focus comes to the box
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        const BoxOf statement_from = [] { return shown<frm_daily_statement>()->txt_from_date; };
        const BoxOf statement_to = [] { return shown<frm_daily_statement>()->txt_to_date; };
        const BoxOf stock_from = [] { return shown<frm_stock_book>()->txt_from_date; };
        const BoxOf stock_to = [] { return shown<frm_stock_book>()->txt_to_date; };
        const BoxOf cargo = [] { return show_bill_screen<frm_export_bill>(10)->txt_from_date; };
        const BoxOf register_from = [] { return shown<frm_sales_register>()->Text1; };
        // The breakup's to-date takes the from-date as it is typed, then the focus.
        const BoxOf breakup_to = [] {
            auto* f = shown<frm_purchase_breakup>();
            f->txt_date->setText("01-07-2017");
            return f->txt_to_date;
        };
        QTest::newRow("daily statement From, by Tab") << statement_from << int(Qt::TabFocusReason) << "01092017"
                                                      << "01-09-2017" << "";
        QTest::newRow("daily statement To, by Shift+Tab") << statement_to << int(Qt::BacktabFocusReason) << "01092017"
                                                          << "01-09-2017" << "";
        QTest::newRow("stock book From, a 31st") << stock_from << int(Qt::TabFocusReason) << "31012018"
                                                 << "31-01-2018" << "";
        // 2020 lies outside the session's year 2017-18, and the picker still keeps the year as
        // typed. It is also a leap year, so the day exists.
        QTest::newRow("stock book To, 29 February") << stock_to << int(Qt::OtherFocusReason) << "29022020"
                                                    << "29-02-2020" << "";
        QTest::newRow("export bill cargo date") << cargo << int(Qt::TabFocusReason) << "15062017" << "15-06-2017"
                                                << "";
        // The box ends on 30-04-2017, which is both the date set before the typing and the last
        // day of April, and one message is shown.
        QTest::newRow("no such day") << statement_from << int(Qt::TabFocusReason) << "31042017" << "30-04-2017"
                                     << "YardBooks: Enter Valid Date";
        QTest::newRow("masked box, as before") << register_from << int(Qt::TabFocusReason) << "01092017"
                                               << "01-09-2017" << "";
        QTest::newRow("masked box holding a date") << breakup_to << int(Qt::OtherFocusReason) << "31072017"
                                                   << "31-07-2017" << "";
    }
    void typed_in_one_go()
    {
        QFETCH(BoxOf, box);
        QFETCH(int, reason);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        // Calling the function opens the form, so the date and the focus can only be set after it.
        QWidget* b = box();
        // A picker shows a 30-day month before the typing: its day never bounds what is typed.
        if (auto* picker = qobject_cast<QDateEdit*>(b)) picker->setDate(QDate(2017, 4, 30));
        b->setFocus(Qt::FocusReason(reason));
        QVERIFY(b->hasFocus());
        // Cleared after the form has opened and the box has its focus, so only messages raised by
        // the typing are compared.
        ui::seam().shown.clear();
        QTest::keyClicks(b, typed);
        QCOMPARE(shown_text(b), shown);
        // Joining the list makes a second message fail the row too, and no message at all compares
        // as the empty text.
        QCOMPARE(shown_messages().join("|"), message);
        // A second date typed over the first goes in whole too; Tab and Shift+Tab move to
        // the next and the previous field.
        if (qobject_cast<QDateEdit*>(b) && message.isEmpty()) {
            // The focus has not moved since the first date, so the typing itself has to start
            // again at the day.
            QTest::keyClicks(b, "05062017");
            QCOMPARE(shown_text(b), QString("05-06-2017"));
            QTest::keyClick(b, Qt::Key_Tab);
            QVERIFY(!b->hasFocus());
            b->setFocus(Qt::TabFocusReason);
            // Only day and month are typed. QDateEdit by itself uses Tab and Shift+Tab to step
            // between its day, month and year, so leaving from the middle of a date shows that the
            // keys change the field instead.
            QTest::keyClicks(b, "0607");
            QTest::keyClick(b, Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY(!b->hasFocus());
        }
    }
};

QTEST_MAIN(TstDateBoxes)
#include "tst_date_boxes.moc"
