/*
 * Runs context menus, or in test mode records the visible items and picks the next queued choice.
 * An action's object name is the key that ties it all together: addItem sets it, exec matches
 * queued choices against it and choose returns it. The flag and both lists are shared by the whole
 * process, and clear empties the lists without changing the mode.
 */
#include "common/ui/PopupMenu.h"

#include "common/ui/Icons.h"
#include "common/ui/Look.h"

#include <QAction>
#include <QMenu>

namespace {
bool g_testMode = false;
QStringList g_choices;
QList<PopupMenu::Shown> g_shown;
} // namespace

QAction *PopupMenu::exec(QMenu *menu, const QPoint &globalPos)
{
    if (!menu)
        return nullptr;
    if (!g_testMode)
        return menu->exec(globalPos);

    Shown shown;
    shown.menu = menu->objectName();
    // The three lists grow together, so one index means the same item in each; hidden items are
    // left out.
    for (QAction *a : menu->actions()) {
        if (!a->isVisible())
            continue;
        shown.actions << (a->isSeparator() ? QString() : a->objectName());
        shown.captions << a->text();
        shown.enabled << a->isEnabled();
    }
    g_shown.append(shown);
    // One choice is used up per menu, even an empty one, which lets a test dismiss one menu and
    // choose in the next.
    const QString choice = g_choices.isEmpty() ? QString() : g_choices.takeFirst();
    if (choice.isEmpty())
        return nullptr;
    for (QAction *a : menu->actions()) {
        if (a->objectName() == choice && a->isVisible() && a->isEnabled() && !a->isSeparator()) {
            // Triggering runs the connected slots before exec returns, as a real click would.
            a->trigger();
            return a;
        }
    }
    return nullptr;
}

QMenu *PopupMenu::create(QWidget *parent, const QString &objectName)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(objectName);
    menu->setFont(Look::menuFont());
    QPalette pal = menu->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::Highlight, QColor(200, 200, 255));
    pal.setColor(QPalette::HighlightedText, Qt::black);
    menu->setPalette(pal);
    return menu;
}

QAction *PopupMenu::addItem(QMenu *menu, const QString &caption, int image, const QString &key)
{
    QAction *a = menu->addAction(Icons::imageList(image), caption);
    a->setObjectName(key);
    return a;
}

QString PopupMenu::choose(QWidget *parent, const QString &objectName, const QList<Item> &items, const QPoint &globalPos)
{
    QMenu *menu = create(parent, objectName);
    for (const Item &item : items)
        addItem(menu, item.caption, item.image, item.key);
    QAction *chosen = exec(menu, globalPos);
    // The key is copied out before the menu is given up for deletion. An item with an empty key
    // can't be told from a dismissed menu.
    const QString key = chosen ? chosen->objectName() : QString();
    menu->deleteLater();
    return key;
}

void PopupMenu::setTestMode(bool on) { g_testMode = on; }

bool PopupMenu::testMode() { return g_testMode; }

void PopupMenu::preChoose(const QString &actionName) { g_choices.append(actionName); }

QList<PopupMenu::Shown> &PopupMenu::shown() { return g_shown; }

void PopupMenu::clear()
{
    g_choices.clear();
    g_shown.clear();
}
