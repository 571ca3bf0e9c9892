#pragma once
#include "engine/platform/report/report_engine.h"
#include "engine/platform/report/report_paged.h"
#include "engine/platform/report/report_render.h"

// The report control a printing form carries (`CrystalReport1` on most forms). It
// holds the settings of the next run; reset() clears every one of them, so nothing
// of an earlier report carries over.
namespace report {

class ReportControl {
public:
    // Everything back to its initial value.
    void reset() { *this = ReportControl(); }

    bool window_controls = false;      // print, export and navigation in the preview window
    bool window_maximized = false;
    int zoom_percent = 100;
    bool option = false;               // kept for the callers; nothing depends on it
    int copies = 1;
    Destination destination = Destination::Window;
    QString report_file_name;          // full path of the design
    QString selection_formula;
    std::optional<QPageLayout::Orientation> orientation;  // replaces the design's when set
    Values values;                     // title-line values (firm name, place ...)

    // Runs the report: reads the design, selects its rows with the formula, lays them
    // out and shows or prints them. Throws report::Error or db::Error.
    void run(db::Connection& c);
    // The same for rows the caller hands over a batch at a time (FedReport): the preview
    // shows the first pages at once and lays out the rest behind them. `common` holds the
    // fields the rows hold alike.
    void run_fed(db::Connection& c, std::optional<db::Row> common, RowBatches batches);
    // The same for rows a source tells a block at a time (PagedReport): every page counted
    // from the blocks' runs, each laid out when it is asked for.
    void run_paged(db::Connection& c, std::optional<db::Row> common, std::shared_ptr<PagedSource> source);

    // The report name last run (the design's file name without its extension).
    const QString& last_report() const { return last_report_; }

private:
    QString last_report_;
};

}
