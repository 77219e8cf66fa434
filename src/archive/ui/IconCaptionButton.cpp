/*
 * Lays a picture over the left padding of a button instead of using the button's own icon, so that
 * the picture can have an object name. The button owns the picture, and each call adds another
 * one.
 */
#include "archive/ui/IconCaptionButton.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

QLabel *makeIconCaptionButton(QPushButton *button, const QString &iconName, Icons::Glyph glyph, const QString &caption)
{
    constexpr int IconSize = 16;
    constexpr int Pad = 6;
    button->setText(caption);
    button->setIcon(QIcon());
    button->setAccessibleName(caption);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { padding-left: %1px; padding-right: %2px; }")
                              .arg(IconSize + 2 * Pad)
                              .arg(Pad));
    // The caption plus 40 pixels: 28 of left padding, 6 of right padding and 6 to spare.
    const int width = QFontMetrics(button->font()).horizontalAdvance(caption) + IconSize + 4 * Pad;
    button->setMinimumWidth(width);
    button->setMaximumWidth(QWIDGETSIZE_MAX);
    button->setMinimumHeight(IconSize + 2 * Pad);

    auto *picture = new QLabel(button);
    picture->setObjectName(iconName);
    picture->setPixmap(Icons::pixmap(glyph, IconSize));
    picture->setFixedSize(IconSize, IconSize);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setCursor(Qt::PointingHandCursor);
    // Centred in the minimum height: (28 - 16) / 2 = 6 from the top.
    picture->move(Pad, (button->minimumHeight() - IconSize) / 2);
    return picture;
}
