#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QLineEdit;
class QString;
class QWidget;

// The program's fonts and colours, in one place: the pages use Verdana, the
// navigation bar Tahoma; the frame's blues are the navigation bar's too.
namespace Look {

QFont verdana(qreal points);
// The lists and the text of the dialogs: Verdana 9.75.
QFont gridFont();
// The smaller lists (the picker's, the letter's recipients): Verdana 8.25.
QFont smallGridFont();
// The grids' popup menus: Verdana 8.
QFont menuFont();
// The navigation bar's captions: Tahoma 8, bold for the bar titles and the
// busy queue item.
QFont navigationFont(bool bold = false);

// Dark blue: the headings and notes that read on the light body picture.
QColor headingColor();
void setHeadingColor(QWidget *widget);
// A new heading label in the dark blue.
QLabel *headingLabel(const QString &text, QWidget *parent);

// The frame around the bands, the title band, and the bottom band (also the
// ends of the navigation bar's background).
QColor pageColor();
QColor titleBandColor();
QColor bottomBandColor();
// The line under every row of a list.
QColor gridLineColor();
// The background of a text box that cannot take text now.
QColor greyedBoxColor();
// Enables or disables a text box, white when it takes text, grey when not.
void setBoxEnabled(QWidget *box, bool enabled);
// A password box: typed characters show as stars.
void showAsPassword(QLineEdit *box);

} // namespace Look
