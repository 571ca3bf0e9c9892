#include "screens/admin/frm_save_debitors.h"
#include "engine/admin/mdl_copy_parties.h"
#include "engine/app/session.h"
#include "engine/common/mdl_groups.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

// Party accounts copied from one firm to another by name and place: what is listed, what
// is written, what is marked, and that the program's firm stays as it was.
class TstCopyParties : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 source = 0, target = 0;

    db::Connection& c() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return c().scalar(sql, p).toLongLong(); }
    frm_save_debitors* open_form()
    {
        auto* f = forms::get<frm_save_debitors>();
        f->show_modeless();
        return f;
    }
    void pick(QComboBox* box, qint64 fid)
    {
        const int i = box->findData(fid);
        QVERIFY(i >= 0);
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    QStringList names(Grid* grid)
    {
        QStringList out;
        for (int r = 1; r < grid->rows(); ++r) out << grid->text_matrix(r, 1);
        return out;
    }
    bool red(Grid* grid, int row)
    {
        grid->set_row(row);
        grid->set_col(1);
        return grid->cell_fore_color() == QColor(255, 0, 0);
    }
    // A double-click as the operator makes it: press, release, then the second press.
    void double_click(Grid* grid, int row, int col)
    {
        const QRect r = grid->cell_rect(row, col);
        QWidget* viewport = grid->table()->viewport();
        const QPoint at = viewport->mapFrom(grid, r.center());
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(viewport, &dbl);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void init()
    {
        forms::unload_all();
        ui::seam().reset();
        c().exec("DELETE FROM head_master");
        c().exec("DELETE FROM firm_master WHERE fid <> ?", {fx->fid});
        source = fx->add_firm("Source Firm", "Byadgi", false);
        target = fx->add_firm("Target Firm", "Hubli", false);
        session().current_fid = fx->fid;
        session().fid_arg = fx->fid;
        const qint64 cr = group_ids::sundry_creditors, dr = group_ids::sundry_debtors;
        auto add = [&](qint64 fid, const char* name, std::optional<QString> place, qint64 gr,
                       std::vector<std::pair<QString, db::Param>> more = {}) {
            std::vector<std::pair<QString, db::Param>> v{{"fid", fid}, {"hd_nm", name}, {"pls", place}, {"gr_id", gr}};
            v.insert(v.end(), more.begin(), more.end());
            c().insert_row("head_master", v);
        };
        add(source, "Zeta Agencies", QString("Guntur"), cr,
            {{"tp", 1}, {"tin", "29111"}, {"add1", "Main Road"}, {"hd_knm", QString::fromUtf8("ಜೀಟಾ")},
             {"ln_no", 4}, {"ln_ordr", 2}, {"sub_gr_id", 2}, {"pmt", 1}, {"gstn", "36AAA"}, {"mob", "98450"}});
        add(source, "Alpha Traders", QString("Byadgi"), dr, {{"tp", 2}});
        add(source, "No Place Co", std::nullopt, dr);
        add(source, "Already There", QString("Hubli"), dr, {{"tp", 2}, {"tin", "29999"}});
        add(source, "Twice", QString("Ron"), cr);
        add(source, "twice", QString("RON"), dr);
        add(source, "Cash Account", QString("Byadgi"), group_ids::others);
        add(target, "Already There", QString("Hubli"), group_ids::others, {{"tp", 7}});
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        fx.reset();
    }

    void lists_the_parties()
    {
        auto* f = open_form();
        QCOMPARE(f->Combo1->count(), 3);
        QCOMPARE(f->Combo1->currentIndex(), -1);
        QCOMPARE(f->Combo2->currentIndex(), -1);
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QCOMPARE(f->MSFlexGrid1->cols(), kPartyGridColumns);
        QCOMPARE(f->MSFlexGrid1->text_matrix(0, 1), QString("Name"));
        QCOMPARE(f->MSFlexGrid1->col_width(3), 0);
        pick(f->Combo1, source);
        Grid* grid = f->MSFlexGrid1;
        const QStringList listed = names(grid);
        QCOMPARE(listed.size(), 6);   // groups 21 and 22 only
        QVERIFY(!listed.contains("Cash Account"));
        QCOMPARE(listed.first(), QString("Alpha Traders"));
        QCOMPARE(grid->text_matrix(1, 0), QString("1"));
        const int zeta = int(listed.indexOf("Zeta Agencies")) + 1;
        QCOMPARE(grid->text_matrix(zeta, 2), QString("Guntur"));
        QCOMPARE(grid->text_matrix(zeta, 5), QString("29111"));
        QCOMPARE(grid->text_matrix(zeta, 6), QString::number(group_ids::sundry_creditors));
        QCOMPARE(grid->text_matrix(zeta, 20), QString::fromUtf8("ಜೀಟಾ"));
        QCOMPARE(session().current_fid, fx->fid);
    }

    void copies_missing_parties()
    {
        auto* f = open_form();
        pick(f->Combo1, source);
        pick(f->Combo2, target);
        Grid* grid = f->MSFlexGrid1;
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList({ui::app_title() + ": Details Saved Successfully"}));
        QCOMPARE(session().current_fid, fx->fid);
        QCOMPARE(session().fid_arg, fx->fid);

        // Added: all but the one the target had and the second of the same name and place.
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE fid = ?", {target}), 5);
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE fid = ? AND hd_nm = 'Already There'", {target}), 1);
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE fid = ? AND hd_nm = 'Twice'", {target}), 1);
        const QStringList listed = names(grid);
        for (int r = 1; r < grid->rows(); ++r) {
            const bool marked = listed[r - 1] == "Already There" || listed[r - 1] == "twice";
            QCOMPARE(red(grid, r), marked);
        }
        // The copied row: listed columns, numbers as numbers, no GSTN, a new id.
        const auto z = c().first("SELECT * FROM head_master WHERE fid = ? AND hd_nm = 'Zeta Agencies'", {target});
        QVERIFY(z);
        QCOMPARE(z->text("pls"), QString("Guntur"));
        QCOMPARE(z->i64("tp"), 1);
        QCOMPARE(z->text("tin"), QString("29111"));
        QCOMPARE(z->i64("gr_id"), group_ids::sundry_creditors);
        QCOMPARE(z->i64("sub_gr_id"), 2);
        QCOMPARE(z->i64("pmt"), 1);
        QCOMPARE(z->text("add1"), QString("Main Road"));
        QCOMPARE(z->text("mob"), QString("98450"));
        QCOMPARE(z->text("hd_knm"), QString::fromUtf8("ಜೀಟಾ"));
        QCOMPARE(z->i64("ln_no"), 4);
        QCOMPARE(z->i64("ln_ordr"), 2);
        QVERIFY(z->is_null("gstn"));
        QVERIFY(z->is_null("add2"));
        // NULLs of the source: an empty place, zeros for the numbers that are always written.
        const auto n = c().first("SELECT * FROM head_master WHERE fid = ? AND hd_nm = 'No Place Co'", {target});
        QVERIFY(n);
        QVERIFY(!n->is_null("pls"));
        QCOMPARE(n->text("pls"), QString());
        QCOMPARE(n->i64("tp"), 0);
        QVERIFY(!n->is_null("ln_no"));
        QCOMPARE(n->i64("ln_ordr"), 0);
        QVERIFY(n->is_null("tin"));
        // The existing account keeps its own group and type.
        QCOMPARE(c().scalar("SELECT tp FROM head_master WHERE fid = ? AND hd_nm = 'Already There'", {target}).toLongLong(), 7);
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE fid = ?", {source}), 7);

        // Again: nothing added, every name red.
        ui::seam().shown.clear();
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList({ui::app_title() + ": Details Saved Successfully"}));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE fid = ?", {target}), 5);
        for (int r = 1; r < grid->rows(); ++r) QVERIFY(red(grid, r));
    }

    void a_row_the_firm_has_is_passed_over_whatever_it_holds()
    {
        // A text too long for its column refuses the copy only on a row that would be added.
        auto* f = open_form();
        pick(f->Combo1, source);
        pick(f->Combo2, target);
        Grid* grid = f->MSFlexGrid1;
        const int there = int(names(grid).indexOf("Already There")) + 1;
        grid->set_text_matrix(there, 10, QString(400, 'x'));   // the address
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList({ui::app_title() + ": Details Saved Successfully"}));
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE fid = ?", {target}), 5);
    }
    void struck_off_rows()
    {
        auto* f = open_form();
        pick(f->Combo1, source);
        Grid* grid = f->MSFlexGrid1;
        const int alpha = int(names(grid).indexOf("Alpha Traders")) + 1;
        double_click(grid, alpha, 2);   // the place: nothing
        double_click(grid, 0, 1);       // the heading: nothing
        QCOMPARE(grid->rows(), 7);
        double_click(grid, alpha, 1);
        QCOMPARE(grid->rows(), 6);
        QVERIFY(!names(grid).contains("Alpha Traders"));
        QCOMPARE(grid->text_matrix(1, 0), QString("2"));   // not renumbered
        pick(f->Combo2, target);
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE fid = ? AND hd_nm = 'Alpha Traders'", {target}), 0);
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE fid = ?", {target}), 4);
        // Every row struck off: only the heading is left, and Save adds nothing.
        while (grid->rows() > 1) double_click(grid, 1, 1);
        QCOMPARE(grid->rows(), 1);
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE fid = ?", {target}), 4);
    }

    void choices_needed()
    {
        auto* f = open_form();
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList({ui::app_title() + ": Select Firm"}));
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->Combo1));
        pick(f->Combo1, source);
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_messages().size(), 2);
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->Combo2));
        // The same firm on both sides: nothing, not even a message.
        pick(f->Combo2, source);
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(shown_messages().size(), 2);
        QCOMPARE(count("SELECT count(*) FROM head_master"), 8);
    }
};

QTEST_MAIN(TstCopyParties)
#include "tst_copy_parties.moc"
