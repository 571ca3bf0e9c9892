#pragma once
#include "screens/platform/forms/grid.h"
#include "screens/sales/vat_bill_template.h"
#include "support/layout_fit.h"
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

// The longest names and figures a bill of the VAT bill screens holds: the seeded item and
// accounts with the longest names, a long place, a line of ten thousand bags and totals in
// crores. Written by code; the lists the writing drops over the screen are hidden again.
inline void fill_with_long_texts(vat_bill_template* f, int rate_col = vat_bill::c_rate)
{
    const QString account = "Food Grains(Exempted) Purchase And Sales A/c";
    f->txt_party_nm->setText("Sri Siddeshwara Agro Commission Agents");
    f->txt_date->setText("10-06-2017");
    f->txt_inv_no->setText("123456");
    f->txt_tax_per->setText("14.50");
    f->cmb_item->setCurrentIndex(f->cmb_item->findText("Dry Chillies"));
    f->txt_cl_wt->setText("-123456.0");
    Grid* gr = f->MSFlexGrid1;
    gr->set_rows(2);
    gr->set_text_matrix(1, vat_bill::c_sno, "1");
    gr->set_text_matrix(1, vat_bill::c_item, "Dry Chillies");
    gr->set_text_matrix(1, vat_bill::c_bodh, "50");
    gr->set_text_matrix(1, vat_bill::c_bags, "10000");
    gr->set_text_matrix(1, rate_col, "12500");
    f->txt_lr_no->setText("KA25 AB 1234");
    f->txt_po->setText("123456");
    f->txt_ins->setText("123456.00");
    for (int k = 0; k < 4; ++k) {
        f->txt_prt[size_t(k)]->setText(account);
        f->txt_amt_k[size_t(k)]->setText("123456.00");
    }
    f->txt_to->setText("Channarayapatna");
    f->txt_from->setText("Channarayapatna");
    f->txt_transport->setText("Sri Durga Roadways");
    f->txt_l_no->setText("KA25 AB 1234");
    f->txt_own->setText("Basavaraj Hiremath");
    f->txt_dr->setText("Mallikarjun Patil");
    f->txt_dlno->setText("KA2520170001234");
    f->txt_checkpost->setText("Hirebagewadi");
    f->txt_per_bag->setText("12.50");
    f->txt_lradv->setText("123456.00");
    f->txt_org_inv->setText("123456");
    f->txt_org_date->setText("10-06-2017");
    f->caclculate_total();
    for (QListWidget* l : f->findChildren<QListWidget*>())
        if (l->parentWidget() == f) l->hide();
    for (QLineEdit* e : f->findChildren<QLineEdit*>()) e->setCursorPosition(0);
}

// What the screen cuts of those texts or lays out badly (layout_faults, a figure box too
// narrow for an amount in crores among them) at a whole 1366 x 768 screen less its title
// bar, with no side panel open and then with each panel its keys open; one line each.
inline QStringList faults_with_each_panel(vat_bill_template* f, const std::vector<int>& panel_keys)
{
    QStringList out;
    const auto look = [&](const QString& state) {
        // A maximised window takes its size once the pending events have run.
        QApplication::processEvents();
        f->resize(1366, 738);
        f->layout()->activate();
        for (const QString& fault : layout_faults(f, QSize(1366, 738), "0000000.00") + cut_form_texts(f))
            out << state + ": " + fault;
    };
    look("no panel");
    for (int key : panel_keys) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key(key));
        for (QListWidget* l : f->findChildren<QListWidget*>())
            if (l->parentWidget() == f) l->hide();
        look(QKeySequence(key).toString());
    }
    return out;
}
