#pragma once
#include <QByteArray>
#include <QFile>
#include <sys/resource.h>

// Under AddressSanitizer the memory a step takes is measured as the process holds it: the
// sanitizer's quarantine keeps what is freed (256 MB of it by default), which would count a
// part read and freed again as held; a small one still catches a use after a free.
extern "C" __attribute__((weak)) const char* __asan_default_options() { return "quarantine_size_mb=16"; }

// The most memory this process has held so far, in MB.
inline long peak_mb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// One of the process's figures in /proc/self/status ("VmRSS", "VmHWM"), in MB; -1 without.
inline long status_mb(const QByteArray& key)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key + ":")) return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

// The memory a step took at its most beyond what the process held when it began: the
// peak is set back to the present (Linux's clear_refs) where it can be, else the step is
// measured against the process's peak so far.
class MemoryGrowth {
public:
    MemoryGrowth()
    {
        QFile clear("/proc/self/clear_refs");
        resettable_ = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        start_ = resettable_ ? status_mb("VmRSS") : peak_mb();
        resettable_ = resettable_ && start_ >= 0;
        if (!resettable_) start_ = peak_mb();
    }
    long mb() const { return (resettable_ ? status_mb("VmHWM") : peak_mb()) - start_; }

private:
    bool resettable_ = false;
    long start_ = 0;
};

