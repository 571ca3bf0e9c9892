/*
 * Runs one test over a table of bad inputs, each row naming a form, a box, the text to paste, the
 * box's caption and the reason for refusal. fill_and_save() opens the form, makes the other needed
 * boxes valid, pastes the bad text and presses save, then hands back the box and the table to look
 * at. The test compares the message, the row counts and the state of the box. init() leaves
 * exactly one item, so a count of items starts from 1 and not from 0.
 */
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "screens/masters/frm_chili_op.h"
#include "screens/masters/frm_gst_item.h"
#include "screens/masters/frm_market_rates.h"
#include "screens/masters/frm_tds_rates.h"
#include "screens/masters/frmadditem.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The number boxes of the item and rate masters: a text that does not read in full as a
// number (pasted, since the keys cannot type it) is refused at the save with the box's
// name, the box keeps the focus, and nothing is written.
class TstNumberBoxes : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    db::Connection& c() { return fx->db(); }
    // The text goes straight after FROM, so it may carry a WHERE clause as well as a table name;
    // the sales tax case relies on this.
    qint64 count(const QString& table) { return c().scalar("SELECT count(*) FROM " + table).toLongLong(); }

    // Each form has its own type, so the caller names it: open<frm_tds_rates>(). The window is
    // made active because the test later asks which box has the focus.
    template <typename F>
    F* open()
    {
        auto* f = forms::get<F>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("the form did not become active");
        return f;
    }
    static void paste(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        // Selecting the old text makes the paste replace it instead of adding to it.
        box->selectAll();
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        // Confirms that the box took the text unaltered; otherwise the save would be tested with
        // something else. A mismatch here marks the test as failed but returns from this helper
        // alone, so the caller carries on.
        QCOMPARE(box->text(), text);
    }

    // Fills a form with valid values except `bad` pasted into the box named `box`, and
    // presses its save button. Returns the box and the table the save writes.
    std::pair<QLineEdit*, QString> fill_and_save(const QString& form, const QString& box, const QString& bad)
    {
        // The form names must match those in the data rows word for word. A name not listed here
        // falls through to the opening stock form at the end.
        if (form == "tds rates") {
            auto* f = open<frm_tds_rates>();
            // With 10 in all the boxes, the pasted one is the sole reason left for a refusal.
            for (QLineEdit* b : f->boxes()) b->setText("10");
            QLineEdit* target = box == "min" ? f->txt_min_cmn : f->txt_sttds;
            paste(target, bad);
            QTest::keyClick(f->cmd_save, Qt::Key_Return);
            return {target, "tds_rates"};
        }
        if (form == "market rates") {
            auto* f = open<frm_market_rates>();
            // Jeera is not among the items. A save that got through could add it, and the test's
            // second count of item_master would show that.
            f->cmb_item->setEditText("Jeera");
            // svat is not a rate column and has its own save button, so it is handled apart; other
            // names are looked up as columns.
            QLineEdit* target = box == "svat" ? f->txt_svat : f->rate_box(box);
            paste(target, bad);
            QTest::mouseClick(box == "svat" ? f->cmd_sales : f->Command1, Qt::LeftButton);
            // The sales tax button changes existing items and adds no row, so a plain count would
            // not reveal a write. Items with a vat are counted instead: the one item is inserted
            // with just a name, so the count must stay 0.
            return {target, box == "svat" ? "item_master WHERE vat IS NOT NULL" : "rate_master"};
        }
        if (form == "items") {
            auto* f = open<frmadditem>();
            f->txtitem->setText("Jeera");
            paste(f->txt_tax_rate, bad);
            QTest::mouseClick(f->Command1, Qt::LeftButton);
            return {f->txt_tax_rate, "item_master"};
        }
        if (form == "gst items") {
            auto* f = open<frm_gst_item>();
            f->txt_item_name->setText("Jeera");
            f->cmb_uom->setEditText("Kg");
            // All four get a valid 2.5 first, then the paste overwrites the one under test.
            for (QLineEdit* b : {f->txt_sgst, f->txt_cgst, f->txt_igst, f->txt_ob}) b->setText("2.5");
            QLineEdit* target = box == "sgst" ? f->txt_sgst : f->txt_ob;
            paste(target, bad);
            QTest::mouseClick(f->cmd_save, Qt::LeftButton);
            return {target, "item_master"};
        }
        auto* f = open<frm_chili_op>();
        // This is the item that init() inserts, so the save is not refused for an unknown name
        // before the number is looked at.
        f->txt_item->setText("Byadgi Chilli");
        f->Text1->setText("10");
        f->txt_op_qntl->setText("1000");
        QLineEdit* target = box == "bags" ? f->Text1 : f->txt_op_qntl;
        paste(target, bad);
        QTest::mouseClick(f->cmb_save, Qt::LeftButton);
        return {target, "op_stk_master"};
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        seed::clear_tables({"item_master", "head_master", "rate_master", "op_stk_master", "tds_rates"});
        c().exec("INSERT INTO item_master (it_nm) VALUES ('Byadgi Chilli')");
        ui::seam().reset();
        // Both links to other screens are cut: the menu call does nothing and there is no opener
        // for the market rates form, so neither can bring up a window that takes the focus.
        road_links().main_menu = [] {};
        market_rates_opener() = nullptr;
    }
    void cleanup() { forms::unload_all(); }

    void malformed_number_writes_nothing_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("refusal");   // why, as a key typed would be refused
        const QString numbers = "Only Numbers are Allowed";
        QTest::newRow("tds rate, three points") << "tds rates" << "rate" << "10000.50.5" << "TDS Rate" << numbers;
        QTest::newRow("tds minimum, letters") << "tds rates" << "min" << "15,000 Rs" << "Minimum Commission"
                                              << numbers;
        QTest::newRow("market rate, letters around") << "market rates" << "asf" << "x1.2.3y" << "Asso.Fee(%)"
                                                     << numbers;
        // This one reads as a number and is refused for its sign, so the message differs. In the
        // same way 12.5 below is a number, but bags must be whole.
        QTest::newRow("market bag rate, minus") << "market rates" << "bagpkng" << "-5" << "Bags Packing"
                                                << "Negative Values are not Allowed";
        QTest::newRow("sales vat, letters") << "market rates" << "svat" << "five" << "VAT" << numbers;
        QTest::newRow("item tax, two points") << "items" << "tax" << "2.5.5" << "TAX(%)" << numbers;
        QTest::newRow("gst item sgst, two points") << "gst items" << "sgst" << "2.5.5" << "SGST %" << numbers;
        QTest::newRow("gst item opening stock") << "gst items" << "ob" << "12 bags" << "Opening Stock" << numbers;
        QTest::newRow("opening stock bags, letters") << "opening stock" << "bags" << "abc12" << "No Of Bags"
                                                     << numbers;
        QTest::newRow("opening stock bags, a point") << "opening stock" << "bags" << "12.5" << "No Of Bags"
                                                     << "Only Whole Numbers are Allowed";
        QTest::newRow("opening stock weight, two points") << "opening stock" << "weight" << "1.2.3" << "Weight"
                                                          << numbers;
    }
    void malformed_number_writes_nothing()
    {
        QFETCH(QString, form);
        QFETCH(QString, box);
        QFETCH(QString, bad);
        QFETCH(QString, caption);
        QFETCH(QString, refusal);
        // Taken before the form opens, as the figure to compare with after the refused save.
        const qint64 items_before = count("item_master");
        const auto [target, table] = fill_and_save(form, box, bad);
        QCOMPARE(shown_messages(), QStringList{ui::app_title() + ": " + refusal + " in " + caption + " Column"});
        // item_master already holds a row, so it must keep its earlier count; other tables start
        // empty and must stay at 0. The text with the WHERE clause is not equal to "item_master"
        // and so is expected to give 0.
        QCOMPARE(count(table), table == "item_master" ? items_before : 0);
        QCOMPARE(count("item_master"), items_before);
        // The focus may return a moment after the message, so the check is retried for a while.
        // The cast gives both sides the same type, which the comparison needs.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(target));
        // The whole text is selected, so the next key typed replaces it.
        QCOMPARE(target->selectedText(), bad);
        QCOMPARE(target->text(), bad);
    }
};

QTEST_MAIN(TstNumberBoxes)
#include "tst_number_boxes.moc"
