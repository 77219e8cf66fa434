/*
 * Makes a temporary home with its usual subfolders, then points the process's environment at it.
 * This has to run before the application object, because Qt picks its platform plugin from the
 * environment at that moment. The last object built is the one instance() returns, null before
 * that.
 */
#include "TestHome.h"

#include <QDir>
#include <cstdlib>

namespace {
TestHome *g_instance = nullptr;

QString baseFolder()
{
    // A folder named by REVO_TEST_TMP is created if needed and wins over the system's temporary
    // folder.
    const QByteArray fromCtest = qgetenv("REVO_TEST_TMP");
    if (!fromCtest.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(fromCtest));
        return QString::fromLocal8Bit(fromCtest);
    }
    return QDir::tempPath();
}
} // namespace

// QTemporaryDir replaces the XXXXXX with random characters, so processes running side by side get
// separate homes.
TestHome::TestHome() : m_dir(baseFolder() + QStringLiteral("/home-XXXXXX"))
{
    const QString home = m_dir.path();
    QDir(home).mkpath(QStringLiteral("Documents"));
    QDir(home).mkpath(QStringLiteral(".config"));
    QDir(home).mkpath(QStringLiteral(".local/share"));
    QDir(home).mkpath(QStringLiteral(".cache"));
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (home + QStringLiteral("/Documents")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.toLocal8Bit());
    // A platform already chosen by the caller is kept; otherwise the tests run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_instance = this;
}

QString TestHome::documents() const { return m_dir.path() + QStringLiteral("/Documents"); }

QString TestHome::configHome() const { return m_dir.path() + QStringLiteral("/.config"); }

TestHome *TestHome::instance() { return g_instance; }
