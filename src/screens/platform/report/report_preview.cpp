#include "screens/platform/report/report_preview.h"
#include "engine/platform/report/report_engine.h"
#include "engine/platform/report/report_paged.h"
#include "screens/platform/forms/form.h"
#include "engine/platform/guard.h"
#include "engine/platform/memory.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/platform/settings.h"
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintDialog>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <utility>

namespace report {

namespace {

// An Esc that reaches a window while a preview it opened is still open closes that preview
// alone: the window stays, whether or not the preview had the keys (a window manager may
// leave the focus where it was when the preview came up). It stands in front of the
// forms' own key handling, so a form's Esc never closes the form under its preview.
constexpr const char* kLongPreview = "yb_long_preview";

class PreviewEsc : public QObject {
public:
    static void stand_first()
    {
        static PreviewEsc* guard = new PreviewEsc(qApp);
        qApp->removeEventFilter(guard);
        qApp->installEventFilter(guard);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || is_preview(w->window())) return false;
        QWidget* preview = nullptr;
        for (QWidget* d : w->window()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (d->isWindow() && d->isVisible() && is_preview(d)) preview = d;
        if (!preview) return false;
        e->accept();
        if (e->type() == QEvent::KeyPress && !key->isAutoRepeat()) preview->close();
        return true;
    }

private:
    using QObject::QObject;
    static bool is_preview(const QWidget* w)
    {
        return qobject_cast<const QPrintPreviewDialog*>(w) || w->property(kLongPreview).toBool();
    }
};

// The progress of painting a report's pages somewhere: "Writing page n of N".
PageProgress page_progress(ui::Progress& progress, qint64 page_count, const QString& doing)
{
    const int pages = int(page_count);
    return [&progress, pages, doing](int done) {
        return progress.step(done, pages, QString("%1 page %2 of %3").arg(doing).arg(done).arg(pages));
    };
}

void export_pdf(const Layout& layout)
{
    QString file = ui::choose_save_file("Export to PDF", "PDF files (*.pdf)", platform::program_folder());
    if (file.isEmpty()) return;
    if (!file.endsWith(".pdf", Qt::CaseInsensitive)) file += ".pdf";
    QString error;
    ui::Progress progress(layout.title, "Writing the PDF file");
    try {
        if (!write_pdf(layout, file, &error, page_progress(progress, qint64(layout.pages.size()), "Writing"))) ui::msg_box(error, ui::vbCritical, "Error");
    } catch (const Cancelled&) {
        // A file cut short is no file of the report.
        QFile::remove(file);
    }
}

void export_pdf(PagedReport& report)
{
    QString file = ui::choose_save_file("Export to PDF", "PDF files (*.pdf)", platform::program_folder());
    if (file.isEmpty()) return;
    if (!file.endsWith(".pdf", Qt::CaseInsensitive)) file += ".pdf";
    QString error;
    if (!report.count_all()) throw Error("The report's pages cannot be laid out while a save is under way.");
    ui::Progress progress(report.shape().title, "Writing the PDF file");
    try {
        if (!write_pdf(report, file, &error, page_progress(progress, report.page_count(), "Writing")))
            ui::msg_box(error, ui::vbCritical, "Error");
    } catch (const Cancelled&) {
        // A file cut short is no file of the report.
        QFile::remove(file);
    } catch (...) {
        QFile::remove(file);
        throw;
    }
}

// Prints the pages on the printer as it is set up, showing the progress.
void print_pages(QPrinter& printer, const Layout& layout)
{
    ui::Progress progress(layout.title, "Printing");
    QPainter p;
    if (!p.begin(&printer)) throw Error("The report cannot be sent to the printer.");
    try {
        paint_pages(p, printer, layout, page_progress(progress, qint64(layout.pages.size()), "Printing"));
    } catch (const Cancelled&) {
        printer.abort();
        return;
    }
    p.end();
}

void print_pages(QPrinter& printer, PagedReport& report)
{
    if (!report.count_all()) throw Error("The report's pages cannot be laid out while a save is under way.");
    ui::Progress progress(report.shape().title, "Printing");
    QPainter p;
    if (!p.begin(&printer)) throw Error("The report cannot be sent to the printer.");
    try {
        paint_pages(p, printer, report, page_progress(progress, report.page_count(), "Printing"));
    } catch (const Cancelled&) {
        printer.abort();
        return;
    } catch (...) {
        printer.abort();
        throw;
    }
    p.end();
}

// What a preview shows of a long report: how many pages, and each as it is asked for (none
// when its rows cannot be read now).
struct PreviewPages {
    std::function<qint64()> count;
    std::function<std::optional<PageAt>(qint64)> at;
};

// One page of a long report on the screen, at the window's zoom.
class PageView : public QWidget {
public:
    PageView(const Layout& shape, PreviewPages pages, QWidget* parent)
        : QWidget(parent), shape_(shape), pages_(std::move(pages))
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
        fit();
    }
    void show_page(int index)
    {
        page_ = std::clamp(index, 0, std::max(0, int(pages_.count()) - 1));
        update();
    }
    int page() const { return page_; }
    void set_zoom(double zoom)
    {
        zoom_ = std::clamp(zoom, 0.25, 4.0);
        fit();
        update();
    }
    double zoom() const { return zoom_; }
    // Told once, when a page has first been painted.
    void when_painted(std::function<void()> painted) { painted_ = std::move(painted); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (pages_.count() == 0) return;
        std::optional<PageAt> at;
        try {
            at = pages_.at(page_);
        } catch (...) {
            // Told once the painting is over: a box shown while painting would paint again.
            QTimer::singleShot(0, this, [this, e = std::current_exception()] {
                forms::run_guarded([&] { std::rethrow_exception(e); });
                if (QWidget* w = window()) w->close();
            });
            return;
        }
        if (!at) {
            // Its rows come once the transaction of another's under way has ended.
            QTimer::singleShot(100, this, [this] { update(); });
            return;
        }
        {
            QPainter p(this);
            // The paper is white whatever the style gives a widget's background.
            p.fillRect(rect(), Qt::white);
            p.setRenderHint(QPainter::TextAntialiasing);
            paint_page(p, *this, *at->layout, int(at->index), zoom_);
        }
        if (painted_) std::exchange(painted_, nullptr)();
    }

private:
    void fit()
    {
        const QSizeF pts = shape_.page_points();
        const double s = logicalDpiY() / 72.0 * zoom_;
        setFixedSize(int(pts.width() * s), int(pts.height() * s));
    }
    const Layout& shape_;
    PreviewPages pages_;
    int page_ = 0;
    double zoom_ = 1;
    std::function<void()> painted_;
};

// The pages a preview shows, kept with its window: a layout held whole, a report still being
// laid out that lays out the rest when they are all asked for, or a paged report.
class PreviewedPages : public QObject {
public:
    PreviewedPages(std::shared_ptr<const Layout> layout, std::shared_ptr<FedReport> fed, QObject* window)
        : QObject(window), layout(std::move(layout)), fed(std::move(fed)) {}
    PreviewedPages(std::shared_ptr<PagedReport> paged, QObject* window) : QObject(window), paged(std::move(paged))
    {
        layout = std::shared_ptr<const Layout>(this->paged, &this->paged->shape());
    }
    // Every page laid out, showing how far it has come; false when cancelled.
    bool complete()
    {
        if (paged) {
            // Every page in one layout (a check's or a test's; the window itself never asks).
            if (!whole) whole = std::make_shared<const Layout>(paged->whole());
            return true;
        }
        if (!fed || fed->done()) return true;
        if (!lay_out_rest(*fed, layout->title)) return false;
        if (laid_out) laid_out();
        return true;
    }
    const Layout* all() const { return paged ? whole.get() : layout.get(); }
    qint64 count() const { return paged ? paged->page_count() : qint64(layout->pages.size()); }
    std::optional<PageAt> at(qint64 index) const
    {
        if (paged) return paged->page(index);
        return PageAt{layout.get(), size_t(index)};
    }
    std::shared_ptr<const Layout> layout;  // a paged report's: its shape alone
    std::shared_ptr<FedReport> fed;
    std::shared_ptr<PagedReport> paged;
    std::shared_ptr<const Layout> whole;   // a paged report's every page, once asked for
    std::function<void()> laid_out;  // told once every page is laid out
};

// The preview of a long report: the page in view is painted when it is shown; the pages
// are turned with the tool bar or the keys, and printed or written to a PDF file whole. A
// report still being laid out goes on behind it a slice at a time between the window's
// events, its page count growing, so the operator reads and turns the first pages meanwhile.
// A paged report lays out the page in view alone, from the block nearest before it, and is
// printed or written a few pages at a time.
class LongReportPreview : public QWidget {
public:
    LongReportPreview(PreviewedPages* pages, const QString& name, const PreviewOptions& options)
        : layout_(pages->layout), pages_(pages)
    {
        pages_->setParent(this);
        setAttribute(Qt::WA_DeleteOnClose);
        // The pages the preview held go back to the system with it.
        connect(this, &QObject::destroyed, [] { platform::give_back_freed_memory_soon(); });
        setWindowFlag(Qt::Window);
        setWindowTitle(layout_->title.isEmpty() ? name : layout_->title);
        auto* bar = new QToolBar(this);
        view_ = new PageView(*layout_,
                             PreviewPages{[pages] { return pages->count(); },
                                          [pages](qint64 i) { return pages->at(i); }},
                             this);
        auto* area = new QScrollArea(this);
        area->setWidget(view_);
        area->setAlignment(Qt::AlignHCenter);
        area->setBackgroundRole(QPalette::Dark);
        page_box_ = new QSpinBox(this);
        setProperty(kLongPreview, true);
        // The actions belong to the window too, so their keys turn the pages when the
        // tool bar is hidden.
        const auto action = [&](const QString& text, const QKeySequence& key, auto&& run) {
            QAction* a = bar->addAction(text);
            if (!key.isEmpty()) a->setShortcut(key);
            // Printing and writing the file are the tool bar's alone: a preview without
            // its controls turns pages only.
            if (options.controls || (text != "Print" && text != "Export to PDF")) addAction(a);
            forms::connect(a, &QAction::triggered, this, run);
            return a;
        };
        action("Print", QKeySequence::Print, [this] {
            if (!pages_->paged && !all_laid_out()) return;
            QPrinter printer(QPrinter::HighResolution);
            prepare_printer(printer, *layout_);
            QPrintDialog dialog(&printer, this);
            if (dialog.exec() != QDialog::Accepted) return;
            if (pages_->paged) print_pages(printer, *pages_->paged);
            else print_pages(printer, *layout_);
        });
        action("Export to PDF", QKeySequence(), [this] {
            if (pages_->paged) export_pdf(*pages_->paged);
            else if (all_laid_out()) export_pdf(*layout_);
        });
        bar->addSeparator();
        action("First Page", QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { turn_to(0); });
        action("Previous Page", QKeySequence(Qt::Key_PageUp), [this] { turn_to(view_->page() - 1); });
        bar->addWidget(page_box_);
        action("Next Page", QKeySequence(Qt::Key_PageDown), [this] { turn_to(view_->page() + 1); });
        action("Last Page", QKeySequence(Qt::CTRL | Qt::Key_End), [this] { turn_to(int(pages_->count()) - 1); });
        bar->addSeparator();
        action("Zoom In", QKeySequence::ZoomIn, [this] { view_->set_zoom(view_->zoom() * 1.25); });
        action("Zoom Out", QKeySequence::ZoomOut, [this] { view_->set_zoom(view_->zoom() / 1.25); });
        bar->setVisible(options.controls);
        forms::connect(page_box_, &QSpinBox::valueChanged, this, [this](int n) { turn_to(n - 1); });
        // Esc closes the preview alone, wherever its keys are.
        auto* close_it = new QAction(this);
        close_it->setShortcut(Qt::Key_Escape);
        close_it->setShortcutContext(Qt::WindowShortcut);
        addAction(close_it);
        QObject::connect(close_it, &QAction::triggered, this, &QWidget::close);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(bar);
        box->addWidget(area, 1);
        view_->set_zoom(std::max(10, options.zoom_percent) / 100.0);
        resize(900, 700);
        count_pages();
        pages_->laid_out = [this] { count_pages(); };
        if (pages_->paged && !pages_->paged->counted()) {
            // The pages of a report whose blocks are still being counted, a slice at a time
            // between the window's events: the count grows as the operator reads.
            auto* more = new QTimer(this);
            more->setInterval(0);
            forms::connect(more, &QTimer::timeout, this, [this, more] {
                more->stop();
                // Not while a transaction of another's is under way: its rows come after it.
                const bool read = pages_->paged->count_more(40);
                count_pages();
                if (!pages_->paged->counted()) more->start(read ? 0 : 100);
            });
            more->start();
        }
        if (pages_->fed && !pages_->fed->done()) {
            // A slice of the rest between the window's events: the window answers at once.
            auto* more = new QTimer(this);
            more->setInterval(0);
            forms::connect(more, &QTimer::timeout, this, [this, more] {
                // A slice that fails is told once: the window then lays out no more.
                more->stop();
                // Not while a transaction of another's is under way: its rows come after it.
                const bool read = pages_->fed->step(std::numeric_limits<size_t>::max(), 40);
                count_pages();
                if (!pages_->fed->done()) more->start(read ? 0 : 100);
            });
            // The first page on the screen before anything else: the rest once it is painted,
            // or a moment after the window opens if it is not (a window not in view).
            const auto begin = [more, begun = std::make_shared<bool>(false)] {
                if (!std::exchange(*begun, true)) more->start();
            };
            view_->when_painted(begin);
            QTimer::singleShot(500, more, begin);
        }
    }
    int shown_page() const { return view_->page(); }

private:
    bool all_laid_out() { return pages_->complete(); }
    // The page count as laid out so far; the pages shown again when it changed (their
    // footers count the pages).
    void count_pages()
    {
        const size_t n = size_t(pages_->count());
        const bool done = pages_->paged ? pages_->paged->counted() : !pages_->fed || pages_->fed->done();
        if (n == counted_ && done == counted_all_) return;
        counted_ = n;
        counted_all_ = done;
        const QSignalBlocker quiet(page_box_);
        page_box_->setRange(1, std::max(1, int(n)));
        page_box_->setSuffix(done ? QString(" of %1").arg(n) : QString(" of %1 so far").arg(n));
        view_->update();
    }

    void turn_to(int index)
    {
        view_->show_page(index);
        const QSignalBlocker quiet(page_box_);
        page_box_->setValue(view_->page() + 1);
    }
    std::shared_ptr<const Layout> layout_;
    PreviewedPages* pages_ = nullptr;
    PageView* view_ = nullptr;
    QSpinBox* page_box_ = nullptr;
    size_t counted_ = 0;
    bool counted_all_ = false;
};

// The long report's preview in its own window over the window it was asked from.
void show_long_preview(PreviewedPages* pages, const QString& name, const PreviewOptions& options)
{
    QWidget* owner = QApplication::activeWindow();
    if (owner && !owner->isVisible()) owner = nullptr;
    auto* preview = new LongReportPreview(pages, name, options);
    if (owner) {
        preview->setParent(owner, Qt::Window);
        PreviewEsc::stand_first();
    }
    // Closed, it gives the keys back to the control the report was asked from.
    QObject::connect(preview, &QObject::destroyed, [had_focus = QPointer<QWidget>(QApplication::focusWidget())]() {
        ui::give_focus_back(had_focus);
    });
    if (options.maximized) {
        preview->setWindowState(Qt::WindowMaximized);
        forms::size_maximised_window(preview);
    }
    preview->show();
    preview->raise();
    preview->activateWindow();
}


void show_layout(std::shared_ptr<const Layout> shared, std::shared_ptr<FedReport> fed, const QString& name,
                 const QString& formula, Destination destination, int copies, const PreviewOptions& options);

}

void prepare_printer(QPrinter& printer, const Layout& layout)
{
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(layout.page_size));
    printer.setPageOrientation(layout.orientation);
    printer.setDocName(layout.title);
}

namespace {

PreviewedPages* previewed_pages(const QWidget* preview)
{
    if (!preview) return nullptr;
    const QList<PreviewedPages*> pages = forms::children_of_class<PreviewedPages>(preview);
    return pages.isEmpty() ? nullptr : pages.first();
}

}

const Layout* previewed_layout(QWidget* preview)
{
    auto* pages = previewed_pages(preview);
    if (!pages || !pages->complete()) return nullptr;
    return pages->all();
}

PagedReport* previewed_report(QWidget* preview)
{
    auto* pages = previewed_pages(preview);
    return pages ? pages->paged.get() : nullptr;
}

namespace {

void show_layout(std::shared_ptr<const Layout> shared, std::shared_ptr<FedReport> fed, const QString& name,
                 const QString& formula, Destination destination, int copies, const PreviewOptions& options)
{
    if (destination == Destination::Printer) {
        QPrinter printer(QPrinter::HighResolution);
        prepare_printer(printer, *shared);
        printer.setCopyCount(std::max(1, copies));
        print_pages(printer, *shared);
        return;
    }
    if (shared->pages.size() > kPagesPreviewedWhole || fed) {
        show_long_preview(new PreviewedPages(shared, std::move(fed), nullptr), name, options);
        return;
    }
    // The preview stays open beside the form, as the old report window did; it keeps
    // its own copy of the pages.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    prepare_printer(*printer, *shared);
    // A form that closes before its report runs (a register that closes, then prints)
    // is still the active window while it goes: the preview then stands on its own, so
    // it outlives that form.
    QWidget* owner = QApplication::activeWindow();
    if (owner && !owner->isVisible()) owner = nullptr;
    auto* dlg = new QPrintPreviewDialog(printer.get(), owner);
    if (owner) PreviewEsc::stand_first();
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    new PreviewedPages(shared, nullptr, dlg);
    dlg->setWindowTitle(shared->title.isEmpty() ? name : shared->title);
    QObject::connect(dlg, &QPrintPreviewDialog::paintRequested, dlg, [shared](QPrinter* pr) {
        QPainter p;
        if (!p.begin(pr)) return;
        paint_pages(p, *pr, *shared);
        p.end();
    });
    QObject::connect(dlg, &QObject::destroyed, [printer]() {});
    // Closed, it gives the keys back to the control the report was asked from.
    QObject::connect(dlg, &QDialog::finished, [had_focus = QPointer<QWidget>(QApplication::focusWidget())]() {
        ui::give_focus_back(had_focus);
    });
    if (QToolBar* bar = dlg->findChild<QToolBar*>()) {
        QAction* pdf = bar->addAction("Export to PDF");
        forms::connect(pdf, &QAction::triggered, dlg, [shared]() { export_pdf(*shared); });
        bar->setVisible(options.controls);
    }
    if (options.maximized) {
        dlg->setWindowState(Qt::WindowMaximized);
        forms::size_maximised_window(dlg);
    }
    dlg->show();
    const double factor = std::max(10, options.zoom_percent) / 100.0;
    // At the asked zoom with the first page's top in view, and the window's zoom box
    // showing that zoom (the preview fits the page to the window until told otherwise).
    auto zoom = [dlg, factor]() {
        if (auto* w = dlg->findChild<QPrintPreviewWidget*>()) {
            w->setZoomMode(QPrintPreviewWidget::CustomZoom);
            w->setZoomFactor(factor);
            if (auto* view = w->findChild<QGraphicsView*>()) {
                for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
                    bar->setValue(bar->minimum());
            }
            emit w->previewChanged();
        }
        // The fit buttons no longer stand pressed.
        for (const char* fit : {"fitWidthAction", "fitPageAction"}) {
            if (auto* a = dlg->findChild<QAction*>(fit)) {
                if (a->actionGroup()) a->actionGroup()->setExclusive(false);
                a->setChecked(false);
            }
        }
    };
    zoom();
    QTimer::singleShot(0, dlg, zoom);
    // The preview takes the keys: its Esc closes it alone, whether a window manager gives a
    // new window the focus or not. Standing on its own, it also comes in front of the window
    // the closing form gave way to.
    dlg->raise();
    dlg->activateWindow();
    QTimer::singleShot(0, dlg, [dlg]() {
        dlg->raise();
        dlg->activateWindow();
    });
}

// A paged report in the long preview, or to the printer a few pages at a time.
void show_paged_window(std::shared_ptr<PagedReport> report, const QString& name, Destination destination, int copies,
                       const PreviewOptions& options)
{
    if (destination == Destination::Printer) {
        QPrinter printer(QPrinter::HighResolution);
        prepare_printer(printer, report->shape());
        printer.setCopyCount(std::max(1, copies));
        print_pages(printer, *report);
        return;
    }
    // A report of a few pages is shown whole, in the preview every other such report has (one
    // whose pages are still being counted is counted until it passes that many pages, or for
    // a moment at most).
    constexpr qint64 kMomentMs = 250;
    QElapsedTimer counting;
    counting.start();
    while (!report->counted() && report->page_count() <= qint64(kPagesPreviewedWhole) && counting.elapsed() < kMomentMs)
        if (!report->count_more(0)) break;
    if (report->counted() && report->page_count() <= qint64(kPagesPreviewedWhole)) {
        show_layout(std::make_shared<const Layout>(report->whole()), nullptr, name, QString(), destination, copies,
                    options);
        return;
    }
    show_long_preview(new PreviewedPages(std::move(report), nullptr), name, options);
}

class PreviewWindows : public Viewer {
public:
    void show(std::shared_ptr<const Layout> layout, std::shared_ptr<FedReport> fed, const QString& name,
              const QString& formula, Destination destination, int copies, const PreviewOptions& options) override
    {
        show_layout(std::move(layout), std::move(fed), name, formula, destination, copies, options);
    }
    void show_paged(std::shared_ptr<PagedReport> report, const QString& name, const QString&, Destination destination,
                    int copies, const PreviewOptions& options) override
    {
        show_paged_window(std::move(report), name, destination, copies, options);
    }
};

}

void use_preview_windows() { set_viewer(std::make_unique<PreviewWindows>()); }

}
