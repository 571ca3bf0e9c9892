/*
 * Drives the state-mapping form and map_state_name against a database holding two firms, then
 * reads head_master back to see which accounts changed. The fixture and the second firm last for
 * the whole run, while accounts and states are cleared and the states reseeded before each test,
 * so exact lists and counts can be expected. Forms are unloaded after each test, so no combo
 * contents carry over.
 */
#include "engine/app/mdl_connection.h"
#include "engine/app/session.h"
#include "screens/masters/frm_update_states.h"
#include "engine/masters/mdl_items.h"
#include "engine/platform/operator_seam.h"
#include "support/box_texts.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include <QComboBox>
#include <QTest>

// Mapping the free-text states of accounts onto the GST state names.
class TstStateMapping : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    // Filled once in initTestCase; init clears accounts and states but leaves the firm, so the id
    // holds for the whole run.
    qint64 firm_b = 0;

    db::Connection& c() { return fx->db(); }
    QString state_of(qint64 hd_id) { return c().scalar("SELECT st FROM head_master WHERE hd_id = ?", {hd_id}).toString(); }
    // Sorted, so a comparison ignores list order; duplicates are kept and would make it fail.
    static QStringList entries(const QComboBox* box)
    {
        QStringList out = texts_of(box);
        out.sort();
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        firm_b = fx->add_firm("Second Firm", "Hubli", false);
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        c().exec("DELETE FROM head_master");
        c().exec("DELETE FROM states");
        // Both firms get the same two names, so a target list that repeated names per firm would
        // hold four entries, not two.
        for (qint64 fid : {fx->fid, firm_b}) {
            c().exec("INSERT INTO states (fid, state_name, state_code) VALUES (?, 'Karnataka', '29')", {fid});
            c().exec("INSERT INTO states (fid, state_name, state_code) VALUES (?, 'Goa', '30')", {fid});
        }
        ui::seam().reset();
    }
    void cleanup() { forms::unload_all(); }

    // Both firms' accounts carrying the misspelt state are rewritten; accounts without
    // a state are neither listed nor changed.
    void choosing_a_name_maps_every_firms_accounts()
    {
        const qint64 a = seed::account("Ravi", 1, 22, "Hubli", {{"st", "Karnatka"}});
        const qint64 b = seed::account("Ravi", 1, 22, "Hubli", {{"st", "Karnatka"}}, firm_b);
        const qint64 other = seed::account("Mohan", 1, 22, "Margao", {{"st", "Goa"}});
        const qint64 none = seed::account("Shyam", 1, 22);

        auto* f = forms::get<frm_update_states>();
        f->show_modeless();
        QCOMPARE(entries(f->Combo1), (QStringList{"Goa", "Karnatka"}));
        QCOMPARE(entries(f->Combo2), (QStringList{"Goa", "Karnataka"}));
        QVERIFY(f->Combo1->currentText().isEmpty());

        f->Combo1->setCurrentText("Karnatka");
        f->Combo2->setCurrentIndex(f->Combo2->findText("Karnataka"));
        // Called directly once both combos are set; the single message expected next shows that
        // the mapping ran once.
        f->Combo2_Click();
        QCOMPARE(shown_messages(), QStringList{"Success: Details Saved Successfully"});
        QCOMPARE(state_of(a), QString("Karnataka"));
        QCOMPARE(state_of(b), QString("Karnataka"));
        QCOMPARE(state_of(other), QString("Goa"));
        // state_of turns NULL into empty text, so an untouched NULL has to be checked on the row
        // itself.
        QVERIFY(c().first("SELECT st FROM head_master WHERE hd_id = ?", {none})->is_null("st"));
        // The list is rebuilt after the save: the old spelling is gone and the new one, now on two
        // accounts, appears once.
        QCOMPARE(entries(f->Combo1), (QStringList{"Goa", "Karnataka"}));
        QVERIFY(f->Combo1->currentText().isEmpty());
    }

    void empty_or_unknown_select_changes_nothing()
    {
        const qint64 a = seed::account("Ravi", 1, 22, "Hubli", {{"st", "Karnatka"}});
        auto* f = forms::get<frm_update_states>();
        f->show_modeless();
        f->Combo2->setCurrentIndex(0);
        f->Combo2_Click();
        // No account carries this spelling, so the second click gets past the empty-name check and
        // ends in the notice.
        f->Combo1->setEditText("Kerla");
        f->Combo2_Click();
        QCOMPARE(shown_messages(), (QStringList{"Error: Enter Select Name", "Notice: No Account Has The State Kerla"}));
        QCOMPARE(state_of(a), QString("Karnatka"));
    }

    void map_state_name_counts_the_accounts()
    {
        seed::account("Ravi", 1, 22, "Hubli", {{"st", "Karnatka"}});
        seed::account("Ravi", 1, 22, "Hubli", {{"st", "Karnatka"}}, firm_b);
        QCOMPARE(map_state_name(session_books(), "Karnatka", "Karnataka"), qint64(2));
        // The first call rewrote one account in each firm, so none is left under the old spelling
        // and the repeat counts 0.
        QCOMPARE(map_state_name(session_books(), "Karnatka", "Karnataka"), qint64(0));
    }
};

QTEST_MAIN(TstStateMapping)
#include "tst_state_mapping.moc"
