#include "screens/common/password_wait.h"
#include "screens/platform/forms/ui_seam.h"
#include <QString>

QString wait_seconds_text(qint64 ms)
{
    const qint64 s = (ms + 999) / 1000;
    return s == 1 ? QString("1 second") : QString("%1 seconds").arg(s);
}

void tell_password_wait(qint64 wait_ms)
{
    ui::msg_box(QString("Too many wrong passwords: wait %1 before the next try.").arg(wait_seconds_text(wait_ms)),
                ui::vbOKOnly | ui::vbExclamation, "Login");
}
