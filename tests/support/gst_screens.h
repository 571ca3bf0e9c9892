#pragma once
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "engine/gst/mdl_gst_bill.h"
#include "screens/platform/forms/form.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/source_files.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

// What the suites of the GST bill screens share: their report designs in the fixture's
// program folder, the year and firm they type into, and a screen shown as the menu shows it.

// The year 2017-18 and user 1; this copy named; closing a screen shows no menu; the firm
// has its GSTN.
inline void begin_gst_screen_test(DbFixture& fx)
{
    session().year_from = QDate(2017, 4, 1);
    session().year_to = QDate(2018, 3, 31);
    session().current_user_id = 1;
    gst_bill::program_copy();
    road_links().main_menu = [] {};
    gst_bill::set_firm_gstn(fx.db(), fx.fid, "29AAAFM0001A1Z1");
}

// The journal rows a condition on cash_book (as b) selects, in the order written, each as
// "account Cr 100.00" or "account Dr 100.00".
inline QStringList journal_rows(db::Connection& c, const QString& where, const db::Params& params = {})
{
    QStringList out;
    for (const db::Row& r : c.query("SELECT h.hd_nm, b.credit, b.debit FROM cash_book b JOIN head_master h ON "
                                    "h.hd_id = b.hd_id WHERE " + where + " ORDER BY b.sr_no",
                                    params))
        out << r.text("hd_nm") + " " + (r.is_null("credit") ? "Dr " + r.money("debit").to_string(2)
                                                            : "Cr " + r.money("credit").to_string(2));
    return out;
}

// The screen shown modeless and made the active window.
template <typename Screen>
Screen* show_gst_screen()
{
    auto* f = forms::get<Screen>();
    f->show_modeless();
    QApplication::setActiveWindow(f);
    return f;
}

// The masters a bill typed on any screen of the family needs: the home state, chilli at 5 %
// and a local party registered as a dealer, who buys and supplies.
struct GstScreenMasters {
    qint64 chilli = 0, party = 0;
};
inline GstScreenMasters seed_gst_screen_masters(DbFixture& fx)
{
    GstScreenMasters m;
    fx.db().exec("INSERT INTO states (fid, state_name, state_code) VALUES (?, 'Karnataka', '29')", {fx.fid});
    m.chilli = fx.db().insert("INSERT INTO item_master (it_nm, uom, hsn, sgst, cgst, igst) VALUES (?, 'Kg', '0904', ?, ?, ?)",
                              {"Chilli", Money::from_text("2.5"), Money::from_text("2.5"), Money(5)}, "it_id");
    m.party = seed::account("Ravi Traders", 1, 22, "Hubli",
                            {{"st", "Karnataka"}, {"gstn", "29AAAPL1234C1Z5"}, {"dlr_type", 0}});
    return m;
}
