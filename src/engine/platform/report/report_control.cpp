#include "engine/platform/report/report_control.h"
#include "engine/platform/report/report_engine.h"
#include "engine/platform/operator_seam.h"
#include <QFileInfo>

namespace report {

void ReportControl::run(db::Connection& c)
{
    if (report_file_name.isEmpty()) throw Error("No report file has been named.");
    const QString name = QFileInfo(report_file_name).completeBaseName();
    // A report of a year's rows shows how far it has come, and Cancel stops it: nothing is
    // shown or printed then. The progress window has gone before the report shows.
    Layout layout;
    // The progress window takes the activation while it stands, and its going leaves no
    // window active: the preview belongs to the window the report was asked from, and
    // gives the keys back to its control.
    const std::unique_ptr<ui::ActiveWindow> owner = ui::remember_active_window();
    {
        ui::Progress progress(QString(), "Reading the rows of the report");
        qint64 read = 0;
        const auto reading = [&](qint64 rows) {
            read = rows;
            return progress.step(0, 0, QString("Reading the rows of the report: %1").arg(rows));
        };
        const auto laying_out = [&](qint64 rows) {
            return progress.step(rows, read, QString("Laying out the report's pages: %1 of %2 rows").arg(rows).arg(read));
        };
        try {
            layout = build_report(report_file_name, c, selection_formula, values, orientation, reading, laying_out);
        } catch (const Cancelled&) {
            return;
        }
    }
    if (owner) owner->restore();
    last_report_ = name;
    show_report(std::move(layout), name, selection_formula, destination, copies,
                PreviewOptions{window_maximized, zoom_percent, window_controls});
}

void ReportControl::run_fed(db::Connection& c, std::optional<db::Row> common, RowBatches batches)
{
    if (report_file_name.isEmpty()) throw Error("No report file has been named.");
    auto report =
        std::make_shared<FedReport>(report_file_name, c, values, std::move(common), std::move(batches), orientation);
    last_report_ = QFileInfo(report_file_name).completeBaseName();
    show_fed_report(std::move(report), last_report_, selection_formula, destination, copies,
                    PreviewOptions{window_maximized, zoom_percent, window_controls});
}

void ReportControl::run_paged(db::Connection& c, std::optional<db::Row> common, std::shared_ptr<PagedSource> source)
{
    if (report_file_name.isEmpty()) throw Error("No report file has been named.");
    auto report = std::make_shared<PagedReport>(report_file_name, c, values, std::move(common), std::move(source),
                                                orientation);
    last_report_ = QFileInfo(report_file_name).completeBaseName();
    show_paged_report(std::move(report), last_report_, selection_formula, destination, copies,
                      PreviewOptions{window_maximized, zoom_percent, window_controls});
}

}
