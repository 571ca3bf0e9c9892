#include "screens/platform/forms/form.h"
#include "screens/platform/forms/form_openers.h"
#include <QTest>

namespace {

// A form that notes the request its load found.
class RequestedForm : public Form {
public:
    DayBillsRequest request;
    QDate loaded_on;
    int loads = 0;

protected:
    void form_load() override
    {
        ++loads;
        loaded_on = request.date;
    }
};

void open_requested(const DayBillsRequest& r) { show_form_on<RequestedForm>(r); }

}  // namespace

class TstFormRequests : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        register_form_opener("frm_x", nullptr);
        register_request_opener<DayBillsRequest>("frm_x", {});
        register_request_opener<GstSaleBillRequest>("frm_x", {});
        forms::unload_all();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A name's openers by kind of request: each opening reaches only the opener of its own
    // kind, an unregistered kind opens nothing, and an empty opener removes one kind only.
    void openers_by_kind_of_request()
    {
        QStringList calls;
        register_form_opener("frm_x", [&] { calls << "menu"; });
        register_request_opener<DayBillsRequest>("frm_x",
                                                 [&](const DayBillsRequest& r) { calls << r.date.toString("dd"); });
        QVERIFY(!request_opener<GstSaleBillRequest>("frm_x"));
        QVERIFY(!open_form("frm_x", GstSaleBillRequest{7, {}}));
        QVERIFY(!open_form("frm_y", DayBillsRequest{QDate(2017, 4, 10)}));
        QVERIFY(open_form("frm_x", DayBillsRequest{QDate(2017, 4, 10)}));
        QVERIFY(open_form("frm_x"));
        request_opener<DayBillsRequest>("frm_x")(DayBillsRequest{QDate(2017, 4, 11)});
        QCOMPARE(calls, QStringList({"10", "menu", "11"}));

        register_request_opener<DayBillsRequest>("frm_x", {});
        QVERIFY(!open_form("frm_x", DayBillsRequest{QDate(2017, 4, 12)}));
        QVERIFY(form_registered("frm_x"));
        QCOMPARE(calls.size(), 3);
    }

    // The request reaches the form's load; a form already open comes forward as it is and
    // the request it was shown with is dropped, so the next load (the menu's, with no
    // request) does not find it.
    void a_request_is_read_by_one_load_only()
    {
        open_requested(DayBillsRequest{QDate(2017, 4, 10)});
        auto* f = forms::find<RequestedForm>();
        QVERIFY(f);
        QCOMPARE(f->loaded_on, QDate(2017, 4, 10));
        open_requested(DayBillsRequest{QDate(2017, 4, 11)});
        QCOMPARE(forms::find<RequestedForm>(), f);
        QCOMPARE(f->loads, 1);
        QCOMPARE(f->loaded_on, QDate(2017, 4, 10));
        QVERIFY(f->unload());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        auto* again = forms::get<RequestedForm>();
        QCOMPARE(again->loaded_on, QDate());
    }
};

QTEST_MAIN(TstFormRequests)
#include "tst_form_requests.moc"
