/*
 * Offers the stored financial years and puts the chosen one into the session before the next
 * screen opens. form_load fills two parallel lists, one seen and one hidden, and take_year() uses
 * the row of the first to find the id in the second. Taking a year replaces this form, while
 * unloading it brings the firm chooser back.
 */
#include "screens/app/frm_select_tr_yr.h"
#include "screens/app/frm_select_Firm.h"
#include "screens/app/frm_trnct_yr.h"
#include "engine/common/mdl_road_links.h"
#include "engine/app/mdl_start_up.h"
#include "screens/app/program_forms.h"
#include "engine/app/mdl_trnct_yr.h"
#include "engine/app/session.h"
#include "engine/app/mdl_firm_year.h"
#include "screens/common/form_style.h"
#include "engine/platform/db.h"
#include "screens/platform/forms/ui_seam.h"
#include "engine/common/mdl_messages.h"
#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

frm_select_tr_yr::frm_select_tr_yr()
{
    lbl_heading = new QLabel(QString::fromUtf8("ಆರ್ಥಿಕ ವರ್ಷವನ್ನು ಆಯ್ಕೆ ಮಾಡಿ"), this);
    QFont kannada = lbl_heading->font();
    // Families are tried in this order, so a machine without the first still draws the heading
    // with one of the others.
    kannada.setFamilies({"Nudi 01 e", "Noto Sans Kannada", "Noto Serif Kannada"});
    kannada.setPointSize(kannada.pointSize() + 4);
    lbl_heading->setFont(kannada);
    lbl_heading->setAlignment(Qt::AlignCenter);
    lst_prds = new QListWidget(this);
    QFont lf = lst_prds->font();
    lf.setPointSize(lf.pointSize() + 2);
    lst_prds->setFont(lf);
    // Kept out of the layout on purpose: it only stores ids.
    lst_ids = new QListWidget(this);
    lst_ids->setVisible(false);

    auto* column = new QVBoxLayout;
    column->addWidget(lbl_heading);
    column->addWidget(lst_prds, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(column, 1);
    layout->addStretch(1);
}

void frm_select_tr_yr::form_load()
{
    try {
        style_form(this);
        setWindowState(windowState() | Qt::WindowMaximized);
        QPalette p = lst_prds->palette();
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Window));
        lst_prds->setPalette(p);
        set_key_preview(true);
        const auto years = transaction_years();
        if (years.empty()) {
            unload();
            show_modeless_form<frm_trnct_yr>();
            return;
        }
        // Both lists must grow together and in the same order, since the row number is the only
        // tie between a period and its id. Sorting or filtering one alone would select the wrong
        // year.
        for (const TransactionYear& y : years) {
            lst_prds->addItem(year_period_text(y));
            lst_ids->addItem(QString::number(y.yr_id));
        }
        // Preselects the last year in the order transaction_years() returns: with three years, row
        // 2.
        lst_prds->setCurrentRow(lst_prds->count() - 1);
        setWindowTitle(QString());
    } catch (const db::Error& e) {
        show_error(e);
    }
    lst_prds->setFocus();
}

void frm_select_tr_yr::take_year(const QDate& today)
{
    const int row = lst_prds->currentRow();
    // The row is -1 when nothing is selected; Enter is then ignored.
    if (row < 0 || row >= lst_ids->count()) return;
    Session& s = session();
    s.current_yr_id = lst_ids->item(row)->text().toLongLong();
    try {
        // The lists hold no dates apart from the display text, so the period is fetched by id. A
        // failed read returns before the form is replaced, leaving the chooser open for another
        // try.
        load_year_period(s.current_yr_id);
    } catch (const db::Error& e) {
        show_error(e);
        return;
    }
    // The date comes in as an argument, so the February and March rule can be tried with any day;
    // form_key_down passes the current one.
    forms::open_in_place_of(this, [&] {
        if (year_choice_opens_trading(today)) show_trading_form();
        else open_main_menu();
    });
}

void frm_select_tr_yr::form_unload(bool&)
{
    show_modeless_form<frm_select_Firm>();
}

bool frm_select_tr_yr::form_key_down(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    // Covers the main Enter key and the keypad one, and only while the visible list has the focus.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == lst_prds) {
        take_year(QDate::currentDate());
        return true;
    }
    return false;
}
