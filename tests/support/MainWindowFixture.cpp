/*
 * Takes the real main window through start, restart and closing for a test, and finds its widgets
 * by object name.
 */
#include "MainWindowFixture.h"
#include "TestHome.h"

#include "app/ui/NavigationItem.h"
#include "app/ui/frmSplash.h"
#include "store/Database.h"

#include <QDir>
#include <QStackedWidget>
#include <QtTest>

bool MainWindowFixture::start()
{
    // The new window is built before one still held is destroyed; restart() resets first, so there
    // the two never overlap.
    m_window = std::make_unique<Form1>();
    return m_window->startup();
}

bool MainWindowFixture::startShown()
{
    if (!start())
        return false;
    QTest::mouseClick(m_window->splash(), Qt::LeftButton);
    // Generous: this runs beside many other test programs.
    return QTest::qWaitFor([this] { return m_window->isVisible(); }, 30000);
}

bool MainWindowFixture::restart()
{
    m_window.reset();
    Database::closeShared();
    return start();
}

void MainWindowFixture::closeAndClearProfile()
{
    // Window first, then database, then folder: the files are removed only once their users are
    // gone.
    m_window.reset();
    Database::closeShared();
    QDir(TestHome::instance()->documents() + QStringLiteral("/Calvento")).removeRecursively();
}

QString MainWindowFixture::currentPageName() const
{
    return m_window->findChild<QStackedWidget *>(QStringLiteral("Form1_pages"))->currentWidget()->objectName();
}

NavigationItem *MainWindowFixture::item(const QString &key) const
{
    return m_window->findChild<NavigationItem *>(QStringLiteral("NavigationItem_") + key);
}

void MainWindowFixture::click(const QString &key) const
{
    NavigationItem *i = item(key);
    // On a missing item this returns from click() alone; the calling test function runs on with
    // the failure recorded.
    QVERIFY2(i, qPrintable(key));
    QTest::mouseClick(i, Qt::LeftButton);
}
