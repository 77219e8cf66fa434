#pragma once

#include "app/ui/Form1.h"

#include <QString>
#include <memory>

class Database;
class NavigationItem;

// The program's main window as a test drives it: started as the program
// starts it (on the test home's database), its own pages by key, and clicks
// on its navigation items as the mouse gives them. Used like the pointer it
// holds: w->state(), *w, w.get(), w.reset().
class MainWindowFixture {
public:
    // Makes the window and runs its start-up; false when the start-up failed.
    [[nodiscard]] bool start();
    // start(), then the splash clicked away and the window up.
    [[nodiscard]] bool startShown();

    Form1 *operator->() const { return m_window.get(); }
    Form1 &operator*() const { return *m_window; }
    Form1 *get() const { return m_window.get(); }
    explicit operator bool() const { return bool(m_window); }
    // Closes the window for good (the next start makes a new one).
    void reset() { m_window.reset(); }
    // The window closed and the shared database let go, then start(): the
    // program started again, as the user restarts it.
    [[nodiscard]] bool restart();
    // The window closed, the shared database let go and the program's folder
    // in Documents removed: the next start is an installation's first.
    void closeAndClearProfile();

    Database &db() const { return *m_window->database(); }

    // The window's own page of class T, by the key the class carries.
    template <typename T> T *page() const { return m_window->page<T>(); }
    // The object name of the page on view.
    QString currentPageName() const;

    NavigationItem *item(const QString &key) const;
    // A left click on the navigation item of `key`; a missing item fails the test.
    void click(const QString &key) const;

private:
    std::unique_ptr<Form1> m_window;
};
