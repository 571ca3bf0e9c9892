/*
 * Every print passes through run_report, which resets the control, fills in its settings and
 * values, and then calls the step it was given: run, run_fed or run_paged. The public functions
 * differ in that last step and in the settings they pass. Errors caught there end in a message
 * box, so a caller cannot tell from the return whether anything was printed. The clear_table
 * functions stand apart and let their errors through.
 */
#include "engine/common/mdl_report.h"
#include "engine/common/firms/firms.h"
#include "engine/common/mdl_printer.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/report/report_design.h"
#include "engine/common/mdl_messages.h"
#include <functional>

report::Values firm_report_values(const Books& b)
{
    // All the names are entered before the firm's row is read, so a design's placeholder finds an
    // empty text, not a missing name, when the firm has no row.
    report::Values v{
        {"firm_name", QString()}, {"firm_place", QString()}, {"firm_title", QString()},
        {"firm_address", QString()}, {"firm_place_line", QString()}, {"firm_pan", QString()},
        {"firm_gstn", QString()}, {"firm_tin", QString()},
        {"year_from", b.year_from.toString("dd-MM-yyyy")}, {"year_to", b.year_to.toString("dd-MM-yyyy")},
        {"print_date", QDate::currentDate().toString("dd-MM-yyyy")},
    };
    // The firm's row as it stands now, whatever a form showed when it opened.
    const auto row = firms::report_heading(b);
    if (row) {
        v["firm_name"] = row->text("fnm");
        v["firm_place"] = row->text("pls");
        v["firm_place_line"] = row->text("pls");
        v["firm_title"] = row->text("ttl");
        v["firm_address"] = row->text("adrs");
        v["firm_pan"] = row->text("pan");
        v["firm_gstn"] = row->text("gstn");
        v["firm_tin"] = row->text("tin");
    }
    return v;
}

void print_report(const Books& b, const QString& report_name, bool printer_flag, bool option, int count,
                  report::ReportControl& control, const QString& selection_formula)
{
    print_report(b, report_name, printer_flag, option, count, control, selection_formula, {});
}

namespace {

// The control set for a run as every print sets it; a failure is shown, not thrown.
void run_report(const Books& b, const QString& report_name, bool printer_flag, bool option, int count, report::ReportControl& control,
                const QString& selection_formula, const report::Values& caller_values,
                const std::function<void(report::ReportControl&)>& run)
{
    try {
        // Whatever the caller had set on the control before is dropped here, so settings must come
        // after this line; a caller's own values travel in caller_values instead.
        control.reset();
        control.window_controls = true;
        control.zoom_percent = 100;
        control.window_maximized = true;
        control.option = option;
        control.copies = count;
        control.destination = printer_flag ? report::Destination::Printer : report::Destination::Window;
        control.report_file_name = report::design_path(report_name);
        // With an empty formula the control keeps what reset() left.
        if (!selection_formula.isEmpty()) control.selection_formula = selection_formula;
        // A form that turned the printer to landscape gets landscape pages; otherwise the
        // design's own orientation holds (designs of wide reports are landscape already).
        if (next_print_orientation() == QPageLayout::Landscape) control.orientation = QPageLayout::Landscape;
        control.values = firm_report_values(b);
        // Written after the firm's values, so a caller's "firm_name" would replace the one read
        // from the row.
        for (const auto& [name, value] : caller_values) control.values[name] = value;
        run(control);
    } catch (const report::Error& e) {
        // The two specific handlers stand before the std::exception one, because handlers are
        // tried in order and the general one would take any error derived from it.
        ui::msg_box(e.text(), ui::vbCritical, "Error");
    } catch (const db::Error& e) {
        show_error(e);
    } catch (const std::exception& e) {
        ui::msg_box(QString::fromStdString(e.what()), ui::vbCritical, "Error");
    }
}

}

void print_report(const Books& b, const QString& report_name, bool printer_flag, bool option, int count,
                  report::ReportControl& control, const QString& selection_formula,
                  const report::Values& caller_values)
{
    run_report(b, report_name, printer_flag, option, count, control, selection_formula, caller_values,
               [&b](report::ReportControl& r) { r.run(b.db); });
}

void print_fed_report(const Books& b, const QString& report_name, report::ReportControl& control,
                      std::optional<db::Row> common, report::RowBatches batches)
{
    // Fixed to the preview window, one copy and no formula. The lambda moves from this function's
    // parameters, which holds because run_report calls it at most once and before it returns.
    run_report(b, report_name, false, false, 1, control, QString(), {}, [&](report::ReportControl& r) {
        r.run_fed(b.db, std::move(common), std::move(batches));
    });
}

void print_paged_report(const Books& b, const QString& report_name, report::ReportControl& control,
                        std::optional<db::Row> common, std::shared_ptr<report::PagedSource> source)
{
    run_report(b, report_name, false, false, 1, control, QString(), {}, [&](report::ReportControl& r) {
        r.run_paged(b.db, std::move(common), std::move(source));
    });
}

void clear_table(db::Connection& c, const QString& table_name)
{
    // The name becomes part of the SQL text and cannot be bound, so it is checked first. No
    // transaction is opened here: a caller that wants the emptying and refilling to stand or fall
    // together must hold one.
    c.exec(db::writes_table(table_name, "DELETE FROM " + db::checked_identifier(table_name)));
}

void clear_table(const Books& b, const QString& table_name) { clear_table(b.db, table_name); }
