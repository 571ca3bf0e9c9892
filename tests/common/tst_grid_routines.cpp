#include "screens/common/grid_routines.h"
#include "screens/platform/forms/grid.h"
#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace {

const QColor red(255, 0, 0);
const QColor grey(241, 241, 241);

// A grid with a heading row and one data row per entry of `column_values`, whose texts go
// into column `col` (other cells stay empty).
std::unique_ptr<Grid> grid_with(int cols, int col, const QStringList& column_values)
{
    auto g = std::make_unique<Grid>();
    g->set_cols(cols);
    g->set_rows(1 + int(column_values.size()));
    for (int i = 0; i < column_values.size(); ++i) g->set_text_matrix(i + 1, col, column_values[i]);
    return g;
}

struct CellLook {
    QColor back, fore;
    bool bold;
};

// The height a row takes to show `text` whole in a column `width` pixels wide: its lines
// and a margin above and below; one line's height when it fits.
int wrapped_height_px(const Grid& g, const QString& text, int width)
{
    const QFontMetrics fm(g.table()->font());
    const int one_line = g.table()->verticalHeader()->defaultSectionSize();
    if (fm.horizontalAdvance(text) + 10 <= width) return one_line;
    return std::max(one_line, fm.boundingRect(QRect(0, 0, width - 10, 1 << 20), Qt::TextWordWrap, text).height() + 10);
}

CellLook look(Grid& g, int r, int c)
{
    g.set_row(r);
    g.set_col(c);
    return {g.cell_back_color(), g.cell_fore_color(), g.cell_font_bold()};
}

}

class TstGridRoutines : public QObject {
    Q_OBJECT
private slots:
    void headings()
    {
        Grid g;
        g.set_cols(6);
        g.set_rows(3);
        g.set_text_matrix(0, 4, "keep 4");
        g.set_text_matrix(0, 5, "keep 5");
        set_grid_headers_4(&g, "S.No", "Lot No", "Bags", "Quintal ");
        QCOMPARE(g.text_matrix(0, 0), QString("S.No"));
        QCOMPARE(g.text_matrix(0, 3), QString("Quintal "));
        QCOMPARE(g.text_matrix(0, 4), QString("keep 4"));
        QCOMPARE(g.text_matrix(0, 5), QString("keep 5"));
        QCOMPARE(g.rows(), 3);
        QCOMPARE(g.cols(), 6);
        // Too few columns: the error reaches the caller with the headings that fitted written.
        g.set_cols(3);
        QVERIFY_THROWS_EXCEPTION(GridError, set_grid_headers_5(&g, "a", "b", "c", "d", "e"));
        QCOMPARE(g.text_matrix(0, 2), QString("c"));
    }

    void fit_width_data()
    {
        QTest::addColumn<int>("margin");
        QTest::newRow("100") << 100;
        QTest::newRow("200") << 200;
        QTest::newRow("600") << 600;
    }
    void fit_width()
    {
        QFETCH(int, margin);
        Grid g;
        g.set_cols(4);
        g.set_col_width(0, 600);
        g.set_col_width(1, 0);
        g.set_col_width(2, 1500);
        g.set_col_width(3, 1005);
        if (margin == 100) fit_grid_width_100(&g);
        if (margin == 200) fit_grid_width_200(&g);
        if (margin == 600) fit_grid_width_600(&g);
        QCOMPARE(g.width_twips(), 3105 + margin);
    }

    void totals_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("total");
        QTest::newRow("plain 12.5") << "plain" << QStringList{"10", "2.5", ""} << "12.5";
        QTest::newRow("shaded 12.50") << "shaded" << QStringList{"10", "2.5", ""} << "12.50";
        QTest::newRow("shaded 07.00") << "shaded" << QStringList{"3", "4"} << "07.00";
        QTest::newRow("shaded 00.25") << "shaded" << QStringList{"0.25"} << "00.25";
        QTest::newRow("shaded -03.00") << "shaded" << QStringList{"2", "-5"} << "-03.00";
        QTest::newRow("shaded 1234.50") << "shaded" << QStringList{"1234.5"} << "1234.50";
        QTest::newRow("plain whole") << "plain" << QStringList{"5", "7"} << "12";
        QTest::newRow("plain exact decimals") << "plain" << QStringList{"0.1", "0.2"} << "0.3";
        // Amounts shown with grouping count in full.
        QTest::newRow("grouped plain") << "plain" << QStringList{"1,250.00", "1,000"} << "2250";
        QTest::newRow("grouped shaded") << "shaded" << QStringList{"12,34,567.89", " - 1,234.50"} << "1233333.39";
        QTest::newRow("leading number") << "plain" << QStringList{"12ab", "abc", "3 Bags"} << "15";
    }
    void totals()
    {
        QFETCH(QString, routine);
        QFETCH(QStringList, values);
        QFETCH(QString, total);
        auto g = grid_with(5, 3, values);
        const int t = g->rows();
        if (routine == "plain") add_total_row(g.get(), 3);
        else add_total_row_shaded(g.get(), 3);
        QCOMPARE(g->rows(), t + 1);
        QCOMPARE(g->text_matrix(t, 2), QString("Total"));
        QCOMPARE(g->text_matrix(t, 3), total);
        QCOMPARE(g->row(), t);
        QCOMPARE(g->col(), 2);

        const CellLook sum = look(*g, t, 3);
        QCOMPARE(sum.fore, red);
        QVERIFY(sum.bold);
        const CellLook caption = look(*g, t, 2);
        QVERIFY(!caption.fore.isValid());
        QCOMPARE(caption.bold, routine == "shaded");
        if (routine == "shaded") QCOMPARE(look(*g, t, 0).back, grey);
        else QVERIFY(!look(*g, t, 0).back.isValid());
        // Data rows are untouched.
        QVERIFY(!look(*g, 1, 3).back.isValid());
        QVERIFY(!look(*g, 1, 3).bold);
    }

    void total_of_heading_only_grid_leaves_sums_empty()
    {
        auto g = grid_with(4, 1, {});
        add_total_row_2(g.get(), 1, 3);
        QCOMPARE(g->rows(), 2);
        QCOMPARE(g->text_matrix(1, 0), QString("Total"));
        QCOMPARE(g->text_matrix(1, 1), QString());
        QCOMPARE(g->text_matrix(1, 3), QString());
        QCOMPARE(look(*g, 1, 3).fore, red);
        QCOMPARE(look(*g, 1, 2).back, grey);
    }

    void agent_bill_totals()
    {
        // "S.No", lot number, bags, "Quintal ", kilograms, rate, amount.
        Grid g;
        g.set_cols(7);
        g.set_rows(1);
        g.add_item("1\t101\t10\t5-20.0\t520.0\t9500\t49,400.00");
        g.add_item("2\t102\t4\t2-05.5\t205.5\t9600\t19,728.00");
        add_total_row_4(&g, 2, 3, 4, 6);
        QCOMPARE(g.text_matrix(3, 1), QString("Total"));
        QCOMPARE(g.text_matrix(3, 2), QString("14"));
        QCOMPARE(g.text_matrix(3, 3), QString("07.00"));  // quintal texts count by their leading number
        QCOMPARE(g.text_matrix(3, 4), QString("725.50"));
        QCOMPARE(g.text_matrix(3, 5), QString());
        QCOMPARE(g.text_matrix(3, 6), QString("69128.00"));
        QCOMPARE(g.row(), 3);
        QCOMPARE(g.col(), 6);  // left on the last summed column

        auto p = grid_with(5, 2, {"3", "4"});
        p->set_text_matrix(1, 3, "100.5");
        p->set_text_matrix(2, 3, "1,000");
        add_total_row_2_mixed(p.get(), 2, 3);
        QCOMPARE(p->text_matrix(3, 2), QString("7"));
        QCOMPARE(p->text_matrix(3, 3), QString("1100.50"));
        QCOMPARE(p->col(), 3);
        QVERIFY(!look(*p, 3, 1).bold);
        QCOMPARE(look(*p, 3, 4).back, grey);
    }

    void caption_column_before_zero_is_an_error()
    {
        auto g = grid_with(3, 0, {"5"});
        QVERIFY_THROWS_EXCEPTION(GridError, add_total_row(g.get(), 0));
        // The row was added and its sum cell marked before the caption failed.
        QCOMPARE(g->rows(), 3);
        QCOMPARE(look(*g, 2, 0).fore, red);
        QCOMPARE(g->text_matrix(2, 0), QString());

        auto m = grid_with(3, 0, {"5"});
        QVERIFY_THROWS_EXCEPTION(GridError, add_total_row_2_mixed(m.get(), 0, 1));
        QCOMPARE(m->rows(), 3);
        QVERIFY(!look(*m, 2, 0).fore.isValid());  // the caption comes first in this form
    }

    void color_row_keeps_fixed_columns_and_the_current_cell()
    {
        Grid g;
        g.set_cols(4);
        g.set_rows(5);
        g.set_fixed_cols(1);
        g.set_col(2);
        g.set_row(3);
        g.set_col_sel(3);
        g.set_row_sel(4);
        const QColor lavender(200, 200, 255);
        color_grid_row(&g, 2, lavender);
        QCOMPARE(g.row(), 3);
        QCOMPARE(g.col(), 2);
        QCOMPARE(g.row_sel(), 4);
        QCOMPARE(g.col_sel(), 3);
        QCOMPARE(g.fill_style(), Grid::FillStyle::single);
        for (int c = 1; c < 4; ++c) QCOMPARE(look(g, 2, c).back, lavender);
        QVERIFY(!look(g, 2, 0).back.isValid());
        QVERIFY(!look(g, 1, 1).back.isValid());
        QVERIFY(!look(g, 3, 1).back.isValid());

        color_grid_row(&g, 5, lavender);  // past the last row: nothing happens
        QCOMPARE(g.rows(), 5);
        for (int r = 0; r < 5; ++r)
            if (r != 2) QVERIFY(!look(g, r, 3).back.isValid());
    }

    // A wrapped column shows each text whole: the rows in view take the lines they need at
    // once, and in a grid of many rows the rows out of view are worked out only when they
    // come into view. A row's height follows its text and its column's width.
    void wrapped_rows_take_their_lines_in_view_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("a short list") << 40;
        QTest::newRow("a year's ledger") << 20000;
    }
    void wrapped_rows_take_their_lines_in_view()
    {
        QFETCH(int, rows);
        const QString long_text = "Purchase Inv No-4512(Sri Siddharoodha Commission Agents And General Merchants "
                                  "Agent 12 1,23,456.00 Dry Chillies Purchase 1,17,577.14)";
        Grid g;
        g.set_cols(3);
        g.set_rows(rows + 1);
        g.bulk_fill([&](Grid::Bulk& b) {
            for (int r = 1; r <= rows; ++r) {
                b.text(r, 0, QString::number(r));
                b.text(r, 1, r % 3 ? long_text : QString("Cash"));
                b.text(r, 2, "100.00");
            }
        });
        g.set_col_width(1, 3000);
        g.resize(500, 300);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        wrap_col_texts(&g, 1);
        QApplication::processEvents();
        QTableView* t = g.table();
        const int width = t->columnWidth(1);
        const int tall = wrapped_height_px(g, long_text, width);
        const int one_line = t->verticalHeader()->defaultSectionSize();
        QVERIFY(tall > one_line);
        // The rows in view.
        int in_view = 0;
        for (int r = 1; t->rowViewportPosition(r) < t->viewport()->height(); ++r, ++in_view)
            QCOMPARE(t->rowHeight(r), r % 3 ? tall : one_line);
        QVERIFY(in_view >= 3);
        // A row far out of view: worked out at once in a short list, when shown in a long one.
        const int far = (rows - 1) % 3 ? rows - 1 : rows - 2;
        QCOMPARE(t->rowHeight(far), rows > 1000 ? one_line : tall);
        g.show_cell(far, 1);
        QApplication::processEvents();
        QCOMPARE(t->rowHeight(far), tall);
        QVERIFY(t->viewport()->rect().contains(t->visualRect(t->model()->index(far, 1))));
        QCOMPARE(g.row_height(far), tall * Grid::twips_per_pixel);
        // A shorter text takes one line again; a wider column takes fewer lines.
        g.set_text_matrix(far, 1, "Cash");
        QApplication::processEvents();
        QCOMPARE(t->rowHeight(far), one_line);
        g.set_text_matrix(far, 1, long_text);
        g.set_col_width(1, 12000);
        QApplication::processEvents();
        QCOMPARE(t->rowHeight(far), wrapped_height_px(g, long_text, t->columnWidth(1)));
        QVERIFY(t->rowHeight(far) < tall);
    }
};

QTEST_MAIN(TstGridRoutines)
#include "tst_grid_routines.moc"
