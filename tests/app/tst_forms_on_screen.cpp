#include "screens/app/frm_main_form_mer.h"
#include "engine/app/mdl_menu_map.h"
#include "screens/admin/frm_get_from_old.h"
#include "screens/books/account_statement/frm_all_hds.h"
#include "screens/books/final_accounts/frm_khate.h"
#include "screens/books/stock/frm_stock_ledger.h"
#include "screens/books/vouchers/frm_voch_entry.h"
#include "engine/common/journal/mdl_posting.h"
#include "engine/common/mdl_password.h"
#include "engine/gst/mdl_gst_bill.h"
#include "screens/gst/sale_bill/frm_gst_sale_bill.h"
#include "screens/reports/account_reports/frm_sun_db.h"
#include "screens/returns/frm_grtr1.h"
#include "screens/returns/frm_tax_computation.h"
#include "screens/returns/vat/frm_xml_returns.h"
#include "screens/sales/pro_inv/frm_pro_inv.h"
#include "screens/masters/frm_tds_rates.h"
#include "screens/purchase/checking/frm_lot_details.h"
#include "screens/purchase/entry/frm_purchase_entry_TRQM.h"
#include "screens/purchase/padatal/FRM_PTAL.h"
#include "screens/purchase/padatal/frm_padatal_manual.h"
#include "screens/sales/challan_grid.h"
#include "screens/sales/dc/frm_dc.h"
#include "screens/sales/export_bill/frm_export_bill.h"
#include "screens/sales/sale_bill/frm_sale_bill.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/app/mdl_connection.h"
#include "screens/platform/forms/form_openers.h"
#include "engine/app/mdl_user_rights.h"
#include "screens/platform/forms/form.h"
#include "engine/platform/operator_seam.h"
#include "engine/sales/export_bill/mdl_export_bill.h"
#include "engine/sales/mdl_vat_bill.h"
#include "support/fixture.h"
#include "support/gst_screens.h"
#include "support/layout_fit.h"
#include "support/seed_year.h"
#include "support/source_files.h"
#include "support/typing.h"
#include "support/vat_bill_seed.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <set>

namespace {

// The room a window manager gives a window on a 1366 x 768 screen: the whole width, and
// the height under the window's title bar.
const QSize kRoom(1366, 738);

// The windows on screen, the main menu left out unless it is what was opened.
QList<QWidget*> shown_windows(QWidget* menu, bool with_menu)
{
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (!w->isVisible() || (type != Qt::Window && type != Qt::Dialog)) continue;
        if (w == menu && !with_menu) continue;
        out << w;
    }
    return out;
}

QString window_name(QWidget* w)
{
    return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
}

}

// Every form the program registers, opened as the menu opens it on a 1366 x 768 screen (a
// form that opens maximised at the whole screen less the title bar a window manager
// keeps), shows whole: no window larger than the screen, no menu behind the menu bar's
// chevron, no caption, box, grid heading or grid text cut.
class TstFormsOnScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    static constexpr const char* kParty = "Sri Siddeshwara Agro Commission Agents";
    static constexpr const char* kGrains = "Food Grains(Exempted) Purchase And Sales A/c";
    static constexpr const char* kAgent = "Sri Veerabhadreshwara Trading Company";
    static constexpr const char* kStorage = "Channabasaveshwara Cold Storage And Warehouse";
    static constexpr const char* kGoaParty = "Goa Spices And Condiments Private Limited";
    qint64 chilli_ = 0, teja_ = 0, party_ = 0, goa_ = 0, grains_ = 0, agent_ = 0, storage_ = 0;
    // What each form's main action fills it with, by the form's name (or the menu entry's).
    // A fill may look at the screen on its way too (`look`), where a state it passes shows
    // more than its end.
    using Look = std::function<void()>;
    std::map<QString, std::function<void(const Look&)>> fills_;

    static QWidget* focused() { return QApplication::focusWidget(); }
    static void enter() { press_on(nullptr, Qt::Key_Return); }
    static void keys(const QString& text) { type_on(nullptr, text); }

    // A padatal sheet of one line of the agent's lot (by lot code, or typed), its refill
    // given.
    static void fill_padatal(padatal_sheet_form* f, const std::function<void()>& line)
    {
        f->txt_date->setText("15-01-2018");
        line();
        f->Check3->click();
        type_into(f->txt_rf_bags, "1185");
        key(f->txt_rf_bags, Qt::Key_Return);
        type_into(f->txt_rfkg, "10.125");
        key(f->txt_rfkg, Qt::Key_Return);
    }

    // A stored bill recalled by its number on a bill screen.
    template <class F>
    static void recall(qint64 number)
    {
        auto* f = forms::find<F>();
        type_into(f->txt_inv_no, QString::number(number));
        key(f->txt_inv_no, Qt::Key_Return);
    }

    // Picks a list entry as the operator does: types it and presses Enter.
    static void pick(QComboBox* box, const QString& text)
    {
        box->setFocus();
        box->setEditText(QString());
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    }

    // A month of a VAT e-return window gathered.
    template <class F>
    static void vat_return_month(int position)
    {
        auto* f = forms::find<F>();
        f->cmb_mnth->setFocus();
        f->cmb_mnth->setCurrentIndex(position - 1);
        press_on(nullptr, Qt::Key_Down);
    }

    void add_fills()
    {
        // The party's ledger of the year.
        fills_["frm_all_hds"] = [](const Look&) {
            auto* f = forms::find<frm_all_hds>();
            f->Combo1->setFocus();
            f->Combo1->clear();
            QTest::keyClicks(f->Combo1, "Sri Sidd");
            QTest::keyClick(f->Combo1, Qt::Key_Down);
            QTest::keyClick(f->lstnms, Qt::Key_Return);
            f->txt_fr_dt->setText("01-04-2017");
            f->txt_to_Dt->setText("31-03-2018");
            f->txt_to_Dt->setFocus();
            enter();
        };
        // The trial balance of the whole year.
        fills_["frm_khate"] = [](const Look&) {
            auto* f = forms::find<frm_khate>();
            f->text5->setText("01-04-2017");
            f->text6->setText("31-03-2018");
            f->text6->setFocus();
            enter();
        };
        // The receivables of the year's last day.
        fills_["frm_sun_db"] = [](const Look&) {
            auto* f = forms::find<frm_sun_db>();
            type_into(f->txt_date, "3103");
            key(f->txt_date, Qt::Key_Return);
            key(f->Text2, Qt::Key_Return);
        };
        // The item's ledger of the year.
        fills_["frm_stock_ledger"] = [](const Look&) {
            auto* f = forms::find<frm_stock_ledger>();
            f->cmb_item->setFocus();
            f->cmb_item->lineEdit()->selectAll();
            QTest::keyClicks(f->cmb_item, "Dry Chillies");
            QTest::keyClick(f->cmb_item, Qt::Key_Return);
        };
        fills_["frm_tax_computation"] = [](const Look&) {
            auto* f = forms::find<frm_tax_computation>();
            type_into(f->txt_date, "30062017");
            key(f->txt_date, Qt::Key_Return);
        };
        // June, the VAT days' last month, with the local bills.
        fills_["frm_xml_LS"] = [](const Look&) { vat_return_month<frm_xml_LS>(3); };
        // Last year's closing balances listed.
        fills_["frm_get_from_old"] = [](const Look&) {
            QTest::mouseClick(forms::find<frm_get_from_old>()->Command2, Qt::LeftButton);
        };
        fills_["frm_gst_sale_bill"] = [](const Look&) { recall<frm_gst_sale_bill>(101); };
        // Each section of a month with bills.
        fills_["frm_grtr1"] = [](const Look& look) {
            auto* f = forms::find<frm_grtr1>();
            pick(f->cmb_mnth, "July");
            for (const char* section : {"B2B", "B2CL", "B2CS"}) {
                pick(f->cmb_type, section);
                look();
            }
            pick(f->cmb_type, "HSN");
        };
        // A proforma of one line typed by keys and saved without its lorry number: the save
        // asks for it while the next line's item list is open.
        fills_["frm_pro_inv"] = [](const Look&) {
            auto* f = forms::find<frm_pro_inv>();
            f->txt_party_nm->setFocus();
            choose_from_list(f->txt_party_nm, f->lst_nms, "Sri Sidd");
            type_into(f->txt_date, "10062017");
            enter();
            enter();
            enter();
            for (const char* cell : {"25", "20", "2000", "Bold"}) {
                keys(cell);
                enter();
            }
            ui::seam().answers = {ui::vbYes};
            f->cmd_total->click();
        };
        fills_["frm_sale_bill"] = [](const Look&) { recall<frm_sale_bill>(app_state().sale_bill_type); };
        // The sales returns open empty: the year holds none.
        for (const char* entry : {"sls_ret_vat", "sal_ret", "Mnu_H_return"}) fills_[entry] = nullptr;
        fills_["frm_export_bill"] = [](const Look&) { recall<frm_export_bill>(41); };
        fills_["FRM_PTAL"] = [](const Look& look) {
            auto* f = forms::find<FRM_PTAL>();
            fill_padatal(f, [f, look] {
                type_into(f->txt_ltcd_to, "1");
                key(f->txt_ltcd_to, Qt::Key_Return);
                look();
                f->txt_take_wt->setFocus();
                key(f->txt_take_wt, Qt::Key_Return);
            });
        };
        fills_["frm_padatal_manual"] = [](const Look& look) {
            auto* f = forms::find<frm_padatal_manual>();
            fill_padatal(f, [f] {
                type_into(f->txt_nm, kAgent);
                type_into(f->txt_bags, "1200");
                type_into(f->txt_rt, "7250.50");
                type_into(f->txt_wt, "12000");
                key(f->txt_wt, Qt::Key_Return);
            });
        };
        // A day's bill opened for checking, then the date frame (F2) called up over it.
        fills_["frm_lot_details"] = [](const Look& look) {
            auto* f = forms::find<frm_lot_details>();
            f->txt_op_date->setFocus();
            f->txt_op_date->clear();
            f->txt_op_date->setCursorPosition(0);
            keys("1501");
            enter();
            f->msgflx_list->set_row(1);
            f->msgflx_list->set_col(1);
            f->msgflx_list->table()->setFocus();
            enter();
            press_on(nullptr, Qt::Key_F2);
        };
        // The agent's lots of a day listed, and Mark For Buying ticked with the password.
        fills_["frm_purchase_entry_TRQM"] = [](const Look& look) {
            auto* f = forms::find<frm_purchase_entry_TRQM>();
            f->cmb_item->setFocus();
            enter();
            f->txt_date->setCursorPosition(0);
            keys("1501");
            enter();
            keys("Sri Veer");
            press_on(nullptr, Qt::Key_Down);
            enter();
            ui::seam().input_answers = {"secret"};
            QTest::mouseClick(f->Check1, Qt::LeftButton);
        };
        // A voucher of the longest names keyed and saved after the firm's last one.
        fills_["frm_voch_entry"] = [](const Look& look) {
            auto* f = forms::find<frm_voch_entry>();
            f->MaskEdBox1->setFocus();
            keys("15062017");
            for (const auto& [side, name, amount] :
                 {std::tuple{0, "Sri Sidd", "125000"}, std::tuple{0, "Sri Veer", "250000"},
                  std::tuple{1, "Food Gr", "175000"}, std::tuple{1, "Channa", ""}}) {
                f->List1->setCurrentRow(side);
                f->txt_nm->setFocus();
                keys(name);
                QTest::keyClick(f->txt_nm, Qt::Key_Down);
                enter();
                if (*amount) keys(amount);
                enter();
                keys("Rent For The Month Of June");
                enter();
            }
            look();
            enter();
        };
    }

    db::Connection& c() { return fx->db(); }
    static Money rs(const char* t) { return Money::from_text(t); }

    // A year of an office's work, with the longest names its masters hold: what the forms
    // fill themselves with.
    void seed_office()
    {
        seed::begin_vat_bill_test(fx->fid);
        session().firm_place = "Channarayapatna";
        chilli_ = c().insert("INSERT INTO item_master (it_nm, uom, vat) VALUES ('Dry Chillies', 'Kg', ?)", {Money(5)},
                             "it_id");
        party_ = seed::account(kParty, 1, 22, "Channarayapatna",
                               {{"add1", "Market Yard Road"}, {"st", "Karnataka"}, {"gstn", "29AAAPL1234C1Z5"}});
        goa_ = seed::account(kGoaParty, 1, 22, "Panaji", {{"st", "Goa"}, {"gstn", "30AAAPL1234C1Z5"}});
        seed::account("Hamali Account", 3, 24);
        seed::account(vat_bill::kRoundOffHead, 3, 24);
        grains_ = seed::account(kGrains, 3, 9, "");
        agent_ = seed::account(kAgent, 1, 22, "Hubli");
        storage_ = seed::account(kStorage, 3, 9, "");
        seed::account("Cash Account", 3, 24, "");
        c().exec("INSERT INTO login (p_w) VALUES (?)", {hash_password("secret")});
        save_tds_rates(session_books(), {Money(10000), Money(1), Money(10000), Money(1), Money(10000), Money(1), Money(10000), Money(1)});
        c().insert_row("rate_master", {{"fid", fx->fid}, {"it_id", chilli_}, {"tr_dt", QDate(2017, 4, 1)},
                                       {"cmn", rs("1.5")}, {"asf", rs("0.1")}, {"cess", Money(1)}, {"vat", Money(4)},
                                       {"bagpkng", Money(2)}, {"wtf", rs("0.50")}, {"ankhml", Money(1)},
                                       {"bagkhml", rs("3.5")}});
        // A day's lots of an agent, of several qualities and rates.
        for (int n = 1; n <= 6; ++n) {
            const qint64 code = seed::lot(agent_, QDate(2018, 1, 15), chilli_, n, rs(n % 2 ? "7250.50" : "12500.25"),
                                          10 * n, {{"qnm", n % 2 ? "FINE RED TEJA" : "AVERAGE"}});
            seed::bags(code, 10 * n, seed::Bag::gunny, 45.5);
        }
        // The firm's last journal voucher, of many lines.
        seed::voucher(seed::d(6, 14), 0,
                      {{party_, rs("125000")}, {agent_, rs("250000")}, {grains_, rs("-175000")},
                       {storage_, rs("-200000")}});
        seed_export_bill(41);
        // A bill of each VAT-days kind under the kind's own number.
        for (int kind : {1, 2, 5, 6, 7, 8, 9, 11}) seed_vat_bill(kind, kind);
        // The GST days: a local and an interstate invoice of July.
        begin_gst_screen_test(*fx);
        c().exec("INSERT INTO states (fid, state_name, state_code) VALUES (?, 'Karnataka', '29'), (?, 'Goa', '30')",
                 {fx->fid, fx->fid});
        teja_ = c().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '09042110', ?, ?, ?)",
                           {"Teja Chilli", rs("2.5"), rs("2.5"), Money(5)}, "it_id");
        seed_gst_bill(101, party_, gst_bill::Kind::local);
        seed_gst_bill(102, goa_, gst_bill::Kind::interstate);
        seed_last_year();
    }

    vat_bill::Line chilli_line(const char* bags, const char* kg, const char* rate) const
    {
        return seed::vat_line(chilli_, "Dry Chillies", bags, kg, rate, "S4 Teja Chillies");
    }

    void seed_vat_bill(int kind, qint64 number)
    {
        vat_bill::SaveRequest r;
        r.bill = seed::vat_bill_head(kind, party_, "5", "KA25 AB 1234");
        r.bill.lines = {chilli_line("10000", "500000", "12500"), chilli_line("120", "6000", "15000")};
        r.number = number;
        vat_bill::save_bill(c(), vat_bill::Context::of(session_books()), vat_bill::Family(), r);
    }

    void seed_gst_bill(qint64 number, qint64 hid, gst_bill::Kind kind)
    {
        using namespace gst_bill;
        const Item it = *item_by_id(c(), teja_);
        Bill b;
        b.header.hid = hid;
        b.header.date = seed::d(7, 10);
        b.header.kind = kind;
        b.header.party_state = kind == Kind::local ? "Karnataka" : "Goa";
        b.header.ord_by = "Phone";
        b.header.lorry.mode = FreightMode::party;
        b.header.lorry.lorry_no = "KA 25 AB 1234";
        for (double kg : {500000.0, 6000.0}) {
            Line l;
            l.it_id = teja_;
            l.bodh = 50;
            l.bags = kg / 50;
            l.wt = kg;
            l.rate = rs("12500");
            l.amt = line_amount(l.wt, l.rate, it.uom);
            l.tax = line_tax(kind, false, it, l.amt);
            l.des = "S4 Teja Chillies";
            b.lines.push_back(l);
        }
        SaveRequest r;
        r.bill = b;
        r.number = number;
        save_bill(c(), Context::of(session_books()), Family(), doc_of(Family(), false, false), r);
    }

    // Last year's books of the firm: accounts of the longest names with closing balances,
    // opened after this year's copy was made.
    void seed_last_year()
    {
        constexpr qint64 kOldFirm = 5;
        db::Connection& old = fx->make_previous_year();
        c().exec("UPDATE firm_master SET old_fid = ? WHERE fid = ?", {kOldFirm, fx->fid});
        // The party came over when this year's copy was made.
        c().exec("UPDATE head_master SET old_hid = 899 WHERE hd_id = ?", {party_});
        old.insert_row("head_master", {{"hd_id", 899}, {"fid", kOldFirm}, {"hd_nm", QString(kParty)}, {"gr_id", 22},
                                       {"pls", "Channarayapatna"}, {"tp", 1}});
        const char* const names[] = {"Sri Mallikarjuna Swamy Traders And Commission Agents", kGrains,
                                     "Karnataka State Co-operative Marketing Federation Limited"};
        for (int i = 0; i < 3; ++i) {
            const qint64 hd = 900 + i;
            old.insert_row("head_master", {{"hd_id", hd}, {"fid", kOldFirm}, {"hd_nm", QString(names[i])},
                                           {"gr_id", 22}, {"pls", "Byadgi"}, {"tp", 1}});
            posting::Posting p;
            p.fid = kOldFirm;
            p.date = QDate(2017, 3, 10);
            p.entr_tp = 1;
            p.voucher = posting::VoucherId::none;
            p.balance = posting::Balance::single_sided_cash;
            p.lines = {posting::Line::by_sign(hd, rs(i % 2 ? "-1234567.50" : "9876543.25"))};
            posting::post(session_books().on(old), p);
        }
    }

    void seed_export_bill(qint64 number)
    {
        vat_bill::SaveRequest r;
        r.bill = seed::vat_bill_head(vat_bill::kExportKind, party_, "0", QString());
        r.bill.header.date = QDate(2017, 8, 10);
        r.bill.lines = {chilli_line("120", "6000", "15000"), chilli_line("100", "5000", "14000")};
        vat_bill::ExportDetails x;
        x.sub_no = "A";
        x.ship = {"Pier 4", "Chennai Port", "Tamil Nadu"};
        x.port_code = "INMAA1";
        x.cargo_date = QDate(2017, 8, 12);
        x.lines = {{rs("6"), rs("2000")}, {rs("5"), rs("1900")}};
        r.number = number;
        vat_bill::save_bill(c(), vat_bill::Context::of(session_books()), vat_bill::export_family(x), r);
    }

    frm_main_form_mer* load_menu()
    {
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* m = forms::get<frm_main_form_mer>();
        m->show_modeless();
        QApplication::processEvents();
        return m;
    }

    // What each window shows badly as it stands, one line each: "window: fault".
    static QStringList faults_of(const QList<QWidget*>& windows, const QString& state)
    {
        QStringList out;
        QApplication::processEvents();
        for (QWidget* w : windows) {
            if (w->windowState() & Qt::WindowMaximized) {
                // Its own size, where a window manager leaves the maximised state alone, is the
                // screen's too; maximised, it takes the room the window manager gives it.
                const QSize own = w->normalGeometry().size();
                if (own.width() < kRoom.width() || own.height() < kRoom.height())
                    out << state + " " + window_name(w) + QString(": its own size %1 x %2").arg(own.width()).arg(own.height());
                w->resize(kRoom);
            }
            if (w->layout()) w->layout()->activate();
            for (const QString& f : screen_faults(w, kRoom)) out << state + " " + window_name(w) + ": " + f;
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QApplication::primaryScreen()->size(), QSize(1366, 768));
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
        QVERIFY(stage_designs(fx->path("Reports"), {"*.json"}));
        firm_chooser_opener() = [] {};
        seed_office();
        add_fills();
    }

    void init()
    {
        ui::seam().reset();
        session().multi_user_mode = false;
        session().user_type = 1;
        set_all_rights(true);
    }

    void cleanupTestCase()
    {
        forms::unload_all();
        firm_chooser_opener() = nullptr;
        fx.reset();
    }

    void every_form_shows_whole_data()
    {
        QTest::addColumn<QString>("entry");   // the menu entry that opens it; empty: its opener
        QTest::addColumn<QString>("form");
        QTest::newRow("main menu") << QString() << "frm_main_form_mer";
        std::set<QString> opened;
        for (const MenuEntry& e : menu_entries()) {
            if (e.kind != MenuKind::item && e.kind != MenuKind::key) continue;
            const MenuEntry r = resolved_menu_entry(e.name);
            if (r.run || !r.panel.isEmpty() || r.target.isEmpty() || !form_opener(r.target)) continue;
            // An entry that opens a form with the values of another one opens it the same.
            const QString key = r.target + QString("/%1/%2/%3")
                                               .arg(r.values.sale_bill_type.value_or(-1))
                                               .arg(r.values.sales_return_mode.value_or(false))
                                               .arg(r.values.voucher_multi_mode.value_or(-1)) +
                                QString("/%1/%2/%3")
                                    .arg(r.values.voucher_special_mode.value_or(false))
                                    .arg(r.values.voucher_ginning.value_or(false))
                                    .arg(r.values.journal_print_mode.value_or(false));
            if (!opened.insert(key).second) continue;
            opened.insert(r.target);
            QTest::newRow(qPrintable(e.caption.isEmpty() ? e.name : e.caption + " " + e.name)) << e.name << r.target;
        }
        // The forms that other forms open.
        for (const QString& name : registered_form_names())
            if (!opened.count(name)) QTest::newRow(qPrintable(name)) << QString() << name;
    }

    void every_form_shows_whole()
    {
        QFETCH(QString, entry);
        QFETCH(QString, form);
        frm_main_form_mer* menu = load_menu();
        QStringList faults;
        const auto fill = fills_.count(entry) ? fills_[entry] : fills_.count(form) ? fills_[form] : nullptr;
        const auto look_and_fill = [&](const QList<QWidget*>& windows) {
            faults << faults_of(windows, "opened");
            if (!fill) return;
            fill([&] { faults << faults_of(windows, "filling"); });
            faults << faults_of(windows, "filled");
            // The action filled the screen with lines (the voucher starts the next one empty).
            bool lines = form == "frm_voch_entry";
            for (QWidget* w : windows)
                for (Grid* g : w->findChildren<Grid*>())
                    lines = lines || (g->isVisibleTo(w) && g->rows() > g->fixed_rows());
            if (!lines) faults << "filled: no grid shows a line";
        };
        // A form shown modally is looked at while it stands.
        bool modal = false;
        ui::seam().on_modal = [&](Form* f) {
            // A form the looked-at form opens modally is closed as it stands.
            if (modal) return;
            modal = true;
            look_and_fill({f});
        };
        if (form == "frm_main_form_mer") look_and_fill({menu});
        else if (!entry.isEmpty()) menu->run_menu_entry(entry, frm_main_form_mer::Reach::menu);
        else QVERIFY(open_form(form));
        if (!modal && form != "frm_main_form_mer") look_and_fill(shown_windows(menu, false));
        QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join("\n")));
    }

    // A challan typed by keys shows its lines whole at the size the window has of its own,
    // where a window manager leaves its maximised state alone (or there is none): every
    // column in view, line 1's value beside the total that counts it.
    void challan_whole_at_its_own_size()
    {
        forms::unload_all();
        auto* f = forms::get<frm_dc>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        f->txt_party_nm->setFocus();
        choose_from_list(f->txt_party_nm, f->lst_nms, "Sri Sidd");
        type_into(f->txt_date, "10062017");
        enter();
        for (const char* cell : {"42", "S4 Chilli", "10", "500", "23331"}) {
            keys(cell);
            enter();
        }
        QCOMPARE(f->goods->txtamt->text(), QString("23331.00"));
        const QRect own = f->normalGeometry();
        f->setWindowState(Qt::WindowNoState);
        QApplication::processEvents();
        f->setGeometry(own);
        QApplication::processEvents();
        f->layout()->activate();
        QCOMPARE(f->size(), own.size());
        Grid* g = f->goods->MSFlexGrid1;
        QCOMPARE(grid_columns_outside(g), QStringList());
        QTableView* t = g->table();
        QVERIFY(t->viewport()->rect().contains(t->visualRect(t->model()->index(1, challan::c_value))));
        QCOMPARE(g->text_matrix(1, challan::c_value), QString("23331"));
        forms::unload_all();
    }
};

int main(int argc, char** argv)
{
    // The screen of the office's PCs.
    QTemporaryDir dir;
    const QString config = dir.filePath("screen.json");
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(R"({"screens": [{"name": "office", "x": 0, "y": 0, "width": 1366, "height": 768,
                 "logicalDpiX": 96, "logicalDpiY": 96}], "windowFrameMargins": false})");
    f.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstFormsOnScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_forms_on_screen.moc"
