#include "engine/app/mdl_connection.h"
#include "screens/masters/frm_item_from_excel.h"
#include "engine/masters/mdl_items.h"
#include "engine/platform/excel/workbook_writer.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/crafted_workbooks.h"
#include "support/fixture.h"
#include "support/memory_growth.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTest>

// Importing GST items from a workbook in the program folder: the grid shows the used
// range, Save adds the items with their accounts and skips names already present.
class TstItemImport : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    // A sheet whose used range starts at B2: a heading row, numbers and texts for the
    // rate and HSN code, a blank row, a name repeated, and a fourth column.
    void write_workbook(const QString& path)
    {
        excel::WorkbookWriter w(path);
        const int s = w.add_sheet("Items");
        w.write_text(s, 1, 1, "Item");
        w.write_text(s, 1, 2, "GST");
        w.write_text(s, 1, 3, "HSN");
        w.write_text(s, 2, 1, " Turmeric ");
        w.write_number(s, 2, 2, 5);
        w.write_text(s, 2, 3, "0910");
        w.write_text(s, 3, 1, "Jeera");
        w.write_text(s, 3, 2, "12%");
        w.write_number(s, 3, 3, 909);
        w.write_text(s, 3, 4, "note");
        w.write_text(s, 5, 1, "Amla");
        w.write_text(s, 5, 2, "nil");
        w.write_text(s, 6, 1, "jeera");
        w.close();
    }
    frm_item_from_excel* import_by_name(const QString& name)
    {
        auto* f = forms::get<frm_item_from_excel>();
        f->show_modeless();
        f->Text1->setText(name);
        QTest::mouseClick(f->cmd_import, Qt::LeftButton);
        return f;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        write_workbook(fx->path("items.xlsx"));
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        c().exec("DELETE FROM item_master");
        c().exec("DELETE FROM head_master");
        ui::seam().reset();
    }
    void cleanup() { forms::unload_all(); }

    void grid_shows_the_used_range()
    {
        auto* f = import_by_name("items");
        QVERIFY(!f->msgflx->isHidden());
        QCOMPARE(f->msgflx->rows(), 6);
        QCOMPARE(f->msgflx->cols(), 4);
        QCOMPARE(f->msgflx->fixed_rows(), 0);
        QCOMPARE(f->msgflx->text_matrix(0, 0), QString("Item"));
        QCOMPARE(f->msgflx->text_matrix(1, 1), QString("5"));
        QCOMPARE(f->msgflx->text_matrix(2, 2), QString("909"));
        QCOMPARE(f->msgflx->text_matrix(2, 3), QString("note"));
        QCOMPARE(f->msgflx->col_width(3), 2500);
        QVERIFY(ui::seam().shown.empty());
    }

    // A second save adds nothing: every name is present by then.
    void save_adds_items_once()
    {
        seed::account("Amla Purchase and Sales A/c", 3, 24);
        auto* f = import_by_name("items");
        QTest::mouseClick(f->cmd_save, Qt::LeftButton);
        QTest::mouseClick(f->cmd_save, Qt::LeftButton);
        QCOMPARE(shown_messages(),
                 (QStringList{"Success: Items Added : 4\nItems Skipped (Already Present Or Without A Name) : 2",
                              "Success: Items Added : 0\nItems Skipped (Already Present Or Without A Name) : 6"}));
        QCOMPARE(count("SELECT count(*) FROM item_master"), qint64(4));

        const auto turmeric = c().first("SELECT * FROM item_master WHERE it_nm = 'Turmeric'");
        QVERIFY(turmeric);
        QCOMPARE(turmeric->text("hsn"), QString("0910"));
        QCOMPARE(turmeric->money("sgst"), Money::from_text("2.5"));
        QCOMPARE(turmeric->money("cgst"), Money::from_text("2.5"));
        QCOMPARE(turmeric->money("igst"), Money(5));
        QCOMPARE(turmeric->text("typ"), QString("Goods"));
        QCOMPARE(turmeric->text("uom"), QString("Nos"));
        QCOMPARE(turmeric->text("category_name"), QString("-"));
        QCOMPARE(turmeric->text("item_code"), QString("-"));
        QVERIFY(turmeric->flag("is_trading"));
        const auto jeera = c().first("SELECT * FROM item_master WHERE it_nm = 'Jeera'");
        QCOMPARE(jeera->text("hsn"), QString("909"));
        QCOMPARE(jeera->money("igst"), Money(12));
        QCOMPARE(jeera->money("sgst"), Money(6));
        const auto amla = c().first("SELECT * FROM item_master WHERE it_nm = 'Amla'");
        QCOMPARE(amla->money("igst"), Money(0));
        QCOMPARE(amla->text("hsn"), QString(""));
        // The heading row is an item like any other; each item has one account.
        QCOMPARE(count("SELECT count(*) FROM item_master WHERE it_nm = 'Item'"), qint64(1));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE fid = ?", {fx->fid}), qint64(4));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE hd_nm = 'Amla Purchase and Sales A/c'"), qint64(1));
    }

    // A typed name stays inside the program folder.
    void names_leading_out_of_the_folder_are_refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("sub-folder") << "data/items";
        QTest::newRow("relative") << "../items";
        QTest::newRow("absolute") << "/tmp/items";
        QTest::newRow("backslash") << "..\\items";
        QTest::newRow("drive") << "C:items";
    }
    void names_leading_out_of_the_folder_are_refused()
    {
        QFETCH(QString, name);
        QVERIFY(!item_workbook_path(name));
        auto* f = import_by_name(name);
        QCOMPARE(shown_messages(), QStringList{"Error: Type Only The Name Of A Workbook In The Program Folder, Without A Folder."});
        QVERIFY(f->msgflx->isHidden());
    }

    void typed_name_resolves_in_the_program_folder()
    {
        QCOMPARE(*item_workbook_path(" items "), QDir(fx->folder()).absoluteFilePath("items.xlsx"));
        QCOMPARE(*item_workbook_path("items.xlsx"), QDir(fx->folder()).absoluteFilePath("items.xlsx.xlsx"));
    }

    // With no name typed, Import asks for the workbook with the file chooser.
    void empty_name_opens_the_file_chooser()
    {
        QTemporaryDir elsewhere;
        const QString path = elsewhere.filePath("stock list.xlsx");
        write_workbook(path);
        ui::seam().file_answers = {"", path};
        auto* f = import_by_name("");
        QVERIFY(f->msgflx->isHidden());
        QTest::mouseClick(f->cmd_import, Qt::LeftButton);
        QCOMPARE(f->msgflx->rows(), 6);
        QCOMPARE(f->Text1->text(), path);
        // Importing again reads the chosen file without asking.
        QTest::mouseClick(f->cmd_import, Qt::LeftButton);
        QCOMPARE(f->msgflx->rows(), 6);
        QVERIFY(ui::seam().shown.empty());
    }

    // A workbook of a shape no workbook has (an element of 100,000 attributes, twenty million
    // elements nested, twelve million shared strings, entities that expand) is refused in
    // the "Error" box, which names the file and the bound it passes, the grid left hidden,
    // with little memory taken.
    void crafted_workbooks_refused_and_told_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("told");
        QTest::newRow("attributes") << "attributes.xlsx" << "(the program reads at most 64 attributes an element)";
        QTest::newRow("nesting") << "deep.xlsx" << "(the program reads at most 32 levels of elements)";
        QTest::newRow("shared strings") << "empty_strings.xlsx" << "shared strings (the program reads at most 2,000,000 cells";
        QTest::newRow("entities") << "entities.xlsx" << "declares a document type";
    }
    void crafted_workbooks_refused_and_told()
    {
        QFETCH(QString, file);
        QFETCH(QString, told);
        QVERIFY(crafted::write_xml_shape(file, fx->path(file)));
        const MemoryGrowth growth;
        auto* f = import_by_name(file.chopped(5));
        QCOMPARE(int(ui::seam().shown.size()), 1);
        QCOMPARE(ui::seam().shown[0].title, QString("Error"));
        QVERIFY2(ui::seam().shown[0].text.startsWith("The workbook " + fx->path(file) + " cannot be read: ") &&
                     ui::seam().shown[0].text.contains(told),
                 qPrintable(ui::seam().shown[0].text));
        QVERIFY(f->msgflx->isHidden());
        QVERIFY2(growth.mb() < 200, qPrintable(QString("%1 MB").arg(growth.mb())));
    }

    // The workbook is read on a thread of its own: while a big one is read the window goes on
    // answering (its timers run), under a progress window titled as the import, and the
    // progress window's Cancel stops the reading, leaving the grid as it was and saying
    // nothing.
    void a_workbook_is_read_while_the_window_answers()
    {
        // 300,000 cells: 30 rows of 10,000.
        QByteArray cells;
        for (int c = 0; c < 10000; ++c) cells += "<c><v>" + QByteArray::number(c) + "</v></c>";
        QByteArray rows;
        for (int r = 1; r <= 30; ++r) rows += "<row r=\"" + QByteArray::number(r) + "\">" + cells + "</row>";
        QVERIFY(crafted::write_xlsx(fx->path("big.xlsx"), rows));

        auto* f = forms::get<frm_item_from_excel>();
        int ticks_while_reading = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] {
            if (f->msgflx->isHidden()) ++ticks_while_reading;
        });
        tick.start(5);
        import_by_name("big");
        tick.stop();
        QVERIFY(ticks_while_reading > 0);
        QCOMPARE(f->msgflx->rows(), 30);
        QCOMPARE(f->msgflx->text_matrix(29, 9999), QString("9999"));
        QCOMPARE(int(ui::seam().progress.size()), 1);
        QCOMPARE(ui::seam().progress[0].caption, QString("Import Items"));
        QCOMPARE(ui::seam().progress[0].texts, QStringList{"Reading big.xlsx"});
        QVERIFY(ui::seam().shown.empty());

        forms::unload_all();
        ui::seam().reset();
        ui::seam().cancel_progress_at = 1;
        f = import_by_name("big");
        QCOMPARE(int(ui::seam().progress.size()), 1);
        QVERIFY(ui::seam().progress[0].cancelled);
        QVERIFY(f->msgflx->isHidden());
        QVERIFY(ui::seam().shown.empty());
        // The next import reads as ever.
        ui::seam().reset();
        import_by_name("items");
        QCOMPARE(f->msgflx->rows(), 6);
    }

    void missing_workbook_and_save_before_import_are_reported()
    {
        auto* f = forms::get<frm_item_from_excel>();
        f->show_modeless();
        QTest::mouseClick(f->cmd_save, Qt::LeftButton);
        f->Text1->setText("no such book");
        QTest::mouseClick(f->cmd_import, Qt::LeftButton);
        QCOMPARE(int(ui::seam().shown.size()), 2);
        QCOMPARE(ui::seam().shown[0].text, QString("Import A Workbook First."));
        QCOMPARE(ui::seam().shown[1].title, QString("Error"));
        QVERIFY(f->msgflx->isHidden());
        QCOMPARE(count("SELECT count(*) FROM item_master"), qint64(0));
    }
};

QTEST_MAIN(TstItemImport)
#include "tst_item_import.moc"
