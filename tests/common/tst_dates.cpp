/*
 * Checks the date routines without a database: completion in a plain box, completion in a masked
 * box, the masked box's handling of focus, free date reading and month periods. Both completion
 * routines fill in what was not typed from the same shared state: the session's first and last
 * year dates and the month accepted last. They also write that month back, so one call changes
 * what the next one gives. init() therefore resets this state before each row, and the tests that
 * need another year or month set it themselves.
 */
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "engine/platform/operator_seam.h"
#include <QTest>
#include <QtWidgets>

// Date completion in plain and masked date boxes, within the financial year 2017-18
// unless a case says otherwise.
class TstDates : public QObject {
    Q_OBJECT
    QWidget* form = nullptr;
    QLineEdit* txt_date = nullptr;    // plain box (complete_date)
    QLineEdit* mtxt_date = nullptr;   // masked box (check_masked_date)

    // Types into the masked box at the positions where `pattern` has digits.
    void type_masked(const QString& pattern)
    {
        // Places each digit by its position, so a pattern can have holes that typing from the
        // start could not leave. "__-05-____" sets the cursor to 3 and then 4 and leaves the day
        // blank.
        mtxt_date->clear();
        for (int i = 0; i < pattern.size(); ++i) {
            if (!pattern.at(i).isDigit()) continue;
            mtxt_date->setCursorPosition(i);
            QTest::keyClick(mtxt_date, pattern.at(i).toLatin1());
        }
        // A failed QCOMPARE returns from this helper only; the test that called it still runs on.
        QCOMPARE(masked_date_text(mtxt_date), pattern);
    }

    // Gives an empty text when nothing was shown, so a row can expect "" for no message.
    static QString last_message() { return ui::seam().last() ? ui::seam().last()->text : QString(); }

private slots:
    // One form serves all the tests. Both boxes are its children, so deleting the form at the end
    // deletes them as well. What a box holds survives from row to row, which is why the tests set
    // or clear it first.
    void initTestCase()
    {
        form = new QWidget;
        auto* lay = new QVBoxLayout(form);
        txt_date = new QLineEdit(form);
        mtxt_date = new QLineEdit(form);
        make_masked_date_box(mtxt_date);
        lay->addWidget(txt_date);
        lay->addWidget(mtxt_date);
        form->show();
    }
    void cleanupTestCase() { delete form; }
    void init()
    {
        // Messages of the row before must be gone here, because last_message() would otherwise
        // return them in a row that expects none.
        ui::use_test_seam();
        session().year_from = QDate(2017, 4, 1);
        session().year_to = QDate(2018, 3, 31);
        app_state().last_entered_month = 6;
    }

    void complete_date_table_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");
        // The month remembered after the call, which starts at 6. It shows whether a refused date
        // still changed the month.
        QTest::addColumn<int>("month_after");
        const QString invalid = "This is Not a Valid Date........";
        QTest::newRow("day alone") << "5" << "05-06-2017" << "" << 6;
        QTest::newRow("two digit day") << "05" << "05-06-2017" << "" << 6;
        QTest::newRow("day 15") << "15" << "15-06-2017" << "" << 6;
        // February comes before April, so it belongs to the last calendar year of the session,
        // 2018, and 2 becomes the remembered month.
        QTest::newRow("dot") << "5.2" << "05-02-2018" << "" << 2;
        QTest::newRow("hyphen") << "5-2" << "05-02-2018" << "" << 2;
        QTest::newRow("slash") << "5/2" << "05-02-2018" << "" << 2;
        QTest::newRow("space") << "5 2" << "05-02-2018" << "" << 2;
        QTest::newRow("underscore") << "5_2" << "05-02-2018" << "" << 2;
        QTest::newRow("typed year ignored") << "15-06-2016" << "15-06-2017" << "" << 6;
        // A separator in front is passed over: 5 is still the day, not the month.
        QTest::newRow("leading separator") << "-5" << "05-06-2017" << "" << 6;
        // Month 0, and a month of three digits in the next row, count as not typed: the remembered
        // 6 is used and no message appears.
        QTest::newRow("month 0") << "5-0" << "05-06-2017" << "" << 6;
        QTest::newRow("long month") << "5-123" << "05-06-2017" << "" << 6;
        // The month is accepted before the whole date is tested. The box is emptied, yet 4 stays
        // remembered.
        QTest::newRow("31 April") << "31-4" << "" << invalid << 4;
        // The day is refused before the month is taken, so the remembered month stays 6 and does
        // not become 1.
        QTest::newRow("day 32") << "32-1" << "" << "Enter Valid Date..." << 6;
        // A separator after the month brings the message about the month. With 13 at the end of
        // the text, as in the next row, only the whole date is refused. Neither is remembered.
        QTest::newRow("month 13 then separator") << "5-13-" << "" << "Enter Valid Month..." << 6;
        QTest::newRow("month 13 last") << "5-13" << "" << invalid << 6;
        QTest::newRow("three digits") << "123" << "" << invalid << 6;
        // Eight digits are split as day, month and year: 01, 09, 2017. The typed year is dropped
        // here too, so 15022016 becomes 15-02-2018.
        QTest::newRow("straight through") << "01092017" << "01-09-2017" << "" << 9;
        QTest::newRow("straight through, typed year ignored") << "15022016" << "15-02-2018" << "" << 2;
        QTest::newRow("straight through, 31 April") << "31042017" << "" << invalid << 4;
        // A typed 0 is refused with a message, while an empty box is left alone in silence.
        QTest::newRow("zero") << "0" << "" << invalid << 6;
        QTest::newRow("empty") << "" << "" << "" << 6;
        // Each month takes its year: April to December the first, January to March the last.
        for (int m = 1; m <= 12; ++m)
            QTest::addRow("month %d", m) << QString("1.%1").arg(m)
                                         << QString("01-%1-%2").arg(m, 2, 10, QChar('0')).arg(m >= 4 ? 2017 : 2018)
                                         << "" << m;
        QTest::newRow("year end") << "31.3" << "31-03-2018" << "" << 3;
        QTest::newRow("year start") << "1-4" << "01-04-2017" << "" << 4;
        // The year is filled in before the day is tested: 2018 has no 29 February, so the date is
        // refused though 2 is remembered.
        QTest::newRow("29 Feb in 2018") << "29-2" << "" << invalid << 2;
        QTest::newRow("28 Feb") << "28-2" << "28-02-2018" << "" << 2;
    }
    void complete_date_table()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(QString, message);
        QFETCH(int, month_after);
        txt_date->setText(typed);
        complete_date(txt_date);
        QCOMPARE(txt_date->text(), result);
        QCOMPARE(last_message(), message);
        // last() may be null when nothing was shown, so flags and title are read only for rows
        // that expect a message.
        if (!message.isEmpty()) {
            QCOMPARE(ui::seam().last()->flags, int(ui::vbOKOnly));
            QCOMPARE(ui::seam().last()->title, ui::app_title());
        }
        QCOMPARE(app_state().last_entered_month, month_after);
    }

    void leap_february_follows_the_year()
    {
        // January to March take the year of year_to, here 2020, a leap year. The same 29-2 is
        // refused under the 2018 set by init().
        session().year_from = QDate(2019, 4, 1);
        session().year_to = QDate(2020, 3, 31);
        txt_date->setText("29-2");
        complete_date(txt_date);
        QCOMPARE(txt_date->text(), QString("29-02-2020"));
        type_masked("29-02-____");
        check_masked_date(mtxt_date);
        QCOMPARE(masked_date_text(mtxt_date), QString("29-02-2020"));
        QCOMPARE(date_in_box(mtxt_date), QDate(2020, 2, 29));
        QVERIFY(ui::seam().shown.empty());
    }

    void day_alone_takes_the_month_used_last()
    {
        // The order of the steps matters: 3.11 leaves month 11 behind, and the lone 9 then becomes
        // 9 November.
        txt_date->setText("3.11");
        complete_date(txt_date);
        QCOMPARE(txt_date->text(), QString("03-11-2017"));
        txt_date->setText("9");
        complete_date(txt_date);
        QCOMPARE(txt_date->text(), QString("09-11-2017"));
        // The masked box remembers its accepted month for both routines.
        type_masked("07-01-____");
        check_masked_date(mtxt_date);
        txt_date->setText("8");
        complete_date(txt_date);
        QCOMPARE(txt_date->text(), QString("08-01-2018"));
    }

    void first_use_takes_the_system_month()
    {
        // 0 stands for no month used yet. The day alone then takes the current month, and that
        // month is remembered from there on.
        app_state().last_entered_month = 0;
        txt_date->setText("1");
        complete_date(txt_date);
        const int m = QDate::currentDate().month();
        QCOMPARE(app_state().last_entered_month, m);
        // The expected year follows the usual split, so the test holds in whatever month it is
        // run.
        QCOMPARE(txt_date->text(), QString("01-%1-%2").arg(m, 2, 10, QChar('0')).arg(m >= 4 ? 2017 : 2018));

        app_state().last_entered_month = 0;
        mtxt_date->clear();
        check_masked_date(mtxt_date);  // a blank box does nothing, not even remember a month
        QCOMPARE(app_state().last_entered_month, 0);
        type_masked("01-__-____");
        check_masked_date(mtxt_date);
        QCOMPARE(app_state().last_entered_month, m);
    }

    void masked_date_table_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("month_after");
        QTest::newRow("blank") << "__-__-____" << "__-__-____" << "" << 6;
        QTest::newRow("day alone") << "05-__-____" << "05-06-2017" << "" << 6;
        // One digit in a two-place part is read as the number itself: 5_ is day 5, and 1_ in the
        // next row is month 1, not 10.
        QTest::newRow("half day") << "5_-__-____" << "05-06-2017" << "" << 6;
        QTest::newRow("half month") << "05-1_-____" << "05-01-2018" << "" << 1;
        // A month above 12 gives way to the remembered 6 without a message, whereas complete_date
        // refuses 5-13.
        QTest::newRow("month 13") << "05-13-____" << "05-06-2017" << "" << 6;
        QTest::newRow("typed year") << "05-02-2016" << "05-02-2018" << "" << 2;
        // A refused date leaves the remembered month at 6; complete_date keeps the 4 in the same
        // case.
        QTest::newRow("31 April") << "31-04-____" << "__-__-____" << "Enter Valid Date" << 6;
        QTest::newRow("no day") << "__-05-____" << "__-__-____" << "Enter Valid Date" << 6;
        // Month 00 is refused, whereas complete_date reads 5-0 as no month typed. The two routines
        // differ on purpose in these tables, so a change to one should not be carried over to the
        // other unchecked.
        QTest::newRow("month 00") << "05-00-____" << "__-__-____" << "Enter Valid Date" << 6;
        QTest::newRow("year end") << "31-03-____" << "31-03-2018" << "" << 3;
        QTest::newRow("year start") << "01-04-____" << "01-04-2017" << "" << 4;
        QTest::newRow("29 Feb 2018") << "29-02-____" << "__-__-____" << "Enter Valid Date" << 6;
    }
    void masked_date_table()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, message);
        QFETCH(int, month_after);
        type_masked(before);
        check_masked_date(mtxt_date);
        QCOMPARE(masked_date_text(mtxt_date), after);
        QCOMPARE(last_message(), message);
        QCOMPARE(app_state().last_entered_month, month_after);
        // After a refusal the box holds the bare mask again and must count as blank, just like one
        // never typed in.
        QCOMPARE(masked_date_is_blank(mtxt_date), after == "__-__-____");
    }

    void a_blank_masked_box_takes_typing_from_its_start()
    {
        mtxt_date->clear();
        // Position 10 is the end of the ten-character mask, where typed digits would find no
        // place. The focus event has to bring the cursor back to the start.
        mtxt_date->setCursorPosition(10);
        // The event is sent straight to the box, so the handler runs with a chosen reason and no
        // real focus change is needed.
        QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(mtxt_date, &focus);
        QTest::keyClicks(mtxt_date, "01092017");
        QCOMPARE(masked_date_text(mtxt_date), QString("01-09-2017"));
        // A box holding a date takes a new one typed over it; a click into it leaves the
        // cursor where it was put.
        mtxt_date->setCursorPosition(3);
        // The cursor stands at the month. Unless this event moves it to the start, the first
        // digits typed would land there and not in the day.
        QApplication::sendEvent(mtxt_date, &focus);
        QTest::keyClicks(mtxt_date, "15102017");
        QCOMPARE(masked_date_text(mtxt_date), QString("15-10-2017"));
        mtxt_date->setCursorPosition(3);
        QFocusEvent click(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(mtxt_date, &click);
        QCOMPARE(mtxt_date->cursorPosition(), 3);
    }

    // A message box, another window or a popup takes the focus from a date half typed and
    // gives it back: the typing goes on where it stopped (it started over at the day before).
    void a_half_typed_date_goes_on_after_the_focus_comes_back_data()
    {
        QTest::addColumn<int>("reason");
        QTest::newRow("message closed, window switched back") << int(Qt::ActiveWindowFocusReason);
        QTest::newRow("popup closed") << int(Qt::PopupFocusReason);
    }
    void a_half_typed_date_goes_on_after_the_focus_comes_back()
    {
        QFETCH(int, reason);
        mtxt_date->clear();
        // Moving in by Tab puts the cursor at the start, so 1510 fills day and month and the
        // cursor waits at the year.
        QFocusEvent moved_in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(mtxt_date, &moved_in);
        QTest::keyClicks(mtxt_date, "1510");
        QCOMPARE(masked_date_text(mtxt_date), QString("15-10-____"));
        // Leaving and coming back carry the same reason, and on the way back it is what tells a
        // resumed entry from a new one.
        QFocusEvent away(QEvent::FocusOut, Qt::FocusReason(reason));
        QApplication::sendEvent(mtxt_date, &away);
        QFocusEvent back(QEvent::FocusIn, Qt::FocusReason(reason));
        QApplication::sendEvent(mtxt_date, &back);
        // If the cursor had gone back to the start, these digits would overwrite day and month and
        // leave the year blank.
        QTest::keyClicks(mtxt_date, "2017");
        QCOMPARE(masked_date_text(mtxt_date), QString("15-10-2017"));
    }

    void date_only_drops_the_time()
    {
        // One minute before midnight shows that the time is cut off and not rounded up to the next
        // day.
        QCOMPARE(date_only(QDateTime(QDate(2017, 6, 5), QTime(23, 59))), QDate(2017, 6, 5));
    }

    void typed_dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("dd-mm-yyyy") << "05-06-2017" << QDate(2017, 6, 5);
        QTest::newRow("d/m/yyyy") << "5/6/2017" << QDate(2017, 6, 5);
        // Two-digit years fall in two centuries: 17 is read as 2017 and 95, in the next row, as
        // 1995.
        QTest::newRow("two digit year") << "5.6.17" << QDate(2017, 6, 5);
        QTest::newRow("old two digit year") << "5.6.95" << QDate(1995, 6, 5);
        QTest::newRow("month name") << "05-Jun-2017" << QDate(2017, 6, 5);
        QTest::newRow("iso") << "2017-06-05" << QDate(2017, 6, 5);
        // April 2018 is past the session's year, and the typed year still stands: unlike the
        // completion routines, this reader does not move a date into the financial year.
        QTest::newRow("ddmmyyyy") << "01042018" << QDate(2018, 4, 1);
        // Text that is no date gives a null QDate and no correction to a nearby day. A mask filled
        // only in part is treated the same way.
        QTest::newRow("ddmmyyyy, 31 April") << "31042017" << QDate();
        QTest::newRow("31 Feb") << "31-02-2017" << QDate();
        QTest::newRow("blank mask") << "__-__-____" << QDate();
        QTest::newRow("half mask") << "05-06-____" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("words") << "today" << QDate();
    }
    void typed_dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(read_typed_date(text), date);
    }

    void month_period_table_data()
    {
        // Counts from 0 in a month list that begins with first_month, so the calendar month is
        // first_month plus position, less 12 once it passes December.
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("first_month");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("April") << 0 << 4 << "2017" << "2018" << "01-04-2017" << "30-04-2017";
        // 4 + 8 is 12, the last month to take the start year. Position 9 in the next row gives 13,
        // which is January of the end year.
        QTest::newRow("December") << 8 << 4 << "2017" << "2018" << "01-12-2017" << "31-12-2017";
        QTest::newRow("January") << 9 << 4 << "2017" << "2018" << "01-01-2018" << "31-01-2018";
        QTest::newRow("February 2018") << 10 << 4 << "2017" << "2018" << "01-02-2018" << "28-02-2018";
        QTest::newRow("February 2020") << 10 << 4 << "2019" << "2020" << "01-02-2020" << "29-02-2020";
        QTest::newRow("March") << 11 << 4 << "2017" << "2018" << "01-03-2018" << "31-03-2018";
        // This list begins in July, so position 0 is month 7, and January is reached at position 6
        // instead of 9.
        QTest::newRow("July, return list") << 0 << 7 << "2017" << "2018" << "01-07-2017" << "31-07-2017";
        QTest::newRow("December, return list") << 5 << 7 << "2017" << "2018" << "01-12-2017" << "31-12-2017";
        QTest::newRow("January, return list") << 6 << 7 << "2017" << "2018" << "01-01-2018" << "31-01-2018";
        QTest::newRow("February 2018, return list") << 7 << 7 << "2017" << "2018" << "01-02-2018" << "28-02-2018";
        QTest::newRow("February 2020, return list") << 7 << 7 << "2019" << "2020" << "01-02-2020" << "29-02-2020";
        // 7 + 9 is 16, which would be April after the year's end, so there is no period.
        QTest::newRow("past March") << 9 << 7 << "2017" << "2018" << "" << "";
        // -1 is the index a Qt combo box reports when nothing is selected.
        QTest::newRow("none chosen") << -1 << 4 << "2017" << "2018" << "" << "";
    }
    void month_period_table()
    {
        QFETCH(int, position);
        QFETCH(int, first_month);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const auto p = month_period(position, first_month, start, end);
        // An empty "from" in the table stands for no period at all, so the dates are compared only
        // when there is one.
        QCOMPARE(p.has_value(), !from.isEmpty());
        if (p) {
            QCOMPARE(p->from, from);
            QCOMPARE(p->to, to);
        }
    }
};

QTEST_MAIN(TstDates)
#include "tst_dates.moc"
