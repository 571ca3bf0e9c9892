#pragma once
#include "engine/app/session.h"
#include "screens/platform/forms/form_openers.h"
#include "screens/purchase/day_bill/frm_show_bill.h"
#include <QApplication>
#include <QTest>

// Opening the agent day bill the way a day list does, and closing it after a test.
namespace show_bill_fixture {

// The row a day list hands over: the agent ("Ravi-" and the place as his shown name), the
// item, the day, the lot type and the agent's bill number (0: the unnumbered lots).
struct HandOver {
    qint64 agent = 0;
    qint64 item = 0;
    QString place;
    QDate day;
    int type = 0;
    qint64 bill_no = 0;
};

// The hand-over made the bill's request, then the bill shown and made the active window.
inline frm_show_bill* open_bill(const HandOver& h)
{
    AgentBillRequest r;
    r.date = h.day;
    r.head_id = h.agent;
    r.head_name = "Ravi-" + h.place;
    r.place = h.place;
    r.lot_type = h.type;
    r.bill_number = h.bill_no;
    r.item_id = h.item;
    auto* f = forms::get<frm_show_bill>([&](frm_show_bill* b) { b->request = r; });
    f->show_modeless();
    QApplication::setActiveWindow(f);
    if (!QTest::qWaitForWindowActive(f)) qWarning("the form did not become active");
    return f;
}

// Closing the bill shows the day list only where a test registers one.
inline void without_day_list() { register_form_opener("frm_verify_bill", FormOpener{}); }

// Every form a test left open unloaded and deleted before the next test.
inline void close_forms()
{
    forms::unload_all();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace show_bill_fixture
