#include "engine/admin/mdl_firm_seeding.h"
#include "screens/books/final_accounts/frm_balance_Sheet.h"
#include "screens/books/final_accounts/frm_trading.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/books/final_accounts/mdl_balance_sheet.h"
#include "engine/books/final_accounts/mdl_trading_closing.h"
#include "engine/books/final_accounts/mdl_trial_balance.h"
#include "engine/books/final_accounts/mdl_trial_balance_details.h"
#include "engine/reports/account_reports/mdl_account_reports.h"
#include "engine/books/final_accounts/mdl_two_item_trading.h"
#include "engine/books/stock/mdl_purchase_average_rate.h"
#include "engine/books/stock/mdl_stock_ledger_computation.h"
#include "books/stock_seed.h"
#include "engine/books/vouchers/mdl_cash_voucher.h"
#include "engine/app/session.h"
#include "engine/common/mdl_account_lookups.h"
#include "engine/common/journal/mdl_balance_queries.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_format.h"
#include "engine/common/mdl_groups.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/grid.h"
#include "engine/purchase/checking/mdl_check_bill.h"
#include "engine/purchase/verification/mdl_purchase_journal.h"
#include "engine/sales/mdl_vat_bill.h"
#include "engine/gst/cash_sales/mdl_gst_cash_sales.h"
#include "engine/gst/mdl_gst_bill.h"
#include "engine/gst/qty_bill/mdl_gst_sale_only_qty.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/shown_messages.h"
#include "support/vat_bill_seed.h"
#include <QApplication>
#include <algorithm>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using seed::d;
using seed::rs;

// The books of a new firm at the year's end: its balance sheet before and after the
// finalisation, the trading statement drawn again after the closing it posted, the
// balance sheet's way back to the form it came from and its texts on a 1366 x 768 screen.
class TstYearEndBooks : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    int firms = 0;
    qint64 chilli = 0, agent = 0, party = 0;

    // A new firm as its creation seeds it (the standard accounts, none of them in a group
    // but the round-off, an indirect expense) with a few days' trade: 1,500 kg of Dry Chillies bought on one purchase bill of
    // 1,65,753.50 (the goods 1,60,153.50, commission 3,200.00 and cess 2,400.00, both
    // trading expense accounts), 830 kg sold at 13,530.09 a quintal, and 50,000.00 of the
    // buyer's cash taken on the year's last day. Its trading statement shows 670 kg closing
    // at 110.50 (74,037.00) and a gross profit of 20,583.25.
    // A new firm as its creation seeds it, its purchase commission and cess accounts
    // trading expense accounts, with an agent and a buyer.
    void new_firm(bool expenses_marked = true)
    {
        db::Connection& c = main_db();
        if (!chilli) {
            if (!c.scalar("SELECT 1 FROM item_group_master WHERE it_grp_nm = 'Dry Chillies'").isValid())
                c.exec("INSERT INTO item_group_master (it_grp_nm) VALUES ('Dry Chillies')");
            chilli = c.insert("INSERT INTO item_master (it_nm, uom, is_trading) VALUES ('Dry Chillies', 'Kg', 1)", {},
                              "it_id");
        }
        const FirmSaveResult firm = create_firm(session_books(), {{"fnm", QString("New Traders %1").arg(++firms)}, {"pls", "Byadgi"}});
        QVERIFY(firm.fid > 0);
        session().current_fid = session().fid_arg = firm.fid;
        open_connection();
        if (expenses_marked)
            for (const char* name : {"Purchase Commission Account", "Purchase Cess Account"})
                mark_expense_account(session_books(), *head_of_firm_named(c, firm.fid, name));
        agent = seed::account("Ramu Agent", 1, group_ids::sundry_creditors);
        party = seed::account("Ravi Traders", 1, group_ids::sundry_debtors, "Hubli");
    }

    // Dry Chillies sold to the buyer on one VAT bill.
    void sale(const QDate& day, double bags, double kg, Money rate)
    {
        vat_bill::Bill sale = seed::vat_bill_head(1, party, "0", "KA25 1234");
        sale.header.date = day;
        vat_bill::Line line;
        line.item = "Dry Chillies";
        line.it_id = chilli;
        line.uom = "Kg";
        line.bags = Money::from_double(bags);
        line.weight = Money::from_double(kg);
        line.rate = rate;
        sale.lines = {line};
        vat_bill::SaveRequest request;
        request.bill = sale;
        request.number = 1;
        vat_bill::save_bill(main_db(), vat_bill::Context::of(session_books()), vat_bill::Family(), request);
    }

    // Dry Chillies bought from the agent on purchase bill 1: `bags` bags of 50 kg in one lot,
    // with commission and cess.
    void charged_bill(const QDate& day, int bags, Money grand_total, Money goods, Money commission, Money cess)
    {
        db::Connection& c = main_db();
        const qint64 lot = stock_seed::lot(agent, day, chilli, 1, 1, bags * 50.0);
        seed::bags(lot, bags, seed::Bag::gunny, 50);
        PurchaseJournal bill;
        bill.date = day;
        bill.p_bl_no = 1;
        bill.agent = agent;
        bill.it_id = chilli;
        bill.item_name = "Dry Chillies";
        bill.agents_bill_number = "1";
        bill.grand_total = grand_total;
        bill.taxable_value = goods;
        bill.commission = commission;
        bill.cess = cess;
        bill.bags = bags;
        bill.weight = Weight::kg(bags * 50);
        db::Transaction t(c);
        post_purchase_bill_journal(session_books().on(c), bill);
        t.commit();
    }

    void new_firm_with_trade()
    {
        db::Connection& c = main_db();
        chilli = 0;
        new_firm();

        charged_bill(d(5, 10), 30, rs("165753.50"), rs("160153.50"), Money(3200), Money(2400));

        sale(QDate(2017, 6, 10), 17, 830, rs("13530.09"));

        save_cash_entries(session_books().on(c), session().year_to, {{"Ravi Traders", Money(50000), Money(), party, 0, "Cash Received"}});
    }

    static QStringList texts(const std::vector<balance_sheet::Line>& lines)
    {
        QStringList out;
        for (const auto& l : lines) out << QStringList{l[0], l[1], l[2], l[3]}.join("|");
        return out;
    }
    // The closing rows of the year's end: "account C|D amount", in the order written.
    static QStringList closing_rows()
    {
        QStringList out;
        for (const auto& r : main_db().query(
                 "SELECT h.hd_nm, cb.credit, cb.debit FROM cash_book cb JOIN head_master h ON h.hd_id = cb.hd_id "
                 "WHERE cb.fid = ? AND cb.jrnl = 1 AND cb.tr_dt = ? ORDER BY cb.sr_no",
                 {session().current_fid, session().year_to}))
            out << r.text("hd_nm") + (r.is_null("credit") ? " D " + r.money("debit").to_string(2)
                                                          : " C " + r.money("credit").to_string(2));
        return out;
    }
    // What the trading window shows: every cell of its three grids and its total boxes.
    static QStringList shown(frm_trading* f)
    {
        QStringList out;
        for (Grid* grid : {f->MSFlexGrid1, f->msg_Exp, f->msg_income})
            for (int r = 0; r < grid->rows(); ++r) {
                QStringList row;
                for (int c = 0; c < grid->cols(); ++c) row << grid->text_matrix(r, c);
                out << row.join('|');
            }
        for (QLineEdit* box : {f->txt_p, f->txt_pwt, f->txt_s, f->txt_swt, f->txt_grsf, f->txt_income,
                               f->txt_expences, f->txt_net})
            out << box->text();
        return out;
    }
    static frm_trading* open_trading()
    {
        auto* f = forms::get<frm_trading>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        return f;
    }
    static void key(QWidget* w, int k) { QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key(k)); }

    // The statement's item rows as "cells 0 to 6".
    static QStringList statement_rows(const trading::Statement& st)
    {
        QStringList rows;
        for (const auto& r : st.rows) rows << QStringList(r.cells.begin(), r.cells.begin() + 7).join('|');
        return rows;
    }
    // A new firm whose Dry Chillies bear GST at 5 %, 1,000 kg of them bought on 10-07-2017
    // for 1,00,000.00.
    void new_firm_selling_gst_chillies()
    {
        new_firm();
        main_db().exec("UPDATE item_master SET sgst = ?, cgst = ?, igst = ? WHERE it_id = ?",
                       {rs("2.5"), rs("2.5"), Money(5), chilli});
        bought(d(7, 10), 1000, Money(100000));
    }
    // Dry Chillies bought on one purchase bill: `kg` in one lot for `amount`.
    void bought(const QDate& day, double kg, Money amount)
    {
        db::Connection& c = main_db();
        const qint64 lot = stock_seed::lot(agent, day, chilli, 1, 1, kg);
        seed::bags(lot, 10, seed::Bag::gunny, kg / 10);
        PurchaseJournal bill;
        bill.date = day;
        bill.p_bl_no = 1;
        bill.agent = agent;
        bill.it_id = chilli;
        bill.item_name = "Dry Chillies";
        bill.agents_bill_number = "1";
        bill.grand_total = bill.taxable_value = amount;
        bill.bags = 10;
        bill.weight = Weight::from_double(kg);
        db::Transaction t(c);
        post_purchase_bill_journal(session_books().on(c), bill);
        t.commit();
    }
    // A local GST line of the item (taxed at its own rates): `kg` in one bag at `rate` a quintal.
    static gst_bill::Line gst_line(qint64 it_id, double kg, Money rate)
    {
        using namespace gst_bill;
        const Item it = *item_by_id(main_db(), it_id);
        Line l;
        l.it_id = it_id;
        l.wt = l.bodh = kg;
        l.bags = 1;
        l.rate = rate;
        l.amt = line_amount(l.wt, l.rate, "Kg");
        l.tax = line_tax(Kind::local, false, it, l.amt);
        return l;
    }
    // Dry Chillies (GST 5 %) sold on a GST bill of the family: one line of `kg` at `rate` a quintal.
    void gst_sale(const gst_bill::Family& fam, const gst_bill::Doc& doc, qint64 number, const QDate& day, qint64 hid,
                  double kg, Money rate)
    {
        gst_sale(fam, doc, number, day, hid, {gst_line(chilli, kg, rate)});
    }
    void gst_sale(const gst_bill::Family& fam, const gst_bill::Doc& doc, qint64 number, const QDate& day, qint64 hid,
                  const std::vector<gst_bill::Line>& lines)
    {
        using namespace gst_bill;
        db::Connection& c = main_db();
        Bill b;
        b.header.hid = hid;
        b.header.date = day;
        b.header.kind = Kind::local;
        b.header.party_state = c.scalar("SELECT st FROM head_master WHERE hd_id = ?", {hid}).toString();
        b.header.ord_by = "Phone";
        b.lines = lines;
        SaveRequest r;
        r.bill = b;
        r.number = number;
        save_bill(c, Context::of(session_books()), fam, doc, r);
    }

    // Where a report that places accounts by their group shows the account and its balance
    // there, a debit positive: "block or group|amount"; empty when it shows no line of it.
    // The group's own views are read for `gid`.
    static QString drawn(const QString& which, qint64 hd_id, qint64 gid)
    {
        const Books b = session_books();
        const QString group = main_db().scalar("SELECT gnm FROM group_master WHERE gid = ?", {gid}).toString();
        if (which == "balance sheet") {
            const balance_sheet::Sheet s = balance_sheet::compute(b);
            for (const auto* side : {&s.liabilities, &s.assets}) {
                QString block;
                for (const balance_sheet::Line& l : *side) {
                    if (!l[0].isEmpty()) block = l[0];
                    if (l[1] != account_name(hd_id)) continue;
                    const Money amount = read_leading_number(l[2]);
                    return block + "|" + (side == &s.liabilities ? -amount : amount).to_string(2);
                }
            }
            return QString();
        }
        if (which == "trial balance" || which == "trial balance of the group") {
            const bool full = which == "trial balance";
            QString heading = full ? QString() : group;
            for (const trial_balance::Line& l : trial_balance::lines(b, full ? trial_balance::View::full : trial_balance::View::group,
                                                                      session().year_to, full ? QString() : group)) {
                if (l.kind == trial_balance::Line::Kind::heading) heading = l.name;
                if (l.hd_id == hd_id)
                    return heading + "|" + (l.debit.value_or(Money()) - l.credit.value_or(Money())).to_string(2);
            }
            return QString();
        }
        if (which == "trial balance details") {
            for (const tb_details::Account& a :
                 tb_details::group_accounts(b, gid, session().year_from, session().year_to).listed)
                if (a.hd_id == hd_id) return group + "|" + (-a.closing()).to_string(2);
            return QString();
        }
        for (const account_reports::GroupBalance& a :
             account_reports::group_balances(b, gid, session().year_from, session().year_to).rows)
            if (a.hd_id == hd_id)
                return group + "|" + (read_leading_number(a.debit_cell()) - read_leading_number(a.credit_cell())).to_string(2);
        return QString();
    }
    static QString account_name(qint64 hd_id)
    {
        return main_db().scalar("SELECT hd_nm FROM head_master WHERE hd_id = ?", {hd_id}).toString();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        add_standard_account_groups(main_db());
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        fx.reset();
    }
    void init()
    {
        seed::begin_vat_bill_test(fx->fid);
        seed::clear_tables({"prcs_master", "shortage_master", "declared_values", "by_prd_master"});
        set_all_rights(true);
        new_firm_with_trade();
    }
    void cleanup()
    {
        forms::unload_all();
        road_links() = default_road_links();
    }

    // The sheet balances: the accounts the new firm's seeding left without a group stand
    // under "Group Not Mentioned" on the side their balance falls, as in the trial
    // balance, and the purchase bill's round-off of 0.25 in the profit and loss block;
    // after the finalisation the year's profit stands in the profit and loss
    // block and the closing stock on the item's account. The cash of the year's last day
    // counts.
    void balance_sheet_of_a_new_firm_data()
    {
        QTest::addColumn<bool>("finalised");
        QTest::addColumn<QStringList>("liabilities");
        QTest::addColumn<QStringList>("assets");
        QTest::newRow("before the finalisation")
            << false
            << QStringList{"P and L Account|||",
                           "|Purchase Commission Account|-3200.00|",
                           "|Round Off Account|00.25|",
                           "|Purchase Cess Account|-2400.00|-5599.75",
                           "Sundry Creditors|||165753.50",
                           "|||160153.75"}
            << QStringList{"Sundry Debtors|||62300.00",
                           "Group Not Mentioned|||",
                           "|Dry Chillies Purchase And Sales A/c|47853.75|47853.75",
                           "Cash In Hand|||50000.00",
                           "|||160153.75"};
        QTest::newRow("after the finalisation")
            << true
            << QStringList{"P and L Account|||",
                           "|Profit and Loss Account|20583.50|20583.50",
                           "Sundry Creditors|||165753.50",
                           "|||186337.00"}
            << QStringList{"Sundry Debtors|||62300.00",
                           "Group Not Mentioned|||",
                           "|Dry Chillies Purchase And Sales A/c|74037.00|74037.00",
                           "Cash In Hand|||50000.00",
                           "|||186337.00"};
    }
    void balance_sheet_of_a_new_firm()
    {
        QFETCH(bool, finalised);
        QFETCH(QStringList, liabilities);
        QFETCH(QStringList, assets);
        if (finalised) {
            const trading::Statement st = trading::trading_statement(session_books(), session().year_from, session().year_to);
            QCOMPARE(st.txt_grsf, QString("20583.25"));
            QVERIFY(trading::post_trading_account(session_books(), st.rows, st.txt_grsf).balanced);
            QVERIFY(trading::post_profit_and_loss(session_books(), st.incomes, st.expenses, st.txt_net, false).balanced);
        }
        const balance_sheet::Sheet s = balance_sheet::compute(session_books());
        QCOMPARE(texts(s.liabilities), liabilities);
        QCOMPARE(texts(s.assets), assets);
    }

    // A new firm's purchase commission account, which its creation leaves in no group,
    // stands in the direct expenses on every report that places accounts by their group,
    // whichever of them is drawn first on the firm: each shows it so before the trading
    // account is drawn and the same after, and each shows the figure the trading account
    // shows among the direct expenses.
    void grouped_reports_before_and_after_the_trading_account_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("shown");
        const QString direct = main_db().scalar("SELECT gnm FROM group_master WHERE gid = ?", {group_ids::direct_expenses}).toString();
        QTest::newRow("balance sheet") << "balance sheet" << "P and L Account|40.00";
        QTest::newRow("trial balance") << "trial balance" << direct + "|40.00";
        QTest::newRow("trial balance of the group") << "trial balance of the group" << direct + "|40.00";
        QTest::newRow("trial balance details") << "trial balance details" << direct + "|40.00";
        QTest::newRow("group-wise trial balance") << "group-wise trial balance" << direct + "|40.00";
    }
    void grouped_reports_before_and_after_the_trading_account()
    {
        QFETCH(QString, report);
        QFETCH(QString, shown);
        db::Connection& c = main_db();
        new_firm(false);
        const qint64 commission = *head_of_firm_named(c, session().current_fid, "Purchase Commission Account");
        charged_bill(d(5, 10), 2, rs("10070"), rs("10000"), Money(40), Money(30));
        // Where the report places the commission account, and its debit balance there.
        const auto drawn = [&](const QString& which) { return TstYearEndBooks::drawn(which, commission, group_ids::direct_expenses); };
        QCOMPARE(drawn(report), shown);
        const trading::Statement st = trading::trading_statement(session_books(), session().year_from, session().year_to);
        QString on_trading;
        for (const auto& r : st.rows)
            if (r.cells[1] == "Purchase Commission Account") on_trading = read_leading_number(r.cells[3]).to_string(2);
        QCOMPARE(on_trading, QString("40.00"));
        QCOMPARE(drawn(report), shown);
        for (const char* other : {"balance sheet", "trial balance", "trial balance of the group", "trial balance details",
                                  "group-wise trial balance"})
            QCOMPARE(drawn(other).section('|', 1), on_trading);
    }

    // The trial balance as on a day counts that day's postings: the cash taken on the
    // year's last day, not yet the day before.
    void trial_balance_as_on_a_day_with_postings_data()
    {
        QTest::addColumn<QDate>("as_on");
        QTest::addColumn<QString>("debtor");
        QTest::addColumn<QString>("cash");
        QTest::newRow("the day of the cash") << d(3, 31) << "62300.00" << "50000.00";
        QTest::newRow("the day before") << d(3, 30) << "112300.00" << "00.00";
        QTest::newRow("the day of the sale") << d(6, 10) << "112300.00" << "00.00";
        QTest::newRow("the day before the sale") << d(6, 9) << "" << "00.00";
    }
    void trial_balance_as_on_a_day_with_postings()
    {
        QFETCH(QDate, as_on);
        QFETCH(QString, debtor);
        QFETCH(QString, cash);
        const std::vector<trial_balance::Line> lines = trial_balance::lines(session_books(), trial_balance::View::full, as_on);
        QString party_debit;
        for (const trial_balance::Line& l : lines)
            if (l.hd_id == party) party_debit = trial_balance::cell_text(l.debit);
        QCOMPARE(party_debit, debtor);
        QCOMPARE(lines.back().name, QString("Cash In Hand"));
        QCOMPARE(trial_balance::cell_text(lines.back().debit), cash);
    }

    // F6, "Finalize", "&Finalize": the statement drawn again after the posting shows what
    // it posted (the year-end transfer of the expense accounts leaves the average rate as
    // it was), and "&Finalize" pressed again books the same figures.
    void statement_after_the_finalisation()
    {
        auto* f = open_trading();
        const QStringList before = shown(f);
        QCOMPARE(f->txt_grsf->text(), QString("20583.25"));
        QVERIFY(before.contains("||||Closing @ 110.50|6-70.0|74037.00|" + QString::number(chilli) + "||Dry Chillies"));
        key(f, Qt::Key_F6);
        f->cmd_trading->click();
        ui::seam().answers = {ui::vbYes};
        f->Command2->click();
        QCOMPARE(ui::seam().last()->text, QString("Finalization Done Successfully"));
        QCOMPARE(shown(f), before);
        const QStringList posted = closing_rows();
        QVERIFY(posted.contains("Dry Chillies Purchase And Sales A/c D 74037.00"));
        QVERIFY(posted.contains("Profit and Loss Account C 20583.25"));

        ui::seam().reset();
        ui::seam().answers = {ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes};
        key(f, Qt::Key_F6);
        f->Command2->click();
        QCOMPARE(ui::seam().last()->text, QString("Finalization Done Successfully"));
        QCOMPARE(closing_rows(), posted);
        QCOMPARE(shown(f), before);
        // The stock ledger values the stock at the same rate.
        QCOMPARE(PurchaseRateWalk(session_books(), chilli).rate_upto(session().year_to), rs("110.5023"));
    }

    // Lots 4 and 5 of 12-04-2017 checked as one bill (agent's bill 103), lot 5's two bags
    // bought for Sri Ram: the bill posts 85,629.22 to the purchase-and-sales account and
    // 2,979.78 to the commission and cess accounts for the firm's 900 kg, the party's
    // share to the party. With 600 kg sold, 300 kg close at (85,629.22 + 2,979.78) / 900 kg
    // = 98.4544 a kg: 29,536.00, a gross profit of 90,300.00 + 29,536.00 - 88,609.00 =
    // 31,227.00. The party's 200 kg stay out of the weight as its cost stays out of the
    // account, in the trading account, its finalisation and the stock ledger alike.
    void closing_stock_leaves_out_bags_bought_for_a_party()
    {
        new_firm();
        db::Connection& c = main_db();
        const qint64 fid = session().current_fid;
        const QDate day = d(4, 12);
        const qint64 sri_ram = seed::account("Sri Ram", 1, group_ids::sundry_debtors);
        c.insert_row("rate_master", {{"fid", fid}, {"it_id", chilli}, {"tr_dt", day}, {"cmn", Money(2)},
                                     {"asf", rs("0.5")}, {"cess", rs("1.5")}, {"vat", Money(2)},
                                     {"bagpkng", rs("2.45")}, {"wtf", Money(1)}, {"bagkhml", Money(4)}});
        const qint64 lot4 = seed::lot(agent, day, chilli, 4, rs("9459.61"), 9, {{"paisa", Money(61)}});
        seed::bags(lot4, 9, seed::Bag::gunny, 100);
        const qint64 lot5 = seed::lot(agent, day, chilli, 5, rs("9000.61"), 2, {{"paisa", Money(61)}});
        for (int i = 0; i < 2; ++i) seed::bag(lot5, seed::Bag::gunny, 100, 1, {{"party_id", sri_ram}});
        CheckBillRequest request;
        request.key = {day, fid, agent, chilli};
        request.code = "0.61";
        request.place = "Byadgi";
        const CheckBill bill = load_check_bill(session_books(), request);
        QCOMPARE(int(bill.rows.size()), 2);
        CheckedBillSave save = bill_save_of(bill, check_bill_figures(bill, initial_check_entries(bill)));
        save.agents_bill_number = "103";
        save.item_name = "Dry Chillies";
        save.year_from = session().year_from;
        save.year_to = session().year_to;
        QCOMPARE(save_checked_bill(session_books().on(c), save).kind, CheckedBillResult::saved);
        sale(d(4, 20), 12, 600, Money(15050));

        const trading::Statement st = trading::trading_statement(session_books(), session().year_from, session().year_to);
        QStringList rows;
        for (const auto& r : st.rows) rows << QStringList(r.cells.begin(), r.cells.begin() + 7).join('|');
        QVERIFY2(rows.contains("|Purchases|9-00.0|85629.22|||"), qPrintable(rows.join('\n')));
        QVERIFY2(rows.contains("||||Closing @ 98.45|3-00.0|29536.00"), qPrintable(rows.join('\n')));
        QCOMPARE(st.txt_grsf, QString("31227.00"));
        QVERIFY(trading::post_trading_account(session_books(), st.rows, st.txt_grsf).balanced);
        QCOMPARE(c.scalar("SELECT COUNT(*) FROM cash_book WHERE fid = ? AND jrnl = 1 AND prt = ? AND debit = ?",
                          {fid, "Being Closing @ 98.45 Amount of Dry Chillies", Money(29536)})
                     .toInt(),
                 1);

        // The stock ledger values the day's closing at the same rate: 9,845 a quintal.
        QCOMPARE(PurchaseRateWalk(session_books(), chilli).rate_upto(day), rs("98.4544"));
        QCOMPARE(purchase_average_rate_upto(session_books(), session().year_to, chilli).purchase_average_rate, rs("98.4544"));
        const stock_ledger::Ledger ledger = stock_ledger::compute_stock_ledger(session_books(), "Dry Chillies", day, day);
        QCOMPARE(int(ledger.outcome), int(stock_ledger::Ledger::Outcome::rows));
        QCOMPARE(ledger.rows.front()[stock_ledger::c_purch_wt].text, QString("9-00.0"));
        QCOMPARE(ledger.rows.front()[stock_ledger::c_cls_value].text, QString("88609.00"));
        QCOMPARE(ledger.rows.front()[stock_ledger::c_avg_rate].text, QString("9845.00"));
    }

    // A lot whose bags were all bought for a party leaves the firm no weight: 3 quintals
    // 79.2 kg less the five bags' 96.6 + 83.8 + 84.7 + 80.0 + 34.1 kg is 0, and the average
    // rate 0 whatever the cost (the bill's Cartage 17.50, a trading expense of Dry
    // Chillies; an opening value without an opening weight). The 50 kg returned close at
    // 00.00; the gross profit is what the purchase side holds, negated.
    void closing_stock_after_every_bag_bought_for_a_party_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("gross");
        QTest::newRow("Dry Chillies, the Cartage in its cost") << "Dry Chillies" << "0" << "-6017.50";
        QTest::newRow("Ground Nut, an opening value without weight") << "Ground Nut" << "5000" << "-11017.50";
    }
    void closing_stock_after_every_bag_bought_for_a_party()
    {
        QFETCH(QString, item);
        QFETCH(QString, opening);
        QFETCH(QString, gross);
        new_firm();
        db::Connection& c = main_db();
        const qint64 fid = session().current_fid;
        const QDate day = d(4, 12);
        qint64 it_id = chilli;
        if (item != "Dry Chillies") {
            it_id = c.insert("INSERT INTO item_master (it_nm, uom, is_trading) VALUES (?, 'Kg', 1)", {item}, "it_id");
            const qint64 account = seed::account(item + " Purchase and Sales A/c", 3, 26);
            if (!Money::from_text(opening).is_zero()) seed::debit(session().year_from.addDays(-1), account, Money::from_text(opening), 10);
        }
        const qint64 sri_ram = seed::account("Sri Ram", 1, group_ids::sundry_debtors);
        seed::account("Cartage Account", 3, group_ids::direct_expenses);
        c.insert_row("rate_master", {{"fid", fid}, {"it_id", it_id}, {"tr_dt", day}, {"cmn", Money(2)},
                                     {"asf", rs("0.5")}, {"cess", rs("1.5")}, {"vat", Money(2)},
                                     {"bagpkng", rs("2.45")}, {"wtf", Money(1)}, {"bagkhml", Money(4)}});
        const qint64 lot = seed::lot(agent, day, it_id, 1, rs("9000.61"), 5, {{"paisa", Money(61)}});
        for (double kg : {96.6, 83.8, 84.7, 80.0, 34.1})
            seed::bag(lot, seed::Bag::gunny, kg, 1, {{"party_id", sri_ram}});
        CheckBillRequest request;
        request.key = {day, fid, agent, it_id};
        request.code = "0.61";
        request.place = "Byadgi";
        const CheckBill bill = load_check_bill(session_books(), request);
        CheckingEntries entries = initial_check_entries(bill);
        entries.others = rs("17.50");
        CheckedBillSave save = bill_save_of(bill, check_bill_figures(bill, entries), entries);
        save.agents_bill_number = "1";
        save.item_name = item;
        save.expense_names[0] = "Cartage Account";
        save.expense_amounts[0] = rs("17.50");
        save.year_from = session().year_from;
        save.year_to = session().year_to;
        QCOMPARE(save_checked_bill(session_books().on(c), save).kind, CheckedBillResult::saved);
        QCOMPARE(c.scalar("SELECT quintal * 100 + kg FROM daily_entry_master WHERE lot_code = ?", {lot}).toDouble(),
                 379.2);

        vat_bill::Bill ret = seed::vat_bill_head(1, party, "0", "KA25 1234");
        ret.header.date = d(5, 2);
        ret.header.sales_return = true;
        ret.header.org_inv = "7";
        ret.header.org_date = d(4, 20);
        ret.lines = {seed::vat_line(it_id, item, "1", "50", "12000")};
        vat_bill::ReturnRequest rr;
        rr.bill = ret;
        rr.number = 1;
        vat_bill::save_return(c, vat_bill::Context::of(session_books()), vat_bill::Family(), rr);

        QCOMPARE(purchase_average_rate_upto(session_books(), session().year_to, it_id).purchase_average_rate, Money());
        const trading::Statement st = trading::trading_statement(session_books(), session().year_from, session().year_to);
        const QStringList rows = statement_rows(st);
        QVERIFY2(rows.contains("|Sales Return|0-50.0|6000.00|Sales||"), qPrintable(rows.join('\n')));
        QVERIFY2(rows.contains("||||Closing @ 00.00|0-50.0|00.00"), qPrintable(rows.join('\n')));
        QCOMPARE(st.txt_grsf, QString(gross));
        QCOMPARE(st.txt_net, QString(gross));
        // The stock ledger's day of the return values its closing at the same rate.
        const stock_ledger::Ledger ledger = stock_ledger::compute_stock_ledger(session_books(), item, d(5, 2), d(5, 2));
        QCOMPARE(int(ledger.outcome), int(stock_ledger::Ledger::Outcome::rows));
        QCOMPARE(ledger.rows.front()[stock_ledger::c_cls_stk].text, QString("0-50.0"));
        QCOMPARE(ledger.rows.front()[stock_ledger::c_cls_value].text, QString("00.00"));
        QCOMPARE(ledger.rows.front()[stock_ledger::c_avg_rate].text, QString("00.00"));
    }

    // 1,000 kg of Dry Chillies bought for 1,00,000.00; 200 kg sold on a counter cash bill for
    // 24,000.00, whose goods stand on "Sales @ 5%", and as many again on a GST invoice (to
    // the item's own account) or a quantity bill (to "Local Sale"). Each sale counts in the
    // item's sales by value as by weight: 24,000.00 + 80,000.00 closing - 1,00,000.00 =
    // 4,000.00 with the cash bill alone. The finalisation takes each part from the account
    // it stands on, so the trading account ends at the gross profit and the sales accounts
    // at nothing.
    void every_sale_counts_in_the_trading_account_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("sales");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QString>("gross");
        QTest::newRow("the cash bill") << "" << "|Sales Return|||Sales|2-00.0|24000.00"
                                       << "||||Closing @ 100.00|8-00.0|80000.00" << "4000.00";
        QTest::newRow("and a GST invoice") << "invoice" << "|Sales Return|||Sales|4-00.0|48000.00"
                                           << "||||Closing @ 100.00|6-00.0|60000.00" << "8000.00";
        QTest::newRow("and a quantity bill") << "Local Sale" << "|Sales Return|||Sales|4-00.0|48000.00"
                                             << "||||Closing @ 100.00|6-00.0|60000.00" << "8000.00";
    }
    void every_sale_counts_in_the_trading_account()
    {
        QFETCH(QString, second);
        QFETCH(QString, sales);
        QFETCH(QString, closing);
        QFETCH(QString, gross);
        new_firm_selling_gst_chillies();
        db::Connection& c = main_db();
        const qint64 fid = session().current_fid;
        const gst_bill::Family cash = gst_cash_bill_family();
        gst_sale(cash, gst_bill::doc_of(cash, false, false), 1, d(7, 12),
                 gst_bill::cash_sales_account(c, gst_bill::Context::of(session_books())), 200, Money(12000));
        if (second == "invoice")
            gst_sale(gst_bill::Family(), gst_bill::doc_of(gst_bill::Family(), false, false), 2, d(7, 12), party, 200,
                     Money(12000));
        const gst_bill::Family quantity = gst_quantity_bill_family();
        if (second == "Local Sale")
            gst_sale(quantity, gst_bill::voucher_doc(quantity, false, "Sales", false), 2, d(7, 12), party, 200,
                     Money(12000));
        const qint64 sales_at_5 = *head_of_firm_named(c, fid, "Sales @ 5%");

        const trading::Statement st = trading::trading_statement(session_books(), session().year_from, session().year_to);
        const QStringList rows = statement_rows(st);
        QVERIFY2(rows.contains(sales), qPrintable(rows.join('\n')));
        QVERIFY2(rows.contains(closing), qPrintable(rows.join('\n')));
        QCOMPARE(st.txt_grsf, gross);
        // The two-item statement shows the item's sales alike.
        QCOMPARE(two_item_trading::compute_statement(session_books(), session().year_from, session().year_to).at(0, 6), sales.section('|', 6));

        // The stock ledger lists the day of the sales, the goods gone by weight and value as
        // the trading account has them, and ends at its closing.
        const stock_ledger::Ledger ledger = stock_ledger::compute_stock_ledger(session_books(), "Dry Chillies", session().year_from, session().year_to);
        QCOMPARE(int(ledger.outcome), int(stock_ledger::Ledger::Outcome::rows));
        QStringList days;
        for (size_t i = 0; i + 1 < ledger.rows.size(); ++i) days << ledger.rows[i][stock_ledger::c_date].text;
        QCOMPARE(days, (QStringList{"10-07-2017", "12-07-2017"}));
        const stock_ledger::Row& sold = ledger.rows[1];
        QCOMPARE(sold[stock_ledger::c_own_sales_wt].text, sales.section('|', 5, 5));
        QCOMPARE(sold[stock_ledger::c_own_sales_value].text, sales.section('|', 6, 6));
        QCOMPARE(sold[stock_ledger::c_cls_stk].text, closing.section('|', 5, 5));
        QCOMPARE(ledger.rows.back()[stock_ledger::c_own_sales_value].text, sales.section('|', 6, 6));

        const trading::ClosingResult closed = trading::post_trading_account(session_books(), st.rows, st.txt_grsf);
        QVERIFY(closed.balanced);
        QVERIFY(closing_rows().contains("Sales @ 5% D 24000.00"));
        QCOMPARE(head_balance_upto(session_books().of_firm(fid), session().year_to, sales_at_5), Money());
        if (second == "Local Sale") {
            QVERIFY(closing_rows().contains("Local Sale D 24000.00"));
            QCOMPARE(head_balance_upto(session_books().of_firm(fid), session().year_to, *head_of_firm_named(c, fid, "Local Sale")), Money());
        }
        // Drawn again after the closing, the statement shows what it showed.
        QCOMPARE(statement_rows(trading::trading_statement(session_books(), session().year_from, session().year_to)), rows);
    }

    // One bill of two rates: Dry Chillies 200 kg for 24,000.00 at 5 %, and Chillies Powder in
    // two lines, 50 kg for 10,000.00 and 25.5 kg for 5,100.00, at 12 %. The counter cash bill
    // credits "Sales @ 5%" 24,000.00 and "Sales @ 12%" 15,100.00, the quantity bill "Local
    // Sale" 39,100.00. Each line is a sale of its item once, by value and by weight, as the
    // bill has it: in the trading account, the two-item statement and the stock ledger, and
    // the finalisation closes each account the bill credited at nothing.
    void a_bill_of_two_rates_counts_each_line_once_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("credited");
        QTest::newRow("a counter cash bill") << "cash" << QStringList{"Sales @ 5% 24000.00", "Sales @ 12% 15100.00"};
        QTest::newRow("a quantity bill") << "quantity" << QStringList{"Local Sale 39100.00"};
    }
    void a_bill_of_two_rates_counts_each_line_once()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, credited);
        new_firm_selling_gst_chillies();
        db::Connection& c = main_db();
        const qint64 fid = session().current_fid;
        const qint64 powder = c.insert("INSERT INTO item_master (it_nm, uom, is_trading, sgst, cgst, igst) "
                                       "VALUES ('Chillies Powder', 'Kg', 1, ?, ?, ?)",
                                       {Money(6), Money(6), Money(12)}, "it_id");
        seed::account("Chillies Powder Purchase and Sales A/c", 3, 26);
        const QDate day = d(7, 12);
        const std::vector<gst_bill::Line> lines = {gst_line(chilli, 200, Money(12000)), gst_line(powder, 50, Money(20000)),
                                                   gst_line(powder, 25.5, Money(20000))};
        if (form == "cash") {
            const gst_bill::Family cash = gst_cash_bill_family();
            gst_sale(cash, gst_bill::doc_of(cash, false, false), 1, day,
                     gst_bill::cash_sales_account(c, gst_bill::Context::of(session_books())), lines);
        } else {
            const gst_bill::Family quantity = gst_quantity_bill_family();
            gst_sale(quantity, gst_bill::voucher_doc(quantity, false, "Sales", false), 1, day, party, lines);
        }
        QStringList posted;
        for (const db::Row& r : c.query("SELECT h.hd_nm, SUM(b.credit) AS cr FROM cash_book b JOIN head_master h "
                                        "ON h.hd_id = b.hd_id WHERE b.fid = ? AND b.tr_dt = ? AND b.credit IS NOT NULL "
                                        "AND (h.hd_nm LIKE 'Sales @ %' OR h.hd_nm = 'Local Sale') GROUP BY h.hd_nm "
                                        "ORDER BY MIN(b.sr_no)",
                                        {fid, day}))
            posted << r.text("hd_nm") + " " + r.money("cr").to_string(2);
        QCOMPARE(posted, credited);

        // What the bill sold of each item, as its lines hold it.
        struct Sold {
            qint64 it_id;
            QString name, kg, value;
        };
        const std::vector<Sold> sold = {{chilli, "Dry Chillies", "2-00.0", "24000.00"},
                                        {powder, "Chillies Powder", "0-75.5", "15100.00"}};
        for (const Sold& s : sold) {
            const auto bill = c.first("SELECT SUM(wt) AS kg, SUM(amt) AS amt FROM invoice_details_master "
                                      "WHERE fid = ? AND tranct_date = ? AND it_id = ?",
                                      {fid, day, s.it_id});
            QCOMPARE(weight_to_quintals(bill->weight("kg")), s.kg);
            QCOMPARE(format_00_00(bill->money("amt")), s.value);
        }

        const trading::Statement st = trading::trading_statement(session_books(), session().year_from, session().year_to);
        const QStringList rows = statement_rows(st);
        for (const Sold& s : sold) {
            const QString sales = "|Sales Return|||Sales|" + s.kg + "|" + s.value;
            QVERIFY2(rows.contains(sales), qPrintable(s.name + ":\n" + rows.join('\n')));
        }
        const two_item_trading::Statement two = two_item_trading::compute_statement(session_books(), session().year_from, session().year_to);
        QCOMPARE(QStringList({two.at(0, 5), two.at(0, 6), two.at(5, 5), two.at(5, 6)}),
                 QStringList({sold[0].kg, sold[0].value, sold[1].kg, sold[1].value}));
        for (const Sold& s : sold) {
            const stock_ledger::Ledger ledger =
                stock_ledger::compute_stock_ledger(session_books(), s.name, session().year_from, session().year_to);
            QCOMPARE(int(ledger.outcome), int(stock_ledger::Ledger::Outcome::rows));
            const auto row = std::find_if(ledger.rows.begin(), ledger.rows.end(), [&](const stock_ledger::Row& r) {
                return r[stock_ledger::c_date].text == "12-07-2017";
            });
            QVERIFY2(row != ledger.rows.end(), qPrintable(s.name));
            QCOMPARE((*row)[stock_ledger::c_own_sales_wt].text, s.kg);
            QCOMPARE((*row)[stock_ledger::c_own_sales_value].text, s.value);
            QCOMPARE(ledger.rows.back()[stock_ledger::c_own_sales_value].text, s.value);
        }

        const trading::ClosingResult closed = trading::post_trading_account(session_books(), st.rows, st.txt_grsf);
        QVERIFY(closed.balanced);
        for (const QString& account : credited) {
            const QString name = account.section(' ', 0, -2);
            QCOMPARE(head_balance_upto(session_books().of_firm(fid), session().year_to, *head_of_firm_named(c, fid, name)),
                     Money());
        }
    }

    // Closing the sheet brings back the form that hid itself for it, and the menu when no
    // form is left on screen; the trial balance details stay as they were.
    void closing_the_balance_sheet_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("menu");
        QTest::newRow("from the trading account") << "trading" << false;
        QTest::newRow("with no form left behind it") << "" << true;
    }
    void closing_the_balance_sheet()
    {
        QFETCH(QString, opener);
        QFETCH(bool, menu);
        int menus = 0;
        road_links().main_menu = [&] { ++menus; };
        frm_trading* trading = nullptr;
        if (opener == "trading") {
            trading = open_trading();
            trading->cmd_balance_sheet->click();
            QVERIFY(!trading->isVisible());
        } else {
            forms::get<frm_balance_Sheet>()->show_modeless();
        }
        auto* sheet = forms::find<frm_balance_Sheet>();
        QVERIFY(sheet && sheet->isVisible());
        QApplication::setActiveWindow(sheet);
        key(sheet, Qt::Key_Escape);
        QVERIFY(!forms::find<frm_balance_Sheet>());
        if (trading) QVERIFY(trading->isVisible());
        QCOMPARE(menus, menu ? 1 : 0);
    }

    // On a 1366 x 768 screen no caption, account name or amount of the sheet is cut, and
    // nothing lies outside the window or over another control.
    void balance_sheet_texts_show_whole()
    {
        auto* sheet = forms::get<frm_balance_Sheet>();
        sheet->show_modeless();
        QCOMPARE(sheet->msgflx->text_matrix(2, 1), QString("Purchase Commission Account"));
        QCOMPARE(layout_faults(sheet, QSize(1366, 738)), QStringList());
        QCOMPARE(cut_form_texts(sheet), QStringList());
    }
    // A counter cash bill of 200 kg of Dry Chillies for 24,000.00 less a discount of 10 %:
    // "Sales @ 5%" is credited 24,000.00, "Discount In Sales" debited 2,400.00, the taxes
    // 540.00 each on the 21,600.00 taxed, the cash 22,680.00. The trading account sells the
    // goods for what the sales account holds, and the profit and loss account takes the
    // discount off as an expense: a gross profit of 4,000.00 and a net profit of 1,600.00.
    // The balance sheet counts the discount once: in the profit and loss block before the
    // finalisation, in the profit after it; each side's total is the other's.
    void a_sales_discount_counts_once_in_the_profit_data()
    {
        QTest::addColumn<bool>("finalised");
        QTest::addColumn<QStringList>("liabilities");
        QTest::addColumn<QStringList>("assets");
        QTest::newRow("before the finalisation")
            << false
            << QStringList{"P and L Account|||", "|Discount In Sales|-2400.00|-2400.00", "Sundry Creditors|||100000.00",
                           "Others|||", "|Sales @ 5%|24000.00|", "|Output SGST|540.00|", "|Output CGST|540.00|25080.00",
                           "|||122680.00"}
            << QStringList{"Others|||", "|Cash Sales|22680.00|22680.00", "Group Not Mentioned|||",
                           "|Dry Chillies Purchase And Sales A/c|100000.00|100000.00", "Cash In Hand|||00.00",
                           "|||122680.00"};
        QTest::newRow("after the finalisation")
            << true
            << QStringList{"P and L Account|||", "|Profit and Loss Account|1600.00|1600.00", "Sundry Creditors|||100000.00",
                           "Others|||", "|Output SGST|540.00|", "|Output CGST|540.00|1080.00", "|||102680.00"}
            << QStringList{"Others|||", "|Cash Sales|22680.00|22680.00", "Group Not Mentioned|||",
                           "|Dry Chillies Purchase And Sales A/c|80000.00|80000.00", "Cash In Hand|||00.00",
                           "|||102680.00"};
    }
    void a_sales_discount_counts_once_in_the_profit()
    {
        QFETCH(bool, finalised);
        QFETCH(QStringList, liabilities);
        QFETCH(QStringList, assets);
        new_firm_selling_gst_chillies();
        db::Connection& c = main_db();
        const qint64 fid = session().current_fid;
        const gst_bill::Family cash = gst_cash_bill_family();
        gst_bill::Line l = gst_line(chilli, 200, Money(12000));
        l.disc_perc = Money(10);
        l.disc_amt = gst_bill::discount_of(l.amt, l.disc_perc);
        l.amt -= l.disc_amt;
        l.tax = gst_bill::line_tax(gst_bill::Kind::local, false, *gst_bill::item_by_id(c, chilli), l.amt);
        gst_sale(cash, gst_bill::doc_of(cash, false, false), 1, d(7, 12),
                 gst_bill::cash_sales_account(c, gst_bill::Context::of(session_books())), {l});
        const qint64 discount = *head_of_firm_named(c, fid, "Discount In Sales");
        QCOMPARE(head_balance_upto(session_books().of_firm(fid), session().year_to, discount), -Money(2400));

        const trading::Statement st = trading::trading_statement(session_books(), session().year_from, session().year_to);
        QVERIFY2(statement_rows(st).contains("|Sales Return|||Sales|2-00.0|24000.00"), qPrintable(statement_rows(st).join('\n')));
        QCOMPARE(st.txt_grsf, QString("4000.00"));
        QCOMPARE(st.expenses.size(), size_t(1));
        QCOMPARE(st.expenses[0].name + " " + st.expenses[0].amount, QString("Discount In Sales 2400.00"));
        QCOMPARE(st.txt_net, QString("1600.00"));
        if (finalised) {
            QVERIFY(trading::post_trading_account(session_books(), st.rows, st.txt_grsf).balanced);
            QVERIFY(trading::post_profit_and_loss(session_books(), st.incomes, st.expenses, st.txt_net, false).balanced);
            QCOMPARE(head_balance_upto(session_books().of_firm(fid), session().year_to, discount), Money());
        }
        const balance_sheet::Sheet s = balance_sheet::compute(session_books());
        QCOMPARE(texts(s.liabilities), liabilities);
        QCOMPARE(texts(s.assets), assets);
    }
    // The firm's own gains and losses that the postings keep by name: the purchase bill's
    // round-off of 0.25 (a credit) and a party's small balance written off at the year's end
    // against "Discount and Rebates" (4.00 overpaid by the party, a discount received, or
    // 2.50 paid to it, a discount allowed). Both stand in the indirect expenses: the profit
    // and loss account takes them into the net profit (20,583.25 of gross profit, plus
    // 0.25, plus 4.00 or less 2.50), the balance sheet shows them once in its profit and
    // loss block and, after the finalisation, in the profit; the trial balance, its group's
    // view, the details and the group-wise trial balance place them where the sheet does.
    void a_write_off_and_the_round_off_count_once_in_the_profit_data()
    {
        QTest::addColumn<Money>("overpaid");  // by the party; below 0 paid to it
        QTest::addColumn<QString>("net");
        QTest::addColumn<QStringList>("liabilities");
        QTest::addColumn<QStringList>("assets");
        QTest::addColumn<QStringList>("finalised_liabilities");
        QTest::addColumn<QStringList>("finalised_assets");
        QTest::newRow("a discount received")
            << Money(4) << "20587.50"
            << QStringList{"P and L Account|||", "|Purchase Commission Account|-3200.00|", "|Round Off Account|00.25|",
                           "|Purchase Cess Account|-2400.00|", "|Discount and Rebates|04.00|-5595.75",
                           "Sundry Creditors|||165753.50", "|||160157.75"}
            << QStringList{"Sundry Debtors|||62300.00", "Group Not Mentioned|||",
                           "|Dry Chillies Purchase And Sales A/c|47853.75|47853.75", "Cash In Hand|||50004.00",
                           "|||160157.75"}
            << QStringList{"P and L Account|||", "|Profit and Loss Account|20587.50|20587.50",
                           "Sundry Creditors|||165753.50", "|||186341.00"}
            << QStringList{"Sundry Debtors|||62300.00", "Group Not Mentioned|||",
                           "|Dry Chillies Purchase And Sales A/c|74037.00|74037.00", "Cash In Hand|||50004.00",
                           "|||186341.00"};
        QTest::newRow("a discount allowed")
            << -rs("2.50") << "20581.00"
            << QStringList{"P and L Account|||", "|Purchase Commission Account|-3200.00|", "|Round Off Account|00.25|",
                           "|Purchase Cess Account|-2400.00|", "|Discount and Rebates|-02.50|-5602.25",
                           "Sundry Creditors|||165753.50", "|||160151.25"}
            << QStringList{"Sundry Debtors|||62300.00", "Group Not Mentioned|||",
                           "|Dry Chillies Purchase And Sales A/c|47853.75|47853.75", "Cash In Hand|||49997.50",
                           "|||160151.25"}
            << QStringList{"P and L Account|||", "|Profit and Loss Account|20581.00|20581.00",
                           "Sundry Creditors|||165753.50", "|||186334.50"}
            << QStringList{"Sundry Debtors|||62300.00", "Group Not Mentioned|||",
                           "|Dry Chillies Purchase And Sales A/c|74037.00|74037.00", "Cash In Hand|||49997.50",
                           "|||186334.50"};
    }
    void a_write_off_and_the_round_off_count_once_in_the_profit()
    {
        QFETCH(Money, overpaid);
        QFETCH(QString, net);
        QFETCH(QStringList, liabilities);
        QFETCH(QStringList, assets);
        QFETCH(QStringList, finalised_liabilities);
        QFETCH(QStringList, finalised_assets);
        db::Connection& c = main_db();
        const qint64 fid = session().current_fid;
        const qint64 small = seed::account("Small Party", 1, group_ids::sundry_debtors, "Hubli");
        const Money received = overpaid > Money() ? overpaid : Money(), paid = overpaid < Money() ? -overpaid : Money();
        save_cash_entries(session_books().on(c), d(3, 20), {{"Small Party", received, paid, small, 0, "Cash"}});
        tb_details::ensure_discount_account(session_books());
        QCOMPARE(tb_details::post_discounts(session_books(), {{"Small Party", received, paid}}, session().year_to), 1);
        const qint64 discount = *head_of_firm_named(c, fid, "Discount and Rebates");
        const qint64 round_off = *head_of_firm_named(c, fid, "Round Off Account");

        const trading::Statement st = trading::trading_statement(session_books(), session().year_from, session().year_to);
        QCOMPARE(st.txt_grsf, QString("20583.25"));
        QStringList expenses;
        for (const auto& e : st.expenses) expenses << e.name + " " + e.amount;
        QCOMPARE(expenses, (QStringList{"Discount and Rebates " + format_00_00(-overpaid), "Round Off Account -00.25"}));
        QCOMPARE(st.txt_net, net);
        const QString indirect = c.scalar("SELECT gnm FROM group_master WHERE gid = ?", {group_ids::indirect_expenses}).toString();
        for (const auto& [hd_id, debit] : {std::pair{round_off, -rs("0.25")}, std::pair{discount, -overpaid}}) {
            QCOMPARE(drawn("balance sheet", hd_id, group_ids::indirect_expenses), "P and L Account|" + debit.to_string(2));
            for (const char* report : {"trial balance", "trial balance of the group", "trial balance details",
                                       "group-wise trial balance"})
                QCOMPARE(drawn(report, hd_id, group_ids::indirect_expenses), indirect + "|" + debit.to_string(2));
        }
        balance_sheet::Sheet s = balance_sheet::compute(session_books());
        QCOMPARE(texts(s.liabilities), liabilities);
        QCOMPARE(texts(s.assets), assets);

        QVERIFY(trading::post_trading_account(session_books(), st.rows, st.txt_grsf).balanced);
        QVERIFY(trading::post_profit_and_loss(session_books(), st.incomes, st.expenses, st.txt_net, false).balanced);
        for (qint64 hd_id : {round_off, discount})
            QCOMPARE(head_balance_upto(session_books().of_firm(fid), session().year_to, hd_id), Money());
        s = balance_sheet::compute(session_books());
        QCOMPARE(texts(s.liabilities), finalised_liabilities);
        QCOMPARE(texts(s.assets), finalised_assets);
    }
};

QTEST_MAIN(TstYearEndBooks)
#include "tst_year_end_books.moc"
