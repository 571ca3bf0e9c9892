/*
 * Builds the named report and hands its layout to show_report; last_report_ changes only after the
 * build has succeeded, so a failed build leaves the earlier name in place.
 */
#include "platform/report/report_control.h"
#include "platform/report/report_engine.h"
#include <QFileInfo>

namespace report {

void ReportControl::run(db::Connection& c)
{
    if (report_file_name.isEmpty()) throw Error("No report file has been named.");
    const QString name = QFileInfo(report_file_name).completeBaseName();
    const Layout layout = build_report(report_file_name, c, selection_formula, values, orientation);
    last_report_ = name;
    show_report(layout, name, selection_formula, destination, copies,
                PreviewOptions{window_maximized, zoom_percent, window_controls});
}

}
