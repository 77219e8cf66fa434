#pragma once

#include <QString>
#include <QStringList>

struct AppState;

// The rules of a click on a navigation item, apart from the widgets: the
// state it resets and what the main window does next.
struct NavigationClick {
    QString pageKey; // MostraFrame with this key; empty: no page
    bool clearContactForm = false; // empty the contact form's boxes before the page
    bool clearSentStatus = false; // empty the sent page's result box before the page
    bool openManual = false; // open help.pdf
    bool runItemAction = false; // the item's own action of another window, after the page

    // Applies the click's state changes to `state` and says what follows.
    static NavigationClick forItem(const QString &itemKey, AppState &state);

    // The boxes of the contact form that the "Nuovo contatto" item empties.
    static const QStringList &contactFormBoxes();
    // The sent page's result box that the "Inviati" item empties.
    static QString sentStatusBox() { return QStringLiteral("lblInviatiMsgStatus"); }
};
