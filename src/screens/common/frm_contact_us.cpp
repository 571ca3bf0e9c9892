#include "screens/common/frm_contact_us.h"
#include "screens/common/form_style.h"
#include "engine/platform/settings.h"
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

frm_contact_us::frm_contact_us()
{
    setWindowTitle("Contact Us");
    Picture = new QLabel(this);
    Picture->setFixedSize(800, 533);
    Picture->setWordWrap(true);
    Picture->setAlignment(Qt::AlignCenter);
    Picture->setMargin(24);
    set_back_color(Picture, Qt::white);
    set_fore_color(Picture, QColor(23, 55, 94));
    QFont f = Picture->font();
    f.setPointSize(18);
    f.setBold(true);
    Picture->setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Picture);
}

void frm_contact_us::form_load()
{
    set_key_preview(true);
    // The support line and its hours belong to the installation, so they are settings.
    const QString phone = settings::read("SUPPORT", "PHONE");
    const QString hours = settings::read("SUPPORT", "HOURS");
    // "For help, please call our customer support telephone number."
    QString text = QString::fromUtf8("ಸಹಾಯಕ್ಕಾಗಿ ದಯವಿಟ್ಟು ನಮ್ಮ ಗ್ರಾಹಕ ಸೇವಾ ದೂರವಾಣಿ ಸಂಖ್ಯೆಗೆ ಕರೆ ಮಾಡಿ");
    if (!phone.isEmpty()) text += "\n\n" + phone;
    // "Service hours:"
    if (!hours.isEmpty()) text += "\n\n" + QString::fromUtf8("ಸೇವಾ ಸಮಯ: ") + hours;
    Picture->setText(text);
}

bool frm_contact_us::form_key_down(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}
