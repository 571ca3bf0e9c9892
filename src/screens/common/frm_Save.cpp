#include "screens/common/frm_Save.h"
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frm_Save::frm_Save()
{
    setWindowTitle("Form1");
    // "Details have been saved successfully."
    Label1 = new QLabel(QString::fromUtf8("ವಿವರಗಳನ್ನು ಯಶಸ್ವಿಯಾಗಿ ಉಳಿಸಲಾಗಿದೆ"), this);
    Label1->setAlignment(Qt::AlignCenter);
    QFont lf = Label1->font();
    lf.setPointSize(16);
    lf.setBold(true);
    Label1->setFont(lf);

    Command1 = new QPushButton("&OK", this);
    Command1->setFont(QFont("Verdana"));
    Command1->setAutoDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { unload(); });

    Timer1 = new QTimer(this);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->setInterval(Timer1->interval() + 1);
        if (Timer1->interval() >= 60) {
            Timer1->stop();
            unload();
        }
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 1);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
}

void frm_Save::form_load()
{
    Timer1->setInterval(1);
    Timer1->start();
}
