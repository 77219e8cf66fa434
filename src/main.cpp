#include "app/ui/Form1.h"
#include "platform/ProcessProtection.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    // Before any password is typed.
    protectProcessMemory();
    // The card-payment page's web engine shares the application's graphics
    // context; this must be said before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Calvento"));
    app.setApplicationName(QStringLiteral("Revo"));
    app.setApplicationDisplayName(QStringLiteral("Calvento Revo"));
    app.setQuitOnLastWindowClosed(true);

    // The program speaks Italian whatever the system language: Qt's own
    // dialogs and buttons too.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    Form1 mainWindow;
    if (!mainWindow.startup())
        return 1;
    return app.exec();
}
