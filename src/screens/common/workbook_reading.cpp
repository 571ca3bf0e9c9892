#include "screens/common/workbook_reading.h"
#include "engine/platform/excel/workbook.h"
#include "screens/platform/forms/ui_seam.h"
#include "screens/platform/forms/wait_cursor.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// What the reading thread hands back; shared with it, so that nothing it touches goes
// before it ends.
struct Reading {
    excel::StopFlag stop{false};
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::vector<QStringList> rows;
    std::exception_ptr error;
};

bool reading_now = false;

}

std::optional<std::vector<QStringList>> read_workbook_rows(const QString& caption, const QString& path)
{
    if (reading_now) return std::nullopt;
    reading_now = true;
    const auto done_reading = qScopeGuard([] { reading_now = false; });

    auto r = std::make_shared<Reading>();
    std::thread worker([r, path] {
        try {
            r->rows = excel::read_used_range(path, &r->stop);
        } catch (...) {
            r->error = std::current_exception();
        }
        std::lock_guard lock(r->m);
        r->done = true;
        r->cv.notify_all();
    });
    {
        forms::WaitCursor busy;
        ui::Progress progress(caption, "Reading " + QFileInfo(path).fileName());
        for (;;) {
            {
                std::unique_lock lock(r->m);
                if (r->cv.wait_for(lock, std::chrono::milliseconds(20), [&] { return r->done; })) break;
            }
            // The window paints and its timers run meanwhile; the operator's keys and clicks
            // go to the progress window once it shows (until then they wait for the reading).
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (!progress.step(0, 0)) r->stop = true;
        }
    }
    worker.join();
    if (!r->error) return std::move(r->rows);
    try {
        std::rethrow_exception(r->error);
    } catch (const excel::Stopped&) {
        // The operator's own Cancel: nothing to say.
    } catch (const excel::Error& e) {
        ui::msg_box(QString::fromUtf8(e.what()), ui::vbCritical, "Error");
    }
    return std::nullopt;
}
