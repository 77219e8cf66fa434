#include "app/ui/ApplicationSetup.h"

#include "common/ui/StandInFonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void setUpApplication(QApplication &app)
{
    app.setOrganizationName(QStringLiteral("Calvento"));
    app.setApplicationName(QStringLiteral("Revo"));
    // Set, and empty: a display name is appended to every window title by
    // the platform integration ("Errore — Calvento Revo").
    app.setApplicationDisplayName(QString());
    app.setQuitOnLastWindowClosed(true);
    registerStandInFonts();

    // The program speaks Italian whatever the system language: Qt's own
    // dialogs and buttons too.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    static QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);
}
