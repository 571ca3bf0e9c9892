#pragma once
#include "platform/report/report_layout.h"
#include <functional>
#include <memory>

class QPainter;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace report {

class FedReport;
class PagedReport;

// The pages painted so far, told after each page; false stops the painting (Cancelled).
using PageProgress = std::function<bool(int pages)>;

// Paints every page of `layout` on a paged device (a printer or a PDF writer) whose
// coordinates start at the paper's corner; the layout's own margins apply.
void paint_pages(QPainter& p, QPagedPaintDevice& device, const Layout& layout, const PageProgress& progress = {});

// The same for a paged report: its pages laid out a few at a time as they are painted, so
// nothing holds the whole report.
void paint_pages(QPainter& p, QPagedPaintDevice& device, PagedReport& report, const PageProgress& progress = {});

// Sets paper size and orientation of a printer from the layout, full page.
void prepare_printer(QPrinter& printer, const Layout& layout);

// Writes the layout to a PDF file; false (with the reason) when it cannot be written.
bool write_pdf(const Layout& layout, const QString& path, QString* error = nullptr, const PageProgress& progress = {});

bool write_pdf(PagedReport& report, const QString& path, QString* error = nullptr, const PageProgress& progress = {});

enum class Destination { Window, Printer };

struct PreviewOptions {
    bool maximized = true;
    int zoom_percent = 100;
    bool controls = true;      // print and PDF export in the window's tool bar
};

// A report of more pages than this is previewed a page at a time: the window paints the
// page in view only, so it opens at once whatever the report's length.
constexpr size_t kPagesPreviewedWhole = 50;

// Shows the report in a print preview window (maximised at 100 % with print and PDF
// export unless the options say otherwise), or prints it straight to the default
// printer. With the test seam on, the pages go to a PDF file in the program folder
// and the seam records name and formula. Printing and writing the pages of a long
// report show their progress and can be cancelled.
void show_report(Layout layout, const QString& name, const QString& formula,
                 Destination destination = Destination::Window, int copies = 1,
                 const PreviewOptions& options = PreviewOptions());

// The same for a report laid out as its rows come. In a window, the preview shows as soon as
// its first pages are laid out, and the rest are laid out behind it while the operator
// reads (the page count grows meanwhile); printing or writing it lays out the rest first.
// With the test seam on, or to the printer, the whole report is laid out first.
void show_fed_report(std::shared_ptr<FedReport> report, const QString& name, const QString& formula,
                     Destination destination = Destination::Window, int copies = 1,
                     const PreviewOptions& options = PreviewOptions());

// The same for a paged report (PagedReport): the window lays out the page in view alone,
// from the block of rows nearest before it, and prints or writes its pages a few at a
// time. With the test seam on, its pages go to a PDF file and its text is recorded; to the
// printer, they are printed a few at a time.
void show_paged_report(std::shared_ptr<PagedReport> report, const QString& name, const QString& formula,
                       Destination destination = Destination::Window, int copies = 1,
                       const PreviewOptions& options = PreviewOptions());

// The pages a preview window on screen shows, every one laid out first; null for a window
// that is no report's preview.
const Layout* previewed_layout(QWidget* preview);
// The paged report a preview window shows; null for any other window.
PagedReport* previewed_report(QWidget* preview);

}
