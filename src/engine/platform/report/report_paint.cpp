/*
 * Turns laid-out pages into paint commands, working in points and scaling to device units only
 * when something is drawn. Painter does the drawing; the paint functions walk the pages, and the
 * PDF writers give them a writer set to the layout's paper. The show functions first bring a
 * report far enough along, then follow one of two ways: with the test seam active they record the
 * report, otherwise they hand it to the registered viewer. That viewer and the counter behind the
 * PDF names are shared by the whole process. A viewer must be set before a report is shown with
 * the seam off, or Error is thrown.
 */
#include "engine/platform/report/report_render.h"
#include "engine/platform/report/report_engine.h"
#include "engine/platform/report/report_paged.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/settings.h"
#include <QDir>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <limits>
#include <utility>

// A report's pages painted (on a PDF file, a printer, the preview's page) and handed to the
// window that shows them; with the test seam on they go to a PDF file instead.
namespace report {

namespace {

Qt::Alignment qt_align(Align a)
{
    switch (a) {
    case Align::Right: return Qt::AlignRight;
    case Align::Center: return Qt::AlignHCenter;
    case Align::Left: break;
    }
    return Qt::AlignLeft;
}

// Holds references to the painter, device and layout, so all three must outlive it. The column
// positions are worked out once, in the constructor; a layout with other columns needs a Painter
// of its own.
class Painter {
public:
    Painter(QPainter& p, QPaintDevice& dev, const Layout& l, double zoom = 1) : p_(p), dev_(dev), l_(l), zoom_(zoom)
    {
        // Device units per point: at 300 dpi and zoom 1 this is 300 / 72, about 4.17; at 96 dpi
        // and zoom 1.5 it is 2.
        s_ = dev.logicalDpiY() / 72.0 * zoom;
        const QSizeF page = l.page_points();
        left_ = l.margin_pt;
        width_ = page.width() - 2 * l.margin_pt;
        bottom_ = page.height() - l.margin_pt;
        // Runs one past the sections because set 0 is the design's own columns and set i belongs
        // to section i - 1; draw() relies on the same shift.
        for (size_t i = 0; i <= l.section_columns.size(); ++i) {
            const std::vector<Column>& cols = i == 0 ? l.columns : l.section_columns[i - 1];
            // x gathers the left edges from the widths: with a margin of 36 and widths 100 and 50,
            // the edges are 36 and 136.
            std::vector<double> w = column_widths_pt(l, cols), x;
            double at = left_;
            for (const double one : w) {
                x.push_back(at);
                at += one;
            }
            w_.push_back(std::move(w));
            x_.push_back(std::move(x));
        }
    }

    void page(int index)
    {
        double y = l_.margin_pt;
        const size_t page = size_t(index);
        for (size_t i = 0; i < l_.lines_on(page); ++i) {
            const Line line = l_.line(page, i);
            // Half a line of space parts the title lines from whatever follows them, and only when
            // a title line stands directly above on the same page.
            if (line.kind != Line::Title && i > 0 && l_.kind_of(page, i - 1) == Line::Title)
                y += line_height(l_.font_size) / 2;
            draw(line, y);
            // A row of three lines moves y by three line heights. Nothing here checks for the end
            // of the paper: which lines fit a page was settled by the layout.
            y += line_height(line.size) * line.height;
        }
        // The footer is a point smaller than the body but at least 5, and its box ends on the
        // bottom margin however few lines the page has.
        const double fs = std::max(5.0, l_.font_size - 1);
        text(QRectF(left_, bottom_ - line_height(fs), width_, line_height(fs)), l_.footer_of(index), font(fs, false),
             Qt::AlignHCenter);
    }

private:
    QPainter& p_;
    QPaintDevice& dev_;
    const Layout& l_;
    double zoom_ = 1;  // the preview's zoom: the texts grow with the page
    static constexpr double kLeastFit = 0.7;  // the smallest a text is drawn to fit its cell
    double s_ = 1, left_ = 0, width_ = 0, bottom_ = 0;
    std::vector<std::vector<double>> x_, w_;  // per column set: the design's own, then each section's

    QFont font(double size, bool bold) const
    {
        QFont f(l_.font_family);
        // Only the zoom is applied, not s_: Qt converts point sizes by the device's own dpi, so
        // using s_ would count the dpi twice.
        f.setPointSizeF(size * zoom_);
        f.setBold(bold);
        return f;
    }

    QRectF dev_rect(const QRectF& r) const { return QRectF(r.x() * s_, r.y() * s_, r.width() * s_, r.height() * s_); }

    void rule(double x1, double x2, double y, double weight = 0.5)
    {
        p_.setPen(QPen(Qt::black, weight * s_));
        p_.drawLine(QPointF(x1 * s_, y * s_), QPointF(x2 * s_, y * s_));
    }

    // `whole`: a figure (a number, an amount, a date) is never cut: drawn as small as its
    // cell needs, however small, since a cut figure reads as another figure.
    void text(const QRectF& pts, const QString& t, const QFont& f, Qt::Alignment a, bool whole = false)
    {
        if (t.isEmpty()) return;
        const double pad = 2;
        QRectF r(pts.x() + pad, pts.y(), std::max(0.0, pts.width() - 2 * pad), pts.height());
        // A text a little wider than its cell is drawn a little smaller rather than cut (the
        // fonts of the machines differ from the widths in characters the design counts).
        QFont fitted = f;
        // Measured in device units, as the font metrics are taken for the device.
        const double room = r.width() * s_;
        // With room 200 and a text 400 wide the factor is 0.49: a figure is drawn at that size,
        // while other text stops at 0.7 and is shortened with an ellipsis below. The test for room
        // above 0 keeps a point size of 0 from being set.
        if (const double wide = QFontMetricsF(f, &dev_).horizontalAdvance(t); wide > room && room > 0)
            fitted.setPointSizeF(f.pointSizeF() * (whole ? room / wide * 0.98 : std::max(kLeastFit, room / wide * 0.98)));
        p_.setFont(fitted);
        p_.setPen(Qt::black);
        const QFontMetricsF fm(fitted, &dev_);
        const QString shown = whole ? t : fm.elidedText(t, Qt::ElideRight, room);
        p_.drawText(dev_rect(r), int(a | Qt::AlignVCenter), shown);
    }

    void draw(const Line& line, double y)
    {
        // The height of one text line, not of the whole row; rows of several lines step down by
        // it.
        const double h = line_height(line.size);
        const QFont f = font(line.size, line.bold);
        switch (line.kind) {
        case Line::Title:
        case Line::Closing:
            text(QRectF(left_, y, width_, h), line.text, f, qt_align(line.align));
            return;
        case Line::GroupHeader:
        case Line::Note:
            text(QRectF(left_, y, width_, h), line.text, f, Qt::AlignLeft);
            return;
        case Line::Heading:
            // Filled first, so that the rules and the heading's texts are drawn over the grey.
            p_.fillRect(dev_rect(QRectF(left_, y, width_, h)), QColor(225, 225, 225));
            rule(left_, left_ + width_, y);
            rule(left_, left_ + width_, y + h);
            break;
        case Line::Total:
            rule(left_, left_ + width_, y);
            rule(left_, left_ + width_, y + h);
            break;
        default:
            break;
        }
        const std::vector<Column>& columns = l_.columns_of(line);
        // A line with no section, or one out of range, uses set 0; section 0 uses set 1.
        const size_t set = line.section < 0 || size_t(line.section) >= l_.section_columns.size() ? 0 : size_t(line.section) + 1;
        const std::vector<double>& x_ = this->x_[set];
        const std::vector<double>& w_ = this->w_[set];
        const size_t n = columns.size();
        for (size_t i = 0; i < n; ++i) {
            const Column& c = columns[i];
            // A line may carry fewer cells than there are columns; the missing ones count as
            // empty.
            const QString cell = i < line.cells.size() ? line.cells[i] : QString();
            double w = w_[i];
            Qt::Alignment a = qt_align(c.align);
            if (int(i) == line.label_cell) {
                // The label runs on over the empty cells to its right and stops at the first
                // filled one. With widths 40, 60, 80 and cells "Total", "", "500" it gets 100. The
                // cells it covers are still visited, but text() draws nothing for an empty string.
                for (size_t j = i + 1; j < n && (j >= line.cells.size() || line.cells[j].isEmpty()); ++j) w += w_[j];
                a = Qt::AlignLeft;
            } else if (line.kind == Line::Subtotal && !cell.isEmpty()) {
                // Drawn over filled cells only, and inset by the same 2 points as the text's
                // padding, so the rules of neighbouring columns do not touch.
                rule(x_[i] + 2, x_[i] + w_[i] - 2, y);
            }
            if (line.height > 1) {
                // A row of several lines: a wrapping cell's lines one under another.
                const QStringList parts = cell.split(u'\n');
                for (int k = 0; k < parts.size() && k < line.height; ++k)
                    text(QRectF(x_[i], y + k * h, w, h), parts[k], f, a);
                continue;
            }
            text(QRectF(x_[i], y, w, h), cell, f, a, c.format != Format::Text && int(i) != line.label_cell);
        }
    }
};

int written_reports = 0;

QString seam_pdf_path(const QString& name)
{
    QString safe = name;
    // Replacing the other characters also removes any percent sign, which the second arg() below
    // could otherwise take for a placeholder. "Day Book/2" as the first report gives
    // Day_Book_2_1.pdf.
    for (QChar& ch : safe)
        if (!(ch.isLetterOrNumber() || ch == '_' || ch == '-')) ch = '_';
    return QDir(platform::program_folder()).filePath(QString("%1_%2.pdf").arg(safe).arg(++written_reports));
}

std::unique_ptr<Viewer>& viewer()
{
    // Created on first use, so set_viewer does not depend on the order in which static objects are
    // initialised.
    static std::unique_ptr<Viewer> v;
    return v;
}

Viewer& the_viewer()
{
    if (!viewer()) throw Error("This program cannot show or print a report.");
    return *viewer();
}

void show_layout(std::shared_ptr<const Layout> shared, std::shared_ptr<FedReport> fed, const QString& name,
                 const QString& formula, Destination destination, int copies, const PreviewOptions& options)
{
    if (ui::seam().active) {
        const QString pdf = seam_pdf_path(name);
        QString error;
        // Written before the record is added, so a failed file leaves no record; the callback
        // comes last and finds the record in place.
        if (!write_pdf(*shared, pdf, &error)) throw Error(error);
        ui::seam().reports.push_back({name, formula, pdf, to_text(*shared), destination == Destination::Printer});
        if (ui::seam().on_preview) ui::seam().on_preview(name, formula, pdf);
        return;
    }
    the_viewer().show(std::move(shared), std::move(fed), name, formula, destination, copies, options);
}

}

void paint_page(QPainter& p, QPaintDevice& device, const Layout& layout, int index, double zoom)
{
    Painter(p, device, layout, zoom).page(index);
}

void paint_pages(QPainter& p, QPagedPaintDevice& device, const Layout& layout, const PageProgress& progress)
{
    Painter painter(p, device, layout);
    for (size_t i = 0; i < layout.pages.size(); ++i) {
        // The device already begins on a page: three pages need two calls.
        if (i > 0) device.newPage();
        painter.page(int(i));
        if (progress && !progress(int(i) + 1)) throw Cancelled();
    }
}

void paint_pages(QPainter& p, QPagedPaintDevice& device, PagedReport& report, const PageProgress& progress)
{
    // Counting comes first because page_count() covers only the pages counted so far, and the loop
    // would end early.
    if (!report.count_all()) throw Error("The report's pages cannot be laid out while a save is under way.");
    for (qint64 i = 0; i < report.page_count(); ++i) {
        const std::optional<PageAt> at = report.page(i);
        if (!at) throw Error("The report's pages cannot be laid out while a save is under way.");
        // Asked for only once the page is laid out, so a refusal does not start a blank one.
        if (i > 0) device.newPage();
        // Built anew for each page, since the layout behind `at` is valid only until the next page
        // is asked for. The index is the page's place in that layout, not i.
        Painter(p, device, *at->layout).page(int(at->index));
        if (progress && !progress(int(i) + 1)) throw Cancelled();
    }
}

namespace {
// A PDF file of the paper and title of `shape`, painted by `paint`.
bool write_pdf_of(const Layout& shape, const QString& path, QString* error, const std::function<void(QPainter&, QPdfWriter&)>& paint)
{
    QPdfWriter w(path);
    w.setResolution(300);
    w.setPageSize(QPageSize(shape.page_size));
    w.setPageOrientation(shape.orientation);
    // The layout's margins are already in Painter's coordinates; margins here would shift the page
    // a second time.
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setTitle(shape.title);
    w.setCreator(ui::app_title());
    // Declared after the writer so that it is destroyed first, which ends the painting properly
    // when `paint` throws.
    QPainter p;
    if (!p.begin(&w)) {
        if (error) *error = QString("The file %1 cannot be written.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    paint(p, w);
    p.end();
    return true;
}
}

bool write_pdf(PagedReport& report, const QString& path, QString* error, const PageProgress& progress)
{
    return write_pdf_of(report.shape(), path, error,
                        [&](QPainter& p, QPdfWriter& w) { paint_pages(p, w, report, progress); });
}

bool write_pdf(const Layout& layout, const QString& path, QString* error, const PageProgress& progress)
{
    return write_pdf_of(layout, path, error, [&](QPainter& p, QPdfWriter& w) { paint_pages(p, w, layout, progress); });
}

bool lay_out_rest(FedReport& report, const QString& title)
{
    // Returns before the progress window is made, so a finished report shows none.
    if (report.done()) return true;
    ui::Progress progress(title, "Laying out the report's pages");
    try {
        report.complete([&](qint64 rows) {
            return progress.step(0, 0, QString("Laying out the report's pages: %1 rows").arg(rows));
        });
    } catch (const Cancelled&) {
        return false;
    }
    return true;
}

void set_viewer(std::unique_ptr<Viewer> v) { viewer() = std::move(v); }

void show_report(Layout layout, const QString& name, const QString& formula, Destination destination, int copies,
                 const PreviewOptions& options)
{
    show_layout(std::make_shared<Layout>(std::move(layout)), nullptr, name, formula, destination, copies, options);
}

void show_fed_report(std::shared_ptr<FedReport> report, const QString& name, const QString& formula,
                     Destination destination, int copies, const PreviewOptions& options)
{
    // Points at the layout but shares ownership of the whole report, so the layout stays alive
    // after `report` is reset below.
    const std::shared_ptr<const Layout> layout(report, &report->layout());
    if (ui::seam().active || destination == Destination::Printer) {
        // A cancelled report is neither shown nor recorded, and no error is raised.
        if (!lay_out_rest(*report, layout->title)) return;
    } else {
        // A short report is laid out whole and previewed as any other; a long one shows once
        // its first page is whole and a moment has passed, or its pages would be many.
        constexpr qint64 kMomentMs = 250;
        // The first step stops at 51 pages or after 250 ms; the second has in effect no time limit
        // and makes sure of one whole page.
        if (!report->step(kPagesPreviewedWhole + 1, kMomentMs) ||
            !report->step(1, std::numeric_limits<qint64>::max())) {
            // Asked within a transaction: laid out whole, or refused, now.
            report->complete();
        }
    }
    // A report laid out whole by now is shown as any other.
    if (report->done()) report.reset();
    show_layout(layout, std::move(report), name, formula, destination, copies, options);
}

void show_paged_report(std::shared_ptr<PagedReport> report, const QString& name, const QString& formula,
                       Destination destination, int copies, const PreviewOptions& options)
{
    // Must come before page_count() and page(), on both ways below.
    if (!report->open()) throw Error("The report's pages cannot be laid out while a save is under way.");
    if (ui::seam().active) {
        if (ui::seam().previews_first_page_only && destination == Destination::Window) {
            // Laid out only to prove that it can be; a report with no pages passes, and the record
            // carries no file and no text.
            if (report->page_count() > 0 && !report->page(0)) throw Error("The report's first page cannot be laid out.");
            ui::seam().reports.push_back({name, formula, QString(), QString(), false});
            if (ui::seam().on_preview) ui::seam().on_preview(name, formula, QString());
            return;
        }
        const QString pdf = seam_pdf_path(name);
        QString error;
        if (!write_pdf(*report, pdf, &error)) throw Error(error);
        // The file was painted a page at a time; the recorded text needs all pages in one layout,
        // so whole() lays them out again.
        ui::seam().reports.push_back({name, formula, pdf, to_text(report->whole()), destination == Destination::Printer});
        if (ui::seam().on_preview) ui::seam().on_preview(name, formula, pdf);
        return;
    }
    the_viewer().show_paged(std::move(report), name, formula, destination, copies, options);
}

}
