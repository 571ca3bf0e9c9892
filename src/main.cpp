#include "app/startup.h"
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("YardBooks");
    return run_startup(app);
}
