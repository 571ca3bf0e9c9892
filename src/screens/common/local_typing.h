#pragma once

// The local-language typing switch (F11 of the outside typing program, which send_keys now
// accepts and does not send; the desktop's input method does the typing). The switch is
// the one owner of its state: the account forms switch it as the focus moves between
// their Kannada and English boxes, the voucher forms with their Kannada fields, and a form
// that closes with it on switches it off.
namespace local_typing {

// Whether local-language typing is on, as the forms last switched it.
bool on();
// Switches it to `on_now`, sending the switch's key only when that changes it.
void set(bool on_now);
// Takes it as on without sending the key (the operator asked for the Kannada box by its
// button, and switches the typing program there himself).
void take_as_on();

}
