/*
 * Returns free heap pages to the system on glibc; a flag folds repeated requests into one timer
 * shot.
 */
#include "engine/platform/memory.h"
#include <QCoreApplication>
#include <QTimer>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {
bool pending = false;

void give_back()
{
    pending = false;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
}

void give_back_freed_memory_soon()
{
    if (pending) return;
    // Without an application there is no event loop to run the timer.
    if (!QCoreApplication::instance()) return give_back();
    pending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), give_back);
}

}
