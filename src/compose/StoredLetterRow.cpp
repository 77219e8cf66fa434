/*
 * Rebuilds the letter page's message from one stored row, asking the caller's function for each
 * column by name, so that queued and archived rows take the same path and the origin is merely
 * recorded.
 */
#include "compose/StoredLetterRow.h"

#include "compose/LetterSend.h"
#include "compose/PostalRecipientsXml.h"

QStringList storedAttachments(const QString &fileList)
{
    // Splitting an empty text would give one empty piece, and so one blank document.
    if (fileList.isEmpty())
        return {};
    return fileList.split(QLatin1Char(';'));
}

StoredLetter storedLetterFromRow(const std::function<QString(const QString &)> &column, StoredOrigin origin)
{
    StoredLetter l;
    l.ref = {column(QStringLiteral("ID")), origin, column(QStringLiteral("DeliveryTime"))};
    const QStringList ids = column(QStringLiteral("IDUtente")).split(QLatin1Char(';'));
    if (auto read = PostalRecipientsXml::read(column(QStringLiteral("POSTAxmlDestinatari")))) {
        for (qsizetype i = 0; i < read->size(); ++i) {
            PostalRecipient r = read->at(i);
            r.stato = QStringLiteral("Italia");
            // value() gives an empty id past the end of the list: with ids "7;9" a third recipient
            // gets none.
            r.id = ids.value(i);
            l.recipients << r;
        }
    }
    l.attachments = storedAttachments(column(QStringLiteral("POSTAFileNamesStr")));
    l.sender = {column(QStringLiteral("POSTAmittenteLettera")),     column(QStringLiteral("POSTAindirizzoMitLettera")),
                column(QStringLiteral("POSTAcapMitLettera")),       column(QStringLiteral("POSTAcittaMitLettera")),
                column(QStringLiteral("POSTAprovinciaMitLettera")), column(QStringLiteral("POSTAstatoMitLettera"))};
    l.text = column(QStringLiteral("POSTATestoLettera"));
    l.kindText = LetterSend::textForKind(column(QStringLiteral("tipomessaggio")));
    // A NULL column arrives as empty text, so it counts as colour, and in the same way as both
    // sides below.
    l.colour = column(QStringLiteral("POSTAcolori")) != QLatin1String("NO");
    l.bothSides = column(QStringLiteral("POSTAfronteRetro")) != QLatin1String("NO");
    return l;
}
