/*
 * Checks the ordinary and the GST look of a form, and the striping of a grid, on a sample form
 * that is filled, styled and then read back. The styling also empties controls and sets the window
 * caption, so contents are compared along with colours and fonts. The caption is made from the
 * firm and year in the session, which init() sets again from the database fixture before each test
 * because some tests change them. Firms with unusual names are inserted into that fixture's
 * database when a caption needs them.
 */
#include "engine/app/session.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/form_style.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include <QTest>
#include <QtWidgets>

// A small working form with one control of each kind, some inside a frame.
class frm_sample : public Form {
    Q_OBJECT
public:
    // The radio button, the check box and one text box are children of the frame, not of the form,
    // so checks on them show that the styling reaches nested controls.
    frm_sample()
    {
        auto* lay = new QVBoxLayout(this);
        txt_name = new QLineEdit(this);
        txt_date = new QLineEdit(this);
        make_masked_date_box(txt_date);
        cmb_item = new QComboBox(this);
        cmb_item->addItems({"Chilli", "Cotton"});
        cmb_party = new QComboBox(this);
        // One combo box takes typing and the other does not, so clearing must deal with typed text
        // as well as with a chosen item.
        cmb_party->setEditable(true);
        lst_names = new QListWidget(this);
        lst_names->addItems({"A", "B"});
        lbl_name = new QLabel("Name", this);
        msgflx_lots = new Grid(this);
        // A fixed day in the past, so a test can tell whether a look has set the date or left it
        // alone.
        dtp_date = new QDateEdit(QDate(2016, 1, 31), this);
        fra_opts = new QGroupBox("Options", this);
        auto* fl = new QVBoxLayout(fra_opts);
        opt_cash = new QRadioButton("Cash", fra_opts);
        chk_print = new QCheckBox("Print", fra_opts);
        txt_inner = new QLineEdit(fra_opts);
        fl->addWidget(opt_cash);
        fl->addWidget(chk_print);
        fl->addWidget(txt_inner);
        cmd_save = new QPushButton("Save", this);
        for (QWidget* w : std::initializer_list<QWidget*>{txt_name, txt_date, cmb_item, cmb_party, lst_names, lbl_name,
                                                          msgflx_lots, dtp_date, fra_opts, cmd_save})
            lay->addWidget(w);
    }
    // The controls belong to the form or its frame through their Qt parents, so these pointers are
    // valid only as long as the form is.
    QLineEdit* txt_name;
    QLineEdit* txt_date;
    QComboBox* cmb_item;
    QComboBox* cmb_party;
    QListWidget* lst_names;
    QLabel* lbl_name;
    Grid* msgflx_lots;
    QDateEdit* dtp_date;
    QGroupBox* fra_opts;
    QRadioButton* opt_cash;
    QCheckBox* chk_print;
    QLineEdit* txt_inner;
    QPushButton* cmd_save;

    // Gives the text boxes, combo boxes and grid something to lose; without it the checks for
    // empty controls would prove little.
    void fill()
    {
        txt_name->setText("Ramesh");
        txt_inner->setText("inner");
        txt_date->setText("05-06-2017");
        cmb_item->setCurrentIndex(1);
        cmb_party->setEditText("Typed party");
        // The size comes before the texts: cell (3, 2) needs at least four rows and three columns.
        msgflx_lots->set_cols(3);
        msgflx_lots->set_rows(5);
        msgflx_lots->set_text_matrix(0, 0, "Lot");
        msgflx_lots->set_text_matrix(3, 2, "12");
    }
};

class TstStyle : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        session().current_fid = fx->fid;
        session().current_yr_id = fx->yr_id;
    }

    void style_form_captions_and_clears()
    {
        frm_sample f;
        f.fill();
        style_form(&f);
        QCOMPARE(f.windowTitle(), QString("Test Traders-2017-2018"));
        QVERIFY(f.key_preview());
        QCOMPARE(back_color(&f), QColor(255, 255, 255));

        QCOMPARE(f.txt_name->text(), QString());
        QCOMPARE(f.txt_inner->text(), QString());
        QVERIFY(f.txt_name->font().bold());
        QCOMPARE(f.cmb_item->currentText(), QString());
        // The choice is cleared but both items stay, so the box can still be used.
        QCOMPARE(f.cmb_item->count(), 2);
        QCOMPARE(f.cmb_party->currentText(), QString());
        QCOMPARE(f.lst_names->count(), 2);                         // lists keep their items
        QCOMPARE(masked_date_text(f.txt_date), QString("05-06-2017"));  // masked boxes untouched
        // The five rows shrink to the heading row alone, while the column count stays at 3.
        QCOMPARE(f.msgflx_lots->rows(), 1);
        QCOMPARE(f.msgflx_lots->text_matrix(0, 0), QString());    // headings cleared too
        QCOMPARE(f.msgflx_lots->cols(), 3);

        QCOMPARE(f.lbl_name->palette().color(QPalette::WindowText), QColor(23, 55, 94));
        QVERIFY(f.lbl_name->font().bold());
        QVERIFY(!f.lbl_name->autoFillBackground());
        QCOMPARE(back_color(f.fra_opts), QColor(241, 241, 241));
        QVERIFY(f.fra_opts->font().bold());
        QCOMPARE(f.chk_print->palette().color(QPalette::WindowText), QColor(192, 0, 0));
        QVERIFY(f.chk_print->font().bold());
        QCOMPARE(f.opt_cash->palette().color(QPalette::WindowText), QColor(192, 0, 0));
        QCOMPARE(back_color(f.opt_cash), QColor(228, 228, 228));
        QVERIFY(!f.opt_cash->font().bold());   // keeps its weight, though its frame is bold
        QVERIFY(!f.cmd_save->font().bold());

        const QDate today = QDate::currentDate();
        // Month and year must be today's; the day is left open.
        QCOMPARE(f.dtp_date->date().month(), today.month());
        QCOMPARE(f.dtp_date->date().year(), today.year());

        // A second call on a filled form clears it again.
        f.fill();
        style_form(&f);
        QCOMPARE(f.txt_name->text(), QString());
        QCOMPARE(f.msgflx_lots->rows(), 1);
    }

    void caption_without_firm_shows_years_alone()
    {
        frm_sample f;
        // With no firm and no year set, the styling falls back to year 1 and to a name of five
        // blanks, and the caption drops both the name and its hyphen.
        session().current_fid = 0;
        session().current_yr_id = 0;
        style_form(&f);
        QCOMPARE(session().current_yr_id, qint64(1));
        QCOMPARE(session().firm_name, QString("     "));
        QCOMPARE(f.windowTitle(), QString("2017-2018"));

        // The GST styling always begins with the name, blanks included.
        session().current_fid = 0;
        style_gst_form(&f);
        QCOMPARE(session().current_fid, qint64(1));
        // insert() returns the new row's fid, which becomes the current firm. Its name is three
        // blanks: the GST look keeps them and the hyphen, while the ordinary look shows the years
        // alone.
        const qint64 blank = fx->db().insert("INSERT INTO firm_master (fnm) VALUES (?)", {"   "}, "fid");
        session().current_fid = blank;
        style_gst_form(&f);
        QCOMPARE(f.windowTitle(), QString("   -2017-2018"));
        style_form(&f);
        QCOMPARE(f.windowTitle(), QString("2017-2018"));
    }

    void ampersand_in_caption_is_not_doubled()
    {
        // Label and button texts need "&&" to show an ampersand, but a window title takes it as it
        // is, so the name must arrive unchanged.
        session().current_fid = fx->db().insert("INSERT INTO firm_master (fnm) VALUES (?)", {"Ram & Sons"}, "fid");
        frm_sample f;
        style_form(&f);
        QCOMPARE(f.windowTitle(), QString("Ram & Sons-2017-2018"));
    }

    void gst_look()
    {
        frm_sample f;
        f.fill();
        // Starts the label in another family, so finding Arial afterwards shows that the styling
        // set it.
        f.lbl_name->setFont(QFont("Serif", 11, QFont::Bold));
        style_gst_form(&f);
        // The opposite of the ordinary look, which turns key preview on.
        QVERIFY(!f.key_preview());
        QCOMPARE(f.txt_name->text(), QString());
        QCOMPARE(f.txt_name->font().family(), QString("Verdana"));
        QCOMPARE(f.txt_name->font().pointSize(), 9);
        QVERIFY(!f.txt_name->font().bold());
        QCOMPARE(f.msgflx_lots->rows(), 1);
        QCOMPARE(f.fra_opts->title(), QString());
        QCOMPARE(back_color(f.fra_opts), QColor(255, 255, 255));
        QCOMPARE(f.lbl_name->font().family(), QString("Arial"));
        QVERIFY(f.lbl_name->autoFillBackground());
        QCOMPARE(f.lst_names->palette().color(QPalette::Base), QColor(192, 255, 255));
        QCOMPARE(f.lst_names->font().pointSize(), 14);
        QCOMPARE(back_color(f.opt_cash), QColor(217, 217, 217));
        QCOMPARE(back_color(f.chk_print), QColor(241, 241, 241));
        QCOMPARE(f.dtp_date->date(), QDate(2016, 1, 31));  // date pickers untouched
    }

    void stripe_grid_paints_data_rows()
    {
        Grid grid;
        grid.set_cols(3);
        // The check below starts at column 0, so the fixed column must be striped like the others.
        grid.set_fixed_cols(1);
        grid.set_rows(5);
        stripe_grid(&grid);
        for (int r = 1; r < 5; ++r) {
            for (int c = 0; c < 3; ++c) {
                // The colour is read from the grid's current cell, so row and column are both set
                // before each reading.
                grid.set_row(r);
                grid.set_col(c);
                // Odd rows are white and even ones pale blue: rows 1 and 3 give 255, 255, 255,
                // rows 2 and 4 give 200, 200, 255.
                QCOMPARE(grid.cell_back_color(), r % 2 ? QColor(255, 255, 255) : QColor(200, 200, 255));
            }
        }
        stripe_grid(&grid);
        // The loop left the current cell at row 4, column 2, and it is there again after another
        // striping.
        QCOMPARE(grid.row(), 4);
        QCOMPARE(grid.col(), 2);
        grid.set_row(0);
        // An invalid colour means that none was set for the cell.
        QVERIFY(!grid.cell_back_color().isValid());  // the heading keeps its own colour

        // With one row there is nothing below the heading to paint, and the call must not add
        // rows.
        Grid heading_only;
        heading_only.set_rows(1);
        stripe_grid(&heading_only);
        QCOMPARE(heading_only.rows(), 1);
    }
};

QTEST_MAIN(TstStyle)
#include "tst_style.moc"
