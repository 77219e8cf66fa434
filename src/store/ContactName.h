#pragma once

#include <QHash>
#include <QString>

// The naming columns of one Rubrica row. A NULL column reads as empty.
struct ContactName {
    QString ragionesociale;
    QString nome;
    QString cognome;

    // How the compose pages' recipient grids and the recipient picker name a
    // contact: "ragionesociale cognome nome", or "cognome nome" without a company.
    QString displayName() const;
};

// Contact names by ID, read once for a whole list fill.
using ContactNameMap = QHash<qint64, ContactName>;

// A contact as a compose page's recipient: its names and its two numbers.
struct ContactRecipient {
    ContactName name;
    QString numerocellulare;
    QString numerofax;
};

// Recipients by contact ID, read once for a whole reopened message.
using ContactRecipientMap = QHash<qint64, ContactRecipient>;
