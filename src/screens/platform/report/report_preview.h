#pragma once
#include "engine/platform/report/report_render.h"

class QPrinter;
class QWidget;

// The windows that show a report: the print preview (a long report's a page at a time), the
// printer and its dialog, the export to a PDF file the operator names.
namespace report {

// Installs the preview as the engine's viewer (the program's wiring does, at its start).
void use_preview_windows();

// Sets paper size and orientation of a printer from the layout, full page.
void prepare_printer(QPrinter& printer, const Layout& layout);

// The pages a preview window on screen shows, every one laid out first; null for a window
// that is no report's preview.
const Layout* previewed_layout(QWidget* preview);
// The paged report a preview window shows; null for any other window.
PagedReport* previewed_report(QWidget* preview);

}
