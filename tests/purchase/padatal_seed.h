#pragma once
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/session.h"
#include "engine/app/mdl_connection.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_user_rights.h"
#include "engine/platform/operator_seam.h"
#include "engine/purchase/padatal/mdl_padatal.h"
#include "support/fixture.h"
#include "support/seed_year.h"
#include "support/source_files.h"
#include <QTest>

// Padatals in tests: the chilli item with its day's rates, weighed lots, and sheets saved
// through the real save.
namespace padatal_seed {

// The padatal report designs in the fixture's program folder.
inline void stage_reports(DbFixture& fx)
{
    QVERIFY(stage_designs(fx.path("Reports"), {"padatal.json", "padatalvat.json", "padatal_shrtg.json",
                                               "padatal_shrtg_vat.json", "padatalm.json", "padatal_shrtgm.json"}));
}

inline qint64 chilli()
{
    main_db().exec("DELETE FROM item_master");
    return main_db().insert("INSERT INTO item_master (it_nm) VALUES (?)", {"Dry Chillies"}, "it_id");
}

// A suite of the padatal forms: the designs staged, no main menu opened when a form closes.
inline void start_form_suite(DbFixture& fx)
{
    stage_reports(fx);
    road_links().main_menu = [] {};
}
inline void end_form_suite() { road_links() = default_road_links(); }

// A test's start: no padatal, rate or lot of any firm, the chilli item, user 5 with every
// right, the message seam on. Returns the item.
inline qint64 begin_test(qint64 fid)
{
    seed::begin_test(fid);
    seed::clear_tables({"shrtg_master", "pdtl_rate_master", "tmp_for_padatal", "pdtl", "tmp_shrtg"});
    session().current_user_id = 5;
    set_all_rights(true);
    ui::use_test_seam();
    return chilli();
}

// The firm's rates of the item on a day: hamali 3, weighing 1 and packing 2 a bag,
// commission 2 %, association 0.1 %, cess 1.5 %.
inline void day_rates(qint64 it_id, const QDate& day, qint64 fid = 0)
{
    main_db().insert_row("rate_master", {{"fid", fid ? fid : session().current_fid}, {"it_id", it_id}, {"tr_dt", day},
                                         {"bagkhml", Money(3)}, {"wtf", Money(1)}, {"bagpkng", Money(2)},
                                         {"cmn", Money(2)}, {"asf", seed::rs("0.1")}, {"cess", seed::rs("1.5")}});
}

// A lot of `bags` bags weighing `kg` in all (one weighed bag row of the whole weight).
inline qint64 lot(qint64 agent, const QDate& day, qint64 it_id, double bags, double kg, const char* rate,
                  qint64 lot_number = 1, qint64 fid = 0)
{
    const qint64 code = seed::lot(agent, day, it_id, lot_number, seed::rs(rate), bags, {}, fid);
    main_db().insert_row("ind_wt_master", {{"lot_code", code}, {"ind_wt", kg}, {"tranct_date", day},
                                           {"fid", fid ? fid : session().current_fid}, {"hd_id", agent}});
    return code;
}

// A lot line as the sheet holds it.
inline QStringList line(qint64 code, double bags, double kg, const char* rate, const QString& extra = QString())
{
    QStringList cells = padatal::lot_line_cells(code, bags, kg, seed::rs(rate), QDate(2017, 6, 1), 7, "RAVI");
    cells[0] = "1";
    cells[padatal::lc_extra] = extra;
    return cells;
}

// A padatal by lot's save of the current firm and user.
inline padatal::SaveRequest request(const QString& name, std::vector<QStringList> lines,
                                    padatal::SaveKind kind = padatal::SaveKind::lot_plain,
                                    const QString& replaces = QString())
{
    padatal::SaveRequest r;
    r.kind = kind;
    r.fid = session().current_fid;
    r.user_id = session().current_user_id;
    r.may_edit = true;
    r.name = name;
    r.replaces = replaces;
    r.lines = std::move(lines);
    r.boxes.date = "05-06-2017";
    r.boxes.first_ttl = "1000.00";
    r.boxes.grnd = "1100.00";
    r.boxes.cmn_rt = "3.00";
    r.boxes.cmn_amt = "30.00";
    r.boxes.first_grand = "1050.00";
    r.boxes.rf_bgs = "30";
    r.boxes.gbags = "600.00";
    r.boxes.tl_wt = "1512.5";
    r.boxes.ttl_bags = "15";
    r.boxes.shrtg = "1.8";
    r.boxes.pdtl_rt = "13394.00";
    r.boxes.notes = {"N1", " N2 ", "", ""};
    r.boxes.prt = {" Hire ", "Tea", "", "", "", "", ""};
    r.boxes.amt = {"100", "0", "", "", "", "", ""};
    r.rates.commission = Money(2);
    r.rates.hamali = Money(3);
    return r;
}

}
