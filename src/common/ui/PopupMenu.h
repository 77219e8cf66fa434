#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

// Every right-click menu of the program opens through here, so tests can
// choose an item instead of hanging on a menu that waits for the mouse.
class PopupMenu {
public:
    // Opens `menu` at `globalPos`; returns the chosen action (already
    // triggered) or nullptr when the menu was dismissed.
    static QAction *exec(QMenu *menu, const QPoint &globalPos);

    // A new menu with the look of the grids' menus: Verdana 8, black on
    // white, the chosen item on light blue.
    static QMenu *create(QWidget *parent, const QString &objectName);
    // Adds an item with a picture of the shared image list; the key is the
    // action's object name.
    static QAction *addItem(QMenu *menu, const QString &caption, int image, const QString &key);

    // A grid's menu of these items (caption, picture, key), made afresh and
    // shown at `globalPos`: the key of the chosen item, empty when none was.
    struct Item {
        QString caption;
        int image;
        QString key;
    };
    static QString choose(QWidget *parent, const QString &objectName, const QList<Item> &items,
                          const QPoint &globalPos);

    // Test seam. While test mode is on no menu opens: each call is recorded
    // and answered with the next queued choice, an action's object name
    // ("" or none queued: dismissed). A choice that names no enabled,
    // visible action of the menu counts as dismissed.
    struct Shown {
        QString menu; // the menu's object name
        QStringList actions; // object names of the visible items, in order ("" for separators)
        QStringList captions; // their texts
        QList<bool> enabled;
    };
    static void setTestMode(bool on);
    static bool testMode();
    static void preChoose(const QString &actionName);
    static QList<Shown> &shown();
    static void clear();
};
