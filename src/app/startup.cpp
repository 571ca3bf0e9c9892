#include "app/startup.h"
#include "app/frmSplash.h"
#include "app/frm_main_form_mer.h"
#include "app/frm_select_Firm.h"
#include "app/mdl_start_up.h"
#include <QApplication>

int run_startup(QApplication& app)
{
    // The program's windows come and go (hidden, not closed) along the road in; the
    // program ends where a form ends it, not when a window happens to be the last one.
    app.setQuitOnLastWindowClosed(false);
    firm_chooser_opener() = [] { show_modeless_form<frm_select_Firm>(); };
    frmSplash::start();
    return app.exec();
}
