#pragma once
#include <QString>


// Text messages through the two SMS gateways, over https. Each gateway takes the whole message
// in the query of one GET request, in its own layout; every value is percent-encoded, so
// no character of a value can end it or add a key. The requests carry the gateway
// passwords: they are never logged or shown, only sent.
//
// Settings (cnI.ini, section SMS; none has a built-in value):
//   sms_gateway_address, sms_gateway_admin, sms_gateway_user, sms_gateway_password,
//   sms_gateway_sender  - the first gateway and its account;
//   sms2_gateway_host, sms2_gateway_port - where the second gateway is (its account is the
//   firm's own).
// A gateway address is reached over https: one without a scheme, or given as "//host",
// takes "https://"; plain "http://" only where the setting names it. An address with any
// other scheme, or no host, is refused: no request is sent.

// The first gateway's request for one message:
// <address>/api/MessageCompose?admin=..&user=<user>:<password>&senderID=..&receipientno=..
// &msgtxt=<message>%20&state=4 (the message value ends in one encoded blank).
QString sms_gateway1_request(const QString& message, const QString& mobile);

// The second gateway's request: <host>:<port>/sendsms/sendsms.php?username=..&password=..
// &mobile=..&sender=..&type=TEXT&message=.., each value encoded with ozURLEncode; the
// mobile number without its surrounding blanks.
QString sms_gateway2_request(const QString& user, const QString& password, const QString& mobile,
                             const QString& sender, const QString& message);

// The second gateway's encoding: letters A-Z, a-z and digits stay, a blank becomes "+",
// every other character "%" and its code in the Windows single-byte code page (1252) as
// two upper-case hex digits; a character that code page lacks (Kannada, say) is sent as
// "?" (%3F), as that gateway has always received it.
QString ozURLEncode(const QString& text);

// One GET request; the reply body as text (UTF-8). Empty when the host cannot be reached,
// the gateway answers with an HTTP error, or no complete reply comes within `timeout_ms`.
// Runs to the end before it returns (the window takes no input meanwhile) and shows
// nothing of its own.
QString sms_http_get(const QString& url, int timeout_ms = 30000);

// The first gateway accepted the message when the eighth character of its reply is "0"
// (a reply beginning "Status=0").
bool sms_reply_accepted(const QString& reply);

// Sends one message through the first gateway; its reply (empty when nothing came back).
QString send_sms_to_gateway(const QString& message, const QString& mobile, int timeout_ms = 30000);
