#include "engine/app/mdl_connection.h"
#include "screens/admin/frm_shop.h"
#include "screens/admin/frm_sql_backup.h"
#include "screens/app/frmLogin.h"
#include "screens/app/frmSplash.h"
#include "screens/app/frm_main_form_mer.h"
#include "screens/app/frm_sel_op.h"
#include "screens/app/frm_select_Firm.h"
#include "screens/app/frm_select_tr_yr.h"
#include "screens/app/frm_trnct_yr.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "screens/common/frm_msgbox.h"
#include "screens/common/frm_yes_no.h"
#include "engine/common/mdl_password.h"
#include "screens/masters/frm_market_rates.h"
#include "screens/masters/frm_tds_rates.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

const QString kFirm = "Shree Lakshmi Traders";
const QString kFirstPassword = "first-Pass 1";

template <typename T>
bool is_showing()
{
    T* f = forms::find<T>();
    return f && f->isVisible() && !f->is_unloading();
}

// The windows a person would see, by their classes' names.
QStringList visible_forms()
{
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<Form*>(w); f && f->isVisible() && !f->is_unloading())
            out << typeid(*f).name();
    return out;
}

}

// A new installation's first minutes, through the real forms and links only: the empty
// database asks for a firm, the firm and its year are created, the program starts again,
// the operator signs in, chooses the firm, enters the TDS rates the menu asks for, and
// leaves again by Esc as far as the backup window. Each step starts where the one before
// it left the program, so the slots run in their order and stop making sense after a
// failure.
class TstEndToEnd : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    QStringList dialogs;   // texts of the Notice and yes/no windows, in order

    db::Connection& db() { return fx->db(); }
    qint64 count(const QString& sql, const db::Params& p = {}) { return db().scalar(sql, p).toLongLong(); }

    void forget_what_was_shown()
    {
        ui::seam().shown.clear();
        ui::seam().answers.clear();
        dialogs.clear();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>(false);
        YB_REQUIRE_FIXTURE(*fx);
        QCOMPARE(count("SELECT count(*) FROM firm_master"), 0);
        QCOMPARE(count("SELECT count(*) FROM trnct_master"), 0);
        fx->write_ini("[LOGIN]\r\nFIRST_PASSWORD=" + kFirstPassword + "\r\nFIRST_USER=a\r\n");
        road_links() = default_road_links();
        firm_chooser_opener() = nullptr;
        // The operator's part in every modal window: Yes to each question, the rates
        // typed into the TDS form; a Notice window is closed by the seam.
        ui::seam().on_modal = [this](Form* f) {
            if (auto* yn = dynamic_cast<frm_yes_no*>(f)) {
                dialogs << yn->Label1->text();
                QTest::mouseClick(yn->cmd_yes, Qt::LeftButton);
            } else if (auto* m = dynamic_cast<frm_msgbox*>(f)) {
                dialogs << m->Label1->text();
            } else if (auto* rates = dynamic_cast<frm_tds_rates*>(f)) {
                dialogs << rates->lbl_heading->text();
                QVERIFY(!is_showing<frm_main_form_mer>());
                QTest::keyClicks(rates->txt_min_cmn, "5000");
                QTest::keyClicks(rates->txt_cmn_rate, "5");
                QTest::keyClicks(rates->txt_min_ginning, "20000");
                QTest::keyClicks(rates->txt_gin_tds, "2");
                QTest::mouseClick(rates->cmd_save, Qt::LeftButton);
            }
        };
    }

    void cleanupTestCase()
    {
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        road_links() = default_road_links();
        fx.reset();
    }

    void empty_database_asks_for_a_firm()
    {
        frmSplash::start();
        QCOMPARE(shown_messages(), QStringList{"YardBooks: Create Firm"});
        QVERIFY(!forms::find<frmSplash>());
        QVERIFY(!forms::find<frmLogin>());
        QVERIFY(is_showing<frm_shop>());
        QCOMPARE(ui::seam().programs_ended, 0);
    }

    void firm_saved_seeds_masters_and_asks_for_a_year()
    {
        forget_what_was_shown();
        auto* f = forms::find<frm_shop>();
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        // Typed as an operator does: a field, Enter, the next field.
        QTest::keyClick(f->txt_shr, Qt::Key_Return);
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->txt_nm));
        f->txt_nm->insert(QString::fromUtf8("ಶ್ರೀ ಲಕ್ಷ್ಮಿ ಟ್ರೇಡರ್ಸ್"));   // through the input method
        const std::pair<QLineEdit*, QString> typed[] = {
            {f->txt_nm, QString()}, {f->txt_n_eng_nm, kFirm}, {f->txt_kst, "Commission Agents"},
            {f->txt_add, "APMC Yard"}, {f->txt_pls, "Byadgi"}, {f->txt_dist, "Haveri"}};
        for (const auto& [box, text] : typed) {
            QCOMPARE(f->focusWidget(), static_cast<QWidget*>(box));
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Return);
        }
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->txt_state));
        QCOMPARE(f->txt_state->text(), QString("Karnataka"));
        QTest::keyClicks(f->txt_tin, "29400123456");
        QTest::mouseClick(f->Command1, Qt::LeftButton);

        QCOMPARE(dialogs, QStringList({"Are You Sure to Save These Details?", "Details Saved Successfully"}));
        QVERIFY2(ui::seam().shown.empty(), qPrintable(shown_messages().join("\n")));
        QCOMPARE(count("SELECT count(*) FROM firm_master WHERE fnm = ?", {kFirm}), 1);
        QCOMPARE(count("SELECT count(*) FROM head_master WHERE fid = ?", {session().current_fid}), 23);
        QVERIFY(count("SELECT count(*) FROM group_master") > 0);
        QCOMPARE(count("SELECT count(*) FROM item_master"), 4);
        QCOMPARE(count("SELECT count(*) FROM login"), 1);
        QCOMPARE(ui::seam().programs_ended, 0);
        QVERIFY(is_showing<frm_trnct_yr>());
    }

    void year_saved_ends_the_first_run()
    {
        forget_what_was_shown();
        auto* t = forms::find<frm_trnct_yr>();
        QVERIFY(t);
        QVERIFY(QTest::qWaitForWindowActive(t));
        QCOMPARE(t->txt_fr->text(), QString("01-04-"));
        QTest::keyClicks(t->txt_fr, "2017");
        QTest::keyClick(t->txt_fr, Qt::Key_Return);
        QTRY_COMPARE(t->focusWidget(), static_cast<QWidget*>(t->txt_to));
        QCOMPARE(t->txt_to->text(), QString("31-03-"));
        // Tab selects the box's text; the caret then goes behind it, ready for the year.
        QTRY_VERIFY(!t->txt_to->hasSelectedText() && t->txt_to->cursorPosition() == 6);
        QTest::keyClicks(t->txt_to, "2018");
        QTest::keyClick(t->txt_to, Qt::Key_Return);

        QCOMPARE(dialogs, QStringList{"Are You Sure to Save These Details?"});
        QCOMPARE(shown_messages(), QStringList{"Notice: Details Saved Successfully"});
        QCOMPARE(count("SELECT count(*) FROM trnct_master WHERE yr_fr = ? AND yr_to = ?",
                       {QDate(2017, 4, 1), QDate(2018, 3, 31)}), 1);
        // The program ends here; the next start offers the new year.
        QCOMPARE(ui::seam().programs_ended, 1);
    }

    void second_start_signs_in_with_the_initial_password()
    {
        // A new run of the program: no window, nothing remembered.
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        reset_session();
        ui::seam().programs_ended = 0;
        forget_what_was_shown();

        frmSplash::start();
        auto* s = forms::find<frmSplash>();
        QVERIFY(s && s->isVisible());
        QVERIFY(s->firm_found());
        QCOMPARE(s->Label2->text(), QString("2017 - 2018"));
        QTRY_VERIFY_WITH_TIMEOUT(is_showing<frmLogin>(), 6000);
        QVERIFY(!forms::find<frmSplash>());
        QVERIFY(ui::seam().shown.empty());

        // The stored sign-in is a hash of the setting, never the setting itself.
        QVERIFY(is_password_hash(db().scalar("SELECT p_w FROM login").toString()));
        auto* l = forms::find<frmLogin>();
        QVERIFY(QTest::qWaitForWindowActive(l));
        QTest::keyClicks(l->txt_pw, kFirstPassword.toUpper());
        QTest::keyClick(l->txt_pw, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList{"Login: Invalid Password, try again!"});
        QVERIFY(is_showing<frmLogin>());
        forget_what_was_shown();
        l->txt_pw->clear();
        // The shipped password opens only its own change.
        ui::seam().input_answers = {"own-Pass 2", "own-Pass 2"};
        QTest::keyClicks(l->txt_pw, kFirstPassword);
        QTest::keyClick(l->txt_pw, Qt::Key_Return);
        QCOMPARE(shown_messages().size(), qsizetype(2));
        QCOMPARE(shown_messages().last(), QString("Login: The new password is stored: sign in with it from now on."));
        QVERIFY(check_login_password(main_db(), "own-Pass 2"));
        QVERIFY(!forms::find<frmLogin>());
        QVERIFY(is_showing<frm_sel_op>());
        QCOMPARE(ui::seam().programs_ended, 0);
    }

    void firm_chosen_rates_asked_then_main_menu()
    {
        forget_what_was_shown();
        auto* s = forms::find<frm_sel_op>();
        QVERIFY(s);
        QTest::keyClick(s->Image1, Qt::Key_G);
        QVERIFY(!s->isVisible());
        auto* f = forms::find<frm_select_Firm>();
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->List1->count(), 1);
        QCOMPARE(f->List1->currentItem()->text(), kFirm);
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(db().scalar("SELECT count(*) FROM tds_rates").toInt(), 0);

        QTest::keyClick(f->List1, Qt::Key_Return);

        // One year: no year chooser; the empty TDS rates are asked for before the menu.
        QVERIFY(!forms::find<frm_select_tr_yr>());
        QVERIFY(!f->isVisible());
        QCOMPARE(dialogs.value(0), QString("Information For TDS"));
        QCOMPARE(shown_messages(), QStringList({"Success: Details Saved Successfully",
                                          "RESTART: Enter Market Rates For All Commodities"}));
        const auto rates = load_tds_rates(session_books());
        QVERIFY(rates);
        QCOMPARE((*rates)[0], Money(5000));
        QCOMPARE((*rates)[1], Money(5));
        QCOMPARE((*rates)[2], Money(20000));
        QCOMPARE((*rates)[3], Money(2));
        QCOMPARE(count("SELECT count(*) FROM tds_rates"), 1);
        QVERIFY(is_showing<frm_market_rates>());

        auto* m = forms::find<frm_main_form_mer>();
        QVERIFY2(m && m->isVisible(), qPrintable(visible_forms().join(", ")));
        QCOMPARE(m->windowTitle(), kFirm + "-2017-2018");
        QCOMPARE(m->Label1->text(), QString("01-04-2017"));
        QCOMPARE(m->Label2->text(), QString("31-03-2018"));
        QCOMPARE(session().firm_name, kFirm);
        QCOMPARE(session().year_from, QDate(2017, 4, 1));
        QCOMPARE(app_state().tds_commission_minimum, Money(5000));
        QCOMPARE(app_state().tds_commission_rate, Money(5));
        QCOMPARE(ui::seam().programs_ended, 0);
    }

    void esc_chain_leads_out_to_the_backup_window()
    {
        forget_what_was_shown();
        auto* m = forms::find<frm_main_form_mer>();
        QVERIFY(m);
        ui::seam().answers.push_back(ui::vbNo);
        QTest::keyClick(m, Qt::Key_Escape);
        QVERIFY(m->isVisible());
        ui::seam().answers.push_back(ui::vbYes);
        QTest::keyClick(m, Qt::Key_Escape);
        QCOMPARE(shown_messages(), QStringList({"Quit?: Want to Close this Application?",
                                          "Quit?: Want to Close this Application?"}));
        QVERIFY(!is_showing<frm_main_form_mer>());

        // The firm chooser as it was left, then the start chooser, then the backup window.
        auto* f = forms::find<frm_select_Firm>();
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->List1->count(), 1);
        QTest::keyClick(f->List1, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_select_Firm>());
        auto* s = forms::find<frm_sel_op>();
        QVERIFY(s && s->isVisible());
        QTest::keyClick(s->Image1, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_sel_op>());
        auto* b = forms::find<frm_sql_backup>();
        QVERIFY(b && b->isVisible());
        QVERIFY(!b->txtFileName->text().isEmpty());
        QVERIFY(!b->txtPath->text().isEmpty());
        QCOMPARE(ui::seam().programs_ended, 0);

        // Esc there comes back to the firm chooser, which lists the firm again.
        QTest::keyClick(b->txtFileName, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_sql_backup>());
        f = forms::find<frm_select_Firm>();
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->List1->count(), 1);
        QCOMPARE(shown_messages().size(), 2);
    }
};

QTEST_MAIN(TstEndToEnd)
#include "tst_end_to_end.moc"
