#pragma once

#include "TestHome.h"
#include "common/Log.h"
#include "common/MailTo.h"
#include "common/ui/PopupMenu.h"
#include "common/ui/StandInFonts.h"
#include "platform/ui/cCommonDialog.h"

#include <QApplication>
#include <QtTest>

// Use in place of QTEST_MAIN: gives the process a fresh temporary home before
// the application object exists, and the organisation/application names the
// program uses.
#define REVO_TEST_MAIN(TestObject)                                                                                     \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        TestHome revoTestHome;                                                                                         \
        /* its own log: not the one beside the real program */                                                         \
        Log::setStartupOverride(revoTestHome.path() + QStringLiteral("/log"));                                         \
        QApplication app(argc, argv);                                                                                  \
        app.setOrganizationName(QStringLiteral("Calvento"));                                                           \
        app.setApplicationName(QStringLiteral("Revo"));                                                                \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        registerStandInFonts(); /* the fonts the windows are laid out for */                                           \
        /* no test may wait on a real file chooser or menu, */                                                         \
        /* nor start a mail program */                                                                                 \
        cCommonDialog::setTestMode(true);                                                                              \
        PopupMenu::setTestMode(true);                                                                                  \
        MailToTest::setTestMode(true);                                                                                 \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
