#pragma once

#include <QObject>

// The main window's word that contacts were written outside the address
// book's own page (the contact form, the CSV wizard, the address-book
// import): the address book reloads its list on it.
class ContactsNotifier : public QObject {
    Q_OBJECT
signals:
    void contactsChanged();
};
