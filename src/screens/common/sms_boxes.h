#pragma once
#include "engine/common/mdl_sms.h"

class QLabel;

// A message sent from a form that shows the gateway's reply in a label.

// Sends one message through the first gateway: the label is emptied, then holds the
// gateway's reply; "Message Sent Successfully" (Success) when the gateway accepted it,
// otherwise "Mesaage Not Sent" - also when nothing came back. Returns whether it was sent.
bool send_sms(const QString& message, const QString& mobile, QLabel* lbl_sms, int timeout_ms = 30000);
