/*
 * Drives the key filters, number boxes and field checks through real Qt widgets on one form that
 * initTestCase builds once and the test functions share. Qt Test runs init() before each test
 * function and each data row, so text, form colour and message seam start afresh there. A key
 * filter or number rule put on txt_a outlasts its row, so the tests that install one end by
 * clearing or replacing it. Checks report through ui::seam(), and the tests read back the message
 * text, title, flags and count, then the focus, selection and tint left behind.
 */
#include "screens/common/app_state.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/field_check_boxes.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/grid.h"
#include "screens/platform/forms/ui_seam.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include <QTest>
#include <QtWidgets>

// Field checks and key filters, driven through real widgets on an offscreen form.
class TstFieldChecks : public QObject {
    Q_OBJECT
    QWidget* form = nullptr;
    // The box under test. Filters, number rules and checks are put on this one, so whatever a test
    // attaches to it has to come off again before the next test.
    QLineEdit* txt_a = nullptr;
    // Takes the focus away from txt_a, so that a check which moves the focus back can be told from
    // one that leaves it alone.
    QLineEdit* txt_b = nullptr;
    QComboBox* cmb = nullptr;

    // Moves the focus and waits until the application reports it. Keys sent or checks run before
    // that could act on the widget that held the focus earlier.
    void focus(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), w);
    }

private slots:
    void initTestCase()
    {
        // Built once for the whole run. The three inputs are children of the form, so the single
        // delete in cleanupTestCase frees them too.
        form = new QWidget;
        auto* lay = new QVBoxLayout(form);
        txt_a = new QLineEdit(form);
        txt_b = new QLineEdit(form);
        cmb = new QComboBox(form);
        cmb->addItems({"Apple", "Banana", "Cherry"});
        // The element type is spelled out because the braces mix QLineEdit and QComboBox pointers,
        // from which no common list type can be deduced.
        for (QWidget* w : std::initializer_list<QWidget*>{txt_a, txt_b, cmb}) lay->addWidget(w);
        // White is the untinted state: the tint tests compare the form with it after a check that
        // passes.
        set_back_color(form, Qt::white);
        form->show();
        // QApplication::focusWidget() reports a widget of the active window, so the focus checks
        // mean nothing until the form is active. The wait below holds the tests back until then.
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
    }
    void cleanupTestCase() { delete form; }
    void init()
    {
        // The tests count messages from zero, for example exactly one after a single refusal, so
        // this has to run before each test and row.
        ui::use_test_seam();
        // A refused check leaves the form tinted. Without this reset a later test that expects
        // white would fail because of the one before it.
        set_back_color(form, Qt::white);
        txt_a->clear();
        txt_b->clear();
    }

    // The result column is what filter_keypress returns, with 0 for a dropped key, and key_after
    // is what the call leaves in its argument. The two can differ: a dropped letter returns 0
    // while the argument still holds the letter.
    void filter_keypress_kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("key_after");
        // Characters are cast to int because Qt Test requires the streamed type to match the
        // declared column type.
        QTest::newRow("Num digit") << "Num" << int('7') << int('7') << int('7');
        QTest::newRow("Num point") << "Num" << int('.') << 0 << int('.');
        QTest::newRow("Num enter") << "Num" << 13 << 0 << 13;
        QTest::newRow("Num backspace") << "Num" << 8 << 8 << 8;
        QTest::newRow("Amt point") << "Amt" << int('.') << int('.') << int('.');
        QTest::newRow("Amt minus") << "Amt" << int('-') << 0 << int('-');
        QTest::newRow("Amt letter") << "Amt" << int('x') << 0 << int('x');
        // Chr changes both values: 'a' comes back as 'A' and the argument becomes 'A' as well.
        QTest::newRow("Chr lower") << "Chr" << int('a') << int('A') << int('A');
        QTest::newRow("Chr space") << "Chr" << int(' ') << int(' ') << int(' ');
        QTest::newRow("Chr digit") << "Chr" << int('1') << 0 << int('1');
        QTest::newRow("Chr enter") << "Chr" << 13 << 0 << 13;
        QTest::newRow("Cbo letter") << "Cbo" << int('a') << 0 << int('a');
        QTest::newRow("Cbo backspace") << "Cbo" << 8 << 8 << 8;
        // A kind the filter does not know drops neither key here. The letter is returned in
        // capitals, yet the argument keeps 'a', unlike Chr, which changes both.
        QTest::newRow("other kind letter") << "Char" << int('a') << int('A') << int('a');
        QTest::newRow("other kind enter") << "Char" << 13 << 13 << 13;
        // "num" is not "Num", so the letter x is not dropped; it takes the same path as the
        // unknown kind above.
        QTest::newRow("kinds are case exact") << "num" << int('x') << int('X') << int('x');
    }
    void filter_keypress_kinds()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QFETCH(int, result);
        QFETCH(int, key_after);
        // The key goes in by reference and may be rewritten, so the return value is compared first
        // and the changed variable after it.
        QCOMPARE(filter_keypress(key, kind), result);
        QCOMPARE(key, key_after);
    }

    void keys_are_filtered_as_typed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // From "12a.3-4" the letter, the point and the minus are dropped and the digits close up
        // to "1234".
        QTest::newRow("Num") << "Num" << "12a.3-4" << "1234";
        QTest::newRow("Amt") << "Amt" << "12.5-x0" << "12.50";
        // Letters arrive in capitals and the space passes, while the digit and the comma vanish:
        // "ram 1k,v" becomes "RAM KV".
        QTest::newRow("Chr") << "Chr" << "ram 1k,v" << "RAM KV";
        // With an unlisted kind the typed text stays in small letters, although filter_keypress
        // returns the capital for such a kind.
        QTest::newRow("other") << "Any" << "ab1." << "ab1.";
    }
    void keys_are_filtered_as_typed()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        apply_key_filter(txt_a, kind);
        focus(txt_a);
        QTest::keyClicks(txt_a, typed);
        QCOMPARE(txt_a->text(), text);
        // Backspace always passes.
        QTest::keyClick(txt_a, Qt::Key_Backspace);
        // The expected text is the row's text less its last character, so "1234" must become
        // "123".
        QCOMPARE(txt_a->text(), text.left(text.size() - 1));
        // "Any" lets the keys through, as the last data row shows. It replaces the row's filter on
        // the shared box.
        apply_key_filter(txt_a, "Any");
    }

    void choose_only_combo_ignores_typing()
    {
        // An unfiltered combo box that is not editable jumps to the item starting with the typed
        // letter, so "c" would pick Cherry. The Cbo filter has to stop that while the arrow keys
        // still move from Apple to Banana.
        apply_key_filter(cmb, "Cbo");
        cmb->setCurrentIndex(0);
        focus(cmb);
        QTest::keyClicks(cmb, "c");
        QCOMPARE(cmb->currentText(), QString("Apple"));
        QTest::keyClick(cmb, Qt::Key_Down);  // choosing still works
        QCOMPARE(cmb->currentText(), QString("Banana"));
    }

    // A refusal has four effects, checked in turn: the result is false, a message names the field,
    // the focus returns to the box and its text is selected.
    void required_field()
    {
        // Three spaces count as empty. The text is not cleared by the refusal, which is why the
        // selection below is three spaces long.
        txt_a->setText("   ");
        // The focus is put elsewhere first; otherwise the later check that it came back to txt_a
        // would prove nothing.
        focus(txt_b);
        QVERIFY(!check_required_field(txt_a, "Firm Title"));
        QVERIFY(ui::seam().last());
        QCOMPARE(ui::seam().last()->text, QString("Enter Firm Title"));
        QCOMPARE(ui::seam().last()->title, QString("Error"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbOKOnly));
        QTRY_COMPARE(QApplication::focusWidget(), txt_a);
        QCOMPARE(txt_a->selectedText(), QString("   "));  // typing replaces the refused text

        txt_a->setText(" x ");
        QVERIFY(check_required_field(txt_a, "Firm Title"));
        // Still one message, the one from the blank text, so the passing check for " x " was
        // silent.
        QCOMPARE(ui::seam().shown.size(), size_t(1));
        QVERIFY(check_required_field(cmb, "Item"));
        // A plain QWidget has neither text nor a current item to check. Passing one throws instead
        // of counting as an empty or a filled field.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, check_required_field(form, "Form"));
    }

    // Two checks share one date rule but differ in what a refusal does. check_valid_date shows a
    // "Notice" and touches neither focus nor colour; check_valid_date_tint_form shows an "Error",
    // tints the form, moves the focus and selects the text.
    void date_checks_and_tint()
    {
        // Well formed but not a real day, since February 2017 ends on the 28th, so a check of the
        // shape alone would let it through.
        txt_a->setText("31-02-2017");
        focus(txt_b);
        QVERIFY(!check_valid_date(txt_a));
        QCOMPARE(ui::seam().last()->text, QString("Enter Valid Date"));
        QCOMPARE(ui::seam().last()->title, QString("Notice"));
        QCOMPARE(QApplication::focusWidget(), txt_b);  // not moved
        QCOMPARE(back_color(form), QColor(Qt::white));

        QVERIFY(!check_valid_date_tint_form(txt_a, form));
        QCOMPARE(ui::seam().last()->title, QString("Error"));
        QCOMPARE(back_color(form), QColor(255, 215, 235));
        QTRY_COMPARE(QApplication::focusWidget(), txt_a);
        QCOMPARE(txt_a->selectedText(), QString("31-02-2017"));

        // The tint stays after a refusal. It is taken off here so that the next comparison shows
        // that a passing check adds none.
        set_back_color(form, Qt::white);
        txt_a->setText("28-02-2017");
        QVERIFY(check_valid_date(txt_a));
        QVERIFY(check_valid_date_tint_form(txt_a, form));
        QCOMPARE(back_color(form), QColor(Qt::white));
        // One message from each of the two refusals; the two passing checks added nothing.
        QCOMPARE(ui::seam().shown.size(), size_t(2));

        // A masked date box with the year left half typed holds no date.
        QLineEdit masked(form);
        // The masked box is a local with the form as parent. It is destroyed when the function
        // ends and leaves the form's child list then, so the form does not delete it again.
        make_masked_date_box(&masked);
        masked.setText("01-04-20");
        QVERIFY(!check_valid_date(&masked));
        masked.setText("01-04-2020");
        QVERIFY(check_valid_date(&masked));
        QCOMPARE(ui::seam().shown.size(), size_t(3));
    }

    // This check titles its message with the application title, where the date checks use "Notice"
    // and "Error". It shares the tint and the focus move with the tinting date check.
    void numeric_column()
    {
        txt_a->setText("12a");
        QVERIFY(!check_numeric_column(txt_a, "Rate", form));
        QCOMPARE(ui::seam().last()->text, QString("Only Numbers are Allowed in Rate Column"));
        QCOMPARE(ui::seam().last()->title, ui::app_title());
        QCOMPARE(back_color(form), QColor(255, 215, 235));
        QTRY_COMPARE(QApplication::focusWidget(), txt_a);

        // Grouping commas are accepted here, although a number box refuses the same kind of text
        // at the save.
        txt_a->setText("1,250.50");
        QVERIFY(check_numeric_column(txt_a, "Rate", form));
        // A combo box fails without a word.
        QVERIFY(!check_numeric_column(cmb, "Item", form));
        // The one message belongs to "12a". Neither the accepted amount nor the failing combo box
        // added to it, so a caller gets false from a combo box with nothing shown to the user.
        QCOMPARE(ui::seam().shown.size(), size_t(1));
    }

    // The limit itself is refused: with a limit of 100, a text of 99 characters passes and one of
    // 100 does not. A caller who wants to allow 100 characters has to pass 101.
    void max_length()
    {
        txt_a->setText(QString(99, 'x'));
        QVERIFY(check_max_length(txt_a, 100));
        QVERIFY(ui::seam().shown.empty());
        txt_a->setText(QString(100, 'x'));
        QVERIFY(!check_max_length(txt_a, 100));
        QCOMPARE(ui::seam().last()->text, QString("Sorry,You have Reached Maximum allowed Characters"));
        QCOMPARE(ui::seam().last()->title, QString("Notice"));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbOKOnly | ui::vbInformation));
    }

    void darken_and_restore()
    {
        // A colour that is neither white nor black, so a restore that merely reset the form to a
        // default would be caught.
        set_back_color(form, QColor(10, 20, 30));
        darken_form(form);
        QCOMPARE(back_color(form), QColor(Qt::black));
        // The colour is kept in the application state and not on the form, which is how
        // restore_form_color finds it again.
        QCOMPARE(app_state().saved_form_color, QColor(10, 20, 30));
        restore_form_color(form);
        QCOMPARE(back_color(form), QColor(10, 20, 30));
        // One colour is kept: darkening twice restores black.
        darken_form(form);
        darken_form(form);
        restore_form_color(form);
        QCOMPARE(back_color(form), QColor(Qt::black));
    }

    void selection_helpers()
    {
        txt_a->setText("Hubli");
        focus(txt_a);
        // Puts the caret at the end with nothing selected, so the whole-text selection below must
        // come from the helper.
        txt_a->setCursorPosition(5);
        select_all_text(txt_a);
        QCOMPARE(txt_a->selectedText(), QString("Hubli"));
        txt_a->deselect();
        select_text_by_keys(txt_a);
        // The event queue is run twice before the selection is read, so that a selection made by
        // events still waiting in the queue has time to arrive.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(txt_a->selectedText(), QString("Hubli"));
    }

    // The year is a text, so unreadable input must answer false rather than fail. 1900 and 2000
    // cover the century rule: 1900 divides by 100 but not by 400 and is no leap year, while 2000
    // divides by 400 and is one.
    void leap_years_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("leap");
        QTest::newRow("2016") << "2016" << true;
        QTest::newRow("2000") << "2000" << true;
        QTest::newRow("2017") << "2017" << false;
        QTest::newRow("1900") << "1900" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not a year") << "abcd" << false;
    }
    void leap_years()
    {
        QFETCH(QString, year);
        QFETCH(bool, leap);
        QCOMPARE(is_leap_year(year), leap);
    }

    // text_is_number is looser than a number box at the save: "12,34,567.89" counts as a number
    // here, while a box refuses "1,250". At least one digit is needed, and a comma may not come
    // first.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("int") << "125" << true;
        QTest::newRow("decimal") << "12.50" << true;
        QTest::newRow("point first") << ".5" << true;
        QTest::newRow("signed") << "-3" << true;
        QTest::newRow("spaces") << "  42 " << true;
        QTest::newRow("grouped") << "12,34,567.89" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("point only") << "." << false;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("letters") << "12a" << false;
        QTest::newRow("comma first") << ",5" << false;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QCOMPARE(text_is_number(text), number);
    }

    // A number box takes only the keys that keep its text the start of a number: a
    // character that is no part of a number is dropped without a word; a minus, a point
    // or a digit that would not keep it a number is refused with a word saying why, once
    // for each key, and the text stays as it was.
    void number_box_keys_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("refusals");
        // The kinds travel as int because the column is declared int; the test turns them back
        // with NumberKind(kind).
        const int amount = int(NumberKind::Amount), count = int(NumberKind::Count), weight = int(NumberKind::Weight);
        const QString numbers = "Only Numbers are Allowed in Bags Column";
        const QString negative = "Negative Values are not Allowed in Bags Column";
        QTest::newRow("letters first") << count << false << "abc12" << "12" << QStringList{};
        // The second point is refused and the 3 after it still goes in, so "1.2.3" ends as "1.23"
        // with one message.
        QTest::newRow("second point") << weight << false << "1.2.3" << "1.23" << QStringList{numbers};
        // An amount takes two decimals: 10000.505 never stands in a box that shows 10000.50.
        QTest::newRow("third point") << amount << false << "10000.50.5" << "10000.50"
                                     << QStringList{numbers, "Only 2 Decimal Places are Allowed in Bags Column"};
        // The keys up to "12.34" are taken; the 5 would be a third decimal and is refused, leaving
        // the text as it stood.
        QTest::newRow("amount: no third decimal") << amount << false << "12.345" << "12.34"
                                                  << QStringList{"Only 2 Decimal Places are Allowed in Bags Column"};
        QTest::newRow("rate: four decimals") << int(NumberKind::Rate) << false << "1.23456" << "1.2345"
                                             << QStringList{"Only 4 Decimal Places are Allowed in Bags Column"};
        QTest::newRow("weight: four decimals") << weight << false << "99.99999" << "99.9999"
                                               << QStringList{"Only 4 Decimal Places are Allowed in Bags Column"};
        QTest::newRow("letters around") << int(NumberKind::Rate) << false << "x1.2.3y" << "1.23"
                                        << QStringList{numbers};
        // The refused minus does not stop the digit behind it, so the box ends with "5".
        QTest::newRow("minus not allowed") << amount << false << "-5" << "5" << QStringList{negative};
        QTest::newRow("minus allowed") << amount << true << "-5.5" << "-5.5" << QStringList{};
        // Negatives are allowed in this row, so a minus in the wrong place gets the "Only Numbers"
        // message and not the one about negative values. Both misplaced signs are reported, which
        // makes two messages.
        QTest::newRow("minus only first") << amount << true << "5-5-" << "55" << QStringList{numbers, numbers};
        // With the point refused the digits close up: "12.5" becomes "125", a different number,
        // which is why the refusal has to be told.
        QTest::newRow("count takes no point") << count << false << "12.5" << "125"
                                              << QStringList{"Only Whole Numbers are Allowed in Bags Column"};
        QTest::newRow("point first") << amount << false << ".5" << ".5" << QStringList{};
    }
    void number_box_keys()
    {
        QFETCH(int, kind);
        QFETCH(bool, negative);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QStringList, refusals);
        make_number_box(txt_a, NumberKind(kind), "Bags", negative);
        focus(txt_a);
        QTest::keyClicks(txt_a, typed);
        QCOMPARE(txt_a->text(), text);
        QStringList shown;
        // Gathers the texts in the order shown, so the comparison below checks the number of
        // refusals and their order together.
        for (const ui::ShownMessage& m : ui::seam().shown) {
            QCOMPARE(m.title, QString("Notice"));
            shown << m.text;
        }
        QCOMPARE(shown, refusals);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(txt_a));
        // Typing over a selection is judged on the text it leaves.
        ui::seam().shown.clear();
        txt_a->setText("1.5");
        // Selects the two characters ".5" of "1.5". Typing ".7" over them must give "1.7"; judged
        // against the unselected text, the new point would be a second one and be refused. A Count
        // box takes no point, so it types "7" and ends with "17".
        txt_a->setSelection(1, 2);
        QTest::keyClicks(txt_a, NumberKind(kind) == NumberKind::Count ? "7" : ".7");
        QCOMPARE(txt_a->text(), NumberKind(kind) == NumberKind::Count ? QString("17") : QString("1.7"));
        QCOMPARE(ui::seam().shown.size(), size_t(0));
        apply_key_filter(txt_a, "Any");
    }

    // A box told its places takes that many, whatever its kind; Count takes none. A
    // digit beyond them is refused with a word, wherever the caret stands.
    void number_box_takes_its_places_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("refusal");
        // The given places override the kind: a Rate box takes four decimals by itself but two
        // here, so the last 5 of "2.505" is refused.
        QTest::newRow("rate shown with two") << int(NumberKind::Rate) << 2 << "2.505" << "2.50" << 2
                                             << "Only 2 Decimal Places are Allowed in Rate Column";
        QTest::newRow("weight shown with two") << int(NumberKind::Weight) << 2 << "50.125" << "50.12" << 2
                                               << "Only 2 Decimal Places are Allowed in Rate Column";
        QTest::newRow("kilograms a bag to the gram") << int(NumberKind::Weight) << 3 << "4.8415" << "4.841" << 3
                                                     << "Only 3 Decimal Places are Allowed in Rate Column";
        QTest::newRow("amount told four") << int(NumberKind::Amount) << 4 << "0.12345" << "0.1234" << 4
                                          << "Only 4 Decimal Places are Allowed in Rate Column";
        // Count overrides the places instead: told two, it keeps 0, and "1.5" ends as "15".
        QTest::newRow("count told two takes none") << int(NumberKind::Count) << 2 << "1.5" << "15" << 0
                                                   << "Only Whole Numbers are Allowed in Rate Column";
    }
    void number_box_takes_its_places()
    {
        QFETCH(int, kind);
        QFETCH(int, places);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, kept);
        QFETCH(QString, refusal);
        make_number_box(txt_a, NumberKind(kind), "Rate", false, places);
        QCOMPARE(::number_box_places(txt_a), kept);
        focus(txt_a);
        QTest::keyClicks(txt_a, typed);
        QCOMPARE(txt_a->text(), text);
        QCOMPARE(shown_texts(), QStringList{refusal});
        // Caret inside the decimals: a digit that would make one too many is refused too.
        if (kept > 0) {
            // Puts the caret right behind the point. In "2.50" a 9 typed there would give "2.950",
            // one decimal too many, though the caret is not at the end. The Count row skips this
            // block because its text has no point.
            txt_a->setCursorPosition(txt_a->text().indexOf('.') + 1);
            QTest::keyClicks(txt_a, "9");
            QCOMPARE(txt_a->text(), text);
            // The second refusal is added to the first. The extra brackets keep the comma inside
            // the braces from splitting the macro's arguments.
            QCOMPARE(shown_texts(), (QStringList{refusal, refusal}));
        }
        clear_number_box(txt_a);
        // -1 is the answer for a box that is no number box, and differs from 0, which means a box
        // that takes whole numbers.
        QCOMPARE(::number_box_places(txt_a), -1);
    }

    // Keys typed at speed go on into a number box after a refused one: a letter is dropped
    // without a word, a minus or a point the box cannot take brings the notice, which takes
    // none of the keys queued behind it: an Enter or Esc closes it on its way and goes where
    // it would have gone.
    void typed_ahead_past_a_refused_key_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("negative");
        // -1 leaves the places to the kind: the Amount row below still refuses its third decimal.
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("refusals");
        QTest::addColumn<int>("enters");   // Enters that reached the box
        const int amount = int(NumberKind::Amount), rate = int(NumberKind::Rate);
        QTest::newRow("letters inside") << amount << true << -1 << "1a0b0\r" << "100" << QStringList() << 1;
        QTest::newRow("letter first and last") << amount << false << -1 << "x2000s\r" << "2000" << QStringList() << 1;
        QTest::newRow("minus where none is taken") << rate << false << 2 << "-3001.50\r" << "3001.50"
                                                   << QStringList{"Negative Values are not Allowed in Rate Column"} << 1;
        QTest::newRow("a second point") << int(NumberKind::Weight) << false << -1 << "1.2.5\r" << "1.25"
                                        << QStringList{"Only Numbers are Allowed in Rate Column"} << 1;
        QTest::newRow("a point in a whole number") << int(NumberKind::Count) << false << -1 << "1.5\r" << "15"
                                                   << QStringList{"Only Whole Numbers are Allowed in Rate Column"} << 1;
        // The first Enter closes the notice and still reaches the box, so both Enters count.
        QTest::newRow("a minus, then two Enters") << int(NumberKind::Count) << false << -1 << "-2\r\r" << "2"
                                                  << QStringList{"Negative Values are not Allowed in Rate Column"} << 2;
        // Esc closes the notice and the Enter after it arrives once. The backslash after \x1b ends
        // the escape; a hex digit placed there would be read as part of it.
        QTest::newRow("a third decimal, then Esc") << amount << false << -1 << "12.345\x1b\r" << "12.34"
                                                   << QStringList{"Only 2 Decimal Places are Allowed in Rate Column"} << 1;
    }
    void typed_ahead_past_a_refused_key()
    {
        QFETCH(int, kind);
        QFETCH(bool, negative);
        QFETCH(int, places);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QStringList, refusals);
        QFETCH(int, enters);
        make_number_box(txt_a, NumberKind(kind), "Rate", negative, places);
        focus(txt_a);
        int reached = 0;
        const auto counting = connect(txt_a, &QLineEdit::returnPressed, this, [&reached] { ++reached; });
        type_at_speed(form, typed);
        // The lambda refers to the local counter while txt_a lives on after this function, so the
        // connection must be cut before the counter goes out of scope.
        disconnect(counting);
        QCOMPARE(txt_a->text(), text);
        QCOMPARE(shown_texts(), refusals);
        QCOMPARE(reached, enters);
        // Nothing may be left open: in the rows with a refusal, one of the keys queued behind it
        // has closed the notice.
        QVERIFY(!ui::refusal_notice_shown());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(txt_a));
        clear_number_box(txt_a);
    }

    // The notice is about its box: once the focus goes to another control, Enter there acts.
    void a_refusal_notice_closes_when_the_focus_leaves_its_box()
    {
        make_number_box(txt_a, NumberKind::Amount, "Amount");
        focus(txt_a);
        // The 5 is taken and the minus refused, since this box was not told to allow negatives.
        // The notice is still up after the keys return, so showing it does not block the caller.
        QTest::keyClicks(txt_a, "5-");
        QVERIFY(ui::refusal_notice_shown());
        QCOMPARE(txt_a->text(), QString("5"));
        // No key is pressed between the two checks, so the focus change alone must close the
        // notice.
        focus(txt_b);
        QVERIFY(!ui::refusal_notice_shown());
        int reached = 0;
        const auto counting = connect(txt_b, &QLineEdit::returnPressed, this, [&reached] { ++reached; });
        QTest::keyClick(txt_b, Qt::Key_Return);
        disconnect(counting);
        // Exactly one Enter arrives at txt_b: the notice of the other box did not swallow it.
        QCOMPARE(reached, 1);
        clear_number_box(txt_a);
    }

    // An Alt key that reached a number box is a shortcut nothing took: it types nothing.
    void an_alt_key_types_nothing_in_a_number_box_data()
    {
        // Runs the same keys against both mechanisms, the number box and the plain Amt filter,
        // which must agree.
        QTest::addColumn<bool>("number_box");
        QTest::newRow("number box") << true;
        QTest::newRow("Amt filter") << false;
    }
    void an_alt_key_types_nothing_in_a_number_box()
    {
        QFETCH(bool, number_box);
        if (number_box) make_number_box(txt_a, NumberKind::Amount, "Amount");
        else apply_key_filter(txt_a, "Amt");
        focus(txt_a);
        QTest::keyClicks(txt_a, "12");
        QTest::keyClick(txt_a, Qt::Key_C, Qt::AltModifier);
        QTest::keyClick(txt_a, Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(txt_a->text(), QString("12"));
        // The Alt keys are not refused either. Counting them as wrong input would show a notice
        // for a mere shortcut.
        QCOMPARE(shown_texts(), QStringList());
        // Both removals run for either row, so the end of the test need not know which mechanism
        // was installed.
        clear_number_box(txt_a);
        apply_key_filter(txt_a, "Any");
    }

    // A grid's closed cell editor is no box of the form: the text it last held (a cell of
    // another column) is not checked at the save; the open editor is.
    void a_closed_cell_editor_is_not_checked()
    {
        // The grid is a child of the form, which puts its cell editor within reach of
        // check_number_boxes(form).
        auto* grid = new Grid(form);
        grid->set_rows(2);
        grid->set_cols(2);
        grid->set_col(1);
        QLineEdit* editor = grid->editor();
        grid->open_editor("Bold");
        QVERIFY(grid->commit_editor());
        // The number rule comes after the commit, so "Bold" is left in a closed editor whose rule
        // would refuse it. That is the state the form check has to skip.
        make_number_box(editor, NumberKind::Amount, "Amount");
        QCOMPARE(editor->text(), QString("Bold"));
        QVERIFY(check_number_boxes(form));
        QCOMPARE(shown_texts(), QStringList());
        // The same editor and rule, now open: "12x" must be refused, which shows the earlier pass
        // came from the editor being closed and not from a missing rule.
        grid->open_editor("12x");
        QVERIFY(!check_number_boxes(form));
        QCOMPARE(shown_texts(), QStringList{"Only Numbers are Allowed in Amount Column"});
        // Deleted here rather than left to the form, so its editor takes no part in the form
        // checks of later tests.
        delete grid;
        set_back_color(form, Qt::white);
    }

    // A pasted text with more decimals than the box keeps is refused at the save, and
    // told as such; one within them passes.
    void number_box_refuses_extra_decimals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("passes");
        QTest::newRow("three decimals") << "10000.505" << false;
        QTest::newRow("negative, three decimals") << "-1.005" << false;
        QTest::newRow("two decimals") << "10000.50" << true;
        // A trailing point has no decimals behind it, so "10000." stays within the limit.
        QTest::newRow("point last") << "10000." << true;
    }
    void number_box_refuses_extra_decimals()
    {
        QFETCH(QString, text);
        QFETCH(bool, passes);
        // Negatives are allowed so that "-1.005" is refused for its three decimals and not for its
        // sign.
        make_number_box(txt_a, NumberKind::Amount, "Minimum Commission", true);
        // Setting the text in code goes past the key checks, which would have stopped the third
        // decimal.
        txt_a->setText(text);
        focus(txt_b);
        QCOMPARE(check_number_boxes(form), passes);
        if (passes) {
            QCOMPARE(ui::seam().shown.size(), size_t(0));
        } else {
            QCOMPARE(ui::seam().last()->text, QString("Only 2 Decimal Places are Allowed in Minimum Commission Column"));
            QTRY_COMPARE(QApplication::focusWidget(), txt_a);
            // The refused text is left whole for the user to correct; it is not rounded or cut to
            // two decimals.
            QCOMPARE(txt_a->text(), text);
        }
        clear_number_box(txt_a);
        txt_a->clear();
    }

    // Text that arrived otherwise (a paste) is refused at the save: the box keeps the
    // focus with its text selected, and the form is told which field and why, in the words
    // a key typed would have had.
    void number_box_refuses_at_save_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("negative");
        // Holds the expected message and also decides the outcome, so a new passing row needs an
        // empty text here.
        QTest::addColumn<QString>("refusal");   // empty: passes
        const int weight = int(NumberKind::Weight), count = int(NumberKind::Count);
        const QString numbers = "Only Numbers are Allowed in Weight Column";
        QTest::newRow("letters") << "abc12" << weight << false << numbers;
        QTest::newRow("two points") << "1.2.3" << weight << false << numbers;
        QTest::newRow("three points") << "10000.50.5" << weight << false << numbers;
        QTest::newRow("letters around") << "x1.2.3y" << weight << false << numbers;
        QTest::newRow("minus not allowed") << "-5" << weight << false
                                           << "Negative Values are not Allowed in Weight Column";
        // Commas are no part of a number box's text, even in the right place.
        QTest::newRow("grouped") << "1,250" << weight << false << numbers;
        QTest::newRow("point only") << "." << weight << false << numbers;
        QTest::newRow("minus only") << "-" << weight << true << numbers;
        QTest::newRow("point in a whole number") << "1.5" << count << false
                                                 << "Only Whole Numbers are Allowed in Weight Column";
        // The sign is judged as a sign for a Count box too: "-5" gets the message about negative
        // values, not the one about whole numbers.
        QTest::newRow("minus in a whole number") << "-5" << count << false
                                                 << "Negative Values are not Allowed in Weight Column";
        QTest::newRow("whole") << "12" << weight << false << "";
        QTest::newRow("decimal") << "12.5" << weight << false << "";
        QTest::newRow("point first") << ".5" << weight << false << "";
        QTest::newRow("minus allowed") << "-5" << weight << true << "";
        QTest::newRow("spaces around") << " 7 " << weight << false << "";
        // An empty box passes. Whether a field must be filled is a question for
        // check_required_field.
        QTest::newRow("empty") << "" << weight << false << "";
        QTest::newRow("whole number") << "12" << count << false << "";
    }
    void number_box_refuses_at_save()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(bool, negative);
        QFETCH(QString, refusal);
        const bool passes = refusal.isEmpty();
        make_number_box(txt_a, NumberKind(kind), "Weight", negative);
        focus(txt_a);
        QGuiApplication::clipboard()->setText(text);
        // A real Ctrl+V, so the text takes the route a user's paste would take. The comparison
        // below shows it goes in whole, unlike typed keys.
        QTest::keyClick(txt_a, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(txt_a->text(), text);
        focus(txt_b);
        QCOMPARE(check_number_boxes(form), passes);
        // The form check and the check of the single box must agree. Both run, which is why a
        // refused row expects two messages below.
        QCOMPARE(check_number_box(txt_a), passes);
        if (passes) {
            QCOMPARE(ui::seam().shown.size(), size_t(0));
            QCOMPARE(QApplication::focusWidget(), txt_b);
        } else {
            QCOMPARE(ui::seam().shown.size(), size_t(2));
            QCOMPARE(ui::seam().last()->text, refusal);
            // At the save the title is the application title, while a key refused during typing is
            // titled "Notice".
            QCOMPARE(ui::seam().last()->title, ui::app_title());
            QTRY_COMPARE(QApplication::focusWidget(), txt_a);
            QCOMPARE(txt_a->selectedText(), text);
            QCOMPARE(txt_a->text(), text);   // nothing is cut short
            QCOMPARE(back_color(form), QColor(255, 215, 235));
        }
        apply_key_filter(txt_a, "Any");
    }
};

QTEST_MAIN(TstFieldChecks)
#include "tst_field_checks.moc"
