#include "engine/admin/mdl_firm_seeding.h"
#include "screens/books/final_accounts/frm_khate.h"
#include "screens/books/final_accounts/frm_new_trial_balance.h"
#include "screens/books/page_numbers/frm_update_page_no.h"
#include "engine/books/final_accounts/mdl_trial_balance_details.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/common/mdl_format.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/source_files.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using seed::d;
using seed::rs;
using namespace tb_details;

// The trial balance details: the three listings and the discount list against figures
// worked out by hand, the regrouping by closing side, the balance-sheet lines, the
// write-off of small balances, and the form's refusals.
class TstTrialBalanceDetails : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 other_fid = 0;
    qint64 bank = 0, ramu = 0, debtor = 0, sales = 0, loose = 0, settled = 0, capital = 0;

    db::Connection& c() { return fx->db(); }

    // Opening rows before the year, rows before the period, in it and after it.
    void seed_books()
    {
        bank = seed::account("Canara Bank", 1, 1);
        capital = seed::account("Capital", 1, 5);
        sales = seed::account("Sales", 1, 10);
        ramu = seed::account("Ramu Traders", 1, 21);
        debtor = seed::account("Anand Debtor", 1, 22);
        loose = seed::account("Loose Account", 1, 0);
        settled = seed::account("Settled", 1, 6);
        seed::account("No Rows", 1, 6);

        seed::credit(QDate(2017, 3, 31), capital, rs("10000"), 10);
        seed::debit(QDate(2017, 3, 31), bank, rs("1200"), 10);
        seed::debit(d(4, 10), bank, rs("500.125"));
        seed::credit(d(5, 1), bank, rs("300"));     // on the From date: in the period
        seed::credit(d(5, 1), sales, rs("4000"), 1);
        seed::debit(d(6, 30), sales, rs("4500"));   // on the To date: a debit balance
        seed::credit(d(5, 2), ramu, rs("3000"));
        seed::debit(d(7, 1), ramu, rs("999"));      // after the period
        seed::debit(d(5, 3), debtor, rs("2500"));
        seed::credit(d(5, 4), loose, rs("50"));
        seed::credit(d(5, 5), settled, rs("100"));
        seed::debit(d(5, 6), settled, rs("100"));
        seed::credit(d(5, 2), ramu, rs("777"), 0, {}, other_fid);
    }

    static QStringList texts(const std::vector<Account>& listed, Listing kind)
    {
        QStringList out;
        int i = 0;
        for (const Account& a : listed) out << account_cells(a, ++i, kind).join("|");
        return out;
    }

    std::vector<QStringList> cells_of(const std::vector<Account>& listed, Listing kind)
    {
        std::vector<QStringList> out;
        int i = 0;
        for (const Account& a : listed) out.push_back(account_cells(a, ++i, kind));
        return out;
    }

    qint64 group_of(qint64 hd_id)
    {
        return c().scalar("SELECT COALESCE(gr_id, 0) FROM head_master WHERE hd_id = ?", {hd_id}).toLongLong();
    }
    QStringList sheet_rows()
    {
        QStringList out;
        for (const db::Row& r : c().query("SELECT * FROM tmp_bal_sht ORDER BY hid"))
            out << QStringList{QString::number(r.i64("hid")), r.is_null("credit") ? "-" : r.money("credit").to_string(),
                               r.is_null("debit") ? "-" : r.money("debit").to_string(),
                               r.date("tr_dt").toString("dd-MM-yyyy"), r.money("cl_bal").to_string(),
                               r.is_null("ob") ? "-" : "[" + r.text("ob") + "]"}
                       .join("|");
        return out;
    }

    frm_khate* open_form()
    {
        if (auto* old = forms::find<frm_khate>()) old->unload();
        auto* f = forms::get<frm_khate>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        f->text5->setText("01-05-2017");
        f->text6->setText("30-06-2017");
        return f;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        add_standard_account_groups(fx->db());
        other_fid = fx->add_firm("Other Traders", "Hubli", false);
        QVERIFY(stage_designs(fx->path("Reports"), {"balance_sheet.json", "balance_sheet_grp.json"}));
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        fx.reset();
    }
    void init()
    {
        seed::begin_test(fx->fid);
        session().current_yr_id = 1;
        session().year_from = d(4, 1);
        session().year_to = d(3, 31);
        app_state().show_menu_on_close = false;
        seed_books();
    }

    // The all-accounts listing of May and June: accounts with rows only, by name, the
    // opening before the From date, closing balances in "00.00", zero closings left out.
    void all_accounts_listing()
    {
        const Selection s = all_accounts(session_books(), d(5, 1), d(6, 30));
        QVERIFY(s.any);
        QCOMPARE(texts(s.listed, Listing::all_accounts),
                 (QStringList{"1|Anand Debtor||00.00|00.00|2500.00||2500.00",
                              "2|Canara Bank||1700.13|300.00|00.00||1400.13",
                              "3|Capital|10000.00||00.00|00.00|10000.00|",
                              "4|Loose Account||00.00|50.00|00.00|50.00|",
                              "5|Ramu Traders||00.00|3000.00|00.00|3000.00|",
                              "6|Sales||00.00|4000.00|4500.00||500.00"}));
        QVERIFY(s.listed[3].no_group);
        QVERIFY(!s.listed[0].no_group);
        const Totals t = totals(s.listed, Listing::all_accounts);
        QCOMPARE(t.opening, QString("8299.875"));
        QCOMPARE(t.credit, QString("7350.00"));
        QCOMPARE(t.debit, QString("7000.00"));
        QCOMPARE(cash_in_hand(t), QString("8649.88"));
        QCOMPARE(totals_row(s.listed),
                 (std::pair<QString, QString>{"13050.00", "4400.13"}));
    }

    // Each listing's figures equal the single-account routines for every account it lists.
    void listing_matches_account_routines()
    {
        for (const Account& a : all_accounts(session_books(), d(5, 1), d(6, 30)).listed) {
            QCOMPARE(a.opening, head_opening_balance(session_books().of_firm(fx->fid), a.hd_id, d(5, 1)));
            QCOMPARE(a.closing().round(2), head_balance_upto(session_books().of_firm(fx->fid), d(6, 30), a.hd_id).round(2));
        }
    }

    void listings_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("group");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("group of current assets: a settled account gets no row")
            << int(Listing::group) << qint64(6) << d(5, 1) << d(6, 30) << QStringList{};
        QTest::newRow("group of bank accounts, period sums exact")
            << int(Listing::group) << qint64(1) << d(5, 1) << d(6, 30)
            << QStringList{"1|Canara Bank||1700.13|300.00|00.00||1400.13"};
        QTest::newRow("no group: gr_id 0")
            << int(Listing::group) << qint64(0) << d(5, 1) << d(6, 30) << QStringList{"1|Loose Account||00.00|50.00|00.00|50.00|"};
        QTest::newRow("From after To: no period, closing = opening")
            << int(Listing::group) << qint64(21) << d(7, 2) << d(5, 1) << QStringList{"1|Ramu Traders|2001.00||00.00|00.00|2001.00|"};
        QTest::newRow("opening listing: the year's opening rows only")
            << int(Listing::opening) << qint64(0) << d(4, 1) << d(4, 1)
            << QStringList{"1|Canara Bank||||1200.00||1200.00", "2|Capital|||10000.00||10000.00|"};
    }
    void listings()
    {
        QFETCH(int, kind);
        QFETCH(qint64, group);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        const Selection s = Listing(kind) == Listing::opening ? opening_accounts(session_books(), from) : group_accounts(session_books(), group, from, to);
        QCOMPARE(texts(s.listed, Listing(kind)), rows);
        if (Listing(kind) == Listing::opening) {
            const Totals t = totals(s.listed, Listing::opening);
            QCOMPARE(t.credit, QString("00.00"));
            QCOMPARE(cash_in_hand(t), QString("8800.00"));
        }
    }

    void empty_group_selects_nothing()
    {
        const Selection s = group_accounts(session_books(), 8, d(5, 1), d(6, 30));
        QVERIFY(!s.any);
        QCOMPARE(totals(s.listed, Listing::group).credit, QString());
        QCOMPARE(totals_row({}), (std::pair<QString, QString>{}));
    }

    // The discount list: limit 10 against closings of 7.50 credit, 3.25 debit, 0 and 12
    // credit; the discount account is never listed; no limit lists nothing.
    void discount_list_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("limit 10") << "10" << QStringList{"Small Credit", "Small Debit"};
        QTest::newRow("limit 12 takes its equal") << "12" << QStringList{"Big Credit", "Small Credit", "Small Debit"};
        QTest::newRow("limit 0") << "0" << QStringList{};
        QTest::newRow("text") << "abc" << QStringList{};
    }
    void discount_list()
    {
        QFETCH(QString, limit);
        QFETCH(QStringList, names);
        seed::clear_activity();
        const qint64 a = seed::account("Small Credit", 1, 21), b = seed::account("Small Debit", 1, 22),
                     z = seed::account("Zero", 1, 22), big = seed::account("Big Credit", 1, 21);
        const qint64 disc = seed::account(kDiscountAccount, 7, 24);
        seed::credit(d(5, 1), a, rs("7.50"));
        seed::debit(d(5, 1), b, rs("3.25"));
        seed::credit(d(5, 1), z, rs("1"));
        seed::debit(d(5, 2), z, rs("1"));
        seed::credit(d(5, 1), big, rs("12"));
        seed::credit(d(5, 1), disc, rs("1"));
        QCOMPARE(discount_account_id(session_books()), disc);
        const Selection s = discount_accounts(session_books(), d(4, 1), d(3, 31), read_leading_number(limit), disc);
        QStringList got;
        for (const Account& x : s.listed) got << x.name;
        QCOMPARE(got, names);
        if (limit == "10") {
            const auto cells = cells_of(s.listed, Listing::discount);
            QCOMPARE(cells[0][c_cb_cr], QString("07.50"));
            QCOMPARE(cells[1][c_cb_dr], QString("03.25"));
            QCOMPARE(totals_row(s.listed), (std::pair<QString, QString>{"07.50", "03.25"}));
        }
    }

    // Every entry of the regroup table, and groups it leaves alone.
    void regroup_table_data()
    {
        QTest::addColumn<bool>("credit");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("expected");
        const std::vector<std::tuple<const char*, bool, qint64, qint64>> cases = {
            {"Cr current assets", true, 6, 7},         {"Cr indirect expenses", true, 15, 10},
            {"Cr direct expenses", true, 9, 10},       {"Cr 13", true, 13, 12},
            {"Cr loans and advances", true, 17, 18},   {"Cr sundry debtors", true, 22, 21},
            {"Cr no group", true, 0, 25},              {"Cr non grouped debit", true, 26, 25},
            {"Cr provision receivable", true, 28, 27}, {"Dr current liabilities", false, 7, 6},
            {"Dr direct incomes", false, 10, 15},      {"Dr 12", false, 12, 13},
            {"Dr loans", false, 18, 17},               {"Dr sundry creditors", false, 21, 22},
            {"Dr no group", false, 0, 26},             {"Dr non grouped credit", false, 25, 26},
            {"Dr provision payable", false, 27, 28},   {"Cr capital stays", true, 5, 5},
            {"Dr capital stays", false, 5, 5},         {"Cr sundry creditors stays", true, 21, 21},
            {"Dr sundry debtors stays", false, 22, 22}, {"Dr direct expenses stays", false, 9, 9},
            {"Dr indirect expenses stays", false, 15, 15}, {"Cr direct incomes stays", true, 10, 10},
            {"Cr non grouped credit stays", true, 25, 25}, {"Dr provision receivable stays", false, 28, 28},
        };
        for (const auto& [name, credit, current, expected] : cases)
            QTest::newRow(name) << credit << current << expected;
    }
    void regroup_table()
    {
        QFETCH(bool, credit);
        QFETCH(qint64, current);
        QFETCH(qint64, expected);
        const SpecialGroups s = special_groups(session_books());
        QCOMPARE(s.non_grp_cr, qint64(25));
        QCOMPARE(s.prov_receivable, qint64(28));
        QCOMPARE(regrouped(credit ? Side::credit : Side::debit, current, s), expected);
    }

    // A missing special group gives 0: an account moved to it is left without a group.
    void regroup_without_special_groups()
    {
        const SpecialGroups none;
        QCOMPARE(regrouped(Side::credit, 0, none), qint64(0));
        QCOMPARE(regrouped(Side::debit, 27, none), qint64(27));
        QCOMPARE(regrouped(Side::debit, 10, none), qint64(15));
    }

    // The print's lines: every row, credit or debit by closing side, the opening text,
    // the cash in hand (rows of entry type other than 0 up to To), the regroups, and a
    // name of no account written with hid 0.
    void balance_sheet_lines()
    {
        const std::vector<SheetRow> rows = {
            {"Anand Debtor", "350.00", "", "500.00", ""},      // 22 with a credit: to 21
            {"Ramu Traders", "", "1200.00", "", "40.00"},      // 21 with a debit: to 22
            {"Capital", "", "00.00", "10.00", ""},             // 5 stays
            {"Loose Account", "", "", "", "5.00"},             // no group, debit: to 26
            {"Sales", "", "", "", ""},                         // no closing: stays
            {"Nobody", "", "", "7.00", ""},
        };
        QCOMPARE(write_sheet(session_books(), rows, d(6, 30), SheetKind::balance_sheet, special_groups(session_books())), 6);
        QCOMPARE(group_of(debtor), qint64(21));
        QCOMPARE(group_of(ramu), qint64(22));
        QCOMPARE(group_of(capital), qint64(5));
        QCOMPARE(group_of(loose), qint64(26));
        QCOMPARE(group_of(sales), qint64(10));
        // Cash in hand up to 30-06: the opening rows (10000 - 1200) and the sale (4000).
        const QStringList want = {
            "0|7.00|-|30-06-2017|12800.00|[ ]",
            QString("%1|10.00|-|30-06-2017|12800.00|[ ]").arg(capital),
            QString("%1|-|-|30-06-2017|12800.00|[ ]").arg(sales),
            QString("%1|-|40.00|30-06-2017|12800.00|[1200.00 Dr]").arg(ramu),
            QString("%1|500.00|-|30-06-2017|12800.00|[350.00 Cr]").arg(debtor),
            QString("%1|-|5.00|30-06-2017|12800.00|[ ]").arg(loose),
        };
        QStringList got = sheet_rows();
        QCOMPARE(got.size(), want.size());
        for (const QString& w : want) QVERIFY2(got.contains(w), qPrintable(w + " not in " + got.join(", ")));
    }

    // The group listing's lines: only rows with a closing amount, credit 0 on a debit
    // line, no opening text; a tiny closing shown as .00 is not written.
    void group_lines()
    {
        const std::vector<SheetRow> rows = {
            {"Anand Debtor", "", "00.00", "", "2500.00"},
            {"Ramu Traders", "", "00.00", ".00", ""},
        };
        QCOMPARE(write_sheet(session_books(), rows, d(6, 30), SheetKind::group, special_groups(session_books())), 1);
        QCOMPARE(sheet_rows(), QStringList{QString("%1|0.00|2500.00|30-06-2017|12800.00|-").arg(debtor)});
        QCOMPARE(group_of(debtor), qint64(22));
        QCOMPARE(group_of(ramu), qint64(21));
    }

    // Each written-off account under its own voucher, dated the given day, against the
    // discount account, which is made an indirect expense; balances come to 0.
    void discount_posting()
    {
        const qint64 disc = ensure_discount_account(session_books());
        QCOMPARE(c().scalar("SELECT gr_id FROM head_master WHERE hd_id = ?", {disc}).toLongLong(), group_ids::indirect_expenses);
        QCOMPARE(c().scalar("SELECT tp FROM head_master WHERE hd_id = ?", {disc}).toLongLong(), qint64(7));
        QCOMPARE(ensure_discount_account(session_books()), disc);
        QCOMPARE(post_discounts(session_books(), {{"Loose Account", rs("50"), Money()}, {"Canara Bank", Money(), rs("2.50")}}, d(3, 31)),
                 2);
        const db::Rows rows = c().query(
            "SELECT hd_id, credit, debit, q_id, prt, entr_tp, tranct_date, tr_dt FROM cash_book WHERE prt = ? ORDER BY sr_no",
            {QString(kDiscountParticulars)});
        QCOMPARE(int(rows.size()), 4);
        QCOMPARE(rows[0].i64("hd_id"), disc);
        QCOMPARE(rows[0].money("credit"), rs("50"));
        QCOMPARE(rows[1].i64("hd_id"), loose);
        QCOMPARE(rows[1].money("debit"), rs("50"));
        QCOMPARE(rows[2].i64("hd_id"), bank);
        QCOMPARE(rows[2].money("credit"), rs("2.50"));
        QCOMPARE(rows[3].i64("hd_id"), disc);
        QCOMPARE(rows[3].money("debit"), rs("2.50"));
        QCOMPARE(rows[0].i64("q_id"), rows[1].i64("q_id"));
        QVERIFY(rows[0].i64("q_id") != rows[2].i64("q_id"));
        for (const db::Row& r : rows) {
            QCOMPARE(r.i64("entr_tp"), qint64(0));
            QCOMPARE(r.date("tr_dt"), d(3, 31));
            QCOMPARE(r.date("tranct_date"), d(3, 31));
        }
        QCOMPARE(head_balance_upto(session_books().of_firm(fx->fid), d(3, 31), loose), Money());
    }

    // A row naming no account stops the whole write-off before anything is written.
    void discount_posting_refuses_unknown_account()
    {
        ensure_discount_account(session_books());
        const qint64 before = c().scalar("SELECT COUNT(*) FROM cash_book").toLongLong();
        QVERIFY_THROWS_EXCEPTION(db::Error, post_discounts(session_books(), {{"Loose Account", rs("50"), Money()},
                                                            {"Renamed Since", rs("3"), Money()}},
                                                           d(3, 31)));
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book").toLongLong(), before);
    }

    // --- The form ----------------------------------------------------------------

    // Enter in To lists every account with rows, the totals row and Cash In Hand; Save
    // Discount then refuses to write off a listing that is no discount list.
    void form_all_accounts_and_refused_save()
    {
        frm_khate* f = open_form();
        QVERIFY(!f->Frame1->isVisible());
        f->text6->setFocus();
        QTest::keyClick(f->text6, Qt::Key_Return);
        Grid* gr = f->MSFlexGrid1;
        QVERIFY(f->Frame1->isVisible());
        QCOMPARE(gr->rows(), 8);
        QCOMPARE(gr->text_matrix(0, c_cb_dr), QString("CB-Dr"));
        QCOMPARE(gr->text_matrix(4, c_name), QString("Loose Account"));
        QCOMPARE(gr->text_matrix(7, c_cb_cr), QString("13050.00"));
        QCOMPARE(f->Text3->text(), QString("8649.88"));
        QVERIFY(f->nongrp);
        const qint64 before = c().scalar("SELECT COUNT(*) FROM cash_book").toLongLong();
        ui::seam().answers = {ui::vbYes};
        f->Command2_Click();
        QCOMPARE(shown_texts().last(), QString("There is no Accounts."));
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book").toLongLong(), before);
        // The discount account is added before the question, as the save always did.
        QVERIFY(discount_account_id(session_books()) > 0);
    }

    // The longest names the seeded masters hold show whole in the name column.
    void form_shows_the_longest_names_whole()
    {
        const qint64 longest = seed::account("Food Grains(Exempted) Purchase And Sales A/c", 3, 9);
        seed::credit(d(5, 7), longest, rs("10"));
        const qint64 party = seed::account("Sri Siddeshwara Agro Commission Agents And General Merchants", 1, 21);
        seed::debit(d(5, 8), party, rs("20"));
        frm_khate* f = open_form();
        f->text6->setFocus();
        QTest::keyClick(f->text6, Qt::Key_Return);
        QVERIFY(f->MSFlexGrid1->rows() > 3);
        QCOMPARE(cut_grid_texts(f->MSFlexGrid1), QStringList());
    }

    // The print after a listing with ungrouped accounts asks first; No writes nothing.
    // Yes writes the account rows (not the totals row), regroups and prints.
    void form_print()
    {
        frm_khate* f = open_form();
        f->text6->setFocus();
        QTest::keyClick(f->text6, Qt::Key_Return);
        c().exec("DELETE FROM tmp_bal_sht");
        ui::seam().answers = {ui::vbNo};
        f->Command1_Click();
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM tmp_bal_sht").toLongLong(), qint64(0));
        QCOMPARE(group_of(loose), qint64(0));
        QVERIFY(ui::seam().reports.empty());
        ui::seam().answers = {ui::vbYes};
        f->Command1_Click();
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM tmp_bal_sht").toLongLong(), qint64(6));
        QCOMPARE(group_of(loose), qint64(25));
        QCOMPARE(group_of(sales), qint64(15));
        QVERIFY2(!shown_messages().join("/").contains("Error"), qPrintable(shown_messages().join(" / ")));
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QCOMPARE(ui::seam().reports[0].name, QString("balance_sheet"));
        QVERIFY2(ui::seam().reports[0].text.contains("Liabilities"), qPrintable(ui::seam().reports[0].text));
    }

    // A print with no balances to list still says as on which day: the To date.
    void empty_balance_sheet_has_its_date()
    {
        c().exec("DELETE FROM cash_book");
        frm_khate* f = open_form();
        f->text5->setText("01-04-2017");
        f->text6->setText("05-04-2017");
        f->text6->setFocus();
        QTest::keyClick(f->text6, Qt::Key_Return);
        f->Command1_Click();
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM tmp_bal_sht").toLongLong(), qint64(0));
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QVERIFY2(ui::seam().reports[0].text.contains("Balance Sheet as on 05-04-2017"),
                 qPrintable(ui::seam().reports[0].text));
    }

    // Choosing a group lists it, writes its lines, moves its accounts and prints.
    void form_group_listing()
    {
        c().exec("UPDATE head_master SET gr_id = 22 WHERE hd_id = ?", {ramu});
        frm_khate* f = open_form();
        f->cmb_grp->setCurrentText("Sundry Debtors");
        f->cmb_grp_Click();
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        QCOMPARE(group_of(ramu), qint64(21));
        QCOMPARE(group_of(debtor), qint64(22));
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM tmp_bal_sht").toLongLong(), qint64(2));
        QVERIFY2(shown_messages().isEmpty(), qPrintable(shown_messages().join(" / ")));
        QCOMPARE(int(ui::seam().reports.size()), 1);
        QCOMPARE(ui::seam().reports[0].name, QString("balance_sheet_grp"));
        QVERIFY(!f->Frame4->isVisible());
    }

    // The discount list through the form: Enter in the limit box lists, the save posts
    // on the year's last day and empties the grid; typing in the limit drops the list.
    void form_discount()
    {
        frm_khate* f = open_form();
        f->text5->setText("01-04-2017");
        f->text6->setText("31-03-2018");
        f->Text8->setText("60");
        f->Text8->setFocus();
        QTest::keyClick(f->Text8, Qt::Key_Return);
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, c_name), QString("Loose Account"));
        ui::seam().answers = {ui::vbYes};
        f->Command2_Click();
        QCOMPARE(shown_texts().last(), QString("Discount Saved......"));
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        QCOMPARE(head_balance_upto(session_books().of_firm(fx->fid), d(3, 31), loose), Money());

        QTest::keyClick(f->Text8, Qt::Key_Return);
        QCOMPARE(f->MSFlexGrid1->rows(), 2);  // the heading and an empty totals row
        QTest::keyClick(f->Text8, Qt::Key_0);
        QCOMPARE(f->MSFlexGrid1->rows(), 1);
        ui::seam().answers = {ui::vbNo};
        const qint64 before = c().scalar("SELECT COUNT(*) FROM cash_book").toLongLong();
        f->Command2_Click();
        QCOMPARE(c().scalar("SELECT COUNT(*) FROM cash_book").toLongLong(), before);
    }

    // F-keys open the neighbouring forms; F2 hides the listing panel and leaves the menu
    // off for the grouping form.
    void form_keys()
    {
        QStringList opened;
        const auto kept = std::map<QString, FormOpener>{{"frm_Cls_Account", form_opener("frm_Cls_Account")},
                                                        {"frm_grp", form_opener("frm_grp")},
                                                        {"frm_balance_Sheet", form_opener("frm_balance_Sheet")}};
        for (const auto& [name, _] : kept) register_form_opener(name, [&opened, n = name] { opened << n; });
        frm_khate* f = open_form();
        f->Frame1->show();
        app_state().show_menu_on_close = true;
        QTest::keyClick(f, Qt::Key_F2);
        QTest::keyClick(f, Qt::Key_F6);
        QTest::keyClick(f, Qt::Key_F8);
        QCOMPARE(opened, (QStringList{"frm_Cls_Account", "frm_grp", "frm_balance_Sheet"}));
        QVERIFY(!f->Frame1->isVisible());
        QVERIFY(!app_state().show_menu_on_close);
        // F1's legend hands the key chosen there back to the form; Esc there does nothing.
        for (const auto key : {Qt::Key_F8, Qt::Key_Escape}) {
            ui::seam().on_modal = [key](Form* legend) { QTest::keyClick(legend, key); };
            QTest::keyClick(f, Qt::Key_F1);
        }
        ui::seam().on_modal = nullptr;
        QCOMPARE(opened.size(), 4);
        QCOMPARE(opened.last(), QString("frm_balance_Sheet"));
        QVERIFY(f->isVisible());
        for (const auto& [name, opener] : kept) register_form_opener(name, opener);
    }

    // A right click on a control does nothing; on the form's own surface it hides the
    // form and switches to the trial balance.
    void form_right_click()
    {
        QStringList opened;
        const FormOpener kept = form_opener("frm_new_trial_balance");
        register_form_opener("frm_new_trial_balance", [&opened] { opened << "frm_new_trial_balance"; });
        frm_khate* f = open_form();
        QTest::mouseClick(f->Label4, Qt::RightButton, {}, QPoint(3, 3));
        QCOMPARE(opened, QStringList{});
        QVERIFY(f->isVisible());
        QTest::mouseClick(f, Qt::RightButton, {}, QPoint(2, 2));
        QCOMPARE(opened, QStringList{"frm_new_trial_balance"});
        QVERIFY(!f->isVisible());
        register_form_opener("frm_new_trial_balance", kept);
    }

    // The trial balance and the page-number editor switch to this form by their right click.
    void right_click_comes_here()
    {
        QStringList opened;
        const FormOpener kept = form_opener("frm_khate");
        register_form_opener("frm_khate", [&opened] { opened << "frm_khate"; });
        auto* tb = forms::get<frm_new_trial_balance>();
        tb->show_modeless();
        auto* pages = forms::get<frm_update_page_no>();
        pages->show_modeless();
        for (Form* f : std::initializer_list<Form*>{tb, pages}) {
            QTest::mouseClick(f, Qt::RightButton, {}, QPoint(2, 2));
            QVERIFY(!f->isVisible());
        }
        QCOMPARE(opened, (QStringList{"frm_khate", "frm_khate"}));
        register_form_opener("frm_khate", kept);
    }
};

QTEST_MAIN(TstTrialBalanceDetails)
#include "tst_trial_balance_details.moc"
