#pragma once
#include "screens/common/frm_msgbox.h"
#include "screens/common/frm_new_cur_value.h"
#include "screens/common/frm_new_dt.h"
#include "screens/common/frm_yes_no.h"
#include "engine/platform/operator_seam.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <deque>

// Answers the small modal dialogs (yes/no, new amount, new date, notice) the way the
// operator would, from a script: "yes", "no", "amount 2500", "date 20-06-2017", "ok".
// Every dialog shown is recorded as "kind: text". Other modal forms go to `other`.
struct DialogAnswers {
    std::deque<QString> script;
    QStringList seen;
    std::function<void(Form*)> other;

    void install()
    {
        ui::seam().on_modal = [this](Form* f) { answer(f); };
    }
    void answer(Form* f)
    {
        const QString next = script.empty() ? QString() : script.front();
        if (!script.empty()) script.pop_front();
        if (auto* q = dynamic_cast<frm_yes_no*>(f)) {
            seen << "yes/no: " + q->Label1->text();
            (next == "yes" ? q->cmd_yes : q->cmd_no)->click();
        } else if (auto* a = dynamic_cast<frm_new_cur_value*>(f)) {
            seen << "amount";
            if (next.startsWith("amount ")) {
                QTest::keyClicks(a->Text1, next.mid(7));
                QTest::keyClick(a->Text1, Qt::Key_Return);
            }
        } else if (auto* d = dynamic_cast<frm_new_dt*>(f)) {
            seen << "date";
            if (next.startsWith("date ")) {
                d->txt_date->setText(next.mid(5));
                d->cmd_ok->click();
            }
        } else if (auto* m = dynamic_cast<frm_msgbox*>(f)) {
            seen << "notice: " + m->Label1->text();
            m->cmd_ok->click();
        } else if (other) {
            if (!next.isEmpty()) script.push_front(next);
            other(f);
        }
    }
};
