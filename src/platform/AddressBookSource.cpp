/*
 * Reads a vCard file and presents its cards as numbered entries whose texts are looked up by tag.
 * open() loads the bytes, numEntries() parses them into the entry list, and text() and keyBytes()
 * answer from that list, so they find nothing until numEntries() has run. Each card is converted
 * once, by choosing among its properties by type and order, and close() drops both bytes and
 * entries.
 */
#include "platform/AddressBookSource.h"

#include "platform/VCardReader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>

namespace {

using VCardReader::Card;
using VCardReader::Property;

// Drops the four characters of the scheme, so "tel:+39055123" becomes "+39055123". Other
// properties keep their text unchanged.
QString valueOf(const Card &card, const Property &p)
{
    QString v = card.text(p);
    // A 4.0 number may be written as a URI.
    if (p.name == QLatin1String("TEL") && v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        v = v.mid(4);
    return v;
}

// The first property of the name that passes `pick` and has a value.
template <typename Pick> const Property *firstOf(const Card &card, const char *name, Pick pick)
{
    // Properties with an empty value are passed over, so a blank first TEL does not hide a filled
    // second one. The pointer returned points into the card and is valid only as long as the card
    // is.
    for (const Property &p : card.properties) {
        if (p.name == QLatin1String(name) && pick(p) && !valueOf(card, p).isEmpty())
            return &p;
    }
    return nullptr;
}

// The first value stored for a tag wins, and empty values are not stored, so a tag without text is
// simply absent and text() reports nullopt for it.
void put(QHash<quint32, QString> &texts, quint32 tag, const QString &value)
{
    if (!value.isEmpty() && !texts.contains(tag))
        texts.insert(tag, value);
}

void putAddress(QHash<quint32, QString> &texts, const Card &card, const Property *adr, const quint32 (&tags)[5])
{
    if (!adr)
        return;
    // The tags arrive as street, postal code, locality, region, country, and parts holds the
    // matching ADR positions. For ";;Via Roma 1;Firenze;FI;50100;Italia" the postal code is read
    // from position 5 and the locality from 3. A component that is missing or only blanks is
    // skipped; others are stored untrimmed.
    const QStringList c = card.components(*adr);
    // ADR: PO box; extended; street; locality; region; postal code; country.
    const int parts[5] = {2, 5, 3, 4, 6};
    for (int k = 0; k < 5; ++k)
        put(texts, tags[k], c.value(parts[k]).trimmed().isEmpty() ? QString() : c.value(parts[k]));
}

VCardAddressBook::Entry entryOf(const Card &card)
{
    VCardAddressBook::Entry e;
    QHash<quint32, QString> &t = e.texts;
    auto any = [](const Property &) { return true; };

    if (const Property *n = firstOf(card, "N", any)) {
        const QStringList c = card.components(*n);
        put(t, AddressBookSource::GivenName, c.value(1));
        put(t, AddressBookSource::Surname, c.value(0));
    }
    if (const Property *fn = firstOf(card, "FN", any))
        put(t, AddressBookSource::DisplayName, valueOf(card, *fn));
    if (const Property *org = firstOf(card, "ORG", any))
        put(t, AddressBookSource::CompanyName, card.components(*org).value(0));

    // The types are tested separately, so an address marked both WORK and HOME fills both sets of
    // tags. Only one with neither mark counts as the other address.
    auto work = [](const Property &p) { return p.hasType("WORK"); };
    auto home = [](const Property &p) { return p.hasType("HOME"); };
    auto neither = [](const Property &p) { return !p.hasType("WORK") && !p.hasType("HOME"); };
    // An ADR with only its separators has no value either.
    auto adrOf = [&](auto pick) -> const Property * {
        for (const Property &p : card.properties) {
            if (p.name == QLatin1String("ADR") && pick(p) && !card.components(p).join(QString()).trimmed().isEmpty())
                return &p;
        }
        return nullptr;
    };
    putAddress(t, card, adrOf(work),
               {AddressBookSource::BusinessStreet, AddressBookSource::BusinessPostalCode,
                AddressBookSource::BusinessLocality, AddressBookSource::BusinessRegion,
                AddressBookSource::BusinessCountry});
    putAddress(t, card, adrOf(home),
               {AddressBookSource::HomeStreet, AddressBookSource::HomePostalCode, AddressBookSource::HomeCity,
                AddressBookSource::HomeRegion, AddressBookSource::HomeCountry});
    putAddress(t, card, adrOf(neither),
               {AddressBookSource::OtherStreet, AddressBookSource::OtherPostalCode, AddressBookSource::OtherCity,
                AddressBookSource::OtherRegion, AddressBookSource::OtherCountry});

    // A URL without a type counts as personal, but only when no HOME one has a value. The business
    // page needs an explicit WORK.
    const Property *personal = firstOf(card, "URL", home);
    if (!personal)
        personal = firstOf(card, "URL", neither);
    if (personal)
        put(t, AddressBookSource::PersonalHomePage, valueOf(card, *personal));
    if (const Property *url = firstOf(card, "URL", work))
        put(t, AddressBookSource::BusinessHomePage, valueOf(card, *url));

    auto telTag = [&](quint32 tag, auto pick) {
        if (const Property *p = firstOf(card, "TEL", pick))
            put(t, tag, valueOf(card, *p));
    };
    telTag(AddressBookSource::MobilePhone, [](const Property &p) { return p.hasType("CELL"); });
    auto plain = [](const Property &p) { return !p.hasType("CELL") && !p.hasType("FAX") && !p.hasType("PAGER"); };
    // A number marked HOME is preferred; failing that, the first plain one not marked WORK.
    // Mobile, fax and pager numbers never stand in for the home phone.
    const Property *homePhone = firstOf(card, "TEL", [&](const Property &p) { return p.hasType("HOME") && plain(p); });
    if (!homePhone)
        homePhone = firstOf(card, "TEL", [&](const Property &p) { return plain(p) && !p.hasType("WORK"); });
    if (homePhone)
        put(t, AddressBookSource::HomePhone, valueOf(card, *homePhone));
    telTag(AddressBookSource::BusinessFax, [](const Property &p) { return p.hasType("FAX") && p.hasType("WORK"); });
    telTag(AddressBookSource::PrimaryFax,
           [](const Property &p) { return p.hasType("FAX") && !p.hasType("WORK") && !p.hasType("HOME"); });
    telTag(AddressBookSource::HomeFax, [](const Property &p) { return p.hasType("FAX") && p.hasType("HOME"); });

    // The smallest positive pref wins, and on a tie the earlier address stays: with 2, 1, 1 the
    // second is taken. Addresses whose pref is zero or less are left out here, and the first
    // filled one is used only if no ranked address was found.
    const Property *email = nullptr;
    for (const Property &p : card.properties) {
        if (p.name != QLatin1String("EMAIL") || p.pref <= 0 || valueOf(card, p).isEmpty())
            continue;
        if (!email || p.pref < email->pref)
            email = &p;
    }
    if (!email)
        email = firstOf(card, "EMAIL", any);
    if (email)
        put(t, AddressBookSource::EmailAddress, valueOf(card, *email));

    // The key: what best names the card across exports.
    QString keyText;
    if (const Property *uid = firstOf(card, "UID", any))
        keyText = valueOf(card, *uid);
    if (keyText.isEmpty()) {
        const Property *fn = firstOf(card, "FN", any);
        const Property *n = firstOf(card, "N", any);
        // The newline keeps the two names apart in the key text. A missing one contributes an
        // empty part.
        if (fn || n)
            keyText = (fn ? valueOf(card, *fn) : QString()) + QLatin1Char('\n')
                      + (n ? card.components(*n).join(QLatin1Char(';')) : QString());
    }
    // Tried in this order only while there is still no text, so a card with a UID or a name never
    // depends on these.
    for (const char *name : {"ORG", "EMAIL", "TEL"}) {
        if (!keyText.isEmpty())
            break;
        if (const Property *p = firstOf(card, name, any))
            keyText = valueOf(card, *p);
    }
    // Equal key text always gives the same four bytes. A card with none of these properties keeps
    // an empty key.
    if (!keyText.isEmpty())
        e.key = QCryptographicHash::hash(keyText.toUtf8(), QCryptographicHash::Sha256).left(4);
    return e;
}

} // namespace

VCardAddressBook::VCardAddressBook(QString path) : m_path(std::move(path)) { }

bool VCardAddressBook::open()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_bytes = file.readAll();
    m_open = true;
    return true;
}

int VCardAddressBook::numEntries()
{
    if (!m_open)
        return 0;
    // Every call parses the bytes again and rebuilds the list, so repeated calls do not add up.
    m_fetched.clear();
    for (const Card &card : VCardReader::parse(m_bytes))
        m_fetched.append(entryOf(card));
    return int(m_fetched.size());
}

int VCardAddressBook::getEntries(int n) { return qMin(n, int(m_fetched.size())); }

std::optional<QString> VCardAddressBook::text(int entry, quint32 tag)
{
    // Entries are numbered from 1: entry 1 is index 0, and the last valid number equals the size.
    if (entry < 1 || entry > m_fetched.size())
        return std::nullopt;
    const auto &texts = m_fetched[entry - 1].texts;
    const auto it = texts.constFind(tag);
    if (it == texts.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QByteArray> VCardAddressBook::keyBytes(int entry)
{
    if (entry < 1 || entry > m_fetched.size())
        return std::nullopt;
    // An entry without key text yields an empty array here; nullopt means the number is out of
    // range.
    return m_fetched[entry - 1].key;
}

// Does nothing: the entries stay readable until close() or the next numEntries().
void VCardAddressBook::freeEntries() { }

void VCardAddressBook::close()
{
    m_fetched.clear();
    m_bytes.clear();
    m_open = false;
}
