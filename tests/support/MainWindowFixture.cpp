/*
 * Starts the main window for a test and finds its parts by object name, such as "NavigationItem_"
 * plus the key.
 */
#include "MainWindowFixture.h"

#include "app/ui/NavigationItem.h"
#include "app/ui/frmSplash.h"

#include <QStackedWidget>
#include <QtTest>

bool MainWindowFixture::start()
{
    // A second start destroys the previous window, but only after the new one is constructed.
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
    // On failure this returns from click only, which keeps the null item from mouseClick; the
    // calling test carries on.
    QVERIFY2(i, qPrintable(key));
    QTest::mouseClick(i, Qt::LeftButton);
}
