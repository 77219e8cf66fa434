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
