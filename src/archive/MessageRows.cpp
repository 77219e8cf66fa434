/*
 * Turns message records into the rows of an archive list: a heading each time the kind label
 * changes, then the messages under it. build() walks the records once in the order given, so
 * records of one kind must be adjacent or their heading appears again. kindLabel does the
 * grouping, listsKind decides whether a message row is made, and messageRow picks the fields for
 * the label. Contact names come in as a ready map; referencedContactIds gives the IDs such a map
 * should cover.
 */
#include "archive/MessageRows.h"

#include <QSet>
#include <QStringList>

namespace {

bool isLetterKind(const QString &t)
{
    return t == QLatin1String("NORMALE") || t == QLatin1String("PRIORITARIA") || t == QLatin1String("RACCOMANDATA")
           || t == QLatin1String("RACCOMANDATAAR");
}

const QString &voiceLabel(MessageGrid grid)
{
    // Static, because the function returns a reference that must stay valid after the call.
    static const QString sent = QStringLiteral("MESSAGGI VOCALI");
    static const QString queue = QStringLiteral("VOCE");
    return grid == MessageGrid::Sent ? sent : queue;
}

} // namespace

QString MessageRows::kindLabel(const QString &tipomessaggio, MessageGrid grid)
{
    if (isLetterKind(tipomessaggio))
        return QStringLiteral("POSTA");
    if (tipomessaggio == QLatin1String("VOCE"))
        return voiceLabel(grid);
    // An unknown kind is its own label: build() gives it a heading, but listsKind refuses it a
    // message row.
    return tipomessaggio;
}

bool MessageRows::listsKind(const QString &label, MessageGrid grid)
{
    return label == QLatin1String("POSTA") || label == QLatin1String("SMS") || label == QLatin1String("FAX")
           || label == voiceLabel(grid);
}

QString MessageRows::datePart(const QString &dtinvio)
{
    const qsizetype blank = dtinvio.indexOf(QLatin1Char(' '));
    // The blank is kept: "7/5 9:30" gives "7/5 ". A text without a blank gives the empty text.
    return blank < 0 ? QString() : dtinvio.left(blank + 1);
}

bool MessageRows::isFailedResult(const QString &risultato)
{
    // Capitals only, anywhere in the text: "1;KO" counts as failed, "ko" does not.
    return risultato.contains(QLatin1String("KO"), Qt::CaseSensitive);
}

QString MessageRows::storedNumbers(const SentMessage &r, const QString &label)
{
    if (label == QLatin1String("SMS"))
        return r.SMSdestinatario;
    if (label == QLatin1String("FAX"))
        return r.FAXdestinatario;
    // Both voice labels are accepted, as this serves the queue and the sent list alike.
    if (label == QLatin1String("VOCE") || label == QLatin1String("MESSAGGI VOCALI"))
        return r.PHONEDestinatario;
    return QString();
}

std::optional<qint64> MessageRows::recipientId(QStringView piece)
{
    // Any number of 18 digits fits a qint64, so the conversion below cannot overflow.
    if (piece.isEmpty() || piece.size() > 18)
        return std::nullopt;
    for (const QChar c : piece) {
        // Plain digits only: "-5" and " 7" are no IDs, while "007" is 7.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return piece.toLongLong();
}

QList<qint64> MessageRows::referencedContactIds(const QList<SentMessage> &records)
{
    // The set drops repeats and the list keeps the order of first appearance: "5;3;5" gives 5, 3.
    QSet<qint64> seen;
    QList<qint64> ids;
    for (const SentMessage &r : records) {
        if (r.IDUtente.isEmpty())
            continue;
        for (QStringView piece : QStringView(r.IDUtente).split(QLatin1Char(';'))) {
            const auto id = recipientId(piece);
            if (id && !seen.contains(*id)) {
                seen.insert(*id);
                ids << *id;
            }
        }
    }
    return ids;
}

QString MessageRows::recipientsText(const QString &idUtente, const QString &numbers, const ContactNameMap &names)
{
    if (idUtente.isEmpty())
        return numbers;
    QString text;
    for (QStringView piece : QStringView(idUtente).split(QLatin1Char(';'))) {
        const auto id = recipientId(piece);
        const auto found = id ? names.constFind(*id) : names.constEnd();
        // An entry that is no ID, or whose ID has no name in the map, sets the text to all the
        // stored numbers, replacing names gathered before it.
        if (found == names.constEnd()) {
            text = numbers;
            continue;
        }
        const ContactName &c = found.value();
        const QString person = c.nome + QLatin1Char(' ') + c.cognome;
        // The first name is given in full, company and person; those after it are shortened to the
        // company, or to the person when there is none.
        if (text.isEmpty()) {
            text = c.ragionesociale.isEmpty() ? person : c.ragionesociale + QLatin1Char(' ') + person;
        } else {
            text += QStringLiteral(", ");
            text += c.ragionesociale.isEmpty() ? person : c.ragionesociale;
        }
    }
    return text;
}

MessageRow MessageRows::heading(const QString &label, MessageGrid grid)
{
    MessageRow heading;
    heading.kind = MessageRow::GroupHeader;
    heading.tipomessaggio = label;
    if (grid == MessageGrid::Sent)
        heading.data = QStringLiteral("Data");
    return heading;
}

MessageRow MessageRows::messageRow(const SentMessage &r, const QString &label, MessageGrid grid,
                                   const ContactNameMap &names)
{
    MessageRow row;
    row.id = r.ID;
    // For letters the type column keeps the exact kind that the shared label hides; for an SMS it
    // shows the quality. Fax and voice rows leave it empty.
    if (label == QLatin1String("POSTA")) {
        row.tipomessaggio = r.tipomessaggio;
        row.testo = r.POSTATestoLettera;
    } else if (label == QLatin1String("SMS")) {
        row.tipomessaggio = r.SMSqualita;
        row.testo = r.SMSmessaggio;
    } else if (label == QLatin1String("FAX")) {
        row.testo = r.FAXelencofiles;
    } else {
        // Only voice messages are left here, because build() calls this for listed kinds alone.
        row.testo = r.PHONEElencofiles;
    }
    row.destinatari = recipientsText(r.IDUtente, storedNumbers(r, label), names);
    if (grid == MessageGrid::Sent) {
        row.data = datePart(r.dtinvio);
        row.risultato = r.risultato;
        row.failed = isFailedResult(r.risultato);
    }
    return row;
}

QList<MessageRow> MessageRows::build(const QList<SentMessage> &records, MessageGrid grid, const ContactNameMap &names,
                                     const std::function<void(int)> &onHeading)
{
    QList<MessageRow> rows;
    rows.reserve(records.size() + 8);
    QString previous;
    // Comparing with previous is not enough for the first record: an empty kind would equal the
    // initial empty text and get no heading.
    bool first = true;
    int messages = 0;
    for (const SentMessage &r : records) {
        const QString label = kindLabel(r.tipomessaggio, grid);
        // In records sorted by tipomessaggio the four letter kinds follow one another and so share
        // one POSTA heading.
        if (first || label != previous) {
            rows.append(heading(label, grid));
            // The callback gets the number of message rows made before this heading: two faxes
            // followed by three SMS give 0, then 2.
            if (onHeading)
                onHeading(messages);
        }
        first = false;
        // Updated before the skip below, so a run of records of an unlisted kind gets one heading,
        // not one each.
        previous = label;

        if (!listsKind(label, grid)) {
            // The queue list still appends the row it made before looking at the kind.
            if (grid == MessageGrid::Queue) {
                MessageRow blank;
                blank.kind = MessageRow::Blank;
                rows.append(std::move(blank));
            }
            continue;
        }
        rows.append(messageRow(r, label, grid, names));
        ++messages;
    }
    return rows;
}
