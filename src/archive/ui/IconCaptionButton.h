#pragma once

#include "common/ui/Icons.h"

class QLabel;
class QPushButton;

// Makes `button` an icon button of the lists' pages: the caption, and the
// icon as a picture of its own named `iconName` inside the button at its left
// (a click on the picture is a click on the button). Returns the picture.
QLabel *makeIconCaptionButton(QPushButton *button, const QString &iconName, Icons::Glyph glyph, const QString &caption);
