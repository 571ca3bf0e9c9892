#include "screens/common/sms_boxes.h"
#include "engine/platform/operator_seam.h"
#include <QLabel>

bool send_sms(const QString& message, const QString& mobile, QLabel* lbl_sms, int timeout_ms)
{
    if (lbl_sms) lbl_sms->clear();
    const QString reply = send_sms_to_gateway(message, mobile, timeout_ms);
    if (lbl_sms) lbl_sms->setText(reply);
    const bool sent = sms_reply_accepted(reply);
    if (sent) ui::msg_box("Message Sent Successfully", ui::vbInformation, "Success");
    else ui::msg_box("Mesaage Not Sent", ui::vbOKOnly);
    return sent;
}
