#pragma once

#include <QString>

struct AppState;

// The rules of a click on a navigation item, apart from the widgets: the
// state it resets and what the main window does next.
struct NavigationClick {
    QString pageKey; // MostraFrame with this key; empty: no page
    bool clearContactForm = false; // the contact form empties its boxes before the page
    bool clearSentStatus = false; // the sent page empties its result box before the page
    bool openManual = false; // open help.pdf
    bool runItemAction = false; // the item's own action of another window, after the page

    // Applies the click's state changes to `state` and says what follows.
    static NavigationClick forItem(const QString &itemKey, AppState &state);
};
