#pragma once
#include "engine/platform/report/report_layout.h"
#include <functional>
#include <memory>

class QPaintDevice;
class QPainter;
class QPagedPaintDevice;

namespace report {

class FedReport;
class PagedReport;

// The pages painted so far, told after each page; false stops the painting (Cancelled).
using PageProgress = std::function<bool(int pages)>;

// The pages of a report as they are painted and shown (implemented in report_paint.cpp; the
// windows that show them are the screens', screens/platform/report/report_preview.h).

// Paints every page of `layout` on a paged device (a printer or a PDF writer) whose
// coordinates start at the paper's corner; the layout's own margins apply.
void paint_pages(QPainter& p, QPagedPaintDevice& device, const Layout& layout, const PageProgress& progress = {});
// Paints page `index` on a device, the texts grown with the page by `zoom` (a page on the
// screen).
void paint_page(QPainter& p, QPaintDevice& device, const Layout& layout, int index, double zoom = 1);

// The same for a paged report: its pages laid out a few at a time as they are painted, so
// nothing holds the whole report.
void paint_pages(QPainter& p, QPagedPaintDevice& device, PagedReport& report, const PageProgress& progress = {});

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

// Lays out the rest of a report still being laid out, showing how far it has come in a
// progress window titled `title`; false when the operator cancelled.
bool lay_out_rest(FedReport& report, const QString& title);

// What shows a report or prints it when the test seam is off (the screens' preview, set
// at the program's start): the layout, and for a report still being laid out its feed; or a
// paged report.
class Viewer {
public:
    virtual ~Viewer() = default;
    virtual void show(std::shared_ptr<const Layout> layout, std::shared_ptr<FedReport> fed, const QString& name,
                      const QString& formula, Destination destination, int copies, const PreviewOptions& options) = 0;
    virtual void show_paged(std::shared_ptr<PagedReport> report, const QString& name, const QString& formula,
                            Destination destination, int copies, const PreviewOptions& options) = 0;
};
void set_viewer(std::unique_ptr<Viewer> viewer);

}
