#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// vCard files (2.1, 3.0, 4.0) as desktop address books export them.
namespace VCardReader {

struct Property {
    QString group; // "item1" of "item1.TEL", else ""
    QString name; // upper case: "TEL", "N", ...
    QStringList types; // upper case, from TYPE= (however written) and 2.1 bare types
    int pref = 0; // PREF=n, 1 for a bare or TYPE PREF, 0 for none
    QString value; // decoded text, escapes still in place
    bool hasType(const char *type) const;
};

struct Card {
    QString version; // "2.1", "3.0", "4.0" as written; "" when missing
    QList<Property> properties;

    // The first property of that name, or nullptr.
    const Property *first(const char *name) const;
    // A value with the escapes resolved: \\ \, \; \n in 3.0 and 4.0, only \; in 2.1.
    QString text(const Property &p) const;
    // The components of a structured value (N, ADR, ORG), split at the
    // unescaped ";", each with its escapes resolved.
    QStringList components(const Property &p) const;
};

// Every card of the file, in order. Lines end with CR LF, LF or CR; a line
// starting with a blank or tab continues the one before (in a 2.1 card with
// that blank, in the others without it); a quoted-printable
// value ending with "=" goes on on the next line. Values in BASE64 (photos,
// sounds) and cards nested in a card are left out; a card without its END
// at the end of the file still counts. Text is decoded by the CHARSET the
// property names, else as the file is (UTF-8 when valid, else Windows-1252).
QList<Card> parse(const QByteArray &bytes);

} // namespace VCardReader
