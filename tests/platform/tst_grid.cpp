#include "screens/platform/forms/grid.h"
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <stdexcept>

// A shown grid of `rows` x `cols` with one heading row, cell (r, c) holding "r.c".
static std::unique_ptr<Grid> make_grid(int rows, int cols, int fixed_cols = 0)
{
    auto g = std::make_unique<Grid>();
    g->set_cols(cols);
    g->set_rows(rows);
    g->set_fixed_cols(fixed_cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) g->set_text_matrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    g->resize(400, 200);
    g->show();
    g->activateWindow();
    return g;
}

// The check box the grid's style draws, empty or ticked, as the table shows it.
static QImage drawn_box(QWidget* table, bool ticked)
{
    QStyleOptionViewItem o;
    o.initFrom(table);
    o.state &= ~QStyle::State_HasFocus;
    o.state |= ticked ? QStyle::State_On : QStyle::State_Off;
    QStyle* style = table->style();
    o.rect = QRect(0, 0, style->pixelMetric(QStyle::PM_IndicatorWidth, &o, table),
                   style->pixelMetric(QStyle::PM_IndicatorHeight, &o, table));
    QImage box(o.rect.size(), QImage::Format_ARGB32);
    box.fill(Qt::transparent);
    QPainter p(&box);
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &o, &p, table);
    return box;
}

// Whether the opaque pixels of `part` stand somewhere in `image` as they are.
static bool shows(const QImage& image, const QImage& part)
{
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) opaque += qAlpha(part.pixel(x, y)) == 255;
    if (opaque == 0) return false;
    for (int top = 0; top + part.height() <= img.height(); ++top)
        for (int left = 0; left + part.width() <= img.width(); ++left) {
            bool same = true;
            for (int y = 0; same && y < part.height(); ++y)
                for (int x = 0; same && x < part.width(); ++x) {
                    const QRgb want = part.pixel(x, y);
                    if (qAlpha(want) == 255 && img.pixel(left + x, top + y) != want) same = false;
                }
            if (same) return true;
        }
    return false;
}

class TstGrid : public QObject {
    Q_OBJECT
private slots:
    void rows_and_cols_keep_texts_and_check_bounds()
    {
        Grid g;
        QCOMPARE(g.rows(), 2);
        QCOMPARE(g.cols(), 2);
        QCOMPARE(g.fixed_rows(), 1);
        g.set_text_matrix(0, 1, "Heading");
        g.set_text_matrix(1, 0, "a");
        QCOMPARE(g.text_matrix(0, 1), QString("Heading"));
        QCOMPARE(g.text_matrix(1, 1), QString());  // never written

        g.set_rows(5);
        g.set_cols(4);
        QCOMPARE(g.text_matrix(1, 0), QString("a"));
        QCOMPARE(g.text_matrix(4, 3), QString());
        g.set_text_matrix(4, 3, "last");
        g.set_rows(1);  // a list cleared to its heading row
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.text_matrix(0, 1), QString("Heading"));
        g.set_rows(5);
        QCOMPARE(g.text_matrix(4, 3), QString());  // dropped rows come back empty

        QVERIFY_THROWS_EXCEPTION(GridError, g.text_matrix(5, 0));
        QVERIFY_THROWS_EXCEPTION(GridError, g.set_text_matrix(0, 4, "x"));
        QVERIFY_THROWS_EXCEPTION(GridError, g.set_row(-1));
        QVERIFY_THROWS_EXCEPTION(GridError, g.set_rows(-1));

        g.set_fixed_rows(2);
        g.set_rows(1);
        QCOMPARE(g.fixed_rows(), 1);
    }

    void current_cell_selection_and_events()
    {
        Grid g;
        g.set_rows(6);
        g.set_cols(5);
        QSignalSpy entered(&g, &Grid::cell_entered);
        QSignalSpy left(&g, &Grid::cell_left);
        g.set_col(2);
        g.set_row(3);
        g.set_col_sel(4);
        g.set_row_sel(5);
        QCOMPARE(entered.count(), 2);
        QCOMPARE(entered.last().at(0).toInt(), 3);
        QCOMPARE(entered.last().at(1).toInt(), 2);
        QCOMPARE(left.last().at(0).toInt(), 1);  // left (1, 2) for (3, 2)
        // Setting the row again to itself fires nothing but collapses the row range only.
        g.set_row(3);
        QCOMPARE(entered.count(), 2);
        QCOMPARE(g.row_sel(), 3);
        QCOMPARE(g.col_sel(), 4);
        g.set_col(2);
        QCOMPARE(g.col_sel(), 2);
    }

    void widths_in_twips()
    {
        Grid g;
        g.set_cols(4);
        g.set_col_width(0, 1500);
        g.set_col_width(1, 0);
        g.set_col_width(2, 1000);
        QCOMPARE(g.col_width(0), 1500);
        QCOMPARE(g.table()->columnWidth(0), 100);
        QCOMPARE(g.col_width(1), 0);
        QVERIFY(g.table()->isColumnHidden(1));
        QCOMPARE(g.col_width(2), 1000);
        QCOMPARE(g.col_pos(3), 2500);
        g.set_col_width(1, -1);
        QVERIFY(!g.table()->isColumnHidden(1));
        QCOMPARE(g.col_width(1), 960);
        g.set_width_twips(3100);
        QCOMPARE(g.width_twips(), 3100);
        QCOMPARE(g.width(), 207);
        // A column of the default width widens to a heading longer than it, before or after
        // the width is set; a column of a set width keeps it.
        const QString heading = "Opening Stock In Quintals";
        const int heading_px = QFontMetrics(g.table()->font()).horizontalAdvance(heading);
        g.set_text_matrix(0, 1, heading);
        QVERIFY(g.table()->columnWidth(1) > heading_px);
        g.set_text_matrix(0, 3, heading);
        g.set_col_width(3, -1);
        QVERIFY(g.table()->columnWidth(3) > heading_px);
        g.set_text_matrix(0, 2, heading);
        QCOMPARE(g.col_width(2), 1000);
    }

    void formatting_follows_fill_style_and_clear_resets()
    {
        Grid g;
        g.set_rows(4);
        g.set_cols(4);
        g.set_col(1);
        g.set_row(1);
        g.set_col_sel(3);
        g.set_row_sel(2);
        const QColor grey(241, 241, 241);
        g.set_cell_back_color(grey);  // single: the current cell only
        g.set_row(2);
        g.set_col(3);
        QVERIFY(!g.cell_back_color().isValid());
        g.set_col(1);
        g.set_row(1);
        g.set_col_sel(3);
        g.set_row_sel(2);
        g.set_fill_style(Grid::FillStyle::repeat);
        g.set_cell_font_bold(true);
        g.set_fill_style(Grid::FillStyle::single);
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 3; ++c) {
                g.set_row(r);
                g.set_col(c);
                QVERIFY(g.cell_font_bold());
            }
        g.set_row(3);
        QVERIFY(!g.cell_font_bold());

        g.set_range_fore_color(3, 3, 3, 0, Qt::red);
        g.set_col(0);
        QCOMPARE(g.cell_fore_color(), QColor(Qt::red));

        g.set_text_matrix(0, 0, "Head");
        g.set_text_matrix(2, 2, "x");
        g.clear();
        QCOMPARE(g.rows(), 4);
        QCOMPARE(g.text_matrix(0, 0), QString());
        QCOMPARE(g.text_matrix(2, 2), QString());
        QVERIFY(!g.cell_fore_color().isValid());
    }

    void bulk_fill_writes_texts_and_looks_at_once()
    {
        auto g = make_grid(4, 3);
        QSignalSpy changed(g->table()->model(), &QAbstractItemModel::dataChanged);
        g->bulk_fill([](Grid::Bulk& b) {
            b.text(1, 0, "x");
            b.back_color(1, 0, Qt::yellow);
            b.font(1, 0, "verdana", 10);
            b.fore_color(2, 2, Qt::blue);
            b.alignment(2, 2, Qt::AlignLeft | Qt::AlignBottom);
            b.text(3, 1, "");
        });
        QCOMPARE(changed.count(), 0);
        QCOMPARE(g->text_matrix(1, 0), QString("x"));
        QCOMPARE(g->text_matrix(1, 1), QString("1.1"));  // not written: kept
        QCOMPARE(g->text_matrix(2, 2), QString());        // written without text: replaced
        QCOMPARE(g->text_matrix(3, 1), QString());
        g->set_row(1);
        g->set_col(0);
        QCOMPARE(g->cell_back_color(), QColor(Qt::yellow));
        QCOMPARE(g->cell_font_name(), QString("verdana"));
        QCOMPARE(g->cell_font_size(), 10.0);
        g->set_row(2);
        g->set_col(2);
        QCOMPARE(g->cell_fore_color(), QColor(Qt::blue));
        QCOMPARE(g->cell_alignment(), Qt::AlignLeft | Qt::AlignBottom);

        // A cell outside the grid: nothing of the fill is written.
        QVERIFY_THROWS_EXCEPTION(GridError, g->bulk_fill([](Grid::Bulk& b) {
            b.text(1, 1, "y");
            b.text(4, 0, "z");
        }));
        QCOMPARE(g->text_matrix(1, 1), QString("1.1"));
    }

    void add_and_remove_rows()
    {
        Grid g;
        g.set_cols(3);
        g.set_rows(1);
        g.add_item("1\tChilli\t10");
        g.add_item("2\tCotton");
        g.add_item("0\tFirst", 1);
        QCOMPARE(g.rows(), 4);
        QCOMPARE(g.text_matrix(1, 1), QString("First"));
        QCOMPARE(g.text_matrix(2, 2), QString("10"));
        QCOMPARE(g.text_matrix(3, 2), QString());
        g.remove_item(2);
        QCOMPARE(g.rows(), 3);
        QCOMPARE(g.text_matrix(2, 1), QString("Cotton"));
        QVERIFY_THROWS_EXCEPTION(GridError, g.remove_item(0));
    }

    void alignment_codes()
    {
        QCOMPARE(Grid::flex_alignment(1), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(Grid::flex_alignment(4), Qt::AlignHCenter | Qt::AlignVCenter);
        QCOMPARE(Grid::flex_alignment(7), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(Grid::flex_alignment(9), Qt::Alignment());
    }

    void arrow_keys_stay_out_of_fixed_cells()
    {
        auto g = std::make_unique<Grid>();
        g->set_rows(4);
        g->set_cols(4);
        g->set_fixed_cols(1);
        g->set_row(2);
        g->set_col(3);
        g->show();
        // Showing and taking the focus do not move the current cell (the view would pick its
        // first cell).
        QApplication::setActiveWindow(g.get());
        g->table()->setFocus();
        QTRY_VERIFY(g->table()->hasFocus());
        QCOMPARE(g->row(), 2);
        QCOMPARE(g->col(), 3);
        g->set_row(1);
        g->set_col(1);
        QTest::keyClick(g->table(), Qt::Key_Up);
        QTest::keyClick(g->table(), Qt::Key_Left);
        QCOMPARE(g->row(), 1);
        QCOMPARE(g->col(), 1);
        QTest::keyClick(g->table(), Qt::Key_Down);
        QTest::keyClick(g->table(), Qt::Key_Right);
        QCOMPARE(g->row(), 2);
        QCOMPARE(g->col(), 2);
        // A cell moved to by code is where the next key starts from.
        g->set_row(3);
        QTest::keyClick(g->table(), Qt::Key_Up);
        QCOMPARE(g->row(), 2);
        QCOMPARE(g->col(), 2);
    }

    void keys_that_jump_land_past_the_fixed_cells_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("first_hidden");  // the first row and column not fixed hidden
        QTest::addColumn<QPoint>("from");       // (column, row)
        QTest::addColumn<QPoint>("to");
        QTest::newRow("Ctrl+Home") << "Ctrl+Home" << false << QPoint(3, 40) << QPoint(1, 1);
        QTest::newRow("Ctrl+Home, the first row and column hidden") << "Ctrl+Home" << true << QPoint(3, 40)
                                                                    << QPoint(2, 2);
        QTest::newRow("Home") << "Home" << false << QPoint(3, 40) << QPoint(1, 40);
        QTest::newRow("PgUp near the top") << "PgUp" << false << QPoint(2, 3) << QPoint(2, 1);
    }
    // Home, Ctrl+Home and Page Up go as far as they can: past a heading row or a fixed
    // column to the first cell that is neither, where a step onto them stays put.
    void keys_that_jump_land_past_the_fixed_cells()
    {
        QFETCH(QString, keys);
        QFETCH(bool, first_hidden);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        auto g = make_grid(60, 4, 1);
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        if (first_hidden) {
            g->set_row_height(1, 0);
            g->set_col_width(1, 0);
        }
        g->table()->setFocus();
        g->set_row(from.y());
        g->set_col(from.x());
        const QKeyCombination k = QKeySequence(keys)[0];
        QTest::keyClick(g->table(), k.key(), k.keyboardModifiers());
        QCOMPARE(QPoint(g->col(), g->row()), to);
    }

    void key_signal_can_take_the_key()
    {
        auto g = make_grid(4, 3);
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->set_editable(true);
        g->set_row(1);
        g->set_col(1);
        int seen = 0;
        connect(g.get(), &Grid::key_pressed, g.get(), [&](QKeyEvent* e) {
            ++seen;
            if (e->key() == Qt::Key_Down || e->text() == "x") e->accept();
        });
        QTest::keyClick(g->table(), Qt::Key_Down);
        QTest::keyClick(g->table(), Qt::Key_X);
        QCOMPARE(seen, 2);
        QCOMPARE(g->row(), 1);
        QVERIFY(!g->editor_open());
    }

    void editor_typing_enter_and_escape()
    {
        auto g = make_grid(4, 3);
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->set_editable(true);
        g->set_row(1);
        g->set_col(1);
        g->set_text_matrix(1, 1, "12");
        QSignalSpy committed(g.get(), &Grid::edit_committed);
        QSignalSpy cancelled(g.get(), &Grid::edit_cancelled);

        // A character typed on the grid opens the editor holding just that character.
        QTest::keyClick(g->table(), Qt::Key_7);
        QVERIFY(g->editor_open());
        QCOMPARE(g->editor()->text(), QString("7"));
        QCOMPARE(g->editor()->cursorPosition(), 1);
        QCOMPARE(g->text_matrix(1, 1), QString("12"));  // nothing written while typing
        QTest::keyClicks(g->editor(), "5");
        QTest::keyClick(g->editor(), Qt::Key_Return);
        QVERIFY(!g->editor_open());
        QCOMPARE(g->text_matrix(1, 1), QString("75"));
        QCOMPARE(committed.count(), 1);
        QCOMPARE(committed.at(0).at(2).toString(), QString("75"));

        // F2 opens it with the cell's text; Esc leaves the cell as it was.
        QTest::keyClick(g->table(), Qt::Key_F2);
        QCOMPARE(g->editor()->text(), QString("75"));
        QTest::keyClick(g->editor(), Qt::Key_Backspace);
        QTest::keyClick(g->editor(), Qt::Key_Escape);
        QVERIFY(!g->editor_open());
        QCOMPARE(g->text_matrix(1, 1), QString("75"));
        QCOMPARE(cancelled.count(), 1);

        // Fixed cells never open the editor.
        g->set_row(0);
        QVERIFY(!g->open_editor());
    }

    void enter_commits_to_the_cell_the_editor_was_opened_on()
    {
        auto g = make_grid(4, 3);
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->set_row(1);
        g->set_col(1);
        QVERIFY(g->open_editor("abc"));
        // The form moves the current cell while the editor is still open.
        g->set_row(2);
        g->set_col(2);
        QTest::keyClick(g->editor(), Qt::Key_Enter);
        QCOMPARE(g->text_matrix(1, 1), QString("abc"));
        QCOMPARE(g->text_matrix(2, 2), QString("2.2"));
    }

    void editor_arrows_commit_and_move()
    {
        auto g = make_grid(4, 3, 1);
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->set_row(1);
        g->set_col(1);
        QVERIFY(g->open_editor());
        QTest::keyClicks(g->editor(), "x");
        QTest::keyClick(g->editor(), Qt::Key_Down);
        QCOMPARE(g->text_matrix(1, 1), QString("1.1x"));
        QVERIFY(g->editor_open());
        QCOMPARE(g->editor_row(), 2);
        QCOMPARE(g->row(), 2);
        QCOMPARE(g->editor()->text(), QString("2.1"));

        // Left moves the caret until it is at the start, then the cell.
        QTest::keyClick(g->editor(), Qt::Key_Left);
        QCOMPARE(g->editor_col(), 1);
        g->editor()->setCursorPosition(0);
        QTest::keyClick(g->editor(), Qt::Key_Left);  // column 0 is fixed: nothing happens
        QCOMPARE(g->editor_col(), 1);
        QVERIFY(g->editor_open());
        g->editor()->setCursorPosition(g->editor()->text().size());
        QTest::keyClick(g->editor(), Qt::Key_Right);
        QCOMPARE(g->editor_col(), 2);
        QCOMPARE(g->col(), 2);
        QTest::keyClick(g->editor(), Qt::Key_Up);
        QTest::keyClick(g->editor(), Qt::Key_Up);  // row 0 is the heading: stays on row 1
        QCOMPARE(g->editor_row(), 1);
        QVERIFY(g->editor_open());
    }

    void edit_check_refuses_or_adjusts()
    {
        auto g = make_grid(3, 3);
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->set_edit_check([](int, int c, QString& text) {
            if (text.trimmed().isEmpty()) return false;
            if (c == 2) text = text.toUpper();
            return true;
        });
        g->set_row(1);
        g->set_col(2);
        QVERIFY(g->open_editor(""));
        QTest::keyClick(g->editor(), Qt::Key_Return);
        QVERIFY(g->editor_open());
        QCOMPARE(g->text_matrix(1, 2), QString("1.2"));
        QTest::keyClicks(g->editor(), "ok");
        QTest::keyClick(g->editor(), Qt::Key_Return);
        QVERIFY(!g->editor_open());
        QCOMPARE(g->text_matrix(1, 2), QString("OK"));
    }

    void click_elsewhere_commits_first()
    {
        auto g = make_grid(4, 3);
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->set_row(1);
        g->set_col(0);
        QVERIFY(g->open_editor("new"));
        QTableView* t = g->table();
        const QRect target = t->visualRect(t->model()->index(3, 2));
        QSignalSpy clicked(g.get(), &Grid::clicked);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, target.center());
        QVERIFY(!g->editor_open());
        QCOMPARE(g->text_matrix(1, 0), QString("new"));
        QCOMPARE(g->row(), 3);
        QCOMPARE(g->col(), 2);
        QCOMPARE(clicked.count(), 1);
    }

    // A grid of a year's rows whose cells come from a source writes only the blocks that
    // are shown, read or written to; each once, and whole.
    void row_source_writes_the_blocks_shown_or_read()
    {
        auto g = std::make_unique<Grid>();
        g->set_cols(3);
        g->set_rows(1 + 100000);
        g->set_text_matrix(0, 0, "No");
        std::vector<std::pair<int, int>> asked;
        g->set_row_source(1, 100000, [&](int first, int last, Grid::Bulk& b) {
            asked.push_back({first, last});
            for (int r = first; r <= last; ++r) {
                b.text(r, 0, QString::number(r));
                b.text(r, 1, QString("row %1").arg(r));
                if (r % 2 == 0) b.back_color(r, 2, Qt::yellow);
            }
        }, 200);
        QVERIFY(asked.empty());
        g->resize(400, 200);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        QApplication::processEvents();
        // The rows in view: the first block.
        QCOMPARE(asked.size(), size_t(1));
        QCOMPARE(asked.front(), std::make_pair(1, 200));
        QCOMPARE(g->table()->model()->index(3, 1).data().toString(), QString("row 3"));
        // A row read far below: its block alone.
        QCOMPARE(g->text_matrix(99999, 1), QString("row 99999"));
        QCOMPARE(asked.size(), size_t(2));
        QCOMPARE(asked.back(), std::make_pair(99801, 100000));
        QCOMPARE(g->text_matrix(99990, 0), QString("99990"));
        QCOMPARE(asked.size(), size_t(2));
        // A cell written before its block came keeps what was written.
        g->set_text_matrix(50001, 1, "written");
        QCOMPARE(asked.size(), size_t(3));
        QCOMPARE(g->text_matrix(50001, 1), QString("written"));
        QCOMPARE(g->text_matrix(50002, 1), QString("row 50002"));
        g->set_row(50002);
        g->set_col(2);
        QCOMPARE(g->cell_back_color(), QColor(Qt::yellow));
        // The last row brought into view.
        g->show_cell(100000, 0);
        QApplication::processEvents();
        QCOMPARE(g->top_row() <= 100000 && g->top_row() > 99000, true);
        // Emptied to its heading: the source goes.
        g->set_rows(1);
        g->set_rows(5);
        const size_t before = asked.size();
        QCOMPARE(g->text_matrix(3, 1), QString());
        QCOMPARE(asked.size(), before);
    }

    // Every row read in order (an export) takes a few asks of ever longer runs, up to sixteen
    // blocks, each row written once (the block read before the others, gone back to empty by
    // the time the reader comes to it, once more); a jump elsewhere asks for one block again.
    void row_source_read_in_order_in_long_runs()
    {
        Grid g;
        g.set_cols(2);
        g.set_rows(1 + 100000);
        std::vector<std::pair<int, int>> asked;
        g.set_row_source(1, 100000, [&](int first, int last, Grid::Bulk& b) {
            asked.push_back({first, last});
            for (int r = first; r <= last; ++r) b.text(r, 0, QString::number(r));
        }, 200);
        QCOMPARE(g.text_matrix(60000, 0), QString("60000"));
        QCOMPARE(asked.back(), std::make_pair(59801, 60000));
        asked.clear();
        for (int r = 1; r <= 100000; ++r)
            if (g.text_matrix(r, 0) != QString::number(r)) QFAIL(qPrintable(QString("row %1").arg(r)));
        QVERIFY2(asked.size() <= 36, qPrintable(QString::number(asked.size())));
        int written = 0, longest = 0;
        for (const auto& [first, last] : asked) {
            written += last - first + 1;
            longest = std::max(longest, last - first + 1);
        }
        QCOMPARE(written, 100000);
        QCOMPARE(longest, 16 * 200);
        QCOMPARE(asked.front(), std::make_pair(1, 200));
        QCOMPARE(asked[1], std::make_pair(201, 600));
    }

    void row_source_failure_kept_until_the_rows_go_data()
    {
        QTest::addColumn<QString>("change");
        for (const char* c : {"add_item", "remove_item", "set_cols", "set_row_source"}) QTest::newRow(c) << QString(c);
    }
    // A fill that failed leaves its rows empty: a change that keeps the rows (and writes
    // every block first) keeps the failure for the reader that comes after, until it is
    // taken; the rows emptied, it goes with them.
    void row_source_failure_kept_until_the_rows_go()
    {
        QFETCH(QString, change);
        Grid g;
        g.set_cols(2);
        g.set_rows(1 + 1000);
        g.set_row_source(1, 1000, [](int first, int last, Grid::Bulk& b) {
            if (first > 1) throw std::runtime_error("rows lost");
            for (int r = first; r <= last; ++r) b.text(r, 0, QString::number(r));
        }, 100);
        QCOMPARE(g.text_matrix(1, 0), QString("1"));
        QVERIFY(!g.source_error());
        if (change == "add_item") g.add_item("new");
        else if (change == "remove_item") g.remove_item(3);
        else if (change == "set_cols") g.set_cols(3);
        else g.set_row_source(1, 10, [](int, int, Grid::Bulk&) {});
        QVERIFY(g.source_error());
        QCOMPARE(g.text_matrix(500, 0), QString());
        QVERIFY(g.take_source_error());
        QVERIFY(!g.take_source_error());
        QVERIFY(g.source_error());
        g.clear();
        QVERIFY(!g.source_error());
    }

    // The grid keeps the cells of the latest blocks a source wrote: read through, it asks
    // again for a block read long before, while the rows in view, a row code wrote to and
    // the current cell's keep their cells; a block gone back to empty keeps its rows'
    // heights.
    void row_source_keeps_the_latest_blocks()
    {
        auto g = std::make_unique<Grid>();
        g->set_cols(2);
        g->set_rows(1 + 100000);
        g->set_col_width(1, 1500);
        g->set_col_wrap(1, true);
        std::vector<std::pair<int, int>> asked;
        g->set_row_source(1, 100000, [&](int first, int last, Grid::Bulk& b) {
            asked.push_back({first, last});
            for (int r = first; r <= last; ++r) {
                b.text(r, 0, QString::number(r));
                b.text(r, 1, r % 3 == 0 ? QString("a text long enough to take %1 lines").arg(r) : QString("row"));
            }
        }, 200);
        g->resize(400, 200);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        // Rows far below shown at their heights, then the view back at the top.
        g->set_top_row(30001);
        QApplication::processEvents();
        const int tall = g->table()->rowHeight(30003);
        QVERIFY(tall > g->table()->rowHeight(30001));
        g->set_top_row(1);
        QApplication::processEvents();
        g->set_text_matrix(50001, 1, "written");
        g->set_row(70001);
        for (int r = 1; r <= 100000; ++r) g->text_matrix(r, 0);
        asked.clear();
        QCOMPARE(g->table()->model()->index(3, 0).data().toString(), QString("3"));
        QCOMPARE(g->text_matrix(50001, 1), QString("written"));
        QCOMPARE(g->text_matrix(50002, 0), QString("50002"));
        QCOMPARE(g->text_matrix(70001, 0), QString("70001"));
        QVERIFY(asked.empty());
        QCOMPARE(g->text_matrix(20001, 0), QString("20001"));
        QCOMPARE(asked.size(), size_t(1));
        QCOMPARE(asked.front(), std::make_pair(20001, 20200));
        QCOMPARE(g->table()->rowHeight(30003), tall);
        // Written again, its rows stand at the same heights.
        QCOMPARE(g->text_matrix(30003, 1), QString("a text long enough to take 30003 lines"));
        QCOMPARE(g->table()->rowHeight(30003), tall);
    }

    // A grid that stood at its last row, emptied and filled again from a source, works out
    // the heights of the rows it shows next, not of every row down to where it stood.
    void refilled_at_its_last_row_measures_the_rows_shown()
    {
        auto g = std::make_unique<Grid>();
        g->set_cols(2);
        g->set_col_wrap(1, true);
        std::vector<std::pair<int, int>> asked;
        const auto fill = [&] {
            g->clear();
            g->set_rows(1);
            g->set_rows(1 + 100000);
            g->set_row_source(1, 100000, [&](int first, int last, Grid::Bulk& b) {
                asked.push_back({first, last});
                for (int r = first; r <= last; ++r) b.text(r, 1, QString("a text of row %1 long enough for lines").arg(r));
            }, 200);
            // As a ledger lays out its columns: a width from its design, then the room there is.
            g->set_col_width(1, 3000);
            g->set_col_width(1, 1500);
        };
        g->resize(400, 200);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        fill();
        g->show_cell(100000, 1);
        QApplication::processEvents();
        asked.clear();
        fill();
        QVERIFY2(asked.size() <= 2, qPrintable(QString::number(asked.size())));
        QApplication::processEvents();
        QVERIFY2(asked.size() <= 3, qPrintable(QString::number(asked.size())));
    }

    // A grid emptied from the top of its view down and filled again shows its first rows,
    // wherever it stood before.
    void emptied_and_filled_again_shows_its_first_rows()
    {
        auto g = make_grid(2000, 3);
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->show_cell(1999, 0);
        QApplication::processEvents();
        QVERIFY(g->top_row() > 1900);
        g->set_rows(1);
        g->set_rows(3000);
        QApplication::processEvents();
        QCOMPARE(g->top_row(), 1);
        // Rows taken off below the view leave it where it stands.
        g->set_top_row(500);
        QApplication::processEvents();
        const int top = g->top_row();
        g->set_rows(2500);
        QApplication::processEvents();
        QCOMPARE(g->top_row(), top);
    }

    void row_source_writes_inside_its_block_only()
    {
        Grid g;
        g.set_cols(2);
        g.set_rows(30);
        g.set_row_source(1, 29, [](int first, int, Grid::Bulk& b) {
            b.text(first, 0, "first");
            b.text(first + 10, 0, "outside");  // refused: the block is 10 rows
        }, 10);
        QCOMPARE(g.text_matrix(1, 0), QString());
        QCOMPARE(g.text_matrix(11, 0), QString());
        QVERIFY_THROWS_EXCEPTION(GridError, g.set_row_source(1, 30, [](int, int, Grid::Bulk&) {}));
    }

    void tick_boxes()
    {
        Grid g;
        g.set_cols(2);
        g.set_rows(3);
        QCOMPARE(g.cell_check(1, 1), std::optional<bool>());
        g.set_cell_check(1, 1, false);
        QCOMPARE(g.cell_check(1, 1), std::optional<bool>(false));
        QCOMPARE(g.table()->model()->index(1, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        g.set_cell_check(1, 1, true);
        QCOMPARE(g.table()->model()->index(1, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        g.set_cell_check(1, 1, std::nullopt);
        QVERIFY(!g.table()->model()->index(1, 1).data(Qt::CheckStateRole).isValid());
        QVERIFY_THROWS_EXCEPTION(GridError, g.set_cell_check(3, 0, true));
    }

    // A tick cell in the symbol font the forms give it, "q" an empty box and "þ" a ticked
    // one: the text stays the cell's state, and the cell shows the box, not the letter.
    // Another letter in that font, or the letters in another font, are texts.
    void symbol_font_tick_cells_show_boxes()
    {
        auto g = make_grid(5, 3);
        g->resize(400, 220);
        const QString ticked = QString(QChar(0xFE));
        const QStringList texts{"q", ticked, "x", "q"};
        for (int r = 1; r <= 4; ++r) {
            g->set_row(r);
            g->set_col(1);
            g->set_cell_font_name(r == 4 ? "Verdana" : "Wingdings");
            g->set_cell_font_size(14);
            g->set_cell_alignment(Qt::AlignCenter);
            g->set_text_matrix(r, 1, texts[r - 1]);
        }
        g->set_row(1);
        g->set_col(0);
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        QCOMPARE(g->text_matrix(1, 1), QString("q"));
        QCOMPARE(g->text_matrix(2, 1), ticked);
        QTableView* t = g->table();
        const QImage shot = t->viewport()->grab().toImage();
        const auto cell = [&](int r) { return shot.copy(t->visualRect(t->model()->index(r, 1))); };
        const QImage empty_box = drawn_box(t, false), ticked_box = drawn_box(t, true);
        QVERIFY(shows(cell(1), empty_box));
        QVERIFY(!shows(cell(1), ticked_box));
        QVERIFY(shows(cell(2), ticked_box));
        QVERIFY(!shows(cell(2), empty_box));
        for (int r : {3, 4}) QVERIFY(!shows(cell(r), empty_box) && !shows(cell(r), ticked_box));
    }

    // The views that keep the headings and the fixed columns in place hold a section for
    // each row they can show: a few for a grid of a year's rows without fixed columns; with
    // fixed columns every row, at the body's heights as rows come, go and change.
    void frozen_views_hold_the_rows_they_show()
    {
        auto g = std::make_unique<Grid>();
        g->set_cols(3);
        g->set_rows(1 + 100000);
        g->set_text_matrix(0, 0, "No");
        const auto frozen = [&g] {
            std::vector<QTableView*> out;
            for (QTableView* v : g->table()->findChildren<QTableView*>()) out.push_back(v);
            return out;
        };
        QCOMPARE(int(frozen().size()), 3);
        for (QTableView* v : frozen()) QCOMPARE(v->verticalHeader()->count(), 1);
        g->set_fixed_rows(2);
        for (QTableView* v : frozen()) QCOMPARE(v->verticalHeader()->count(), 2);

        auto f = make_grid(6, 3, 1);
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        f->set_row_height(3, 900);
        f->add_item("new\tx\ty", 2);
        f->set_row_height(5, 0);
        QApplication::processEvents();
        QTableView* left = nullptr;
        for (QTableView* v : f->table()->findChildren<QTableView*>())
            if (v->verticalHeader()->count() > 2) left = v;
        QVERIFY(left);
        QCOMPARE(left->verticalHeader()->count(), 7);
        for (int r = 0; r < 7; ++r) {
            QCOMPARE(left->isRowHidden(r), f->table()->isRowHidden(r));
            if (!left->isRowHidden(r)) QCOMPARE(left->rowHeight(r), f->table()->rowHeight(r));
        }
        QCOMPARE(left->model()->index(2, 0).data().toString(), QString("new"));
        QCOMPARE(left->model()->index(4, 0).data().toString(), QString("3.0"));
        f->remove_item(2);
        QCOMPARE(left->verticalHeader()->count(), 6);
        QCOMPARE(left->rowHeight(3), f->table()->rowHeight(3));
        QCOMPARE(left->model()->index(3, 0).data().toString(), QString("3.0"));
        // Without fixed columns it keeps the heading alone.
        f->set_fixed_cols(0);
        QCOMPARE(left->verticalHeader()->count(), 1);
        f->set_fixed_cols(1);
        QCOMPARE(left->verticalHeader()->count(), 6);
        QCOMPARE(left->rowHeight(3), f->table()->rowHeight(3));
    }

    // A grid of a million rows shows the table a part of them at a time: the rows past it
    // read, written, sized and reached by code, the keys and the scroll bar as in any grid.
    void rows_past_those_shown_at_once()
    {
        auto g = std::make_unique<Grid>();
        g->set_cols(3);
        g->set_rows(1 + 1000000);
        g->set_text_matrix(0, 0, "No");
        g->set_row_source(1, 1000000, [](int first, int last, Grid::Bulk& b) {
            for (int r = first; r <= last; ++r) b.text(r, 0, QString::number(r));
        });
        g->resize(400, 200);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        QApplication::processEvents();
        QTableView* t = g->table();
        const int shown = t->model()->rowCount();
        QVERIFY2(shown > 1 && shown < 200000, qPrintable(QString::number(shown)));
        QCOMPARE(g->rows(), 1000001);
        // Read and written past the rows shown, by code, without showing them.
        QCOMPARE(g->text_matrix(1000000, 0), QString("1000000"));
        g->set_text_matrix(999999, 1, "written");
        QCOMPARE(g->text_matrix(999999, 1), QString("written"));
        g->set_row_height(900000, 900);
        g->set_row_height(900001, 0);
        QCOMPARE(g->row_height(900000), 900);
        QCOMPARE(g->row_height(900001), 0);
        QCOMPARE(t->model()->rowCount(), shown);
        // Brought into view: shown with the heights set for it.
        g->show_cell(900000, 0);
        QApplication::processEvents();
        QVERIFY(t->model()->rowCount() > 900001);
        QVERIFY2(g->top_row() > 899000 && g->top_row() <= 900000, qPrintable(QString::number(g->top_row())));
        QCOMPARE(t->rowHeight(900000), 60);
        QVERIFY(t->isRowHidden(900001));
        QCOMPARE(t->model()->index(900002, 0).data().toString(), QString("900002"));
        // The editor's Down passes over the hidden row.
        g->set_editable(true);
        g->set_row(900000);
        g->set_col(1);
        QVERIFY(g->open_editor());
        QTest::keyClick(g->editor(), Qt::Key_Down);
        QCOMPARE(g->row(), 900002);
        g->cancel_editor();
        // Ctrl+End goes to the last row.
        g->table()->setFocus();
        QTest::keyClick(t, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(g->row(), 1000000);
        QCOMPARE(t->model()->rowCount(), 1000001);

        // The scroll bar at the end of the rows shown shows more of them.
        auto h = std::make_unique<Grid>();
        h->set_cols(2);
        h->set_rows(1 + 300000);
        h->resize(400, 200);
        h->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.get()));
        const int first = h->table()->model()->rowCount();
        QVERIFY(first < 300001);
        QScrollBar* bar = h->table()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        QVERIFY(h->table()->model()->rowCount() > first);
        // Keyed down from the last row shown, the next row comes.
        const int now = h->table()->model()->rowCount();
        h->set_row(now - 1);
        h->table()->setFocus();
        QTest::keyClick(h->table(), Qt::Key_Down);
        QCOMPARE(h->row(), now);
    }

    void rows_added_and_taken_past_those_shown_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("shown");
        QTest::newRow("among the rows shown") << 10 << true;
        QTest::newRow("past them") << 250000 << false;
    }
    // Rows added or taken away among the rows shown move those shown; past them, only the
    // rows after. Fewer rows than shown leave the table the rows left.
    void rows_added_and_taken_past_those_shown()
    {
        QFETCH(int, at);
        QFETCH(bool, shown);
        Grid g;
        g.set_cols(2);
        g.set_rows(300000);
        g.set_text_matrix(at, 0, "before");
        g.set_text_matrix(at + 1, 0, "after");
        const int view_rows = g.table()->model()->rowCount();
        g.add_item("new\tx", at + 1);
        QCOMPARE(g.rows(), 300001);
        QCOMPARE(g.table()->model()->rowCount(), view_rows + (shown ? 1 : 0));
        QCOMPARE(g.text_matrix(at + 1, 0), QString("new"));
        QCOMPARE(g.text_matrix(at + 2, 0), QString("after"));
        g.remove_item(at);
        QCOMPARE(g.rows(), 300000);
        QCOMPARE(g.table()->model()->rowCount(), view_rows);
        QCOMPARE(g.text_matrix(at, 0), QString("new"));
        QCOMPARE(g.text_matrix(at + 1, 0), QString("after"));
        if (shown) QCOMPARE(g.table()->model()->index(at, 0).data().toString(), QString("new"));
        g.set_rows(5);
        QCOMPARE(g.table()->model()->rowCount(), 5);
        g.set_rows(300000);
        QCOMPARE(g.text_matrix(at, 0), QString());
    }

    void heading_rows_stay_in_view()
    {
        auto g = make_grid(60, 3);
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        const int heading_h = g->table()->rowHeight(0);
        g->set_top_row(30);
        QVERIFY(g->top_row() >= 29 && g->top_row() <= 31);
        // The heading is drawn at the top of the body whatever the scroll position.
        QCOMPARE(g->cell_rect(0, 1).top(), g->cell_rect(0, 0).top());
        const int heading_top = g->cell_rect(0, 0).top();
        // Bringing row 1 back scrolls it to just under the heading, not under it.
        const QRect r1 = g->cell_rect(1, 0);
        QCOMPARE(r1.top(), heading_top + heading_h);
        QCOMPARE(g->top_row(), 1);
        // Moving down with the keyboard past the bottom keeps the current cell visible.
        g->set_row(1);
        g->set_col(0);
        g->table()->setFocus();
        for (int i = 0; i < 40; ++i) QTest::keyClick(g->table(), Qt::Key_Down);
        QCOMPARE(g->row(), 41);
        QVERIFY(g->top_row() > 1);
        QVERIFY(g->top_row() <= 41);
    }
};

QTEST_MAIN(TstGrid)
#include "tst_grid.moc"
