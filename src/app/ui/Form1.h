#pragma once

#include "app/AppState.h"
#include "app/Startup.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class Database;
class frmSplash;

// The main window: runs the start-up, owns the state every window shares,
// and holds the pages.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // Runs the whole start-up. On failure the error has been shown and the
    // program must end: returns false.
    bool startup();

    AppState &state() { return m_state; }
    const Startup::Folders &folders() const { return m_folders; }
    // The open handle of the database in use (one per file for the process).
    std::shared_ptr<Database> database() const { return m_db; }

    void MostraFrame(const QString &key);

    frmSplash *splash() const;

    // Closes without the exit question (start-up password prompt left, upgrade).
    void closeWithoutAsking();

private:
    void failStartup(const QString &description);

    AppState m_state;
    Startup::Folders m_folders;
    std::shared_ptr<Database> m_db;
    QPointer<frmSplash> m_splash;
    bool m_closeWithoutAsking = false;
};
