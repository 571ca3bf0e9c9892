#include "engine/common/mdl_printer.h"

namespace {
QPageLayout::Orientation orientation_of_next_job = QPageLayout::Portrait;
}

void set_printer_properties(int orientation, int)
{
    // 1 portrait, 2 landscape; a printer would refuse any other value and keep its setting.
    if (orientation == 1) orientation_of_next_job = QPageLayout::Portrait;
    else if (orientation == 2) orientation_of_next_job = QPageLayout::Landscape;
}

QPageLayout::Orientation next_print_orientation()
{
    return orientation_of_next_job;
}
