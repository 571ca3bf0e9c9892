/*
 * Shows one of two printing checklists, or none, with an OK button. The constructor builds both as
 * labels; form_load then reads register_notice_kind from the shared app state and reveals the
 * matching one, so the caller has to set the kind before the window loads. OK and Esc both just
 * unload the form, and no answer is passed back.
 */
#include "screens/common/frm_notice.h"
#include "screens/common/app_state.h"
#include "screens/common/form_style.h"
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The checklists, in Kannada with the English names of the reports and accounts the
// operators know them by.
const char* const kPurchaseChecklist =
    "Purchase Register ಮುದ್ರಿಸುವ ಮೊದಲು ಈ ಎರಡನ್ನು ಖಚಿತಪಡಿಸಿಕೊಳ್ಳಿ:\n\n"
    "1. Daily Reports ನಲ್ಲಿರುವ Day Summary ಯ Debit ಮತ್ತು Credit ಮೊತ್ತಗಳು ಸರಿಹೊಂದುತ್ತವೆಯೇ ಎಂದು ನೋಡಿ.\n"
    "2. Purchase Register ನಲ್ಲಿ ತೋರಿಸಿರುವ ಒಟ್ಟು VAT ಮೊತ್ತವು VAT ಖಾತೆಯಲ್ಲಿ Debit ಆಗಿ ಇದೆಯೇ ಎಂದು ನೋಡಿ.\n\n"
    "ಎರಡನ್ನೂ ಖಚಿತಪಡಿಸಿಕೊಂಡ ನಂತರವೇ Print ತೆಗೆಯಿರಿ.";
const char* const kSalesChecklist =
    "Sales Register ಮುದ್ರಿಸುವ ಮೊದಲು ಈ ಮೂರನ್ನು ಖಚಿತಪಡಿಸಿಕೊಳ್ಳಿ:\n\n"
    "1. Daily Reports ನಲ್ಲಿರುವ Day Summary ಯ Debit ಮತ್ತು Credit ಮೊತ್ತಗಳು ಸರಿಹೊಂದುತ್ತವೆಯೇ ಎಂದು ನೋಡಿ.\n"
    "2. Sales Register ನಲ್ಲಿ ತೋರಿಸಿರುವ ಒಟ್ಟು CST ಮೊತ್ತವು CST ಖಾತೆಯಲ್ಲಿ Credit ಆಗಿ ಇದೆಯೇ ಎಂದು ನೋಡಿ.\n"
    "3. Sales Register ನಲ್ಲಿ ತೋರಿಸಿರುವ ಒಟ್ಟು VAT ಮೊತ್ತವು VAT ಖಾತೆಯಲ್ಲಿ Credit ಆಗಿ ಇದೆಯೇ ಎಂದು ನೋಡಿ.\n\n"
    "ಮೂರನ್ನೂ ಖಚಿತಪಡಿಸಿಕೊಂಡ ನಂತರವೇ Print ತೆಗೆಯಿರಿ.";

// Builds one checklist as dark red bold text on white. Both lists get the same fixed size, so the
// window needs the same room whichever is shown; longer text has to fit in 600 by 300 pixels,
// since the label does not grow. The parent owns the label.
QLabel* checklist(const char* text, QWidget* parent)
{
    // The texts are UTF-8 bytes and have to be decoded as such for the Kannada letters to come
    // out.
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setWordWrap(true);
    l->setFixedSize(600, 300);
    l->setMargin(12);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    set_back_color(l, Qt::white);
    set_fore_color(l, QColor(192, 0, 0));
    QFont f = l->font();
    f.setPointSize(12);
    f.setBold(true);
    l->setFont(f);
    return l;
}
}

frm_notice::frm_notice()
{
    setWindowTitle("Notice");
    Image_pur = checklist(kPurchaseChecklist, this);
    Image_sls = checklist(kSalesChecklist, this);
    Command1 = new QPushButton("&OK", this);
    Command1->setFont(QFont("Verdana"));
    Command1->setAutoDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { unload(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image_pur, 0, Qt::AlignHCenter);
    layout->addWidget(Image_sls, 0, Qt::AlignHCenter);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
}

void frm_notice::form_load()
{
    set_key_preview(true);
    // Both are hidden first, so a kind other than "pur" or "sls" leaves the OK button alone in the
    // window. A hidden label takes no room in the layout.
    Image_pur->hide();
    Image_sls->hide();
    const QString& kind = app_state().register_notice_kind;
    if (kind == "pur") Image_pur->show();
    else if (kind == "sls") Image_sls->show();
}

bool frm_notice::form_key_down(QKeyEvent* e)
{
    // Keys other than Esc are passed on, so the focused OK button still gets its own.
    if (e->key() != Qt::Key_Escape) return false;
    unload();
    return true;
}
