#include "screens/books/final_accounts/frm_new_trading.h"
#include "support/dialog_text.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/final_accounts/mdl_two_item_trading_export.h"
#include "screens/books/final_accounts/final_accounts_export_grid.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_shortcuts.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/platform/excel/workbook.h"
#include "engine/platform/excel/workbook_writer.h"
#include "screens/platform/forms/grid.h"
#include "books/stock_seed.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include "support/zip_parts.h"
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using seed::d;
using seed::rs;

// The two-item trading window: its load, keys, grid entry, the switch to the trading form
// and the export.
class TstTwoItemTradingWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    QStringList opened;

    static frm_new_trading* open()
    {
        auto* f = forms::get<frm_new_trading>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        for (const QString name : {"frm_trading", "frm_Cls_Account"})
            register_form_opener(name, [this, name] { opened << name; });
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        register_form_opener("frm_trading", nullptr);
        register_form_opener("frm_Cls_Account", nullptr);
        fx.reset();
    }
    void init()
    {
        seed::begin_test(fx->fid);
        stock_seed::clear();
        opened.clear();
        const qint64 dry = stock_seed::item("Dry Chillies");
        stock_seed::item("Chillies Powder");
        const qint64 acc = seed::account("Dry Chillies Purchase and Sales A/c", 3, 9);
        main_db().exec("INSERT INTO invoice_details_master (fid, it_id, tranct_date, tp, wt, invoice_number) "
                       "VALUES (?, ?, ?, 1, 125, 1)",
                       {session().current_fid, dry, d(6, 1)});
        seed::credit(d(6, 1), acc, rs("125"), 0, {{"inv_no", 1}});
    }
    void cleanup() { forms::unload_all(); }

    // The load lays out the nine columns and the whole year's statement in three bands,
    // and hides the total boxes for good; Enter in the To box draws up the chosen period.
    void load_and_period()
    {
        auto* f = open();
        Grid* grid = f->MSFlexGrid1;
        QCOMPARE(f->Text1->text(), QString("01-04-2017"));
        QCOMPARE(f->txt_date->text(), QString("31-03-2018"));
        QCOMPARE(grid->rows(), 10);
        QCOMPARE(grid->cols(), 9);
        QCOMPARE(grid->fixed_rows(), 0);
        QCOMPARE(grid->col_width(7), 0);
        QCOMPARE(grid->text_matrix(0, 0), QString("Dry Chillies"));
        QCOMPARE(grid->text_matrix(0, 6), QString("125.00"));
        grid->set_row(4);
        QCOMPARE(grid->cell_back_color(), QColor(209, 209, 240));
        QVERIFY(f->txt_grsf->isHidden());
        QCOMPARE(f->txt_grsf->text(), QString("125.00"));
        QVERIFY(f->Frame3->isHidden());
        QCOMPARE(f->msg_income->rows(), 1);
        QCOMPARE(f->cmb_item->count(), 2);

        f->Text1->setText("01-07-2017");
        f->txt_date->setFocus();
        QTest::keyClick(f->txt_date, Qt::Key_Return);
        QCOMPARE(grid->text_matrix(0, 6), QString());
        QCOMPARE(f->report_from_date(), d(7, 1));
        QCOMPARE(shown_messages(), QStringList());

        // F10 returns the boxes to the whole year.
        QTest::keyClick(f->txt_date, Qt::Key_F10);
        QCOMPARE(f->Text1->text(), QString("01-04-2017"));
        QCOMPARE(grid->text_matrix(0, 6), QString("125.00"));
    }

    // Esc takes back what F8 brought up before it closes the form; F6 and F8 act inside
    // the hidden frame; F2 opens the grouping of accounts, over this form; the legend's
    // key acts on the form.
    void keys()
    {
        auto* f = open();
        QTest::keyClick(f->txt_date, Qt::Key_F8);
        QVERIFY(!f->cmd_del_finalized->isHidden());
        QTest::keyClick(f->txt_date, Qt::Key_Escape);
        QVERIFY(f->cmd_del_finalized->isHidden());
        QCOMPARE(forms::find<frm_new_trading>(), f);

        QTest::keyClick(f->txt_date, Qt::Key_F6);
        QVERIFY(!f->Command2->isHidden());  // the To box begins with "31-03"
        QVERIFY(!f->Command2->isVisible());  // inside the frame that is never shown

        app_state().show_menu_on_close = true;
        QString legend;
        ui::seam().on_modal = [&](Form* m) {
            legend = dialog_text(m);
            if (auto* s = dynamic_cast<frm_shortcuts*>(m)) QTest::keyClick(s, Qt::Key_F2);
        };
        QTest::keyClick(f->txt_date, Qt::Key_F1);
        QVERIFY(legend.startsWith("F2   = Grouping Of Accounts\r\n\r\nF4   = Shortage Declaration"));
        QCOMPARE(opened, QStringList{"frm_Cls_Account"});
        QCOMPARE(app_state().show_menu_on_close, false);

        QTest::keyClick(f->txt_date, Qt::Key_Escape);
        QCOMPARE(forms::find<frm_new_trading>(), nullptr);
    }

    // Enter on the grid: column 4 passes over the weight to 6, the hidden item column goes
    // on to column 4 of the next row, adding a row after the last.
    void grid_enter_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("to_row");
        QTest::addColumn<int>("to_col");
        QTest::addColumn<int>("rows");
        QTest::newRow("label to weight") << 2 << 1 << 2 << 2 << 10;
        QTest::newRow("sales label to amount") << 2 << 4 << 2 << 6 << 10;
        QTest::newRow("amount to item column") << 2 << 6 << 2 << 7 << 10;
        QTest::newRow("item column to next row") << 2 << 7 << 3 << 4 << 10;
        QTest::newRow("last row grows") << 9 << 7 << 10 << 4 << 11;
    }
    void grid_enter()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, to_row);
        QFETCH(int, to_col);
        QFETCH(int, rows);
        auto* f = open();
        Grid* grid = f->MSFlexGrid1;
        grid->set_row(row);
        grid->set_col(col);
        grid->table()->setFocus();
        QTest::keyClick(grid->table(), Qt::Key_Return);
        QCOMPARE(grid->row(), to_row);
        QCOMPARE(grid->col(), to_col);
        QCOMPARE(grid->rows(), rows);
        QCOMPARE(forms::find<frm_new_trading>(), f);
    }

    // Typing replaces the cell's text and opens the editor with it; Backspace takes the
    // last character off first, and on an empty cell does nothing. Enter writes the cell
    // and works the totals out again; Esc in the editor closes the form, unless F8 came
    // first.
    void grid_typing()
    {
        auto* f = open();
        Grid* grid = f->MSFlexGrid1;
        grid->set_row(3);
        grid->set_col(6);
        grid->table()->setFocus();
        QTest::keyClick(grid->table(), Qt::Key_Backspace);
        QVERIFY(!grid->editor_open());

        grid->set_row(0);
        grid->set_col(6);
        QTest::keyClick(grid->table(), Qt::Key_Backspace);
        QCOMPARE(grid->text_matrix(0, 6), QString("125.0"));
        QVERIFY(grid->editor_open());
        QCOMPARE(f->txt_Edit->text(), QString("125.0"));
        QTest::keyClicks(f->txt_Edit, "5");
        QTest::keyClick(f->txt_Edit, Qt::Key_Return);
        QCOMPARE(grid->text_matrix(0, 6), QString("125.05"));
        // The sales side is worked out again; the second item's purchase side stays.
        QCOMPARE(f->txt_p->text(), QString("00.00"));
        QCOMPARE(f->txt_s->text(), QString("125.05"));
        QCOMPARE(f->txt_grsf->text(), QString("125.05"));
        QCOMPARE(f->txt_net->text(), QString("00.00"));

        // Left of the sales weight the editor takes nothing: the cell ends up empty.
        grid->set_row(0);
        grid->set_col(0);
        grid->table()->setFocus();
        QTest::keyClicks(grid->table(), "7");
        QCOMPARE(grid->text_matrix(0, 0), QString("7"));
        QVERIFY(grid->editor_open());
        QCOMPARE(f->txt_Edit->text(), QString());
        QTest::keyClick(f->txt_Edit, Qt::Key_Return);
        QCOMPARE(grid->text_matrix(0, 0), QString());

        // After F8, Esc takes the button away and gives the cell back its text.
        grid->set_row(0);
        grid->set_col(6);
        grid->table()->setFocus();
        QTest::keyClick(grid->table(), Qt::Key_F8);
        QTest::keyClicks(grid->table(), "8");
        QCOMPARE(grid->text_matrix(0, 6), QString("8"));
        QTest::keyClick(f->txt_Edit, Qt::Key_Escape);
        QVERIFY(f->cmd_del_finalized->isHidden());
        QVERIFY(grid->editor_open());
        QCOMPARE(f->txt_Edit->text(), QString("125.05"));
        QCOMPARE(grid->text_matrix(0, 6), QString("125.05"));
        QCOMPARE(forms::find<frm_new_trading>(), f);
        // Otherwise the form sees Esc before the editor does.
        QTest::keyClick(f->txt_Edit, Qt::Key_Escape);
        QCOMPARE(forms::find<frm_new_trading>(), nullptr);
    }

    // The right button on the form's surface hides it for the trading form; on the grid it
    // does nothing. Shown again, the form keeps its statement.
    void right_button()
    {
        auto* f = open();
        QTest::mouseClick(f->MSFlexGrid1->table()->viewport(), Qt::RightButton);
        QCOMPARE(opened, QStringList());
        QVERIFY(f->isVisible());
        QTest::mouseClick(f, Qt::RightButton, {}, QPoint(2, f->height() - 2));
        QCOMPARE(opened, QStringList{"frm_trading"});
        QVERIFY(f->isHidden());
        QCOMPARE(forms::find<frm_new_trading>(), f);
        QCOMPARE(f->MSFlexGrid1->text_matrix(0, 6), QString("125.00"));
    }

    // "Export To Excel": the heading block, the headings in row 6 and the seven visible
    // columns of every grid row from row 7, each text followed by a blank.
    void export_to_excel()
    {
        auto* f = open();
        session().firm_name = "Ganesh Traders";
        session().firm_title = "Commission Agents";
        session().firm_address = "APMC Yard";
        session().firm_place_line = "Byadgi";
        session().firm_pan = "ABCDE1234F";
        ui::seam().opened_files.clear();
        f->Command3->click();
        QCOMPARE(shown_messages(), QStringList());
        QCOMPARE(ui::seam().opened_files.size(), 1);
        const excel::Sheet s = excel::Workbook::read(ui::seam().opened_files[0]).sheet(0);
        QCOMPARE(s.text(0, 4), "Ganesh Traders" + QString(26, ' '));
        QCOMPARE(s.text(1, 4), "Commission Agents" + QString(13, ' '));
        QCOMPARE(s.text(2, 4), "APMC Yard Byadgi" + QString(26, ' '));
        QCOMPARE(s.text(3, 4), "PAN : ABCDE1234F" + QString(39, ' '));
        QCOMPARE(s.text(4, 4), "Trading Details For the Year 2017-18" + QString(15, ' '));
        QCOMPARE(s.text(5, 0), QString("Commodity"));
        QCOMPARE(s.text(5, 6), QString("Amount"));
        QCOMPARE(s.text(6, 0), QString("Dry Chillies "));
        QCOMPARE(s.text(6, 6), QString("125.00 "));
        QCOMPARE(s.text(6, 7), QString());  // the item id stays behind
        QCOMPARE(s.text(15, 4), QString("Shortage "));
        QCOMPARE(s.rows(), 16);
        QCOMPARE(s.cols(), 7);
    }

    // The sheet's formats: the firm's name bold, 14 points, red; headings bold; the table
    // bordered from A6; weights and amounts as text; columns A to F right-aligned.
    void export_formats()
    {
        auto* f = open();
        const QString path = fx->path("formats.xlsx");
        excel::WorkbookWriter book(path);
        const int sh = book.add_sheet();
        two_item_trading::write_trading_sheet(book, sh, f->MSFlexGrid1, 10, 7, 1);
        using F = excel::CellFormat;
        F firm;
        firm.bold = true;
        firm.size = 14;
        firm.colour = "FF0000";
        firm.border = false;
        firm.align = F::Align::right;
        QCOMPARE(book.format_of(sh, 0, 4), firm);
        QCOMPARE(book.format_of(sh, 4, 4).bold, std::optional<bool>(true));
        QCOMPARE(book.format_of(sh, 5, 6).bold, std::optional<bool>(true));
        QCOMPARE(book.format_of(sh, 15, 6).border, std::optional<bool>(true));
        QCOMPARE(book.format_of(sh, 16, 0).border, std::optional<bool>());
        QCOMPARE(book.format_of(sh, 14, 2).text, std::optional<bool>(true));
        QCOMPARE(book.format_of(sh, 15, 2).text, std::optional<bool>());
        QCOMPARE(book.format_of(sh, 8, 5).align, std::optional<F::Align>(F::Align::right));
        QCOMPARE(book.format_of(sh, 8, 6).align, std::optional<F::Align>());
        book.close();
        QVERIFY(zip_part(path, "xl/tables/table1.xml").contains("ref=\"A6:G16\""));
    }
};

QTEST_MAIN(TstTwoItemTradingWindow)
#include "tst_two_item_trading_window.moc"
