#pragma once

#include "common/ui/Page.h"

#include <QList>
#include <QString>
#include <memory>

class ContactsNotifier;
class Database;
class QWidget;
class cCommonDialog;
struct AppState;
namespace Startup {
struct Folders;
}

// What the pages and dialogs of every subsystem ask of the main window. The
// main window implements it; a page knows it only through this, so no
// subsystem's windows depend on the main window's class.
class PageHost {
public:
    virtual ~PageHost() = default;

    // The main window as a widget: the parent of its boxes and dialogs.
    virtual QWidget *hostWindow() = 0;
    virtual AppState &state() = 0;
    virtual const Startup::Folders &folders() const = 0;
    // The open handle of the database in use (one per file for the process).
    virtual std::shared_ptr<Database> database() const = 0;
    // The program's one file chooser object.
    virtual cCommonDialog &m_cHookDlg() = 0;
    // Where a window that wrote contacts says so (contactsChanged()).
    virtual ContactsNotifier &contactsNotifier() = 0;

    // Shows the page of `quale` (exact match) and prepares it; any other key
    // hides every page.
    virtual void MostraFrame(const QString &quale) = 0;
    // The page of a key, or nullptr.
    virtual Page *page(const QString &key) const = 0;
    // The page of class T, found by the key the class carries (T::Key);
    // nullptr only when the host has no page of that key.
    template <class T> T *page() const
    {
        Page *p = page(QString(T::Key));
        Q_ASSERT_X(!p || qobject_cast<T *>(p), "PageHost::page",
                   "the page of a key is not of the class that carries it");
        return qobject_cast<T *>(p);
    }

    // The address book hands contacts over to the compose page of `channel`
    // (its page key) for its next preparation. A hand-over is taken once:
    // taking empties it, and only the page it is for gets the ids.
    virtual void handOverContacts(const QList<qint64> &ids, const QString &channel) = 0;
    virtual QList<qint64> takeHandedOverContacts(const QString &channel) = 0;

    // Closes without the exit question (upgrade).
    virtual void closeWithoutAsking() = 0;
};
