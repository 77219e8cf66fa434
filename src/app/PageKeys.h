#pragma once

#include <QString>
#include <QStringList>

// The pages of the main window by key, in the order MostraFrame prepares them.
namespace PageKeys {

// "HOME", "NUOVOCONTATTO", "SMS", "FAX", "POSTA", "INVIOINCORSO", "USCITA",
// "INVIATI", "HOMEPASSWORD", "EMAIL", "CONFIGURAZIONE", "RUBRICA".
const QStringList &all();
// Exact, case-sensitive match.
bool isPageKey(const QString &key);
// The title in the page's top band ("Invio messaggi SMS"); empty for an unknown key.
QString title(const QString &key);

} // namespace PageKeys
