#include "common/mdl_messages.h"
#include "platform/db.h"
#include "platform/forms/form.h"
#include "platform/forms/ui_seam.h"
#include <QtTest>
#include <QtWidgets>

namespace {

db::Error lost() { return db::Error(db::Error::Cause::ConnectionLost, "The connection to the database was lost", "nothing was saved", QString(), "SELECT"); }

// A form each of whose handlers fails when told to.
class FailingForm : public Form {
public:
    QPushButton* cmd_go = new QPushButton("&Go", this);
    QLineEdit* txt_box = new QLineEdit(this);
    QString fail_in;
    int went_on = 0;

    FailingForm()
    {
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(cmd_go);
        lay->addWidget(txt_box);
        connect(cmd_go, &QPushButton::clicked, this, [this] { fail("a slot"); });
        connect(cmd_go, &QPushButton::pressed, this, &FailingForm::pressed);
        txt_box->installEventFilter(this);
        set_key_preview(true);
    }
    void fail(const char* where)
    {
        if (fail_in == where) throw lost();
        ++went_on;
    }
    void pressed() { fail("a member function slot"); }

protected:
    bool form_key_down(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_F5) fail("the key preview");
        return false;
    }
    bool form_event_filter(QObject* watched, QEvent* e) override
    {
        if (watched == txt_box && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F6)
            fail("the form's filter");
        return Form::form_event_filter(watched, e);
    }
    void form_activate() override { fail("its activation"); }
};

// Another form, to come back from.
class OtherForm : public Form {};

// A form whose load fails.
class FailingLoad : public Form {
protected:
    void form_load() override { throw lost(); }
};

}

// A failure in any handler of a form is told in the "Error" box and goes no further: the
// form and the program go on.
class TstFormErrors : public QObject {
    Q_OBJECT
    FailingForm* f = nullptr;

    QString last_box() const
    {
        const ui::ShownMessage* m = ui::seam().last();
        return m ? QString("%1 (%2): %3").arg(m->title).arg(m->flags & 0x70).arg(m->text) : QString();
    }

private slots:
    void init()
    {
        ui::use_test_seam();
        f = forms::get<FailingForm>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
    }
    void cleanup() { forms::unload_all(); }

    void each_handler_fails_into_the_error_box_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("a slot") << "a slot";
        QTest::newRow("a member function slot") << "a member function slot";
        QTest::newRow("a timer") << "a timer";
        QTest::newRow("the key preview") << "the key preview";
        QTest::newRow("the form's filter") << "the form's filter";
        QTest::newRow("its activation") << "its activation";
    }
    void each_handler_fails_into_the_error_box()
    {
        QFETCH(QString, where);
        f->fail_in = where;
        ui::seam().shown.clear();
        if (where.contains("slot")) {
            QTest::mouseClick(f->cmd_go, Qt::LeftButton);
        } else if (where == "a timer") {
            QTimer::singleShot(0, f, forms::guarded([this] { f->fail("a timer"); }));
        } else if (where == "the key preview") {
            QTest::keyClick(f->txt_box, Qt::Key_F5);
        } else if (where == "the form's filter") {
            QTest::keyClick(f->txt_box, Qt::Key_F6);
        } else {
            auto* other = forms::get<OtherForm>();
            other->show_modeless();
            QApplication::setActiveWindow(other);
            QApplication::setActiveWindow(f);
        }
        QTRY_COMPARE(last_box(), QString("Error (16): The connection to the database was lost: nothing was saved."));
        // The form goes on: its next key and click are handled as before.
        f->fail_in.clear();
        const int before = f->went_on;
        QTest::mouseClick(f->cmd_go, Qt::LeftButton);
        QVERIFY(f->went_on > before);
        QTest::keyClicks(f->txt_box, "12");
        QVERIFY(f->txt_box->text().endsWith("12"));
    }

    // A form whose load failed is not kept half-loaded: the failure is told where it was
    // asked for, and the next asking loads it afresh.
    void a_form_whose_load_fails_is_not_kept()
    {
        ui::seam().shown.clear();
        QVERIFY(!report_errors([] { forms::get<FailingLoad>(); }));
        QCOMPARE(last_box(), QString("Error (16): The connection to the database was lost: nothing was saved."));
        QVERIFY(!forms::find<FailingLoad>());
        QVERIFY(!report_errors([] { forms::get<FailingLoad>(); }));
        QCOMPARE(int(ui::seam().shown.size()), 2);
    }
};

QTEST_MAIN(TstFormErrors)
#include "tst_form_errors.moc"
