#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh, empty home folder for one test process: HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_CACHE_HOME and XDG_DOCUMENTS_DIR all point inside it, so
// no test ever reads or writes the real user's files. Must exist before the
// application object.
class TestHome {
public:
    TestHome();
    QString path() const { return m_dir.path(); }
    QString documents() const;
    QString configHome() const;
    static TestHome *instance();

private:
    QTemporaryDir m_dir;
};
