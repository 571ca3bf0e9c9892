/*
 * Gives forms shared ways to start the daily sheet: a key, a click area and the pickers that
 * supply the period. Key and click both end in run, which picks the sheet or its summary and
 * prints it through the caller's report control. Nothing is stored here; the form owns the pickers
 * and the control and passes them in on each call.
 */
#include "screens/reports/sales_registers/daily_sheet_panel.h"
#include "engine/app/session.h"
#include "screens/common/app_state.h"
#include "engine/common/mdl_dates.h"
#include "screens/common/date_boxes.h"
#include "screens/common/form_style.h"
#include "engine/common/mdl_report.h"
#include "screens/common/form_keys.h"
#include "screens/common/type_ahead_list_boxes.h"
#include "screens/platform/forms/form.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/reports/sales_registers/mdl_sales_registers.h"
#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace daily_sheet_launchers {

QDateEdit* period_picker(QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    make_date_picker(d);
    return d;
}

void first_last(QDateEdit* from, QDateEdit* to)
{
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    from->setDate(first);
    // The last day is found by going one month on and one day back, which handles every month
    // length: from 01-02-2024 to 01-03-2024, then back to 29-02-2024.
    to->setDate(first.addMonths(1).addDays(-1));
}

// Returns straight after unload and touches the form no further. The pickers are read at the
// moment of the key press.
bool form_key(QKeyEvent* e, Form* form, report::ReportControl& control, const QDateEdit* from, const QDateEdit* to)
{
    if (e->key() == Qt::Key_Escape) {
        form->unload();
        return true;
    }
    if (is_daily_sheet_key(e)) {
        run(control, from->date(), to->date(), false);
        return true;
    }
    return false;
}

// Returns true for Enter in the box even when it holds only blanks and no list is shown; the focus
// then stays where it is.
bool item_box_enter(QKeyEvent* e, QLineEdit* box, QListWidget* list)
{
    if (!forms::is_enter_key(e) || QApplication::focusWidget() != box) return false;
    if (!list->isHidden() && list->count() > 0) focus_list_first(list);
    else if (!box->text().trimmed().isEmpty()) send_keys("{TAB}");
    return true;
}

bool is_daily_sheet_key(const QKeyEvent* e)
{
    // The keypad flag is removed before comparing, so it makes no difference. Another modifier
    // does: Alt+Shift+D is not equal to Alt alone and is refused.
    return e->key() == Qt::Key_D && (e->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

void run(report::ReportControl& control, const QDate& from, const QDate& to, bool summary)
{
    const qint64 fid = session().current_fid;
    // Report name and formula come from the same result, so they cannot belong to different
    // reports.
    const sales_registers::ReportRun r =
        summary ? sales_registers::daily_sheet_summary(from, to, fid) : sales_registers::daily_sheet(from, to, fid);
    print_report(session_books(), r.report, false, false, 1, control, r.formula);
}

void refuse_gross_summary()
{
    ui::msg_box(sales_registers::kNotApplicable, ui::vbInformation, "Sorry");
}

QPushButton* click_area(QWidget* parent, int width_twips, int height_twips)
{
    auto* b = new QPushButton(parent);
    b->setFlat(true);
    // Without a focus policy a click leaves the focus in the field where the user was.
    b->setFocusPolicy(Qt::NoFocus);
    // 15 twips make one pixel at 96 dots per inch, so 1500 twips give 100 pixels. The integer
    // division drops a remainder: 1510 also gives 100.
    b->setFixedSize(width_twips / 15, height_twips / 15);
    b->setStyleSheet("QPushButton { border: none; background: transparent; }");
    return b;
}

// The lambda keeps a reference to the control and the two picker pointers, so these must live as
// long as the summary button. The dates are read at each click, not when connecting.
void connect_click_areas(QPushButton* summary, QPushButton* gross, report::ReportControl& control,
                         const QDateEdit* from, const QDateEdit* to)
{
    forms::connect(summary, &QPushButton::clicked, summary,
                     [&control, from, to] { run(control, from->date(), to->date(), true); });
    forms::connect(gross, &QPushButton::clicked, gross, [] { refuse_gross_summary(); });
}

void style_screen(Form* form, QLabel* title, QLabel* grey_bar)
{
    // The general style goes first, so that the colours and the font set below come on top of it.
    style_gst_form(form);
    app_state().show_menu_on_close = true;
    form->setWindowState(form->windowState() | Qt::WindowMaximized);
    form->set_key_preview(true);
    // A label does not fill its background by default; this makes it paint the band.
    title->setAutoFillBackground(true);
    set_back_color(title, QColor(151, 187, 185));
    set_fore_color(title, Qt::white);
    title->setFont(QFont(title->font().family(), 20, QFont::Bold));
    grey_bar->setAutoFillBackground(true);
    set_back_color(grey_bar, QColor(161, 161, 161));
}

}
