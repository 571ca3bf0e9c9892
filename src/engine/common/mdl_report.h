#pragma once
#include "engine/common/books.h"
#include "engine/platform/report/report_control.h"

// Printing of every report: a printing form either empties a scratch table with
// clear_table, refills it with its rows and prints it with an empty formula, or
// prints the base tables with a record-selection formula that names the firm and
// the period or document.

// Runs report `report_name` (<program folder>/Reports/<name>.json) on the form's
// report control, restricted by `selection_formula` (none when empty), in a maximised
// preview at 100 %, or on the default printer when `printer_flag` is set. The control
// is reset first. Any failure (a missing design, a formula the engine rejects, a
// database error) is shown in an "Error" box and the call returns normally.
void print_report(const Books& b, const QString& report_name, bool printer_flag, bool option, int count,
                  report::ReportControl& control, const QString& selection_formula);
// The same with values of the caller's own for the design's placeholders (the copy of a
// bill being printed: "copy" Original, Duplicate or Triplicate); they take the place of
// the firm's values of the same name.
void print_report(const Books& b, const QString& report_name, bool printer_flag, bool option, int count,
                  report::ReportControl& control, const QString& selection_formula,
                  const report::Values& caller_values);

// The same for a report whose rows the caller hands over a batch at a time, as it reads
// them (report::FedReport; `common`: the fields every row holds alike): the preview shows
// its first page at once and lays out the rest behind it.
void print_fed_report(const Books& b, const QString& report_name, report::ReportControl& control,
                      std::optional<db::Row> common, report::RowBatches batches);

// The same for a report whose rows a source tells a block at a time (report::PagedReport):
// the preview counts its pages at once and lays out each page as it is turned to.
void print_paged_report(const Books& b, const QString& report_name, report::ReportControl& control,
                        std::optional<db::Row> common, std::shared_ptr<report::PagedSource> source);

// Deletes every row of a scratch table. Scratch tables are private to this copy of the
// program, so only its own rows go. A database error reaches the caller.
void clear_table(const Books& b, const QString& table_name);
void clear_table(db::Connection& c, const QString& table_name);

// The values report title lines draw on: the books' firm's name, place, title, address,
// PAN, GSTIN and TIN as its row holds them now (empty when it has none), the year's first
// and last day and today's date.
report::Values firm_report_values(const Books& b);
