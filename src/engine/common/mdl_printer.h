#pragma once
#include <QPageLayout>

// Orientation of this program's next print jobs. A form calls set_printer_properties with
// 2 (landscape) before a report printed across the page and with 1 (portrait) afterwards;
// the report engine reads next_print_orientation() when it lays out a job: Landscape turns
// the job across the page whatever its design says, Portrait (the setting at start) leaves
// each report as designed. Only this program's own jobs follow it: the printers' stored
// defaults, which other programs share, are never changed. Other values are ignored, as a
// printer refuses them. The owner window is not used.
void set_printer_properties(int orientation, int owner_window = 1);

QPageLayout::Orientation next_print_orientation();
