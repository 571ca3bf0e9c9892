#include "engine/platform/operator_seam.h"
#include "engine/platform/report/report_render.h"
#include <QTest>

// The engine's exchanges with the operator in a process without the screens' windows (this
// suite links the engine alone): with the test seam off nothing waits for an operator who
// is not there, and every exchange answers as a window closed by its close button would.
class TstOperatorSeam : public QObject {
    Q_OBJECT
private slots:
    void init() { ui::seam() = ui::Seam{}; }
    void cleanupTestCase() { ui::seam() = ui::Seam{}; }

    void message_answers_as_closed_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << int(ui::vbOKOnly) << int(ui::vbOK);
        QTest::newRow("OK, Cancel") << int(ui::vbOKCancel) << int(ui::vbCancel);
        QTest::newRow("Abort, Retry, Ignore") << int(ui::vbAbortRetryIgnore) << int(ui::vbIgnore);
        QTest::newRow("Yes, No, Cancel") << int(ui::vbYesNoCancel) << int(ui::vbCancel);
        QTest::newRow("Yes, No, Yes first") << int(ui::vbYesNo | ui::vbQuestion) << int(ui::vbNo);
        QTest::newRow("Retry, Cancel") << int(ui::vbRetryCancel | ui::vbDefaultButton2) << int(ui::vbCancel);
    }
    // A Yes the operator never gave is never taken: a question answers No or Cancel.
    void message_answers_as_closed()
    {
        QFETCH(int, flags);
        QFETCH(int, answer);
        QCOMPARE(ui::msg_box("Delete This Entry?", flags, "Confirm"), answer);
        QVERIFY(ui::seam().shown.empty());
    }

    void input_and_choosers_answer_nothing()
    {
        QCOMPARE(ui::input_box("Enter the Password", "Password", "qewni"), QString());
        QCOMPARE(ui::choose_open_file("Open", "Workbooks (*.xlsx)"), QString());
        QCOMPARE(ui::choose_save_file("Save", "PDF files (*.pdf)"), QString());
        QCOMPARE(ui::choose_folder("Backup Folder"), QString());
        QVERIFY(!ui::show_notice("Preparing the database"));
        QVERIFY(!ui::remember_active_window());
    }

    // A long task runs to its end: no window is there to cancel it.
    void progress_runs_through()
    {
        ui::Progress p("Report", "Reading the rows of the report");
        for (int i = 1; i <= 3; ++i) QVERIFY(p.step(i, 3, QString("Row %1").arg(i)));
        QVERIFY(!p.cancelled());
        QVERIFY(ui::seam().progress.empty());
    }

    // A report asked for where nothing can show it is refused with a reason, not lost.
    void report_without_viewer_is_refused()
    {
        report::Layout layout;
        layout.title = "Trial Balance";
        QVERIFY_THROWS_EXCEPTION(report::Error, report::show_report(layout, "trial", QString()));
    }

    // The test seam still answers as before: recorded, scripted, the default button.
    void seam_answers_when_on()
    {
        ui::use_test_seam();
        ui::seam().answers = {ui::vbYes};
        QCOMPARE(ui::msg_box("Save?", ui::vbYesNo), int(ui::vbYes));
        QCOMPARE(ui::msg_box("Save?", ui::vbYesNo | ui::vbDefaultButton2), int(ui::vbNo));
        QCOMPARE(ui::seam().shown.size(), size_t(2));
        ui::seam().input_answers = {"1718"};
        QCOMPARE(ui::input_box("Year"), QString("1718"));
    }
};

QTEST_GUILESS_MAIN(TstOperatorSeam)
#include "tst_operator_seam.moc"
