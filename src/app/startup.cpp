#include "app/startup.h"
#include "app/frmSplash.h"
#include "app/frm_main_form_mer.h"
#include "app/frm_select_Firm.h"
#include "app/mdl_menu_map.h"
#include "app/mdl_road_links.h"
#include "app/mdl_start_up.h"
#include "common/mdl_connection.h"
#include "platform/forms/form.h"
#include "platform/forms/ui_seam.h"
#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int quit_signal_pipe[2] = {-1, -1};

void on_quit_signal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(quit_signal_pipe[1], &c, 1);
}

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The desktop's request to end the program (SIGTERM at log-out or shut-down, SIGINT or
// SIGHUP from a terminal) ends it as its own way out does, whatever event loop runs (the
// main one, a message box's or a modal form's, before the main loop as after it): the
// open dialogs close, the loops return, the forms unload, the database connections close
// and the program exits with status 0. The signal only writes a byte; the loop does the
// rest. A second signal, should the way out hang, ends the program at once.
void end_on_quit_signals(QApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, quit_signal_pipe) != 0) return;
    auto* notifier = new QSocketNotifier(quit_signal_pipe[0], QSocketNotifier::Read, &app);
    forms::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        char c = 0;
        [[maybe_unused]] const auto n = ::read(quit_signal_pipe[0], &c, 1);
        notifier->setEnabled(false);
        for (int sig : kQuitSignals) std::signal(sig, SIG_DFL);
        ui::end_program();
    });
    struct sigaction sa = {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kQuitSignals) sigaction(sig, &sa, nullptr);
}

// The pooled connections close while Qt's database registry still exists: after the
// application object has gone, closing them crashes the program on its way out.
void close_database_connections()
{
    forms::unload_all();
    reset_connections();
}

}

void wire_program()
{
    register_program_forms();
    install_road_links(program_road_links());
}

int run_startup(QApplication& app)
{
    return run_program(app, [] { frmSplash::start(); });
}

int run_program(QApplication& app, const std::function<void()>& open_first_form)
{
    // The program's windows come and go (hidden, not closed) along the road in; the
    // program ends where a form ends it, not when a window happens to be the last one.
    wire_program();
    app.setQuitOnLastWindowClosed(false);
    end_on_quit_signals(app);
    forms::connect(&app, &QCoreApplication::aboutToQuit, &app, close_database_connections);
    firm_chooser_opener() = [] { show_modeless_form<frm_select_Firm>(); };
    open_first_form();
    // Asked to end while the road in still waited in a dialog: the main loop never starts.
    const int status = ui::program_ending() ? 0 : app.exec();
    close_database_connections();
    return status;
}
