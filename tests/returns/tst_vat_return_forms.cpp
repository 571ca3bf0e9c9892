#include "engine/app/session.h"
#include "screens/common/frm_shortcuts.h"
#include "screens/platform/forms/form_openers.h"
#include "screens/platform/forms/grid.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/settings.h"
#include "screens/returns/vat/frm_xml_returns.h"
#include "engine/sales/export_bill/mdl_export_bill.h"
#include "engine/sales/mdl_vat_bill.h"
#include "support/fixture.h"
#include "support/layout_fit.h"
#include "support/seed_year.h"
#include "support/shown_messages.h"
#include "support/typing.h"
#include "support/vat_bill_seed.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace vat_return;

// The seven VAT e-return windows driven by their keys: the month, the gathering with its
// problems and marks, the corrections (F4, F12, F11), Find, the key legend, Esc, and the
// file written or refused.
class TstVatReturnForms : public QObject {
    Q_OBJECT
    std::unique_ptr<DbFixture> fx;
    qint64 chilli = 0, ravi = 0, goa = 0;
    static inline QWidget* form_ = nullptr;

    db::Connection& c() { return fx->db(); }
    static Money rs(const char* t) { return Money::from_text(t); }
    static QWidget* focused() { return QApplication::focusWidget(); }
    static void press(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(focused() ? focused() : form_, Qt::Key(k), m);
        QApplication::processEvents();
    }

    template <typename T>
    T* open()
    {
        forms::unload_all();
        auto* f = forms::get<T>();
        f->show_modeless();
        QApplication::setActiveWindow(f);
        f->cmb_mnth->setFocus();
        form_ = f;
        return f;
    }
    // A month picked in the month list by the arrow key from the month before it (list
    // position: April 0 ... March 11).
    static void pick_month(vat_return_form* f, int position)
    {
        f->cmb_mnth->setFocus();
        f->cmb_mnth->setCurrentIndex(position - 1);
        press(Qt::Key_Down);
    }
    QString file_of(const QString& kind_folder, const QString& month) const
    {
        return QDir(platform::program_folder()).filePath("XML Files " + session().firm_name + "/" + kind_folder + "/" + month + ".xml");
    }
    vat_bill::Line chilli_line(const char* bags, const char* kg, const char* rate) const
    {
        return seed::vat_line(chilli, "Chilli", bags, kg, rate);
    }
    void save_sale(qint64 party, qint64 number, int kind = 1, const QDate& date = QDate(2017, 6, 10))
    {
        vat_bill::Bill b = seed::vat_bill_head(kind, party, "5", "KA25 1234");
        b.header.date = date;
        b.lines = {chilli_line("10", "100", "1000")};
        vat_bill::SaveRequest r;
        r.bill = b;
        r.number = number;
        vat_bill::save_bill(c(), vat_bill::Context::of(session_books()), vat_bill::Family(), r);
    }
    void purchase(qint64 seller, qint64 bill, const QDate& date, const char* credit = "1050")
    {
        seed::credit(date, seller, rs(credit), 0,
                     {{"bill_number", bill}, {"taxable_value", rs("1000")}, {"vat", rs("50")}, {"type_in_reg", "L@5"}});
    }
    // A sales return of June of a bill of `returned_kind` (local: a local debit note; C
    // form: an interstate one), saved by the bill's return save.
    void save_return(qint64 party, qint64 number, int returned_kind)
    {
        vat_bill::ReturnRequest r;
        r.bill = seed::vat_bill_head(returned_kind, party, "5", "KA25 1234");
        r.bill.lines = {chilli_line("10", "100", "1000")};
        r.bill.header.sales_return = true;
        r.bill.header.org_inv = "7";
        r.bill.header.org_date = QDate(2017, 5, 2);
        r.number = number;
        vat_bill::save_return(c(), vat_bill::Context::of(session_books()), vat_bill::Family(), r);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<DbFixture>();
        YB_REQUIRE_FIXTURE(*fx);
    }
    void cleanupTestCase()
    {
        forms::unload_all();
        fx.reset();
    }
    void init()
    {
        forms::unload_all();
        seed::begin_vat_bill_test(fx->fid);
        c().exec("UPDATE trnct_master SET yr_fr = ?, yr_to = ? WHERE yr_id = ?",
                 {QDate(2017, 4, 1), QDate(2018, 3, 31), fx->yr_id});
        c().exec("UPDATE firm_master SET tin = '29000000001', f_tp = NULL WHERE fid = ?", {fx->fid});
        chilli = c().insert("INSERT INTO item_master (it_nm, uom, vat, m_code, s_code) VALUES ('Chilli', 'Kg', ?, 3, 12)",
                            {Money(5)}, "it_id");
        ravi = seed::account("Ravi Traders", 1, 22, "Hubli", {{"tin", "29123456789"}, {"dlr_type", 0}});
        goa = seed::account("Goa Foods", 1, 22, "Panaji", {{"tin", "3012345678"}});
        seed::account("Round Off Account", 3, 24);
    }
    void cleanup() { ui::seam().on_modal = nullptr; }

    // Each window opens from its menu item with its title, no month and the file button
    // off (on in the interstate sales); Esc hides the sales and export windows (they keep
    // their month) and unloads the others.
    void each_window_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("esc_hides");
        QTest::addColumn<bool>("on_at_load");
        QTest::newRow("LS") << "frm_xml_LS" << "XML File-Sales" << "Create File" << true << false;
        QTest::newRow("LP") << "frm_xml_LP" << "XML File-Purchases" << "XML File" << false << false;
        QTest::newRow("ISP") << "frm_xml_ISP" << "Interstate Purchases-XML" << "XML File" << false << false;
        QTest::newRow("ISS") << "frm_xml_ISS" << "Interstate Sale-XML" << "XML File" << true << true;
        QTest::newRow("export") << "frm_XML_DirectExport" << "XML-Direct Export" << "XML File" << true << false;
        QTest::newRow("ISDN") << "frm_xml_ISDN" << "XML File-Inter State Debit Note" << "XML File" << false << false;
        QTest::newRow("LDN") << "frm_xml_LDN" << "XML File-Local Debit Note" << "XML File" << false << false;
    }
    void each_window()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, button);
        QFETCH(bool, esc_hides);
        QFETCH(bool, on_at_load);
        forms::unload_all();
        QVERIFY(open_form(name));
        vat_return_form* f = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = dynamic_cast<vat_return_form*>(w); v && v->isVisible()) f = v;
        QVERIFY(f);
        form_ = f;
        QApplication::setActiveWindow(f);
        QCOMPARE(f->Label5->text(), title);
        QCOMPARE(f->cmd_xml->text(), button);
        QCOMPARE(f->cmd_xml->isEnabled(), on_at_load);
        QCOMPARE(f->cmb_mnth->currentIndex(), -1);
        QCOMPARE(f->cmb_ord_by->currentText(), QString("Date"));
        pick_month(f, 1);
        QCOMPARE(f->Text1->text(), QString("01-05-2017"));
        QCOMPARE(f->txt_date->text(), QString("31-05-2017"));
        // Nothing in May: a nil return may be written.
        QCOMPARE(ui::seam().shown.size(), qsizetype(1));
        QVERIFY(f->cmd_xml->isEnabled());
        QPointer<vat_return_form> alive(f);
        press(Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(bool(alive), esc_hides);
        if (alive) QVERIFY(!f->isVisible());
        if (esc_hides) QCOMPARE(f->cmb_mnth->currentText(), QString("May"));
    }

    void months_data()
    {
        QTest::addColumn<QDate>("year_from");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("February, leap") << QDate(2015, 4, 1) << 10 << "01-02-2016" << "29-02-2016";
        QTest::newRow("February") << QDate(2013, 4, 1) << 10 << "01-02-2014" << "28-02-2014";
        QTest::newRow("January") << QDate(2013, 4, 1) << 9 << "01-01-2014" << "31-01-2014";
        QTest::newRow("December") << QDate(2013, 4, 1) << 8 << "01-12-2013" << "31-12-2013";
    }
    void months()
    {
        QFETCH(QDate, year_from);
        QFETCH(int, month);
        QFETCH(QString, from);
        QFETCH(QString, to);
        c().exec("UPDATE trnct_master SET yr_fr = ?, yr_to = ? WHERE yr_id = ?",
                 {year_from, year_from.addYears(1).addDays(-1), fx->yr_id});
        auto* f = open<frm_xml_LDN>();
        pick_month(f, month);
        QCOMPARE(f->Text1->text(), from);
        QCOMPARE(f->txt_date->text(), to);
        QCOMPARE(shown_messages(), QStringList{"Notice: No tranactons During the Period You entered"});
    }

    // Local sales: the problems listed and the file held back; F4 mends the TIN and the
    // window gathers again; F12 takes the negative charges out; the file is written.
    void local_sales_by_keys()
    {
        save_sale(ravi, 31);
        save_sale(goa, 32);
        auto* f = open<frm_xml_LS>();
        pick_month(f, 2);
        QCOMPARE(f->cmb_mnth->currentText(), QString("June"));
        QCOMPARE(f->MSFlexGrid1->rows(), 4);
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, 4), QString("3012345678"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(3, 7), QString("2000.00"));
        QCOMPARE(f->Label8->text(), QString("Firm TIN No : 29000000001            Return Period : 201706"));
        QVERIFY(f->fram_problems->isVisible());
        QCOMPARE(f->lst_problems->count(), 2);
        QVERIFY(!f->cmd_xml->isEnabled());

        ui::seam().on_modal = [this](Form* m) {
            c().exec("UPDATE head_master SET tin = '29012345678' WHERE hd_id = ?", {goa});
            m->hide();
        };
        press(Qt::Key_F4);
        ui::seam().on_modal = nullptr;
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, 4), QString("29012345678"));
        QCOMPARE(f->lst_problems->count(), 0);
        QVERIFY(f->cmd_xml->isEnabled());

        ui::seam().shown.clear();
        QTest::mouseClick(f->cmd_xml, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList{"Success: XML File Created Successfully"});
        QFile file(file_of("Local Sale", "June"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("<PurTin>29012345678</PurTin>"));
    }

    // The interstate sales' file button: on at the opening; each month that meets a bill
    // sets it, one that meets none leaves it; a bill saved without its transaction type
    // (an E1 bill is filed under "E1" instead) stops the month and leaves the bills before
    // it to be written; a TIN or an item without codes holds it back until F12.
    void interstate_sales_button()
    {
        c().exec("UPDATE item_master SET m_code = 12, s_code = 7 WHERE it_id = ?", {chilli});
        save_sale(ravi, 3, 2, QDate(2017, 5, 20));
        save_sale(goa, 4, 2);
        save_sale(ravi, 5, 9);
        save_sale(ravi, 6, 6);
        c().exec("UPDATE invoice_details_master SET trantype = NULL WHERE invoice_number = 6");
        save_sale(goa, 2, 2, QDate(2017, 4, 15));
        auto* f = open<frm_xml_ISS>();
        QVERIFY(f->cmd_xml->isEnabled());

        pick_month(f, 1);
        QVERIFY(f->cmd_xml->isEnabled());
        QCOMPARE(f->Label8->text(), QString("Firm TIN No : 29000000001            Return Period : 201705"));
        pick_month(f, 2);
        QCOMPARE(shown_messages(), QStringList{"YardBooks: Resave Bill No : 6"});
        QCOMPARE(f->MSFlexGrid1->rows(), 3);
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, 5) + " " + f->MSFlexGrid1->text_matrix(2, 16), QString("5 E1"));
        QCOMPARE(f->Label8->text(), QString("Firm TIN No : 29000000001            Return Period : 201706"));
        QVERIFY(f->cmd_xml->isEnabled());
        ui::seam().shown.clear();
        QTest::mouseClick(f->cmd_xml, Qt::LeftButton);
        QCOMPARE(shown_messages(), QStringList{"Success: XML File Created Successfully"});
        QFile file(file_of("Interstate Sale", "June"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray june = file.readAll();
        QCOMPARE(june.count("<ISSalesInv>"), qsizetype(2));
        QVERIFY(june.contains("<InvNo>4</InvNo>") && june.contains("<InvNo>5</InvNo>"));
        QVERIFY(!june.contains("<InvNo>6</InvNo>"));

        pick_month(f, 0);
        QVERIFY(f->MSFlexGrid1->text_matrix(1, 4) == "3012345678" && !f->cmd_xml->isEnabled());
        press(Qt::Key_F12);
        QVERIFY(f->cmd_xml->isEnabled());
        pick_month(f, 0);
        pick_month(f, 3);  // July: no VAT bills
        QCOMPARE(shown_messages().last(), QString("Sorry: Sorry No Records For The Month You Selected!"));
        QVERIFY(!f->cmd_xml->isEnabled());
        QCOMPARE(f->Label8->text(), QString());

        c().exec("UPDATE item_master SET s_code = 0");
        pick_month(f, 1);
        QCOMPARE(shown_messages().last(), QString("YardBooks: First Enter Item Code."));
        QVERIFY(!f->cmd_xml->isEnabled());
        press(Qt::Key_F12);
        QVERIFY(f->cmd_xml->isEnabled());
    }

    // Every window shows whole on a 1366 x 768 screen with the month's lines of the
    // longest names: no heading or text of the register cut, nothing outside the window.
    void screens_fit()
    {
        const QString longest = "Sri Siddeshwara Agro Commission Agents And General Merchants";
        c().exec("UPDATE item_master SET m_code = 12, s_code = 7 WHERE it_id = ?", {chilli});
        c().exec("UPDATE head_master SET hd_nm = ?, tin = '29123456789' WHERE hd_id = ?", {longest, ravi});
        save_sale(ravi, 4, 2);
        save_sale(ravi, 6, 1);
        vat_bill::Bill b = seed::vat_bill_head(10, ravi, "0", QString());
        b.lines = {chilli_line("120", "6000", "15000")};
        vat_bill::ExportDetails x;
        x.ship = {"Pier 4", "Chennai Port", "Tamil Nadu"};
        x.port_code = "INMAA1";
        x.cargo_no = "CN-9";
        x.cargo_date = QDate(2017, 6, 12);
        x.lines = {{rs("6"), rs("2000")}};
        vat_bill::SaveRequest r;
        r.bill = b;
        r.number = 8;
        vat_bill::save_bill(c(), vat_bill::Context::of(session_books()), vat_bill::export_family(x), r);
        purchase(ravi, 7, QDate(2017, 6, 2));
        seed::credit(QDate(2017, 6, 3), ravi, rs("1100"), 0,
                     {{"bill_number", 9}, {"taxable_value", rs("1000")}, {"vat", rs("50")}, {"type_in_reg", "INTR"},
                      {"trantype", "4"}, {"it_id", chilli}, {"total_wt", 100.0}});
        save_return(ravi, 11, 1);
        save_return(ravi, 12, 2);

        QStringList faults;
        // Every window shows the month's lines, so its grid is checked too.
        const auto check = [&](vat_return_form* f) {
            pick_month(f, 2);
            QStringList own = layout_faults(f, QSize(1366, 738));
            if (!f->MSFlexGrid1->isVisible() || f->MSFlexGrid1->rows() < 2) own << "no lines shown";
            else own << cut_grid_texts(f->MSFlexGrid1);
            for (const QString& fault : own) faults << f->Label5->text() + ": " + fault;
        };
        check(open<frm_xml_LS>());
        check(open<frm_xml_LP>());
        check(open<frm_xml_ISP>());
        check(open<frm_xml_ISS>());
        check(open<frm_XML_DirectExport>());
        check(open<frm_xml_ISDN>());
        check(open<frm_xml_LDN>());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    // F12 with negative charges: the line is mended and the file may be written; the
    // total row adds up the mended lines.
    void ignore_negatives_by_key()
    {
        purchase(ravi, 7, QDate(2017, 6, 2), "1037.50");
        auto* f = open<frm_xml_LP>();
        pick_month(f, 2);
        QCOMPARE(f->lst_problems->item(0)->text(), QString("Negative Value-12.50-S.No-1"));
        QVERIFY(!f->cmd_xml->isEnabled());
        press(Qt::Key_F12);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 9), QString("00.00"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 10), QString("1050.00"));
        QCOMPARE(f->MSFlexGrid1->text_matrix(2, 9) + "|" + f->MSFlexGrid1->text_matrix(2, 10),
                 QString("00.00|1050.00"));
        QVERIFY(f->cmd_xml->isEnabled());
    }

    // Find: 40 rows (heading, 38 lines, total); a match in row 20 scrolls row 15 to the
    // top; the search by name orders by name first; no match says so.
    void find_by_keys()
    {
        for (int i = 38; i >= 1; --i) {
            const qint64 a = seed::account(QString("P%1").arg(i, 2, 10, QChar('0')), 1, 22, "Hubli",
                                           {{"tin", "29123456789"}});
            purchase(a, i, QDate(2017, 6, 2));
        }
        auto* f = open<frm_xml_LP>();
        pick_month(f, 2);
        QCOMPARE(f->MSFlexGrid1->rows(), 40);
        QCOMPARE(f->MSFlexGrid1->text_matrix(1, 3), QString("P38"));
        press(Qt::Key_F8);
        QVERIFY(f->Frame3->isVisible());
        QTest::keyClicks(f->Text3, "p20");
        press(Qt::Key_Return);
        QCOMPARE(f->cmb_ord_by->currentText(), QString("Name"));
        QCOMPARE(f->MSFlexGrid1->row(), 20);
        QCOMPARE(f->MSFlexGrid1->top_row(), 15);
        QVERIFY(!f->Frame3->isVisible());
        press(Qt::Key_F8);
        QTest::keyClicks(f->Text3, "Q");
        press(Qt::Key_Return);
        QCOMPARE(shown_messages().last(), QString("Notice: No Accounts With This Name."));
    }

    // F1 shows the key legend; the key that closes it is handled by the window, Esc is not.
    void key_legend()
    {
        auto* f = open<frm_xml_ISS>();
        ui::seam().on_modal = [](Form* m) {
            if (dynamic_cast<frm_shortcuts*>(m)) QTest::keyClick(m, Qt::Key_F8);
        };
        press(Qt::Key_F1);
        QApplication::setActiveWindow(f);
        QVERIFY(f->Frame3->isVisible());
        f->Frame3->hide();
        ui::seam().on_modal = [](Form* m) {
            if (dynamic_cast<frm_shortcuts*>(m)) QTest::keyClick(m, Qt::Key_Escape);
        };
        press(Qt::Key_F1);
        QVERIFY(f->isVisible() && !f->Frame3->isVisible());
    }

    // A gathering stopped by an item without codes writes nothing; a value a file cannot
    // carry stops the writer and the month's earlier file stays as it was.
    void stops_and_failures()
    {
        c().exec("UPDATE item_master SET s_code = 0");
        seed::credit(QDate(2017, 6, 3), goa, rs("1100"), 0,
                     {{"bill_number", 4}, {"taxable_value", rs("1000")}, {"vat", rs("50")}, {"trantype", "4"},
                      {"it_id", chilli}});
        auto* isp = open<frm_xml_ISP>();
        pick_month(isp, 2);
        QCOMPARE(shown_messages(), QStringList{"YardBooks: First Enter Item Code."});
        QVERIFY(!isp->cmd_xml->isEnabled());
        QVERIFY(!QFile::exists(file_of("Interstate Purchase", "June")));

        save_sale(ravi, 31);
        auto* ls = open<frm_xml_LS>();
        pick_month(ls, 2);
        QTest::mouseClick(ls->cmd_xml, Qt::LeftButton);
        QFile file(file_of("Local Sale", "June"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray earlier = file.readAll();
        file.close();
        c().exec("UPDATE head_master SET hd_nm = ? WHERE hd_id = ?", {QString("Ravi") + QChar(0x01), ravi});
        pick_month(ls, 2);
        ui::seam().shown.clear();
        QTest::mouseClick(ls->cmd_xml, Qt::LeftButton);
        QCOMPARE(ui::seam().shown.size(), qsizetype(1));
        QCOMPARE(ui::seam().shown[0].title, QString("Error"));
        QVERIFY(ui::seam().shown[0].text.startsWith("Line 1 "));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
    }
};

QTEST_MAIN(TstVatReturnForms)
#include "tst_vat_return_forms.moc"
