#include "app/ui/ApplicationSetup.h"
#include "app/ui/Form1.h"
#include "platform/ProcessProtection.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before any password is typed.
    protectProcessMemory();
    // The card-payment page's web engine shares the application's graphics
    // context; this must be said before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    setUpApplication(app);

    Form1 mainWindow;
    if (!mainWindow.startup())
        return 1;
    return app.exec();
}
