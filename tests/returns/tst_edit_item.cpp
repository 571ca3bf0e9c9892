/*
 * Calls the editor's save routines directly on a database and checks the refusal text, the
 * insert-or-update flag and the rows left behind, then opens the editor and goes through one save
 * and one refusal with mouse and keys. The tests share the fixture's connection, and init puts
 * back one item, two transaction types and two purposes before each data row. The expected lists
 * can therefore name a whole table, and the window test can read the item's codes without saying
 * which item.
 */
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_return_codes.h"
#include "screens/masters/frm_gst_item.h"
#include "engine/platform/operator_seam.h"
#include "screens/returns/vat/frm_edit_item.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The e-return codes editor: the saves of the item codes, transaction types and purposes
// with their refusals, and the editor at its window, opened from the GST item form.
class TstEditItem : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chilli = 0;

    db::Connection& c() { return fx->db(); }
    QStringList rows(const QString& table)
    {
        // Gives a code table as "code=disc" texts sorted by description and then by code, so the
        // purposes 1 Resale and 2 Manufacture come back as 2=Manufacture, 1=Resale. The table name
        // is pasted into the SQL, so it has to be a name written in the test.
        QStringList out;
        for (const db::Row& r : c().query("SELECT code, disc FROM " + table + " ORDER BY disc, code"))
            out << r.text("code") + "=" + r.text("disc");
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase()
    {
        // Forms opened by a test work on the fixture's database, so they are closed before the
        // fixture is destroyed.
        forms::unload_all();
        fx.reset();
    }
    void init()
    {
        forms::unload_all();
        seed::begin_test(fx->fid);
        // Rows left by an earlier test would show up in the whole-table comparisons and in the
        // editor's lists.
        seed::clear_tables({"item_master", "trantype", "purpose_master"});
        chilli = c().insert("INSERT INTO item_master (it_nm, uom) VALUES ('Chilli', 'Kg')", {}, "it_id");
        c().exec("INSERT INTO trantype (code, disc) VALUES ('C', 'Against C Form'), ('F', 'Against F Form')");
        c().exec("INSERT INTO purpose_master (code, disc) VALUES (1, 'Resale'), (2, 'Manufacture')");
    }

    // Both code tables: a new entry, a changed code, a rename, and what is refused with
    // nothing written.
    void code_saves_data()
    {
        // old_disc is the description the entry had, disc and code are what is saved. An empty
        // refusal means the save went through, and after is the whole table in the order rows()
        // gives.
        QTest::addColumn<bool>("purpose");
        QTest::addColumn<QString>("old_disc");
        QTest::addColumn<QString>("disc");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("updated");
        QTest::addColumn<QStringList>("after");
        const QStringList tt = {"C=Against C Form", "F=Against F Form"};
        const QStringList pp = {"2=Manufacture", "1=Resale"};
        // An old description the table does not hold makes a new row. The code is stored with the
        // blanks around it, though a code of nothing but blanks is refused below.
        QTest::newRow("new type") << false << "typed, not stored" << "Stock Transfer" << " ST " << "" << false
                                  << QStringList{"C=Against C Form", "F=Against F Form", " ST =Stock Transfer"};
        // A row may be saved again under its own description; the duplicate case below is refused
        // because another row has the text.
        QTest::newRow("code only") << false << "Against F Form" << "Against F Form" << "F1" << "" << true
                                   << QStringList{"C=Against C Form", "F1=Against F Form"};
        QTest::newRow("renamed") << false << "Against F Form" << "Dealer's F Form" << "F" << "" << true
                                 << QStringList{"C=Against C Form", "F=Dealer's F Form"};
        QTest::newRow("duplicate") << false << "Against F Form" << "Against C Form" << "F" << "Duplicate Entry.    "
                                   << false << tt;
        QTest::newRow("blank code") << false << "" << "New" << "   " << "Enter Tran Type Code" << false << tt;
        QTest::newRow("blank description") << false << "" << " " << "X" << "Enter Tran Type Discription" << false << tt;
        // Eleven characters, one more than the limit.
        QTest::newRow("long code") << false << "" << "New" << "12345678901" << "Tran Type Code Can Be At Most 10 Characters"
                                   << false << tt;
        QTest::newRow("new purpose") << true << "" << "Export" << "3" << "" << false
                                     << QStringList{"3=Export", "2=Manufacture", "1=Resale"};
        QTest::newRow("purpose code") << true << "Resale" << "Resale" << "5" << "" << true
                                      << QStringList{"2=Manufacture", "5=Resale"};
        // A number followed by a letter is refused, not cut down to 3.
        QTest::newRow("purpose not a number") << true << "" << "Export" << "3a" << "Purpose Code Must Be A Whole Number"
                                              << false << pp;
        QTest::newRow("purpose blank") << true << "" << "Export" << "" << "Enter Purpose Code" << false << pp;
    }
    void code_saves()
    {
        QFETCH(bool, purpose);
        QFETCH(QString, old_disc);
        QFETCH(QString, disc);
        QFETCH(QString, code);
        QFETCH(QString, refusal);
        QFETCH(bool, updated);
        QFETCH(QStringList, after);
        bool was_update = false;
        const auto refused = purpose ? save_purpose(c(), old_disc, disc, code, &was_update)
                                     : save_trantype(c(), old_disc, disc, code, &was_update);
        QCOMPARE(refused ? refused->text : QString(), refusal);
        // The flag tells an update from an insert and is compared after a successful save alone.
        if (!refused) QCOMPARE(was_update, updated);
        QCOMPARE(rows(purpose ? "purpose_master" : "trantype"), after);
    }

    // The item starts at the codes 9 and 9, so a stored value of 9|9 after a refusal shows that
    // nothing was written, even where the main code 3 was good and the sub code x was not.
    void item_codes_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("stored");
        QTest::newRow("codes") << "Chilli" << "3" << " 12" << "" << "3|12";
        QTest::newRow("empty boxes store none") << "Chilli" << "" << "" << "" << "|";
        QTest::newRow("negative") << "Chilli" << "-1" << "2" << "Main Commodity Code Must Be A Whole Number" << "9|9";
        QTest::newRow("text") << "Chilli" << "3" << "x" << "Sub Commodity Code Must Be A Whole Number" << "9|9";
        QTest::newRow("no such item") << "Pepper" << "3" << "4" << "Invalid Item" << "9|9";
    }
    void item_codes()
    {
        QFETCH(QString, item);
        QFETCH(QString, main);
        QFETCH(QString, sub);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        c().exec("UPDATE item_master SET m_code = 9, s_code = 9");
        const auto refused = save_item_codes(c(), item, main, sub);
        QCOMPARE(refused ? refused->text : QString(), refusal);
        // Read back for Chilli even when the save named Pepper, which shows that the refused save
        // did not touch another item.
        const auto texts = item_code_texts(c(), "Chilli");
        QVERIFY(texts);
        QCOMPARE(texts->main + "|" + texts->sub, stored);
    }

    // A right-button press on the GST item form opens the editor over it; an item chosen
    // shows its codes, the save stores them and empties the boxes; Esc closes the editor
    // and leaves the item form open.
    void editor_at_its_window()
    {
        auto* item_form = forms::get<frm_gst_item>();
        item_form->show_modeless();
        QTest::mouseClick(item_form, Qt::RightButton, {}, QPoint(2, 2));
        auto* ed = forms::find<frm_edit_item>();
        QVERIFY(ed && ed->isVisible());
        QApplication::setActiveWindow(ed);
        QCOMPARE(ed->cmb_tt_old->count(), 2);
        // The codes are set after the editor is open, so the 3|12 seen below was read when the
        // item was chosen and not when the window loaded.
        c().exec("UPDATE item_master SET m_code = 3, s_code = 12");
        ed->cmb_item->setFocus();
        // With no entry selected, the Down key moves to the first one. The list has a single item,
        // so from that item the key would change nothing.
        ed->cmb_item->setCurrentIndex(-1);
        QTest::keyClick(ed->cmb_item, Qt::Key_Down);
        QCOMPARE(ed->cmb_item->currentText(), QString("Chilli"));
        QCOMPARE(ed->txt_m_code->text() + "|" + ed->txt_s_code->text(), QString("3|12"));
        type_into(ed->txt_s_code, "14");
        QTest::mouseClick(ed->cmd_item_save, Qt::LeftButton);
        QCOMPARE(shown_texts(), QStringList{"Details Saved Successfully."});
        QCOMPARE(c().scalar("SELECT s_code FROM item_master").toLongLong(), 14);
        QCOMPARE(ed->txt_s_code->text(), QString());

        type_into(ed->txt_tt_disc, "Against C Form");
        type_into(ed->txt_tt_code, "C2");
        QTest::mouseClick(ed->cmd_tt_save, Qt::LeftButton);
        // The message of the item save is still recorded, hence the last text and not the whole
        // list.
        QCOMPARE(shown_texts().last(), QString("Duplicate Entry.    "));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ed->txt_tt_disc));

        QPointer<frm_edit_item> alive(ed);
        QTest::keyClick(ed->txt_tt_disc, Qt::Key_Escape);
        // Deferred deletes are not carried out by themselves inside a test function, so they are
        // sent here; the QPointer turns null once the window is really destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
        QVERIFY(forms::find<frm_gst_item>());
    }
};

QTEST_MAIN(TstEditItem)
#include "tst_edit_item.moc"
