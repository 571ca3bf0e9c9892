#include "screens/platform/forms/form.h"
#include "engine/platform/operator_seam.h"
#include <QTest>
#include <QtWidgets>

namespace {
// A form with one field of each kind, a command button and a last box.
class KeysForm : public Form {
public:
    QLineEdit* txt_plain = new QLineEdit(this);
    QLineEdit* txt_date = new QLineEdit(this);
    QComboBox* cmb_fixed = new QComboBox(this);
    QComboBox* cmb_typed = new QComboBox(this);
    QDateEdit* dt_pick = new QDateEdit(this);
    QSpinBox* spn = new QSpinBox(this);
    QCheckBox* chk = new QCheckBox("Check", this);
    QRadioButton* opt = new QRadioButton("Option", this);
    QLineEdit* txt_own = new QLineEdit(this);
    QLineEdit* txt_returns = new QLineEdit(this);
    QLineEdit* txt_form_keys = new QLineEdit(this);
    QLineEdit* txt_before = new QLineEdit(this);
    QPushButton* cmd_save = new QPushButton("&Save", this);
    QToolButton* cmd_tool = new QToolButton(this);
    QLineEdit* txt_last = new QLineEdit(this);
    int saves = 0, tools = 0, own_actions = 0, returns = 0, form_keys = 0;

    KeysForm()
    {
        auto* lay = new QVBoxLayout(this);
        txt_date->setInputMask("99-99-9999;_");
        cmb_fixed->addItems({"One", "Two"});
        cmb_typed->setEditable(true);
        cmb_typed->addItems({"Three", "Four"});
        for (QWidget* w : std::initializer_list<QWidget*>{txt_plain, txt_date, cmb_fixed, cmb_typed, dt_pick, spn, chk, opt,
                                                          txt_own, txt_returns, txt_form_keys, txt_before, cmd_save, cmd_tool, txt_last})
            lay->addWidget(w);
        connect(cmd_save, &QPushButton::clicked, this, [this] { ++saves; });
        connect(cmd_tool, &QToolButton::clicked, this, [this] { ++tools; });
        // A box whose Enter has an action of its own, by its mark.
        forms::set_own_enter(txt_own);
        txt_own->installEventFilter(&own_action);
        // A box whose Enter action is its returnPressed.
        connect(txt_returns, &QLineEdit::returnPressed, this, [this] { ++returns; });
        set_key_preview(true);
    }

protected:
    // The marked box's own action: it acts on Enter and lets the key go on, as a
    // control's handler would.
    struct OwnAction : QObject {
        KeysForm* f;
        explicit OwnAction(KeysForm* form) : f(form) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return) ++f->own_actions;
            return false;
        }
    } own_action{this};

    bool form_key_down(QKeyEvent* e) override
    {
        if (focusWidget() == txt_form_keys && e->key() == Qt::Key_Return) {
            ++form_keys;
            return true;
        }
        return false;
    }
};
}

// The runtime's Enter on every form: next field from a field, a press on a command
// button, nothing more where the key has an action of its own.
class TstFormKeys : public QObject {
    Q_OBJECT
    KeysForm* f = nullptr;

    void focus(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), w);
    }

private slots:
    void initTestCase()
    {
        ui::use_test_seam();
        f = new KeysForm;
        f->show_modeless();
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
    }
    void cleanupTestCase() { delete f; }

    void enter_in_a_field_moves_to_the_next_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("text box") << "txt_plain" << "txt_date";
        QTest::newRow("masked box") << "txt_date" << "cmb_fixed";
        QTest::newRow("combo box") << "cmb_fixed" << "cmb_typed";
        QTest::newRow("typed combo box") << "cmb_typed" << "dt_pick";
        QTest::newRow("date picker") << "dt_pick" << "spn";
        QTest::newRow("spin box") << "spn" << "chk";
        QTest::newRow("check box") << "chk" << "opt";
        QTest::newRow("option button") << "opt" << "txt_own";
    }
    void enter_in_a_field_moves_to_the_next()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QMap<QString, QWidget*> boxes{{"txt_plain", f->txt_plain}, {"txt_date", f->txt_date},
                                            {"cmb_fixed", f->cmb_fixed}, {"cmb_typed", f->cmb_typed},
                                            {"dt_pick", f->dt_pick},     {"spn", f->spn},
                                            {"chk", f->chk},             {"opt", f->opt},
                                            {"txt_own", f->txt_own}};
        focus(boxes[from]);
        const bool checked = f->chk->isChecked();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), boxes[to]);
        QCOMPARE(f->chk->isChecked(), checked);   // Enter does not tick a check box
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(QApplication::focusWidget() != boxes[to] || to == "txt_own");
    }

    // A typed combo box shows the rest of a known entry selected after the typed letters;
    // Enter takes that entry and moves on.
    void enter_in_a_typed_combo_takes_its_completion()
    {
        focus(f->cmb_typed);
        f->cmb_typed->lineEdit()->clear();
        QTest::keyClicks(f->cmb_typed, "Fo");
        QCOMPARE(f->cmb_typed->lineEdit()->selectedText(), QString("ur"));
        QTest::keyClick(f->cmb_typed, Qt::Key_Return);
        QCOMPARE(f->cmb_typed->currentText(), QString("Four"));
        QCOMPARE(QApplication::focusWidget(), f->dt_pick);
    }

    void enter_with_an_action_of_its_own_runs_only_that_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("marked box") << "txt_own";
        QTest::newRow("returnPressed") << "txt_returns";
        QTest::newRow("form_key_down") << "txt_form_keys";
    }
    void enter_with_an_action_of_its_own_runs_only_that()
    {
        QFETCH(QString, box);
        QWidget* w = box == "txt_own" ? f->txt_own : box == "txt_returns" ? f->txt_returns : f->txt_form_keys;
        int& count = box == "txt_own" ? f->own_actions : box == "txt_returns" ? f->returns : f->form_keys;
        const int before = count;
        focus(w);
        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(count, before + 1);
        QCOMPARE(QApplication::focusWidget(), w);
        QCOMPARE(f->saves, 0);
    }

    void enter_on_a_command_button_presses_it_once()
    {
        f->saves = f->tools = 0;
        focus(f->cmd_save);
        QTest::keyClick(f->cmd_save, Qt::Key_Return);
        QCOMPARE(f->saves, 1);
        QCOMPARE(QApplication::focusWidget(), f->cmd_save);
        QTest::keyClick(f->cmd_save, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(f->saves, 2);
        // Space keeps working; a held key repeats no press.
        QTest::keyClick(f->cmd_save, Qt::Key_Space);
        QCOMPARE(f->saves, 3);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QApplication::sendEvent(f->cmd_save, &repeat);
        QCOMPARE(f->saves, 3);
        // A disabled button is not pressed.
        f->cmd_save->setEnabled(false);
        QTest::keyClick(f->cmd_save, Qt::Key_Return);
        f->cmd_save->setEnabled(true);
        QCOMPARE(f->saves, 3);
        focus(f->cmd_tool);
        QTest::keyClick(f->cmd_tool, Qt::Key_Return);
        QCOMPARE(f->tools, 1);
        // Ctrl+Enter is not the runtime's Enter.
        focus(f->cmd_save);
        QTest::keyClick(f->cmd_save, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(f->saves, 3);
    }

    // Enter in the field before a button moves onto the button without pressing it.
    void enter_before_a_button_stops_on_it()
    {
        f->saves = 0;
        focus(f->txt_before);
        QTest::keyClick(f->txt_before, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f->cmd_save);
        QCOMPARE(f->saves, 0);
    }
};

QTEST_MAIN(TstFormKeys)
#include "tst_form_keys.moc"
