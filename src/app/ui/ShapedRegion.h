#pragma once

#include <QImage>
#include <QRegion>

// The outline of a picture: every pixel that does not have the colour of the
// bottom-left pixel (alpha ignored), one rectangle per horizontal run, with
// (0, 0) at the top-left. Give it to QWidget::setMask for a shaped window.
// transparentUsed, when given, receives the colour that was cut out.
QRegion ScanPicture(const QImage &picture, QRgb *transparentUsed = nullptr);
