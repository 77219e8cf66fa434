/*
 * Hands out the program's fonts and colours by value and applies some of them to widgets, through
 * the palette or, for password boxes, a style sheet.
 */
#include "common/ui/Look.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace Look {

QFont verdana(qreal points)
{
    QFont font(QStringLiteral("Verdana"));
    // The fractional setter is needed for sizes such as 9.75.
    font.setPointSizeF(points);
    return font;
}

QFont gridFont() { return verdana(9.75); }

QFont smallGridFont() { return verdana(8.25); }

QFont menuFont()
{
    QFont font = verdana(8);
    font.setBold(false);
    return font;
}

QFont navigationFont(bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

QColor headingColor() { return QColor(0, 0, 192); }

void setHeadingColor(QWidget *widget)
{
    QPalette p = widget->palette();
    // QLabel draws its text in WindowText; without a group given, the colour is set for the
    // disabled state too.
    p.setColor(QPalette::WindowText, headingColor());
    widget->setPalette(p);
}

QLabel *headingLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    setHeadingColor(label);
    return label;
}

QColor pageColor() { return QColor(114, 149, 230); }

QColor titleBandColor() { return QColor(159, 179, 230); }

QColor bottomBandColor() { return QColor(197, 206, 230); }

QColor gridLineColor() { return QColor(0xC0, 0xC0, 0xC0); }

QColor greyedBoxColor() { return QColor(224, 224, 224); }

void setBoxEnabled(QWidget *box, bool enabled)
{
    box->setEnabled(enabled);
    QPalette p = box->palette();
    const QColor background = enabled ? QColor(Qt::white) : greyedBoxColor();
    // The colour is set for the three groups, so the box looks the same whether its window is
    // active or not, and disabled boxes get the chosen grey instead of the style's own.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, background);
    box->setPalette(p);
}

void showAsPassword(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    // 42 is the character code of '*'. The call replaces a style sheet set on the box earlier.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

} // namespace Look
