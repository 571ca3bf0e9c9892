/*
 * Checks the fillers and rules behind the account screens directly, without opening a form. The
 * accounts are seeded once for the whole class and the tests only read them, so an account added
 * here can change what several tests expect. The tests are driven by tables: each _data slot lists
 * the cases, and the slot named like it runs once for each row. The session's firm is shared state
 * that one test switches, which is why init sets it back before each run.
 */
#include "engine/app/session.h"
#include "engine/masters/mdl_account_reads.h"
#include "engine/masters/mdl_losam.h"
#include "screens/masters/losam_boxes.h"
#include "engine/masters/mdl_remove_special.h"
#include "engine/masters/mdl_tin_list.h"
#include "screens/common/grid_routines.h"
#include "support/box_texts.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include <QListWidget>
#include <QTest>

// The account master's lists and pure rules: the place, address and Kannada place
// fillers, the Kannada duplicate check, the special-character proposals and the walk of
// the Update TIN grid.
class TstAccountLists : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_firm = 0;
    // Ids of the accounts the address test looks up; ravi belongs to the other firm.
    qint64 ramesh = 0, no_place = 0, ravi = 0;

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        other_firm = fx->add_firm("Other Firm", "Hubli", false);
        seed::begin_test(fx->fid);
        const QString kn_byadgi = QString::fromUtf8("ಬ್ಯಾಡಗಿ");
        // Shares its place and its address with the next account, so a filler that did not drop
        // duplicates would list both twice.
        ramesh = seed::account("Ramesh", 1, 22, "Byadgi", {{"add1", "Main Road"}, {"hd_knm", QString::fromUtf8("ರಮೇಶ")}, {"k_pls", kn_byadgi}});
        seed::account("Suresh", 1, 22, "Byadgi", {{"add1", "Main Road"}, {"k_pls", kn_byadgi}});
        seed::account("Mahesh", 1, 21, "Byadgi_North", {{"add1", "50% Lane"}});
        seed::account("O'Neil", 1, 21, "O'Fallon");
        // NULL place and empty address, against the next account's empty place: NULL and empty
        // text are treated differently by the address lines.
        no_place = seed::account("No Place", 3, 24, QString(), {{"pls", db::Param()}, {"add1", ""}});
        seed::account("Empty Place", 3, 24, "");
        // Hospet, its Kannada form and Market Yard exist in the other firm alone, so a list that
        // shows one of them has looked beyond the session's firm.
        ravi = seed::account("Ravi", 1, 22, "Hospet", {{"add1", "Market Yard"}, {"k_pls", QString::fromUtf8("ಹೊಸಪೇಟೆ")}},
                      other_firm);
    }
    void cleanupTestCase() { fx.reset(); }
    // kannada_name_exists ends with the other firm selected; without this the next run would read
    // that firm's places.
    void init() { session().current_fid = fx->fid; }

    void fillers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("places: each once") << "place" << "By" << QStringList{"Byadgi", "Byadgi_North"};
        QTest::newRow("places: '_' is a plain character") << "place" << "Byadgi_" << QStringList{"Byadgi_North"};
        QTest::newRow("places: a quote") << "place" << "O'F" << QStringList{"O'Fallon"};
        QTest::newRow("places: another firm's only") << "place" << "Hos" << QStringList{};
        // Market Yard is the other firm's: addresses are offered from all firms, places from the
        // session's firm.
        QTest::newRow("addresses: every firm's") << "address" << "M" << QStringList{"Main Road", "Market Yard"};
        QTest::newRow("addresses: '%' is a plain character") << "address" << "50%" << QStringList{"50% Lane"};
        // As a pattern, "%" would match every address. Taken as a character it matches none,
        // because the one address holding it does not begin with it.
        QTest::newRow("addresses: '%' matches nothing else") << "address" << "%" << QStringList{};
        QTest::newRow("kannada places") << "kannada" << QString::fromUtf8("ಬ್ಯಾ")
                                        << QStringList{QString::fromUtf8("ಬ್ಯಾಡಗಿ")};
        QTest::newRow("kannada places: another firm's only") << "kannada" << QString::fromUtf8("ಹೊಸ") << QStringList{};
    }
    void fillers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, prefix);
        QFETCH(QStringList, expected);
        QListWidget list;
        // The list starts visible with an old entry, so a filler that finds nothing must both
        // empty and hide it to pass.
        list.addItem("stale");
        list.show();
        if (kind == "place") fill_place_list(prefix, &list);
        else if (kind == "address") fill_address_list(prefix, &list);
        else fill_kannada_place_list(prefix, &list);
        QCOMPARE(texts_of(&list), expected);
        QCOMPARE(list.isVisible(), !expected.isEmpty());
        // Kannada places are shown in 14 point, the other two lists in 10.
        QCOMPARE(list.font().pointSize(), kind == "kannada" ? 14 : 10);
    }

    // The address panels list the stored lines in order and skip a NULL one (an empty text
    // is a line); the account is found by its id whichever firm it is of.
    void address_lines_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("address and place") << "ramesh" << QStringList{"Main Road", "Byadgi"};
        // The empty address is kept as a line while the NULL place gives none, hence one empty
        // text and not two.
        QTest::newRow("an empty line, no place") << "no place" << QStringList{""};
        QTest::newRow("another firm's account") << "ravi" << QStringList{"Market Yard", "Hospet"};
    }
    void address_lines()
    {
        QFETCH(QString, account);
        QFETCH(QStringList, lines);
        // The names in the data rows pick the id; a name other than the first two falls through to
        // the account without a place.
        const qint64 id = account == "ramesh" ? ramesh : account == "ravi" ? ravi : no_place;
        const auto address = account_address(session_books(), id);
        QVERIFY(address);
        QCOMPARE(address->lines(), lines);
        QCOMPARE(address->place.has_value(), account != "no place");
        // An id that no account has gives no address at all, not an empty one.
        QVERIFY(!account_address(session_books(), ravi + 1000));
    }

    void kannada_name_exists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("exists");
        const QString byadgi = QString::fromUtf8("ಬ್ಯಾಡಗಿ");
        QTest::newRow("name and place") << QString::fromUtf8("ರಮೇಶ") << byadgi << true;
        QTest::newRow("blanks around the name") << QString::fromUtf8("  ರಮೇಶ ") << byadgi << true;
        // The name is trimmed before it is compared but the place is not, so one blank after the
        // place is enough to miss.
        QTest::newRow("place as given, not trimmed") << QString::fromUtf8("ರಮೇಶ") << byadgi + " " << false;
        QTest::newRow("another place") << QString::fromUtf8("ರಮೇಶ") << QString::fromUtf8("ಹೊಸಪೇಟೆ") << false;
        // The account Suresh exists, but it was seeded without a Kannada name, so its name in
        // Kannada is unknown.
        QTest::newRow("unknown name") << QString::fromUtf8("ಸುರೇಶ") << byadgi << false;
    }
    void kannada_name_exists()
    {
        QFETCH(QString, name);
        QFETCH(QString, place);
        QFETCH(bool, exists);
        // The leading :: is needed because this slot has the same name and would hide the function
        // being tested.
        QCOMPARE(::kannada_name_exists(session_books(), name, place), exists);
        // Seen from the other firm, none of the names exists, even the ones found a moment ago.
        session().current_fid = other_firm;
        QVERIFY(!::kannada_name_exists(session_books(), name, place));
    }

    void proposals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("proposal");
        QTest::addColumn<bool>("red");
        // Points turn into blanks and brackets vanish, then each word gets one capital:
        // M.K.TRADERS (HUBLI) becomes M K TRADERS HUBLI and ends as M K Traders Hubli.
        QTest::newRow("points and brackets") << "M.K.TRADERS (HUBLI)" << "M K Traders Hubli" << false;
        QTest::newRow("capitals") << "ABC TRADERS" << "Abc Traders" << false;
        // The sign is taken out but the blanks on both sides of it stay.
        QTest::newRow("ampersand leaves two blanks") << "RAM & SONS" << "Ram  Sons" << false;
        QTest::newRow("the seven signs") << "a(b*c)d&e/f\\g-h" << "Abcdefgh" << false;
        // A word starts after a blank, so the letters after the apostrophe and the comma stay
        // small.
        QTest::newRow("apostrophe and comma kept") << "o'neil,bros" << "O'neil,bros" << false;
        // The point becomes a blank and joins the one already there, which leaves two at the end.
        QTest::newRow("blanks kept at the ends") << " ram. " << " Ram  " << false;
        QTest::newRow("30 characters") << QString(30, 'a') << "A" + QString(29, 'a') << false;
        // The limit is passed at 31 characters; 30 still fit.
        QTest::newRow("31 characters") << QString(31, 'a') << "A" + QString(30, 'a') << true;
        QTest::newRow("only signs") << "(&)" << "" << false;
    }
    void proposals()
    {
        QFETCH(QString, name);
        QFETCH(QString, proposal);
        QFETCH(bool, red);
        QCOMPARE(special_character_proposal(name), proposal);
        // The length is judged on the proposal, not on the name it was made from.
        QCOMPARE(proposal_too_long(proposal), red);
    }

    // The Update TIN grid's walk over four columns and three rows (heading row 0).
    void grid_walk_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("to_row");
        QTest::addColumn<int>("to_col");
        QTest::addColumn<bool>("adds");
        QTest::newRow("TIN to the hidden id") << 1 << 2 << 1 << 3 << false;
        // From the last column the walk goes to column 1, not to column 0.
        QTest::newRow("id to the next row's name") << 1 << 3 << 2 << 1 << false;
        // Rows are 0 to 2, so row 3 does not exist yet: the caller has to add it before moving
        // there.
        QTest::newRow("last cell adds a row") << 2 << 3 << 3 << 1 << true;
    }
    void grid_walk()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, to_row);
        QFETCH(int, to_col);
        QFETCH(bool, adds);
        // The last two arguments are the number of rows, heading included, and the number of
        // columns.
        const GridStep s = next_cell(row, col, 3, 4);
        QCOMPARE(s.row, to_row);
        QCOMPARE(s.col, to_col);
        QCOMPARE(s.adds_row, adds);
    }
};

QTEST_MAIN(TstAccountLists)
#include "tst_account_lists.moc"
