#include "engine/common/mdl_messages.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/form.h"
#include "engine/platform/operator_seam.h"
#include <QTest>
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

// A form whose load tells a failure itself and goes on, half built.
class TellingLoad : public Form {
protected:
    void form_load() override
    {
        try {
            throw lost();
        } catch (const db::Error& e) {
            show_error(e);
        }
    }
};

// A form whose load goes well.
class GoodLoad : public Form {};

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

    void a_form_whose_load_fails_is_not_kept_data()
    {
        QTest::addColumn<bool>("told_by_the_form");
        QTest::newRow("the failure leaves the load") << false;
        QTest::newRow("the load tells it and goes on") << true;
    }
    // A form whose load failed is not kept half-loaded, nor shown: the failure is told once,
    // as the opening's, and the next asking loads it afresh.
    void a_form_whose_load_fails_is_not_kept()
    {
        QFETCH(bool, told_by_the_form);
        ui::seam().shown.clear();
        const auto open = [told_by_the_form] {
            if (told_by_the_form) forms::get<TellingLoad>()->show_modeless();
            else forms::get<FailingLoad>()->show_modeless();
        };
        QVERIFY(!report_errors(open));
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(last_box(), QString("Error (16): The connection to the database was lost: the screen was not opened."));
        QVERIFY(!forms::find<FailingLoad>() && !forms::find<TellingLoad>());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!(dynamic_cast<FailingLoad*>(w) || dynamic_cast<TellingLoad*>(w)) || !w->isVisible());
        QVERIFY(!report_errors(open));
        QCOMPARE(int(ui::seam().shown.size()), 2);
        // Outside an opening the failure keeps its own outcome.
        QVERIFY(!report_errors([] { throw lost(); }));
        QCOMPARE(last_box(), QString("Error (16): The connection to the database was lost: nothing was saved."));
    }

    void a_form_hands_over_to_the_screen_it_opens_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<bool>("asker_shown");
        QTest::newRow("the screen comes up") << "good" << false;
        QTest::newRow("its load fails") << "failing" << true;
        QTest::newRow("its load tells a failure") << "telling" << true;
        QTest::newRow("it comes up and the opening fails after") << "good then failing" << true;
        QTest::newRow("nothing to show") << "nothing" << false;
    }
    // The asker stays shown, with the keys, until the screen it opens comes up; an opening
    // that fails leaves it there, or brings it back when the screen that came up went.
    void a_form_hands_over_to_the_screen_it_opens()
    {
        QFETCH(QString, opening);
        QFETCH(bool, asker_shown);
        ui::seam().shown.clear();
        bool asker_hidden_at_load = false;
        const auto open = [&] {
            if (opening == "nothing") return;
            if (opening == "failing") forms::get<FailingLoad>()->show_modeless();
            if (opening == "telling") forms::get<TellingLoad>()->show_modeless();
            asker_hidden_at_load = !f->isVisible();
            if (opening.startsWith("good")) forms::get<GoodLoad>()->show_modeless();
            if (opening == "good then failing") {
                forms::find<GoodLoad>()->unload();
                throw lost();
            }
        };
        report_errors([&] { forms::open_in_place_of(f, open); });
        QCOMPARE(f->isVisible(), asker_shown);
        QVERIFY(!asker_hidden_at_load);
        if (opening == "good") QVERIFY(forms::find<GoodLoad>()->isVisible());
        QCOMPARE(int(ui::seam().shown.size()), asker_shown ? 1 : 0);
    }
};

QTEST_MAIN(TstFormErrors)
#include "tst_form_errors.moc"
