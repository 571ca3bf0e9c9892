#pragma once
#include "purchase/padatal_seed.h"
#include "screens/purchase/padatal/FRM_PTAL.h"
#include "screens/purchase/padatal/frm_padatal_manual.h"
#include "screens/platform/forms/grid.h"
#include "support/typing.h"
#include <QCheckBox>
#include <QFrame>
#include <QTest>

// Padatal sheets filled by keys as an operator fills them: the lines, an expense line,
// the refill groups and Enter in the GST box.
namespace sheet_by_keys {

inline void enter(QLineEdit* box)
{
    box->setFocus();
    key(box, Qt::Key_Return);
}
inline void type_enter(QLineEdit* box, const QString& text)
{
    type_into(box, text);
    key(box, Qt::Key_Return);
}

// The sheet by lot or the manual sheet, shown, dated 05-06-2017.
inline padatal_sheet_form* open(bool by_lot)
{
    padatal_sheet_form* f = by_lot ? static_cast<padatal_sheet_form*>(forms::get<FRM_PTAL>())
                                   : static_cast<padatal_sheet_form*>(forms::get<frm_padatal_manual>());
    f->show_modeless();
    f->txt_date->setText("05-06-2017");
    return f;
}

// A line "bags|kg|rate": on the sheet by lot a lot of that size (lot number n) of the
// agent, taken whole, or the part "|bags|kg" of it; on the manual sheet a typed line with
// its "|lot no|pur date" when given.
inline void add_line(padatal_sheet_form* f, const QString& spec, qint64 agent, qint64 item, int n)
{
    const QStringList p = spec.split('|');
    if (auto* l = dynamic_cast<FRM_PTAL*>(f)) {
        const qint64 code = padatal_seed::lot(agent, seed::d(6, 1), item, p[0].toDouble(), p[1].toDouble(),
                                              qPrintable(p[2]), n);
        type_enter(l->txt_ltcd_to, QString::number(code));
        QVERIFY(l->fram_actual->isVisible());
        if (p.size() > 4) {
            type_into(l->txt_take_bags, p[3]);
            type_into(l->txt_take_wt, p[4]);
        }
        enter(l->txt_take_wt);
    } else {
        auto* m = static_cast<frm_padatal_manual*>(f);
        type_into(m->txt_nm, "suresh");
        if (p.size() > 3) type_into(m->txt_lot_no, p[3]);
        m->txt_pur_dt->setText(p.size() > 4 ? p[4] : QString());
        type_into(m->txt_bags, p[0]);
        type_into(m->txt_rt, p[2]);
        type_enter(m->txt_wt, p[1]);
    }
}

// "name|amount" into the first expense line (F7); nothing for an empty text.
inline void add_expense(padatal_sheet_form* f, const QString& spec)
{
    if (spec.isEmpty()) return;
    press_on(f, Qt::Key_F7);
    type_into(f->txt_prt[0], spec.section('|', 0, 0));
    type_into(f->txt_amt[0], spec.section('|', 1, 1));
}

// "Refilled  Details" ticked and the groups "bags|kg a bag" added; nothing without groups.
inline void refill(padatal_sheet_form* f, const QStringList& groups)
{
    if (groups.isEmpty()) return;
    f->Check3->click();
    QVERIFY(f->Frame4->isVisible());
    for (const QString& g : groups) {
        type_enter(f->txt_rf_bags, g.section('|', 0, 0));
        type_enter(f->txt_rfkg, g.section('|', 1, 1));
    }
}

// Enter in the GST box after typing `gst` there ("enter": Enter alone; empty: nothing).
inline void enter_gst(padatal_sheet_form* f, const QString& gst)
{
    if (gst.isEmpty()) return;
    if (gst != "enter") type_into(f->txt_vat, gst);
    enter(f->txt_vat);
    QVERIFY(!f->txt_cmn_plus->text().isEmpty());
}

}
