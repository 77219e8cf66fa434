#pragma once

#include <QColor>
#include <QList>
#include <QString>

// What the navigation bar holds, in the order it is built and shown.
namespace NavigationItems {

struct Item {
    QString key;
    QString caption;
    int icon = -1; // position in the main window's image list; -1: no icon
};

struct Bar {
    QString key;
    QString title; // begins with two blanks
    QList<Item> items;
};

const QList<Bar> &bars();

// The item that shows the queue state.
inline QString sendQueueItemKey() { return QStringLiteral("INVIAMESSAGGI"); }

// The five colours of every bar, in the order they are set: title gradient
// start and end, title text, title text under the pointer, body background.
struct BarColors {
    QColor titleStart, titleEnd, titleText, titleTextHot, body;
};
BarColors barColors();

// Both colours of every item: text, and text under the pointer.
struct ItemColors {
    QColor text, textHot;
};
ItemColors itemColors();

} // namespace NavigationItems
