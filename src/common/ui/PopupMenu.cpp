#include "common/ui/PopupMenu.h"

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
    for (QAction *a : menu->actions()) {
        if (!a->isVisible())
            continue;
        shown.actions << (a->isSeparator() ? QString() : a->objectName());
        shown.captions << a->text();
        shown.enabled << a->isEnabled();
    }
    g_shown.append(shown);
    const QString choice = g_choices.isEmpty() ? QString() : g_choices.takeFirst();
    if (choice.isEmpty())
        return nullptr;
    for (QAction *a : menu->actions()) {
        if (a->objectName() == choice && a->isVisible() && a->isEnabled() && !a->isSeparator()) {
            a->trigger();
            return a;
        }
    }
    return nullptr;
}

void PopupMenu::setTestMode(bool on)
{
    g_testMode = on;
}

bool PopupMenu::testMode()
{
    return g_testMode;
}

void PopupMenu::preChoose(const QString &actionName)
{
    g_choices.append(actionName);
}

QList<PopupMenu::Shown> &PopupMenu::shown()
{
    return g_shown;
}

void PopupMenu::clear()
{
    g_choices.clear();
    g_shown.clear();
}
