#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db_cache.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "screens/common/type_ahead_box.h"
#include "engine/platform/schema_change_counts.h"
#include "support/box_texts.h"
#include "support/fixture.h"
#include <QVBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QSignalSpy>
#include <functional>
#include <memory>
#include <QTest>

// Type-ahead lists on seeded accounts, driven through a real box and list.
class TstTypeAhead : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;

    qint64 add_head(const QString& name, const db::Param& place, int tp = 1, qint64 gr_id = 22, qint64 fid = 0)
    {
        return fx->db().insert("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id, prct) VALUES (?, ?, ?, ?, ?, ?)",
                               {fid ? fid : fx->fid, name, place, tp, gr_id, Money(0)}, "hd_id");
    }

    // Types any text, one key press per character (keyClicks takes Latin-1 only).
    static void type_text(QWidget* w, const QString& text)
    {
        for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    // A window with one name box (and a next field) served by a TypeAheadBox.
    struct Window {
        QWidget w;
        QLineEdit* txt_party = new QLineEdit(&w);
        QLineEdit* txt_next = new QLineEdit(&w);
        TypeAheadBox* ta;
        explicit Window(TypeAheadKind kind)
        {
            auto* lay = new QVBoxLayout(&w);
            lay->addWidget(txt_party);
            lay->addWidget(txt_next);
            lay->addStretch();
            w.resize(400, 300);
            ta = new TypeAheadBox(txt_party, nullptr, kind);
            w.show();
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            txt_party->setFocus();
        }
        QListWidget* list() const { return ta->list(); }
        void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    };

    // Another copy's change of `table`, waited for until this copy's connection has been
    // told of it (at once on SQLite; on a server once the change's notification has come,
    // however busy the server): a value kept in the connection's cache as read from the
    // table before the change is then gone, as every entry read from it is.
    bool told_of_change(const QString& table, const std::function<void()>& change)
    {
        const QString probe = "tst_type_ahead:probe";
        fx->db().cache().keep(probe, std::make_shared<int>(0), {table});
        change();
        return QTest::qWaitFor([&] { return !fx->db().cache().find<int>(probe); }, 10000);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_fid = fx->db().insert("INSERT INTO firm_master (fnm) VALUES (?)", {"Other Firm"}, "fid");
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        for (const char* t : {"head_master", "cash_book", "dc_master", "item_master"})
            fx->db().exec(QString("DELETE FROM %1").arg(t));
        session().current_fid = fx->fid;
    }

    void apostrophe_name_chosen_by_keys()
    {
        const qint64 brothers = add_head("D'Souza Brothers", {});
        const qint64 traders = add_head("D'Souza Traders", "Hubli");
        add_head("Dsouza Plain", "Gadag");
        add_head("D'Souza Other Firm", "Hubli", 1, 22, other_fid);

        Window f(TypeAheadKind::parties);
        QSignalSpy accepted(f.ta, &TypeAheadBox::accepted);
        QTest::keyClicks(f.txt_party, "d's");
        QVERIFY(f.list()->isVisible());
        QCOMPARE(texts_of(f.list()), QStringList({"D'Souza Brothers", "D'Souza Traders"}));
        QCOMPARE(texts_of(f.ta->place_list()), QStringList({"-----", "Hubli"}));
        // The list stands under the box.
        QCOMPARE(f.list()->geometry().top(), f.txt_party->geometry().bottom() + 1);

        f.key(Qt::Key_Down);  // into the list, first entry highlighted
        QCOMPARE(QApplication::focusWidget(), f.list());
        QCOMPARE(f.ta->id(), brothers);
        f.key(Qt::Key_Down);
        QCOMPARE(f.ta->id(), traders);
        f.key(Qt::Key_Return);
        QCOMPARE(f.txt_party->text(), QString("D'Souza Traders"));
        QVERIFY(f.list()->isHidden());
        QCOMPARE(QApplication::focusWidget(), f.txt_party);
        QCOMPARE(f.ta->id(), traders);
        QCOMPARE(f.ta->place(), QString("Hubli"));
        QCOMPARE(accepted.count(), 1);

        // Typing again forgets the choice; the parallel lists are filled afresh.
        QTest::keyClick(f.txt_party, Qt::Key_Backspace);
        QCOMPARE(f.ta->id(), qint64(0));
        QCOMPARE(texts_of(f.list()), QStringList({"D'Souza Traders"}));
        QVERIFY(f.list()->isVisible());
        QCOMPARE(f.ta->id_list()->count(), 1);
        QCOMPARE(f.ta->id_list()->item(0)->text().toLongLong(), traders);
    }

    void percent_and_underscore_match_themselves()
    {
        add_head("100% Pure Oil", "Dharwad", 3);
        add_head("1000 Pure Oil", "Dharwad", 3);
        add_head("A_B Traders", "Hubli", 3);
        add_head("AXB Traders", "Hubli", 3);
        Window f(TypeAheadKind::heads);
        QTest::keyClicks(f.txt_party, "100%");
        QCOMPARE(texts_of(f.list()), QStringList({"100% Pure Oil"}));
        f.txt_party->clear();
        QVERIFY(f.list()->isHidden());
        QTest::keyClicks(f.txt_party, "A_");
        QCOMPARE(texts_of(f.list()), QStringList({"A_B Traders"}));
        f.txt_party->clear();
        QTest::keyClicks(f.txt_party, "%");
        QVERIFY(f.list()->isHidden());
        // Blank text shows no list.
        f.txt_party->clear();
        QTest::keyClicks(f.txt_party, "   ");
        QVERIFY(f.list()->isHidden());
        // Down with no list leaves the focus in the box.
        f.key(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f.txt_party);
    }

    void kannada_names()
    {
        const qint64 rama = add_head("ರಾಮ ಟ್ರೇಡರ್ಸ್", "ಬ್ಯಾಡಗಿ");
        const qint64 ramu = add_head("ರಾಮು", {});
        add_head("ಸೋಮು", "ಹುಬ್ಬಳ್ಳಿ");
        Window f(TypeAheadKind::heads_with_ids);
        type_text(f.txt_party, "ರಾಮ");
        QCOMPARE(texts_of(f.list()), QStringList({"ರಾಮ ಟ್ರೇಡರ್ಸ್", "ರಾಮು"}));
        f.key(Qt::Key_Down);
        QCOMPARE(f.ta->id(), rama);
        QCOMPARE(f.ta->place(), QString("ಬ್ಯಾಡಗಿ"));
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Enter);
        QCOMPARE(f.txt_party->text(), QString("ರಾಮು"));
        QCOMPARE(f.ta->id(), ramu);
        QCOMPARE(f.ta->place(), QString("-----"));
    }

    void account_routines_filter_and_show_data()
    {
        QTest::addColumn<int>("routine");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("visible");
        // 0 heads, 1 other heads, 2 parties, 3 debtor/creditor, 4 user heads, 5 cash-book heads, 6 labels
        QTest::newRow("heads: distinct pairs") << 0 << "Ra" << QStringList({"Raju", "Raju", "Ram Cash", "Ravi Agent"}) << true;
        QTest::newRow("heads: none, still shown") << 0 << "Zz" << QStringList() << true;
        QTest::newRow("other heads: tp > 2") << 1 << "Ra" << QStringList({"Ram Cash", "Ravi Agent"}) << true;
        QTest::newRow("other heads: none, hidden") << 1 << "Zz" << QStringList() << false;
        QTest::newRow("parties: tp 1, 2, 5") << 2 << "R" << QStringList({"Raju", "Raju", "Raju", "Ravi Agent"}) << true;
        QTest::newRow("debtors and creditors") << 3 << "R" << QStringList({"Raju", "Raju", "Raju"}) << true;
        QTest::newRow("user heads: every firm") << 4 << "Us" << QStringList({"User Acc", "User Other Firm"}) << true;
        QTest::newRow("cash-book heads") << 5 << "R" << QStringList({"Ravi Agent"}) << true;
        QTest::newRow("cash-book heads: none, shown") << 5 << "Zz" << QStringList() << true;
        QTest::newRow("labels") << 6 << "R" << QStringList({"Raju-Hubli", "Raju-Gadag", "Raju-Gadag", "Ram Cash", "Ravi Agent"}) << true;
        QTest::newRow("labels: none, visibility kept") << 6 << "Zz" << QStringList() << true;
    }
    void account_routines_filter_and_show()
    {
        QFETCH(int, routine);
        QFETCH(QString, prefix);
        QFETCH(QStringList, names);
        QFETCH(bool, visible);
        add_head("Raju", "Hubli", 1, 22);
        add_head("Raju", "Gadag", 2, 21);
        add_head("Raju", "Gadag", 2, 21);  // same name and place twice
        add_head("Ram Cash", "  ", 100, 24);
        const qint64 ravi = add_head("Ravi Agent", {}, 5, 9);
        add_head("Raju Elsewhere", "Hubli", 1, 22, other_fid);
        fx->db().exec("INSERT INTO head_master (hd_id, fid, hd_nm, tp, prct) VALUES (500, ?, 'User Acc', 3, ?)", {fx->fid, Money(0)});
        fx->db().exec("INSERT INTO head_master (hd_id, fid, hd_nm, tp, prct) VALUES (501, ?, 'User Other Firm', 3, ?)", {other_fid, Money(0)});
        fx->db().exec("INSERT INTO head_master (hd_id, fid, hd_nm, tp, prct) VALUES (0, ?, 'User System', 3, ?)", {fx->fid, Money(0)});
        fx->db().exec("INSERT INTO head_master (hd_id, fid, hd_nm, tp, prct) VALUES (502, ?, 'User Percent', 3, ?)", {fx->fid, Money(2)});
        fx->db().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit) VALUES (?, ?, ?, ?)", {fx->fid, ravi, QDate(2017, 5, 1), Money(10)});
        fx->db().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit) VALUES (?, ?, ?, ?)", {fx->fid, ravi, QDate(2017, 5, 2), Money(10)});
        fx->db().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, credit) VALUES (?, ?, ?, ?)", {other_fid, 1, QDate(2017, 5, 1), Money(10)});

        QWidget w;
        auto* names_list = new QListWidget(&w);
        auto* places = new QListWidget(&w);
        auto* ids = new QListWidget(&w);
        w.show();
        ids->addItem("stale");
        places->addItem("stale");
        switch (routine) {
        case 0: list_heads_like(prefix, names_list, places); break;
        case 1: list_other_heads_like(prefix, names_list, places); break;
        case 2: list_parties_like(prefix, names_list, places, ids); break;
        case 3: list_debtor_creditor_parties_like(prefix, names_list, places, ids); break;
        case 4: list_user_heads_like(prefix, names_list, places); break;
        case 5: list_cash_book_heads_like(prefix, names_list, ids); break;
        case 6: list_head_labels_like(prefix, names_list, ids); break;
        }
        QStringList got = texts_of(names_list);
        got.sort();
        names.sort();
        QCOMPARE(got, names);
        QCOMPARE(names_list->isVisible(), visible);
        // The parallel lists stay in step with the names.
        const bool has_places = routine <= 4, has_ids = routine >= 2 && routine != 4;
        if (has_places) QCOMPARE(places->count(), names_list->count());
        if (has_ids) {
            QCOMPARE(ids->count(), names_list->count());
            for (int i = 0; i < ids->count(); ++i) {
                const QString name = fx->db().scalar("SELECT hd_nm FROM head_master WHERE hd_id = ?",
                                                     {ids->item(i)->text().toLongLong()}).toString();
                QVERIFY(names_list->item(i)->text().startsWith(name));
            }
        }
    }

    void label_list_keeps_visibility_when_nothing_found()
    {
        QWidget w;
        auto* labels = new QListWidget(&w);
        auto* ids = new QListWidget(&w);
        w.show();
        labels->hide();
        list_head_labels_like("Nothing", labels, ids);
        QVERIFY(labels->isHidden());
    }

    void value_routines()
    {
        for (const char* des : {"O'Brien Sacks", "O'Brien Sacks", "Oil Tins", "100% Jute"})
            fx->db().exec("INSERT INTO dc_master (fid, des) VALUES (?, ?)", {other_fid, des});
        QWidget w;
        auto* list = new QListWidget(&w);
        w.show();
        list_distinct_like(DistinctSource::dc_description, "O'", list);
        QCOMPARE(texts_of(list), QStringList({"O'Brien Sacks"}));  // every firm, each value once
        QVERIFY(list->isVisible());
        list_distinct_like_2(DistinctSource::dc_description, "Z", list);
        QCOMPARE(list->count(), 0);
        QVERIFY(list->isHidden());
        fill_distinct_like_listbox(DistinctSource::dc_description, list, "100%");
        QCOMPARE(texts_of(list), QStringList({"100% Jute"}));
        QVERIFY(list->isHidden());  // the caller shows it

        for (int i = 0; i < 12; ++i)
            fx->db().exec("INSERT INTO cash_book (fid, hd_id, tr_dt, debit, prt) VALUES (?, 1, ?, ?, ?)",
                          {i % 2 ? fx->fid : other_fid, QDate(2017, 5, 1), Money(1), QString("Cheque No %1").arg(i, 2, 10, QChar('0'))});
        list_particulars_like("cheque", list);
        QCOMPARE(list->count(), 10);
        QVERIFY(list->isVisible());
        QCOMPARE(list->font().family().toLower(), QString("verdana"));
        QCOMPARE(list->font().pointSize(), 9);
    }

    // A box's whole list follows the rule of everything a copy keeps: its table made again
    // by another program (no trigger tells its changes until the start makes it), the list
    // read again when its screen is shown anew is then read afresh at each key, so another
    // copy's new value is offered at the next one.
    void a_whole_list_of_a_table_made_again()
    {
        if (!fx->is_postgres()) QSKIP("a server's notices");
        for (const char* des : {"Garlic", "Onion"})
            fx->db().exec("INSERT INTO dc_master (fid, des) VALUES (?, ?)", {other_fid, des});
        QWidget w;
        auto* list = new QListWidget(&w);
        w.show();
        list_distinct_like(DistinctSource::dc_description, "", list);
        QCOMPARE(texts_of(list), QStringList({"Garlic", "Onion"}));
        db::Connection other("yb_other_copy", fx->db().link().target(), false);
        const auto cleanup = qScopeGuard([&] { schema::ensure_change_counts(other); });
        other.exec("CREATE TABLE dc_master_again (LIKE dc_master INCLUDING ALL)");
        other.exec("INSERT INTO dc_master_again SELECT * FROM dc_master");
        other.exec("DROP TABLE dc_master");
        other.exec("ALTER TABLE dc_master_again RENAME TO dc_master");
        other.exec("INSERT INTO dc_master (fid, des) VALUES (?, 'Potato')", {other_fid});
        lists_begin_anew(list);
        list_distinct_like(DistinctSource::dc_description, "", list);
        QCOMPARE(texts_of(list), QStringList({"Garlic", "Onion", "Potato"}));
        other.exec("INSERT INTO dc_master (fid, des) VALUES (?, 'Tomato')", {other_fid});
        list_distinct_like(DistinctSource::dc_description, "", list);
        QCOMPARE(texts_of(list), QStringList({"Garlic", "Onion", "Potato", "Tomato"}));
    }

    // A box's list is read once for its screen, not a query a key: the keys after the first
    // send nothing. An account another copy adds meanwhile is offered by the next screen,
    // which finds the accounts changed by their change count; a screen opened with nothing
    // changed reads the count alone.
    void the_list_is_read_once_for_a_screen_and_follows_its_table_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("an account added") << "add";
        QTest::newRow("an account renamed") << "rename";
        QTest::newRow("an account removed") << "remove";
        QTest::newRow("an account's unlisted column changed") << "page";
    }
    void the_list_is_read_once_for_a_screen_and_follows_its_table()
    {
        QFETCH(QString, change);
        const qint64 ravi = add_head("Ravi Traders", "Hubli");
        add_head("Rao Brothers", "Gadag");
        int sent = 0;
        db::set_statement_hook([&](const QString&) { ++sent; });
        // A new screen's box, its keys typed: the statements the first key sent, those the
        // later keys sent, and the list shown.
        struct Typed {
            int first = 0, later = 0;
            QStringList shown;
        };
        const auto typed = [&](const char* keys) {
            Window f(TypeAheadKind::parties);
            Typed t;
            sent = 0;
            QTest::keyClick(f.txt_party, keys[0]);
            t.first = sent;
            QTest::keyClicks(f.txt_party, keys + 1);
            t.later = sent - t.first;
            t.shown = texts_of(f.list());
            return t;
        };
        const Typed before = typed("rav");
        QCOMPARE(before.later, 0);
        QCOMPARE(before.shown, QStringList({"Ravi Traders"}));

        db::Connection other("yb_other_copy", fx->db().link().target(), false);
        // A change of a listed column is notified: the next screen comes once it was told.
        // A column the lists leave out is not (the screen finds nothing changed by the count).
        if (change == "page") other.exec("UPDATE head_master SET page_no = 7 WHERE hd_id = ?", {ravi});
        else
            QVERIFY(told_of_change("head_master", [&] {
                if (change == "add") other.exec("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id) VALUES (?, 'Rama Oils', "
                                                "'Hubli', 1, 22)", {fx->fid});
                else if (change == "rename") other.exec("UPDATE head_master SET hd_nm = 'Raju Traders' WHERE hd_id = ?", {ravi});
                else other.exec("DELETE FROM head_master WHERE hd_id = ?", {ravi});
            }));
        const QStringList expected = change == "add"      ? QStringList{"Rama Oils", "Rao Brothers", "Ravi Traders"}
                                     : change == "rename" ? QStringList{"Raju Traders", "Rao Brothers"}
                                     : change == "remove" ? QStringList{"Rao Brothers"}
                                                          : QStringList{"Rao Brothers", "Ravi Traders"};
        // The next screen (on a server once the change's notice has come, as it has by the
        // time an operator opens one): one statement, the list brought again only when it
        // changed.
        if (fx->is_postgres()) QTest::qWait(100);
        const Typed next = typed("ra");
        QCOMPARE(next.first, 1);
        QCOMPARE(next.later, 0);
        QCOMPARE(next.shown, expected);
        // Nothing changed since: the same list from the count alone.
        const Typed again = typed("ra");
        QCOMPARE(again.first, 1);
        QCOMPARE(again.shown, expected);
        db::set_statement_hook({});
    }

    // An open screen's list follows another copy's change at the screen's next key (on a
    // server within a moment of its COMMIT), without the screen beginning again.
    void an_open_screen_sees_another_copys_change_at_its_next_key_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("an account added") << "add";
        QTest::newRow("an account deleted") << "delete";
    }
    void an_open_screen_sees_another_copys_change_at_its_next_key()
    {
        QFETCH(QString, change);
        const qint64 ravi = add_head("Ravi Traders", "Hubli");
        Window f(TypeAheadKind::parties);
        QTest::keyClicks(f.txt_party, "ra");
        QCOMPARE(texts_of(f.list()), QStringList{"Ravi Traders"});
        db::Connection other("yb_other_copy", fx->db().link().target(), false);
        QVERIFY(told_of_change("head_master", [&] {
            if (change == "add")
                other.exec("INSERT INTO head_master (fid, hd_nm, pls, tp, gr_id) VALUES (?, 'Rama Oils', 'Hubli', 1, 22)",
                           {fx->fid});
            else other.exec("DELETE FROM head_master WHERE hd_id = ?", {ravi});
        }));
        QTest::keyClick(f.txt_party, Qt::Key_Backspace);
        QCOMPARE(texts_of(f.list()), change == "add" ? QStringList({"Rama Oils", "Ravi Traders"}) : QStringList());
    }

    void combo_fillers()
    {
        add_head("Zed", "Hubli", 1);
        add_head("Abe", "Hubli", 1);
        add_head("Agent", "Hubli", 2);
        add_head("Other", "Hubli", 1, 22, other_fid);
        fx->db().exec("INSERT INTO item_master (it_nm) VALUES ('Zeera')");
        fx->db().exec("INSERT INTO item_master (it_nm) VALUES ('Amla')");
        QComboBox combo;
        fill_non_buyer_party_combo(fx->fid, &combo);
        fill_non_buyer_party_combo(fx->fid, &combo);
        QCOMPARE(combo.count(), 4);
        QCOMPARE(combo.itemText(0), QString("Abe"));
        QCOMPARE(combo.itemText(2), QString("Abe"));
        QComboBox items;
        fill_item_combo(&items);
        QCOMPARE(items.itemText(0), QString("Zeera"));  // in the order the items were made
        QListWidget not_a_combo;
        fill_non_buyer_party_combo(fx->fid, &not_a_combo);
        fill_item_combo(&not_a_combo);
        QCOMPARE(not_a_combo.count(), 0);
    }
};

QTEST_MAIN(TstTypeAhead)
#include "tst_type_ahead.moc"
