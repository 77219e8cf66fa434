#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The system address book as the address-book import reads it: open it,
// count its entries, fetch them, read an entry's texts by property tag and
// the first 4 bytes of its key, close it. Entries are numbered from 1.
class AddressBookSource {
public:
    // The property tags the import asks for.
    enum Tag : quint32 {
        GivenName = 0x3A06001E,
        Surname = 0x3A11001E,
        DisplayName = 0x3001001E,
        CompanyName = 0x3A16001E,
        BusinessStreet = 0x3A29001E,
        BusinessPostalCode = 0x3A2A001E,
        BusinessLocality = 0x3A27001E,
        BusinessRegion = 0x3A28001E,
        BusinessCountry = 0x3A26001E,
        HomeStreet = 0x3A5D001E,
        HomePostalCode = 0x3A5B001E,
        HomeCity = 0x3A59001E,
        HomeRegion = 0x3A5C001E,
        HomeCountry = 0x3A5A001E,
        OtherStreet = 0x3A63001E,
        OtherPostalCode = 0x3A61001E,
        OtherCity = 0x3A5F001E,
        OtherRegion = 0x3A62001E,
        OtherCountry = 0x3A60001E,
        PersonalHomePage = 0x3A50001E,
        BusinessHomePage = 0x3A51001E,
        MobilePhone = 0x3A1C001E,
        HomePhone = 0x3A09001E,
        BusinessFax = 0x3A24001E,
        PrimaryFax = 0x3A23001E,
        HomeFax = 0x3A25001E,
        EmailAddress = 0x3003001E,
        ContactEmailAddresses = 0x3A56101E,
    };

    virtual ~AddressBookSource() = default;

    // False when the address book cannot be opened.
    virtual bool open() = 0;
    virtual int numEntries() = 0;
    // Makes entries 1 to m ready and returns m (never more than n).
    virtual int getEntries(int n) = 0;
    // The entry's text for the tag, or no value when it lacks the property.
    virtual std::optional<QString> text(int entry, quint32 tag) = 0;
    // The first 4 bytes of the entry's key, or no value when it has none.
    virtual std::optional<QByteArray> keyBytes(int entry) = 0;
    virtual void freeEntries() = 0;
    virtual void close() = 0;
};

// The address book of a vCard file, as desktop address books export it.
// Which vCard property answers which tag (found: present, and not empty):
// N's given and family names; FN; ORG's first component; the first ADR of
// type WORK, of type HOME, and the first of neither (street, postcode,
// locality, region, country); URL of type HOME (else one of neither) and of
// type WORK; TEL of type CELL; TEL of type HOME that is no CELL, FAX or
// PAGER, else one that is none of these nor WORK; TEL with FAX and WORK,
// FAX alone, FAX and HOME; the EMAIL of lowest PREF, else the first one.
// The key is the start of the SHA-256 of the UID, else of FN and N, else
// of ORG, the first EMAIL or the first TEL.
class VCardAddressBook : public AddressBookSource {
public:
    explicit VCardAddressBook(QString path);

    bool open() override;
    int numEntries() override;
    int getEntries(int n) override;
    std::optional<QString> text(int entry, quint32 tag) override;
    std::optional<QByteArray> keyBytes(int entry) override;
    void freeEntries() override;
    void close() override;

    // An opened card: its texts by tag, its key.
    struct Entry {
        QHash<quint32, QString> texts;
        std::optional<QByteArray> key;
    };

private:
    QString m_path;
    QByteArray m_bytes;
    QList<Entry> m_fetched;
    bool m_open = false;
};
