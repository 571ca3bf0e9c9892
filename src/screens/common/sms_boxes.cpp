#include "screens/common/sms_boxes.h"
#include <QLabel>

bool send_sms(const QString& message, const QString& mobile, QLabel* lbl_sms, int timeout_ms)
{
    if (lbl_sms) lbl_sms->clear();
    const QString reply = send_sms_to_gateway(message, mobile, timeout_ms);
    if (lbl_sms) lbl_sms->setText(reply);
    return tell_sms_outcome(reply);
}
