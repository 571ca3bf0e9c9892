#include "screens/admin/frm_edit_sp_Dtls.h"
#include "support/dialog_text.h"
#include "screens/admin/frm_save_debitors.h"
#include "screens/admin/frm_shop.h"
#include "engine/app/session.h"
#include "screens/common/frm_msgbox.h"
#include "screens/common/frm_yes_no.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/shown_messages.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The firm details editor: choosing a firm, the Update with its checks, the option
// switches stored at once, the keys and how the editor ends.
class TstFirmDetails : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 alpha = 0, beta = 0;
    QStringList dialogs;          // texts of the Notice and yes/no windows, in order
    bool answer_yes = true;
    int copy_dialogs = 0;

    db::Connection& c() { return fx->db(); }
    std::optional<db::Row> firm(qint64 fid) { return c().first("SELECT * FROM firm_master WHERE fid = ?", {fid}); }
    frm_edit_sp_Dtls* open_form()
    {
        auto* f = forms::get<frm_edit_sp_Dtls>();
        f->show_modeless();
        return f;
    }
    void choose(frm_edit_sp_Dtls* f, const QString& local_name)
    {
        const int i = f->Combo1->findText(local_name);
        QVERIFY(i >= 0);
        f->Combo1->setCurrentIndex(i);
        emit f->Combo1->activated(i);
    }
    // Fills every required field so that Update passes its checks.
    void fill_required(frm_edit_sp_Dtls* f)
    {
        for (QLineEdit* e : {f->Text2, f->txt_n_eng_nm, f->txt_kst, f->txt_add, f->txt_pls, f->txt_dist, f->txt_state})
            if (e->text().trimmed().isEmpty()) e->setText("x");
        if (f->txt_tin->text().isEmpty()) f->txt_tin->setText("29000000001");
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>(false);
        YB_REQUIRE_FIXTURE(*fx);
        ui::seam().on_modal = [this](Form* f) {
            if (dynamic_cast<frm_save_debitors*>(f)) { ++copy_dialogs; return; }
            dialogs << dialog_text(f);
            if (auto* yn = dynamic_cast<frm_yes_no*>(f)) (answer_yes ? yn->cmd_yes : yn->cmd_no)->click();
        };
    }
    void init()
    {
        forms::unload_all();
        ui::seam().shown.clear();
        ui::seam().programs_ended = 0;
        dialogs.clear();
        answer_yes = true;
        copy_dialogs = 0;
        fx->write_ini(QString());
        c().exec("DELETE FROM firm_master");
        alpha = c().insert_row("firm_master", {{"kfnm", "Alpha K"}, {"fnm", "Alpha Traders"}, {"ttl", "Commission Agents"},
                                               {"adrs", "APMC Yard"}, {"pls", "Byadgi"}, {"dist", "Haveri"},
                                               {"st", "Karnataka"}, {"tin", "29111"}, {"gstn", "29AAA"},
                                               {"prt_voch", 1}, {"is_tds", 1}, {"is_tax_incl", 1}, {"bnk2_ac", "77"}},
                               "fid");
        beta = c().insert_row("firm_master", {{"kfnm", "Beta K"}, {"fnm", "Beta Agencies"}, {"f_tp", "Q"},
                                              {"tin", "29222"}, {"qty_billing", 1}},
                              "fid");
        session().current_fid = alpha;
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        fx.reset();
    }

    void open_and_choose()
    {
        auto* f = open_form();
        QCOMPARE(f->windowTitle(), QString("Pelmor Solutions"));
        QCOMPARE(f->Combo1->count(), 2);
        QCOMPARE(f->Combo1->itemText(0), QString("Alpha K"));
        QVERIFY(f->Combo1->currentText().isEmpty());
        QVERIFY(f->txt_n_eng_nm->text().isEmpty());
        QCOMPARE(f->cmb_filling_tp->currentText(), QString("M"));
        QVERIFY(!f->Check4->isChecked());

        choose(f, "Alpha K");
        QCOMPARE(session().current_fid, alpha);
        QCOMPARE(f->txt_n_eng_nm->text(), QString("Alpha Traders"));
        QCOMPARE(f->Text2->text(), QString("Alpha K"));
        QCOMPARE(f->txt_gstn->text(), QString("29AAA"));
        QCOMPARE(f->txt_bnk_ac[1]->text(), QString("77"));
        QCOMPARE(f->cmb_filling_tp->currentText(), QString("M"));    // NULL shows "M"
        QVERIFY(f->Check1->isChecked());
        QVERIFY(f->Check4->isChecked());
        QVERIFY(f->Check7->isChecked());
        QVERIFY(!f->Check6->isChecked());

        // Another firm replaces every value; its NULLs show empty, and showing stores nothing.
        choose(f, "Beta K");
        QCOMPARE(session().current_fid, beta);
        QCOMPARE(f->shown_fid(), beta);
        QCOMPARE(f->txt_n_eng_nm->text(), QString("Beta Agencies"));
        QVERIFY(f->txt_gstn->text().isEmpty());
        QVERIFY(f->txt_bnk_ac[1]->text().isEmpty());
        QCOMPARE(f->cmb_filling_tp->currentText(), QString("Q"));
        QVERIFY(!f->Check1->isChecked());
        QVERIFY(!f->Check7->isChecked());
        QVERIFY(f->Check6->isChecked());
        QVERIFY(firm(beta)->is_null("is_tax_incl"));
        QVERIFY(firm(beta)->is_null("is_tds"));
        QVERIFY(shown_messages().isEmpty());
    }

    // Update stores what the form shows: texts trimmed (Shree, TIN and PAN as typed), the
    // three print flags as their boxes stand, the options left alone.
    void update_round_trip()
    {
        auto* f = open_form();
        choose(f, "Alpha K");
        f->Text3->setText(" Sri ");
        f->txt_n_eng_nm->setText("  O'Brien & Sons ");
        f->txt_add->setText("Shop 5, Main Road ");
        f->txt_tin->setText("29123 ");
        f->txt_pan->clear();
        QTest::keyClicks(f->txt_pan, "abcde1234f");
        QCOMPARE(f->txt_pan->text(), QString("ABCDE1234F"));
        f->txt_gstn->setText(" 29ABCDE1234F1Z5 ");
        f->txt_pw->setText("gateway");
        f->Check1->setChecked(false);
        f->Check2->setChecked(true);
        f->cmb_filling_tp->setCurrentIndex(1);
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        QCOMPARE(dialogs, QStringList({"Are You Sure to Save These Details?", "Details Saved Successfully"}));
        QVERIFY2(shown_messages().isEmpty(), qPrintable(shown_messages().join("\n")));
        auto a = firm(alpha);
        QCOMPARE(a->text("shr"), QString(" Sri "));
        QCOMPARE(a->text("fnm"), QString("O'Brien & Sons"));
        QCOMPARE(a->text("adrs"), QString("Shop 5, Main Road"));
        QCOMPARE(a->text("tin"), QString("29123 "));
        QCOMPARE(a->text("pan"), QString("ABCDE1234F"));
        QCOMPARE(a->text("gstn"), QString("29ABCDE1234F1Z5"));
        QCOMPARE(a->text("pw"), QString("gateway"));
        QCOMPARE(a->text("f_tp"), QString("Q"));
        QCOMPARE(a->text("bnk2_ac"), QString("77"));
        QVERIFY(!a->is_null("bnk3_ac"));   // an empty box stores an empty text
        QCOMPARE(a->text("bnk3_ac"), QString());
        QCOMPARE(a->i64("prt_voch"), 0);
        QCOMPARE(a->i64("v_bl_prnt"), 1);
        QCOMPARE(a->i64("k_bl_prnt"), 0);
        QCOMPARE(a->i64("is_tds"), 1);
        QCOMPARE(firm(beta)->text("fnm"), QString("Beta Agencies"));

        // The local name changed: the list still holds the old one, and the same firm is updated.
        f->Text2->setText("Alpha New");
        f->Check1->setChecked(true);
        dialogs.clear();
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        QCOMPARE(dialogs, QStringList({"Are You Sure to Save These Details?", "Details Saved Successfully"}));
        a = firm(alpha);
        QCOMPARE(a->text("kfnm"), QString("Alpha New"));
        QCOMPARE(a->i64("prt_voch"), 1);

        // No in the confirmation writes nothing.
        answer_yes = false;
        f->txt_n_eng_nm->setText("Changed");
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        QCOMPARE(firm(alpha)->text("fnm"), QString("O'Brien & Sons"));
        QCOMPARE(f->txt_n_eng_nm->text(), QString("Changed"));
    }

    void update_checks_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("tin");
        QTest::addColumn<bool>("rmc");
        QTest::addColumn<QStringList>("seen");   // message boxes, then dialogs
        QTest::newRow("empty title") << "  " << "29" << false << QStringList({"Error: Enter Firm Title"});
        QTest::newRow("empty TIN") << "T" << "" << false << QStringList({"Error: Enter TIN"});
        QTest::newRow("TIN of another state") << "T" << "30123" << false
                                              << QStringList({"Initial 2 Didits of TIN Must Be 29"});
        QTest::newRow("TIN with a leading blank") << "T" << " 29123" << false
                                                  << QStringList({"Initial 2 Didits of TIN Must Be 29"});
        QTest::newRow("any TIN with the RMC setting")
            << "T" << "30123" << true
            << QStringList({"Are You Sure to Save These Details?", "Details Saved Successfully"});
    }
    void update_checks()
    {
        QFETCH(QString, title);
        QFETCH(QString, tin);
        QFETCH(bool, rmc);
        QFETCH(QStringList, seen);
        if (rmc) fx->write_ini("[RMC]\r\nNEED=YES\r\n");
        auto* f = open_form();
        choose(f, "Beta K");
        fill_required(f);
        f->txt_kst->setText(title);
        f->txt_tin->setText(tin);
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        QCOMPARE(shown_messages() + dialogs, seen);
        QCOMPARE(firm(beta)->text("tin"), rmc ? tin : QString("29222"));
    }

    // Update while the list names no firm: nothing is written into whichever firm is current.
    void update_without_a_firm()
    {
        auto* f = open_form();
        fill_required(f);
        f->Combo1->setEditText("Nobody K");
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        QCOMPARE(dialogs, QStringList({"Are You Sure to Save These Details?"}));
        QCOMPARE(shown_messages(), QStringList({"Notice: The Name of this Firm is Not Saved"}));
        QCOMPARE(firm(alpha)->text("fnm"), QString("Alpha Traders"));
        QCOMPARE(session().current_fid, alpha);

        // A name typed rather than chosen still finds its firm.
        ui::seam().shown.clear();
        dialogs.clear();
        f->Combo1->setEditText("beta k");
        f->txt_n_eng_nm->setText("Beta Renamed");
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        QCOMPARE(dialogs, QStringList({"Are You Sure to Save These Details?", "Details Saved Successfully"}));
        QCOMPARE(firm(beta)->text("fnm"), QString("Beta Renamed"));
        QCOMPARE(session().current_fid, beta);
    }

    void switches()
    {
        auto* f = open_form();
        // Before a firm is chosen a switch changes nothing and says so.
        QTest::mouseClick(f->Check5, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList({ui::app_title() + ": Select Firm"}));
        QVERIFY(!f->Check5->isChecked());
        QCOMPARE(c().scalar("SELECT count(*) FROM firm_master WHERE is_cash_old IS NOT NULL").toLongLong(), 0);

        choose(f, "Beta K");
        const struct { QCheckBox* box; const char* column; } options[] = {
            {f->Check4, "is_tds"}, {f->Check5, "is_cash_old"}, {f->Check6, "qty_billing"}, {f->Check7, "is_tax_incl"}};
        for (const auto& o : options) {
            const bool was = f->Check6 == o.box;   // Beta's quantity billing is on
            QTest::mouseClick(o.box, Qt::LeftButton);
            QCOMPARE(firm(beta)->i64(o.column), was ? 0 : 1);
            QTest::mouseClick(o.box, Qt::LeftButton);
            QCOMPARE(firm(beta)->i64(o.column), was ? 1 : 0);
        }
        QCOMPARE(firm(alpha)->i64("is_tds"), 1);
        QVERIFY(firm(alpha)->is_null("is_cash_old"));
        QCOMPARE(shown_messages().size(), 1);
    }

    // An older database without the column: the switch adds it and stores the choice.
    void switch_adds_a_missing_column()
    {
        try {
            c().exec("ALTER TABLE firm_master DROP COLUMN is_tax_incl");
        } catch (const db::Error& e) {
            QSKIP(qPrintable("the database cannot drop a column: " + e.text()));
        }
        auto* f = open_form();
        choose(f, "Beta K");
        QVERIFY(c().catalog().column_exists("firm_master", "is_tax_incl"));  // choosing a firm adds it
        QTest::mouseClick(f->Check7, Qt::LeftButton);
        QCOMPARE(firm(beta)->i64("is_tax_incl"), 1);
        QVERIFY(shown_messages().isEmpty());
    }

    void keys()
    {
        auto* f = open_form();
        f->Text3->setFocus();
        QTest::keyClick(f->Text3, Qt::Key_Return);
        QCOMPARE(shown_messages(), QStringList({"Error: Enter Firm Name"}));
        choose(f, "Alpha K");
        const struct { QLineEdit* from; QWidget* to; } moves[] = {
            {f->Text3, f->Text2}, {f->Text2, f->txt_n_eng_nm}, {f->txt_n_eng_nm, f->txt_kst},
            {f->txt_tin, f->txt_ph}, {f->txt_pan, f->txt_tan}, {f->TXT_BIN, f->txt_e_ml},
            // The other fields take the runtime's Enter: the next field in tab order.
            {f->txt_kst, f->txt_add}, {f->txt_bnk_nm[0], f->txt_bnk_if[0]}, {f->txt_mob, f->cmb_filling_tp}};
        for (const auto& m : moves) {
            m.from->setFocus();
            QTest::keyClick(m.from, Qt::Key_Return);
            QCOMPARE(f->focusWidget(), static_cast<QWidget*>(m.to));
        }
        f->txt_n_eng_nm->clear();
        f->txt_n_eng_nm->setFocus();
        QTest::keyClick(f->txt_n_eng_nm, Qt::Key_Return);
        QCOMPARE(shown_messages().last(), QString("Error: Enter Firm Name In English"));

        // F2: the party copy, modal; the editor is as it was afterwards.
        f->txt_kst->setText("Kept");
        QTest::keyClick(f->txt_kst, Qt::Key_F2);
        QCOMPARE(copy_dialogs, 1);
        QCOMPARE(f->txt_kst->text(), QString("Kept"));
        QCOMPARE(ui::seam().programs_ended, 0);
        QCOMPARE(session().current_fid, alpha);

        // Esc ends the program without a word.
        const int before = int(ui::seam().shown.size());
        QTest::keyClick(f->txt_kst, Qt::Key_Escape);
        QCOMPARE(ui::seam().programs_ended, 1);
        QCOMPARE(int(ui::seam().shown.size()), before);
    }

    void close_box_ends_with_a_notice()
    {
        auto* f = open_form();
        f->close();
        QCOMPARE(shown_messages(), QStringList({"Notice: Please Re Run the Application"}));
        QCOMPARE(ui::seam().last()->flags, int(ui::vbInformation));
        QCOMPARE(ui::seam().programs_ended, 1);
        QVERIFY(!forms::find<frm_edit_sp_Dtls>());
    }

    // No firm at all: the new firm form takes over and the program goes on.
    void no_firm()
    {
        c().exec("DELETE FROM firm_master");
        open_form();
        QCOMPARE(dialogs, QStringList({"Please Create Firm"}));
        QTRY_VERIFY(!forms::find<frm_edit_sp_Dtls>());
        QVERIFY(forms::find<frm_shop>());
        QVERIFY(forms::find<frm_shop>()->isVisible());
        QCOMPARE(ui::seam().programs_ended, 0);
    }
};

QTEST_MAIN(TstFirmDetails)
#include "tst_firm_details.moc"
