/*
 * Builds the message line of the small dialogs and fixes their window, which is centred as the
 * last step.
 */
#include "screens/common/dialog_boxes.h"
#include "screens/common/form_style.h"
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

QLabel* make_message_label(QWidget* parent, qreal point_size)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    set_back_color(label, Qt::white);
    set_fore_color(label, QColor(192, 0, 0));
    QFont f("Arial");
    f.setPointSizeF(point_size);
    label->setFont(f);
    return label;
}

void fix_dialog_window(QWidget* w, int width_twips, int height_twips)
{
    w->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Whole-number division drops any part of a pixel: 4000 twips give 266. The size is set before
    // centre_on_screen, which reads it to find the corner.
    w->setFixedSize(width_twips / 15, height_twips / 15);
    centre_on_screen(w);
}

void centre_on_screen(QWidget* w)
{
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    // With no screen at all the window stays where it is.
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}
