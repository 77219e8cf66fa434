#pragma once

#include "app/QueueIndicator.h"
#include "app/Startup.h"
#include "common/AppState.h"
#include "common/ui/ContactsNotifier.h"
#include "common/ui/Page.h"
#include "common/ui/PageHost.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class Database;
class cCommonDialog;
class frmSplash;
class NavigationBar;
class NavigationItem;
class QSessionManager;
class QStackedWidget;

// The main window: runs the start-up, owns the state every window shares,
// and holds the navigation bar and the pages.
class Form1 : public QMainWindow, public PageHost {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // Runs the whole start-up. On failure the error has been shown and the
    // program must end: returns false.
    bool startup();

    QWidget *hostWindow() override { return this; }
    AppState &state() override { return m_state; }
    const Startup::Folders &folders() const override { return m_folders; }
    std::shared_ptr<Database> database() const override { return m_db; }

    // Walks every page's step in the fixed order (leaving() for the others,
    // prepareAndShow() for the one of `quale`), then switches to it; any
    // other key hides every page.
    void MostraFrame(const QString &quale) override;
    Page *page(const QString &key) const override { return m_pages.value(key); }
    using PageHost::page;
    // The page on view; nullptr while no page is shown.
    Page *currentPage() const;

    NavigationBar *navigationBar() const { return m_navigationBar; }
    // The program's one file chooser object; made during start-up, after the
    // splash and before the navigation bar.
    cCommonDialog &m_cHookDlg() override;
    ContactsNotifier &contactsNotifier() override { return m_contactsNotifier; }

    void handOverContacts(const QList<qint64> &ids, const QString &channel) override;
    QList<qint64> takeHandedOverContacts(const QString &channel) override;
    // The contacts handed over and not taken yet, whichever page they are for.
    const QList<qint64> &handedOverContacts() const { return m_handedOver; }

    // The part of a navigation item's click that belongs to another window
    // (sending the queue, credit, upgrade, filling the address book): runs
    // after the item's resets and after its page, if it has one, is shown.
    void setNavigationAction(const QString &itemKey, std::function<void()> action);
    // Runs the click rule of a navigation item, as a click on it does.
    void navigationItemClicked(const QString &itemKey);

    // Counts the queue every second and updates the send item.
    QTimer &Timer1() { return m_timer1; }
    void Timer1_Timer();

    frmSplash *splash() const;

    // Closes without the exit question (start-up password prompt left, upgrade).
    void closeWithoutAsking() override;
    // The session manager's request before a shutdown or logout: asks as the
    // close box does. False when the user keeps the program (the session
    // manager is then told to cancel). Without leave to ask, it lets go.
    bool sessionMayEnd(bool mayAsk);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void commitData(QSessionManager &manager);

private:
    bool closeConfirmed();
    void failStartup(const QString &description);
    void layoutPictureButtons();
    void BuildNavigationBar();
    void openManual();

    AppState m_state;
    Startup::Folders m_folders;
    std::shared_ptr<Database> m_db;
    QPointer<frmSplash> m_splash;
    std::unique_ptr<cCommonDialog> m_hookDlg;
    ContactsNotifier m_contactsNotifier;
    bool m_closeWithoutAsking = false;
    bool m_centred = false;

    NavigationBar *m_navigationBar = nullptr;
    bool m_navigationBuilt = false;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_noPage = nullptr;
    QHash<QString, Page *> m_pages;
    QList<qint64> m_handedOver;
    QString m_handOverChannel;
    QHash<QString, std::function<void()>> m_navigationActions;
    NavigationItem *m_sendQueueItem = nullptr; // the item that shows the queue state
    bool m_sendQueueBold = false;

    QTimer m_timer1;
    QueueIndicator m_queueIndicator;
};
