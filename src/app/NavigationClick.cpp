#include "app/NavigationClick.h"

#include "common/AppState.h"

NavigationClick NavigationClick::forItem(const QString &key, AppState &state)
{
    state.isRubricaSearch = false;
    state.isResending = false;

    NavigationClick c;
    if (key == QLatin1String("CONFIGURAZIONE")) {
        // One click is swallowed after the login dialog flipped the guard.
        if (!state.ConfigOk) {
            state.ConfigOk = true;
            return c;
        }
        state.DoNotRemoveAttachments = true;
        c.pageKey = key;
        return c;
    }
    // The fax page keeps its attachment-list mode; the upgrade touches no page.
    if (key == QLatin1String("FAX")) {
        c.pageKey = key;
        return c;
    }
    if (key == QLatin1String("UPGRADE")) {
        c.runItemAction = true;
        return c;
    }

    if (key == QLatin1String("RUBRICA")) {
        c.pageKey = key;
        c.runItemAction = true; // the list is filled after the page is shown
    } else if (key == QLatin1String("NUOVOCONTATTO")) {
        c.clearContactForm = true;
        c.pageKey = key;
    } else if (key == QLatin1String("INVIATI")) {
        c.clearSentStatus = true;
        c.pageKey = key;
    } else if (key == QLatin1String("SMS") || key == QLatin1String("POSTA") || key == QLatin1String("EMAIL")
               || key == QLatin1String("USCITA") || key == QLatin1String("HOMEPASSWORD")) {
        c.pageKey = key;
    } else if (key == QLatin1String("INVIAMESSAGGI") || key == QLatin1String("VISUALIZZACREDITO")
               || key == QLatin1String("ACQUISTARICARICHE")) {
        c.runItemAction = true;
    } else if (key == QLatin1String("MANUALE")) {
        c.openManual = true;
    } else {
        return c; // not an item of the bar: only the resets
    }
    state.DoNotRemoveAttachments = true;
    return c;
}
