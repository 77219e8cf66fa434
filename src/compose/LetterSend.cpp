/*
 * Checks a letter draft and turns it into queue rows of up to 20 recipients. queue runs check
 * first, as buildRows maps missing choices to ordinary values without complaint. The rows and the
 * sender then go through ComposeQueue::write together, so both are stored or neither is. The
 * postage kind is translated between the combo's text and the stored code by position in two
 * parallel lists.
 */
#include "compose/LetterSend.h"

#include "common/TextHelpers.h"
#include "compose/ComposeQueue.h"
#include "compose/DatiAmministratore.h"
#include "compose/FaxSend.h"
#include "compose/PostalRecipientsXml.h"

#include <algorithm>

const QStringList &LetterSend::kindTexts()
{
    static const QStringList texts{QStringLiteral("Normale"), QStringLiteral("Posta Prioritaria"),
                                   QStringLiteral("Raccomandata"), QStringLiteral("Raccomandata A.R.")};
    return texts;
}

namespace {
// The entries must keep the order and number of kindTexts(), since an index found in one list is
// used in the other. "Raccomandata A.R." is at 3 there and gives "RACCOMANDATAAR" here.
const QStringList &kinds()
{
    static const QStringList k{QStringLiteral("NORMALE"), QStringLiteral("PRIORITARIA"), QStringLiteral("RACCOMANDATA"),
                               QStringLiteral("RACCOMANDATAAR")};
    return k;
}
} // namespace

QString LetterSend::kindForText(const QString &kindText)
{
    // The match is exact, including case, so an altered combo text counts as no choice and is
    // refused by check.
    const qsizetype at = kindTexts().indexOf(kindText);
    return at < 0 ? QString() : kinds().at(at);
}

QString LetterSend::textForKind(const QString &tipomessaggio)
{
    // A row of another type, such as "FAX", is not found and gives an empty text instead of a
    // wrong postage.
    const qsizetype at = kinds().indexOf(tipomessaggio);
    return at < 0 ? QString() : kindTexts().at(at);
}

QString LetterSend::counterText(const QString &text)
{
    // size() counts UTF-16 units, and the result goes below zero for a longer text: 3250 units
    // show -50.
    return QStringLiteral("Caratteri disponibili: ") + QString::number(MaxTextLength - text.size());
}

QStringList LetterSend::check(const LetterDraft &d)
{
    // Errors are collected in the order of the tests, without stopping at the first, so one press
    // of Ok reports them all.
    QStringList e;
    if (d.recipients.isEmpty())
        e << QStringLiteral("- E' necessario specificare almeno un destinatario.");
    // A box holding only characters the service's XML cannot carry is empty.
    using TextHelpers::isEmptyForTheService;
    if (isEmptyForTheService(d.sender.mittente))
        e << QStringLiteral("- E' necessario specificare il MITTENTE.");
    if (isEmptyForTheService(d.sender.indirizzo))
        e << QStringLiteral("- E' necessario specificare l'INDIRIZZO DEL MITTENTE.");
    if (isEmptyForTheService(d.sender.cap))
        e << QStringLiteral("- E' necessario specificare il CAP DEL MITTENTE.");
    if (isEmptyForTheService(d.sender.citta))
        e << QStringLiteral("- E' necessario specificare la CITTA DEL MITTENTE.");
    if (isEmptyForTheService(d.sender.provincia))
        e << QStringLiteral("- E' necessario specificare la PROVINCIA DEL MITTENTE.");
    if (isEmptyForTheService(d.sender.stato))
        e << QStringLiteral("- E' necessario specificare lo STATO DEL MITTENTE.");
    // This covers both an empty combo and a text that matches no known kind.
    if (kindForText(d.kindText).isEmpty())
        e << QStringLiteral("- Specificare il TIPO DI LETTERA da inviare.");
    if (d.sidesIndex < 0)
        e << QStringLiteral("- Specificare il TIPO DI STAMPA (Solo fronte o fronte e retro).");
    if (d.coloursIndex < 0)
        e << QStringLiteral("- Specificare il TIPO DI STAMPA (bianco e nero o colori).");
    if (const QString failure = ComposeQueue::deliveryTimeFailure(d.deliveryTime); !failure.isEmpty())
        e << failure;
    // Recipients are not in this list: PostalRecipientsXml::escapeValue drops the characters XML
    // cannot carry from their fields. The texts here go into the row's columns unchanged, so they
    // are refused instead.
    const QStringList texts{d.text,         d.sender.mittente,  d.sender.indirizzo, d.sender.cap,
                            d.sender.citta, d.sender.provincia, d.sender.stato};
    if (std::any_of(texts.cbegin(), texts.cend(), &TextHelpers::hasForbiddenControlCharacters))
        e << QStringLiteral("- Il testo contiene caratteri non ammessi.");
    return e;
}

QList<QueueRow> LetterSend::buildRows(const LetterDraft &d)
{
    const QString kind = kindForText(d.kindText);
    const QString files = FaxSend::attachmentList(d.attachments);
    // The two combos count in opposite directions: "SI" is index 1 for the sides but index 0 for
    // the colours. With both at 0 the row says "NO" for both sides and "SI" for colour. A missing
    // choice (-1) would read as "NO", hence the check beforehand.
    const QString sides = d.sidesIndex == 1 ? QStringLiteral("SI") : QStringLiteral("NO");
    const QString colours = d.coloursIndex == 0 ? QStringLiteral("SI") : QStringLiteral("NO");
    // One stamp serves the whole loop, so rows built within the same second share their text.
    ComposeQueue::Stamp stamp;
    QList<QueueRow> rows;
    // Rounds up to whole rows: 45 recipients give (45 + 19) / 20 = 3.
    rows.reserve((d.recipients.size() + RecipientsPerRow - 1) / RecipientsPerRow);
    for (qsizetype start = 0; start < d.recipients.size(); start += RecipientsPerRow) {
        // The last batch may be shorter: 45 recipients split into 20, 20 and 5. Unlike the fax
        // rows, the first batch is no longer than the rest.
        const QList<PostalRecipient> batch = d.recipients.mid(start, RecipientsPerRow);
        QString ids;
        for (qsizetype i = 0; i < batch.size(); ++i) {
            if (i > 0)
                ids += QLatin1Char(';');
            // One id is written per recipient, in the order of the XML, so the two can be matched
            // by position; "0" holds the place of a recipient without a stored contact.
            ids += batch.at(i).id.isEmpty() ? QStringLiteral("0") : batch.at(i).id;
        }
        QueueRow row;
        // Room for the sixteen columns set below; adjust it when a column is added.
        row.values.reserve(16);
        row.set(QStringLiteral("dtcoda"), stamp.now());
        row.set(QStringLiteral("tipomessaggio"), kind);
        row.set(QStringLiteral("POSTAxmlDestinatari"), PostalRecipientsXml::build(batch));
        row.set(QStringLiteral("POSTAFileNamesStr"), files);
        row.set(QStringLiteral("POSTAmittenteLettera"), d.sender.mittente);
        row.set(QStringLiteral("POSTATestoLettera"), d.text);
        row.set(QStringLiteral("POSTAfronteRetro"), sides);
        row.set(QStringLiteral("POSTAcolori"), colours);
        row.set(QStringLiteral("POSTAindirizzoMitLettera"), d.sender.indirizzo);
        row.set(QStringLiteral("POSTAcapMitLettera"), d.sender.cap);
        row.set(QStringLiteral("POSTAcittaMitLettera"), d.sender.citta);
        row.set(QStringLiteral("POSTAprovinciaMitLettera"), d.sender.provincia);
        row.set(QStringLiteral("POSTAstatoMitLettera"), d.sender.stato);
        row.set(QStringLiteral("DeliveryTime"), d.deliveryTime);
        row.set(QStringLiteral("POSTAtipoDestLettera"), QStringLiteral("3"));
        row.set(QStringLiteral("IDUtente"), ids);
        rows << row;
    }
    return rows;
}

LetterSendOutcome LetterSend::queue(Database &db, const LetterDraft &draft)
{
    // The outcome starts empty, and one of its three parts is filled: the errors of the checks,
    // the database failure or the ids of the written rows.
    LetterSendOutcome out;
    out.errors = check(draft);
    if (!out.errors.isEmpty())
        return out;
    // The sender is saved with the rows: a letter that was not queued does
    // not change the sender proposed next.
    auto written = ComposeQueue::write(db, buildRows(draft), draft.queueIdLabel, draft.reopenedFrom, draft.isResending,
                                       [&] { return DatiAmministratore(db).save(draft.sender); });
    if (!written)
        out.failure = written.error();
    else
        out.rowIds = written.value();
    return out;
}
