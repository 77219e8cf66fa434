#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How a column's text is cleaned before it is written.
enum class ValueForm {
    Plain, // as stored
    Text, // every CR LF one blank
    FileList, // every CR LF and every ";" one blank
};

// Which address-book contact a row is joined with.
enum class RecipientMatch {
    ByKind, // chosen by the row's tipomessaggio (all-types exports)
    Mobile, // SMSdestinatario = numerocellulare
    Fax, // FAXdestinatario = numerofax
    MobileOrLandline, // PHONEDestinatario = numerocellulare or numerotelefonofisso
    Letter, // names of the letter's first recipient
};

struct ExportColumn {
    QString name;
    ValueForm form;
};

// One of the ten sent-archive exports: a message type ("all", "sms", "fax",
// "posta", "voce") with or without the search. Everything that differs
// between them is data here; SentExport runs them all the same way.
struct SentExportProfile {
    QString key;
    QString caption; // the key's entry in the dialog's type box
    bool filtered = false;
    QString header; // the first line, without its CR LF
    QList<ExportColumn> columns; // the message values, then the 13 contact fields follow
    bool finalSeparator = false; // one more ";" after the last value of a data line
    RecipientMatch match = RecipientMatch::ByKind;
    QStringList kinds; // tipomessaggio values exported; empty: every row
    QStringList searchColumns; // filtered typed exports: the columns each word is tested on
    bool sentSearch = false; // filtered all-types export: the sent-archive search
    bool orderedByKind = false;

    // The type keys in the order of the dialog's type box.
    static const QStringList &keys();
    // The profile of a key, or nullptr for a key that names none.
    static const SentExportProfile *find(const QString &key, bool filtered);
};
