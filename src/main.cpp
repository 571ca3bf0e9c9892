/*
 * Creates the application object and returns the result of run_startup as the exit code.
 */
#include "screens/app/program_forms.h"
#include "screens/platform/forms/application.h"

int main(int argc, char** argv)
{
    forms::Application app(argc, argv);
    QApplication::setApplicationName("YardBooks");
    return run_startup(app);
}
