/*
 * Turns the entries of a system address book into contacts that follow the import's rules.
 * readEntries walks the entries and collects what readEntry accepts. readEntry first gathers the
 * raw texts, then asks whether they hold contact data, and only then checks and normalises them;
 * that order decides which entries are kept. Nothing is written to a database here.
 */
#include "addressbook/AddressBookImport.h"

#include "addressbook/ImportRules.h"
#include "platform/AddressBookSource.h"

namespace AddressBookImport {

QString keyText(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return QStringLiteral("");
    QString key;
    // A key shorter than 4 bytes is filled up with zeros, and bytes after the fourth are ignored:
    // the two bytes 21, 1 give "21100". The quint8 cast keeps a byte of 200 from reading as -56
    // where char is signed.
    for (int i = 0; i < 4; ++i)
        key += QString::number(i < bytes->size() ? quint8(bytes->at(i)) : 0);
    return key;
}

std::optional<Contact> readEntry(AddressBookSource &source, int entry)
{
    Contact f;
    // Leaves the target as it was when the entry has no such text; the fallbacks below build on
    // that and on the returned flag.
    auto read = [&](quint32 tag, QString &target) {
        const auto v = source.text(entry, tag);
        if (v)
            target = *v;
        return v.has_value();
    };
    for (QString Contact::*field : Contact::members(&ContactColumn::importOrder))
        f.*field = QStringLiteral("");

    read(AddressBookSource::GivenName, f.nome);
    read(AddressBookSource::Surname, f.cognome);
    if (f.nome.isEmpty() && f.cognome.isEmpty())
        read(AddressBookSource::DisplayName, f.nome);
    read(AddressBookSource::CompanyName, f.ragionesociale);

    // Street, postcode, town and province make an address; the country does not count.
    auto address = [&](quint32 street, quint32 cap, quint32 town, quint32 province, quint32 country) {
        // Each attempt wipes the previous one's parts, so pieces of two addresses never mix. When
        // no address is complete, whatever the last attempt (the other address) found stays in the
        // contact.
        f.indirizzo = f.cap = f.citta = f.provincia = f.stato = QStringLiteral("");
        int found = read(street, f.indirizzo) ? 1 : 0;
        found += read(cap, f.cap) ? 1 : 0;
        found += read(town, f.citta) ? 1 : 0;
        found += read(province, f.provincia) ? 1 : 0;
        read(country, f.stato);
        return found >= 4;
    };
    if (!address(AddressBookSource::BusinessStreet, AddressBookSource::BusinessPostalCode,
                 AddressBookSource::BusinessLocality, AddressBookSource::BusinessRegion,
                 AddressBookSource::BusinessCountry)
        && !address(AddressBookSource::HomeStreet, AddressBookSource::HomePostalCode, AddressBookSource::HomeCity,
                    AddressBookSource::HomeRegion, AddressBookSource::HomeCountry))
        address(AddressBookSource::OtherStreet, AddressBookSource::OtherPostalCode, AddressBookSource::OtherCity,
                AddressBookSource::OtherRegion, AddressBookSource::OtherCountry);

    read(AddressBookSource::PersonalHomePage, f.altreinformazioni);
    QString business;
    if (read(AddressBookSource::BusinessHomePage, business))
        f.altreinformazioni += QStringLiteral("\r\n") + business;

    read(AddressBookSource::MobilePhone, f.numerocellulare);
    read(AddressBookSource::HomePhone, f.numerotelefonofisso);
    // The first fax that is present wins, even if it fails its check later; the remaining ones are
    // not tried then.
    for (quint32 tag : {AddressBookSource::BusinessFax, AddressBookSource::PrimaryFax, AddressBookSource::HomeFax}) {
        if (read(tag, f.numerofax))
            break;
    }
    if (!read(AddressBookSource::EmailAddress, f.indirizzoemail))
        read(AddressBookSource::ContactEmailAddresses, f.indirizzoemail);
    f.codicerubrica = keyText(source.keyBytes(entry));

    // Asked before the checks below: an entry whose only number turns out invalid is still kept,
    // with that number emptied.
    if (!ImportedContacts::hasContactData(f))
        return std::nullopt;

    // A value that fails its check is stored empty, as the question announced.
    if (!ImportRules::isPostcode(f.cap))
        f.cap = QStringLiteral("");
    f.provincia = ImportRules::province(f.provincia);
    auto phone = [](QString &v, bool landline) {
        if (v.size() > 2)
            v = ImportRules::normalisePhone(v);
        if (!(landline ? ImportRules::isLandline(v) : ImportRules::isMobileOrFax(v)))
            v = QStringLiteral("");
    };
    phone(f.numerocellulare, false);
    phone(f.numerofax, false);
    phone(f.numerotelefonofisso, true);
    f.indirizzoemail = f.indirizzoemail.trimmed();
    if (!ImportRules::isEmail(f.indirizzoemail))
        f.indirizzoemail = QStringLiteral("");
    return f;
}

QList<Contact> readEntries(AddressBookSource &source, int m, const std::function<void(int, int)> &progress)
{
    QList<Contact> out;
    for (int i = 1; i <= m; ++i) {
        // Called before the entry is read, so entries that give no contact count too.
        if (progress)
            progress(i, m);
        if (auto c = readEntry(source, i))
            out.append(std::move(*c));
    }
    return out;
}

} // namespace AddressBookImport
