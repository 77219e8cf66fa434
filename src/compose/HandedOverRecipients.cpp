/*
 * Turns contact ids from the address book into recipients for a compose page. Both loaders split
 * the ids into batches, report progress, query one batch and append its contacts to the result.
 * The first failed query ends the load with its error, and recipients already read are dropped, so
 * the caller gets a whole list or none.
 */
#include "compose/HandedOverRecipients.h"

#include "addressbook/RecipientPicker.h"
#include "store/ContactRepository.h"

QList<QList<qint64>> HandedOverRecipients::batches(const QList<qint64> &ids)
{
    QList<QList<qint64>> out;
    if (ids.isEmpty())
        return out;
    // The first group takes one more than the others, so the loop starts at 51. For 120 ids the
    // groups hold 51, 50 and 19; mid() simply returns fewer when the list is shorter.
    out << ids.mid(0, 51);
    for (qsizetype start = 51; start < ids.size(); start += 50)
        out << ids.mid(start, 50);
    return out;
}

Result<QList<NumberRecipient>> HandedOverRecipients::load(Database &db, const QList<qint64> &ids, Channel channel,
                                                          const std::function<void(qsizetype taken)> &progress)
{
    using R = Result<QList<NumberRecipient>>;
    QList<NumberRecipient> out;
    const ContactRepository contacts(db);
    qsizetype taken = 0;
    for (const QList<qint64> &batch : batches(ids)) {
        // The count includes the batch about to be read: 120 ids report 51, 101 and 120.
        taken += batch.size();
        if (progress)
            progress(taken);
        // The query and the number copied below must follow the same channel, or contacts chosen
        // for their mobile would show a fax number.
        auto read = channel == Channel::Mobile ? contacts.withMobile(batch) : contacts.withFax(batch);
        if (!read)
            return R::fail(read.error());
        for (const Contact &c : read.value()) {
            NumberRecipient r;
            r.id = QString::number(c.ID);
            r.name = recipientDisplayName(c.ragionesociale, c.cognome, c.nome);
            r.number = channel == Channel::Mobile ? c.numerocellulare : c.numerofax;
            out << r;
        }
    }
    return R::ok(out);
}

Result<QList<PostalRecipient>> HandedOverRecipients::loadPostal(Database &db, const QList<qint64> &ids,
                                                                const std::function<void(qsizetype taken)> &progress)
{
    using R = Result<QList<PostalRecipient>>;
    QList<PostalRecipient> out;
    // The condition is the same for all batches, so it is fetched once. The dereference needs
    // kindCondition to know the kind "POSTA".
    const QString condition = *RecipientPicker::kindCondition(QStringLiteral("POSTA"));
    const ContactRepository contacts(db);
    qsizetype taken = 0;
    for (const QList<qint64> &batch : batches(ids)) {
        taken += batch.size();
        if (progress)
            progress(taken);
        auto read = contacts.withPostalAddress(batch, condition);
        if (!read)
            return R::fail(read.error());
        for (const Contact &c : read.value())
            out << PostalRecipient::of(c);
    }
    return R::ok(out);
}
