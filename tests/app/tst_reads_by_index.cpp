#include "screens/app/frmLogin.h"
#include "screens/app/frmSplash.h"
#include "screens/app/frm_main_form_mer.h"
#include "screens/books/account_statement/frm_all_hds.h"
#include "screens/books/payments/frm_ddl_cheque.h"
#include "screens/books/vouchers/frm_voch_entry.h"
#include "screens/masters/frm_unwanted.h"
#include "screens/gst/purchase_bill/frm_GST_Purchase.h"
#include "screens/purchase/verification/frm_verify_bill.h"
#include "screens/purchase/pca/frm_buying_bill.h"
#include "screens/purchase/entry/frm_purchase_entry_TRQM.h"
#include "screens/purchase/lot_tools/frm_qtwise.h"
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/books/final_accounts/mdl_trading_statement.h"
#include "engine/books/final_accounts/mdl_trial_balance_details.h"
#include "engine/books/payments/mdl_payment_lists.h"
#include "engine/gst/mdl_gst_bill.h"
#include "engine/gst/purchase_bill/mdl_gst_purchase.h"
#include "engine/platform/operator_seam.h"
#include "screens/returns/frm_grtr1.h"
#include "support/fixture.h"
#include "support/rows_read.h"
#include "support/seed_year.h"
#include <QTest>
#include <functional>

namespace {

template <typename T>
bool is_showing()
{
    T* f = forms::find<T>();
    return f && f->isVisible() && !f->is_unloading();
}

struct Opening {
    const char* name;
    std::function<void()> open;
    std::function<bool()> shown;
};

}

// The start-up and the screens that open on the year's journal read what they show
// through indexes: what each reads to open is the same for a year ten times as long; and the
// year's balances read as much in a firm's fifth year in one database as in its first.
class TstReadsByIndex : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chilli = 0, supplier = 0, party = 0, bank = 0, days = 0, sale_number = 0;

    db::Connection& c() { return fx->db(); }

    // A day of trade as the screens write it: a GST purchase bill (its lot and voucher), a
    // GST sale bill (its invoice line and posting) and a cheque paid (a hand voucher).
    void trade_days(int n)
    {
        for (int i = 0; i < n; ++i, ++days) {
            const QDate day = QDate(2017, 7, 1).addDays(int(days % 250));
            const gst_bill::Item item = *gst_bill::item_by_id(c(), chilli);
            // A line of bags of 50 kg of the item at a rate a quintal.
            const auto weighed = [&](auto& l, double bags, Money rate) {
                l.it_id = chilli;
                l.bodh = 50;
                l.bags = bags;
                l.wt = 50 * bags;
                l.rate = rate;
                l.amt = gst_bill::line_amount(l.wt, l.rate, item.uom);
            };
            gst_purchase::Line pl;
            weighed(pl, 10, Money(8000));
            pl.tax = gst_purchase::line_tax(gst_purchase::Kind::local, item, pl.amt);
            gst_purchase::Bill pb;
            pb.header.hd_id = supplier;
            pb.header.date = day;
            pb.header.inv_no = QString("P-%1").arg(days);
            pb.header.kind = gst_purchase::Kind::local;
            pb.header.state = "Karnataka";
            pb.lines = {pl};
            gst_purchase::Context pctx = gst_purchase::Context::of(session_books());
            pctx.copy = "copy-A";
            gst_purchase::save_bill(c(), pctx, pb, 0);

            gst_bill::Line sl;
            weighed(sl, 8, Money(9000));
            sl.tax = gst_bill::line_tax(gst_bill::Kind::local, false, item, sl.amt);
            gst_bill::SaveRequest r;
            r.bill.header.hid = party;
            r.bill.header.date = day;
            r.bill.header.kind = gst_bill::Kind::local;
            r.bill.header.party_state = "Karnataka";
            r.bill.header.ord_by = "Phone";
            r.bill.lines = {sl};
            r.number = ++sale_number;
            gst_bill::Context sctx = gst_bill::Context::of(session_books());
            sctx.copy = "copy-A";
            gst_bill::save_bill(c(), sctx, gst_bill::Family(), gst_bill::doc_of(gst_bill::Family(), false, false), r);

            posting::Posting p;
            p.date = day;
            p.entr_tp = 1;
            p.lines = {posting::Line::credit(bank, Money(1500)), posting::Line::debit(supplier, Money(1500))};
            posting::post(session_books().on(c()), p);
        }
    }

    void session()
    {
        Session& s = ::session();
        s.current_fid = s.fid_arg = fx->fid;
        s.current_yr_id = fx->yr_id;
        s.year_from = QDate(2017, 4, 1);
        s.year_to = QDate(2018, 3, 31);
        s.current_user_id = 1;
        s.user_type = 1;   // an administrator: the accounts with no transaction are his
        s.gst_start_date = QDate(2017, 6, 30);
        set_all_rights(true);
    }

    frm_main_form_mer* menu()
    {
        forms::unload_all();
        session();
        open_main_menu();
        return forms::get<frm_main_form_mer>();
    }

    const std::vector<Opening>& openings()
    {
        static const std::vector<Opening> list{
            // The program's start: the connection opened afresh, the start-up form's checks
            // and repairs, its progress run at once, the sign-in.
            {"start-up to the sign-in",
             [] {
                 reset_connections();
                 frmSplash::start();
                 if (auto* f = forms::find<frmSplash>()) f->finish_progress();
             },
             [] { return is_showing<frmLogin>(); }},
            {"main menu", [] { open_main_menu(); }, [] { return is_showing<frm_main_form_mer>(); }},
            {"GSTR-1",
             [] { forms::get<frm_main_form_mer>()->run_menu_entry("Mnu_gstr1", frm_main_form_mer::Reach::menu); },
             [] { return is_showing<frm_grtr1>(); }},
            {"DD-less cheques",
             [] { forms::get<frm_main_form_mer>()->run_menu_entry("mnu_ddl", frm_main_form_mer::Reach::menu); },
             [] { return is_showing<frm_ddl_cheque>(); }},
            {"journal entry",
             [] { forms::get<frm_main_form_mer>()->run_menu_entry("mnu_gining", frm_main_form_mer::Reach::menu); },
             [] { return is_showing<frm_voch_entry>(); }},
            // The days of the lots not yet numbered, the largest numbers and the lots to
            // mend, each looked for among the few such lots.
            {"purchase verification",
             [] { forms::get<frm_main_form_mer>()->run_menu_entry("mnu_con", frm_main_form_mer::Reach::menu); },
             [] { return is_showing<frm_verify_bill>(); }},
            {"GST purchase bill",
             [] { forms::get<frm_main_form_mer>()->run_menu_entry("mnu_builty", frm_main_form_mer::Reach::menu); },
             [] { return is_showing<frm_GST_Purchase>(); }},
            // The lots without a quality name named as each opens, found among those alone.
            {"purchase entry",
             [] { forms::get<frm_main_form_mer>()->run_menu_entry("mnu_wiegt_entry", frm_main_form_mer::Reach::menu); },
             [] { return is_showing<frm_purchase_entry_TRQM>(); }},
            {"akada print",
             [] { forms::get<frm_main_form_mer>()->run_menu_entry("mnu_print_akada", frm_main_form_mer::Reach::menu); },
             [] { return is_showing<frm_qtwise>(); }},
            // The first day with a lot to bill, looked for among the bags bought for a party.
            {"PCA bill",
             [] { forms::get<frm_main_form_mer>()->run_menu_entry("mnu_comm_bill", frm_main_form_mer::Reach::menu); },
             [] { return is_showing<frm_buying_bill>(); }},
            // Whether any row names an account: the journal's kept totals, then a look in each
            // account column's index.
            {"accounts with no transaction",
             [] { forms::get<frm_main_form_mer>()->run_menu_entry("mnu_no_transaction", frm_main_form_mer::Reach::menu); },
             [] { return is_showing<frm_unwanted>(); }},
            // Its look for rows without an amount among the journal included.
            {"account statement",
             [] { forms::get<frm_main_form_mer>()->run_menu_entry("mnu_all_days", frm_main_form_mer::Reach::menu); },
             [] { return is_showing<frm_all_hds>(); }},
        };
        return list;
    }

    // What each opening reads on the year as it stands: the less of two openings (the
    // first may read what later ones keep, and a server's own work on its tables meanwhile
    // may count in one of them).
    struct Reads {
        qint64 count = -1;
        QStringList largest;
    };
    std::vector<Reads> read_by_openings()
    {
        std::vector<Reads> out;
        for (const Opening& o : openings()) {
            Reads r;
            for (int run = 0; run < 2; ++run) {
                if (QByteArray(o.name) == "main menu" || QByteArray(o.name) == "start-up to the sign-in") forms::unload_all();
                else menu();
                session();
                ui::seam().reset();
                ReadCounter counter;
                o.open();
                const qint64 n = counter.count();
                if (r.count < 0 || n < r.count) {
                    r.count = n;
                    r.largest = counter.largest(3);
                }
                if (!o.shown()) qWarning("%s did not open", o.name);
            }
            forms::unload_all();
            out.push_back(r);
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        session();
        c().exec("INSERT INTO login (p_w, tp) VALUES (?, ?)", {"x", 1});
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '0904', ?, ?, ?)",
                            {"Chilli", Money::from_text("2.5"), Money::from_text("2.5"), Money(5)}, "it_id");
        supplier = seed::account("Ravi Traders", 1, 21, "Hubli", {{"st", "Karnataka"}, {"dlr_type", 0}});
        party = seed::account("Shree Foods", 1, 22, "Hubli", {{"st", "Karnataka"}, {"gstn", "29AAAPL1234C1Z5"}});
        bank = seed::account("State Bank", 100, 24);
        seed::account("Round off Account", 3, 24);
        seed::account("Idle Traders", 1, 22, "Hubli", {{"hd_id", 5000}});   // named by no row, listed
        gst_bill::set_firm_gstn(c(), fx->fid, "29AAAFM0001A1Z1");
        gst_bill::program_copy();
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        fx.reset();
    }

    // A firm's books of a year in one database, as its vouchers write them: every month a
    // voucher between each pair of neighbouring accounts, a third of them marked journal
    // vouchers (jrnl), which the final accounts leave out of their balances.
    void book_year(const std::vector<qint64>& accounts, int year)
    {
        const Books b{c(), fx->fid, fx->yr_id, QDate(year, 4, 1), QDate(year + 1, 3, 31), 1};
        for (int m = 0; m < 12; ++m)
            for (size_t i = 0; i + 1 < accounts.size(); ++i) {
                posting::Posting p;
                p.date = QDate(year, 4, 10).addMonths(m);
                p.entr_tp = i % 3 == 0 ? 0 : 1;
                if (i % 3 == 2) p.common = {{"jrnl", 2}};
                const Money amount = Money(100 + int(i) * 7 + m);
                p.lines = {posting::Line::credit(accounts[i], amount), posting::Line::debit(accounts[i + 1], amount)};
                posting::post(b, p);
            }
    }
    // What the year's balances by account read: the trial balance of the year, its group-wise
    // listing, the trading account and the payables. (The cash in hand is the firm's sum of its
    // rows of other entry types than postings: it reads a row an account and kind a year.)
    qint64 balances_read(const QDate& from, const QDate& to)
    {
        const Books b{c(), fx->fid, fx->yr_id, from, to, 1};
        qint64 least = -1;
        for (int run = 0; run < 2; ++run) {
            ReadCounter counter;
            tb_details::all_accounts(b, from, to);
            tb_details::group_accounts_with_rows(b, 22, from, to);
            trading::trading_statement(b, from, to);
            payments::payables_list(b, QString(), to, Money());
            const qint64 n = counter.count();
            if (least < 0 || n < least) least = n;
        }
        return least;
    }

    void reads_do_not_grow_with_the_year()
    {
        trade_days(10);
        const std::vector<Reads> small = read_by_openings();
        trade_days(300);
        const std::vector<Reads> large = read_by_openings();
        QStringList grown;
        for (size_t i = 0; i < openings().size(); ++i) {
            // A few steps more where an index is a level deeper; a year read whole is
            // thousands more.
            if (large[i].count > small[i].count + 200)
                grown << QString("%1: %2 then %3, most by %4")
                             .arg(openings()[i].name)
                             .arg(small[i].count)
                             .arg(large[i].count)
                             .arg(large[i].largest.join(" | "));
        }
        QVERIFY2(grown.isEmpty(), qPrintable(grown.join("\n")));
    }

    // The working year's balances read as much in a firm's fourth year as in its second: the
    // year's own totals, not the months or the years before it.
    void balances_do_not_grow_with_the_years()
    {
        std::vector<qint64> accounts;
        for (int i = 0; i < 20; ++i)
            accounts.push_back(seed::account(QString("Yard Party %1").arg(i), 1, i % 2 ? 21 : 22, "Byadgi"));
        // A traded item with its account, so that the trading account draws its balances.
        c().exec("INSERT INTO item_master (it_nm, is_trading) VALUES ('Yard Grain', 1)");
        seed::account("Yard Grain Purchase and Sales A/c", 3, 24);
        for (int year : {2017, 2018}) book_year(accounts, year);
        const qint64 second = balances_read(QDate(2018, 4, 1), QDate(2019, 3, 31));
        for (int year : {2019, 2020}) book_year(accounts, year);
        const qint64 fourth = balances_read(QDate(2020, 4, 1), QDate(2021, 3, 31));
        QVERIFY2(fourth <= second + 200, qPrintable(QString("the second year read %1, the fourth %2").arg(second).arg(fourth)));
    }
};

QTEST_MAIN(TstReadsByIndex)
#include "tst_reads_by_index.moc"
