#pragma once

#include "TestHome.h"
#include "addressbook/MailTo.h"
#include "common/Log.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PopupMenu.h"
#include "common/ui/StandInFonts.h"
#include "platform/ui/cCommonDialog.h"

#include <QApplication>
#include <QtTest>

// Every seam that would wait on the user or start another program answers by
// itself: no test may hang on a message box, a file chooser or a menu, nor
// start a mail program. A test that needs a real one turns its seam off.
inline void setTestSeamsOn()
{
    MessageBox::setTestMode(true);
    cCommonDialog::setTestMode(true);
    PopupMenu::setTestMode(true);
    MailToTest::setTestMode(true);
}

// Use in place of QTEST_MAIN: gives the process a fresh temporary home before
// the application object exists, and the organisation/application names the
// program uses.
#define REVO_TEST_MAIN(TestObject)                                                                                     \
    int main(int argc, char *argv[]) { REVO_TEST_MAIN_BODY(TestObject) }

// The same for a test that starts copies of itself as child processes: with
// `childVariable` set in its environment the process runs `childMain` instead.
#define REVO_TEST_MAIN_WITH_CHILD(TestObject, childVariable, childMain)                                                \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        if (qEnvironmentVariableIsSet(childVariable))                                                                  \
            return childMain(argc, argv);                                                                              \
        REVO_TEST_MAIN_BODY(TestObject)                                                                                \
    }

#define REVO_TEST_MAIN_BODY(TestObject)                                                                                \
    TestHome revoTestHome;                                                                                             \
    /* its own log: not the one beside the real program */                                                             \
    Log::setStartupOverride(revoTestHome.path() + QStringLiteral("/log"));                                             \
    QApplication app(argc, argv);                                                                                      \
    app.setOrganizationName(QStringLiteral("Calvento"));                                                               \
    app.setApplicationName(QStringLiteral("Revo"));                                                                    \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                                                           \
    registerStandInFonts(); /* the fonts the windows are laid out for */                                               \
    setTestSeamsOn();                                                                                                  \
    TestObject tc;                                                                                                     \
    QTEST_SET_MAIN_SOURCE_PATH                                                                                         \
    return QTest::qExec(&tc, argc, argv);
