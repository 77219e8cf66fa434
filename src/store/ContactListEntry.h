#pragma once

#include <QString>

// One contact as the contact lists show it: the three names and which
// channels the contact has (a channel counts only when its column is neither
// NULL nor empty; the postal address needs street, postcode, town and province).
struct ContactListEntry {
    qint64 id = 0;
    QString nome;
    QString cognome;
    QString ragionesociale;
    bool hasMobile = false;
    bool hasFax = false;
    bool hasPostalAddress = false;
    bool hasEmail = false;
    bool hasLandline = false;
};
