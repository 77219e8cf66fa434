/*
 * Builds one archive record from the in-memory copy of a queued row, then deletes, narrows or
 * releases that row, all under a single transaction. With per-number answers it first looks at who
 * holds the row, and that decides which numbers the record names and whether the queue is touched
 * at all. The returned flags tell the caller which of these steps took effect.
 */
#include "service/SentArchive.h"

#include "store/ArchiveRepository.h"
#include "store/Database.h"
#include "store/QueueRepository.h"

#include <QStringList>

Result<SentArchive::Archived> SentArchive::ArchiviaMessaggio(Database &db, const QueuedMessage &row,
                                                             const QString &dtinvio, const QString &risultato,
                                                             bool isVoice, const QueueChange &change, Steps *steps,
                                                             const AnsweredOneByOne *oneByOne)
{
    using R = Result<Archived>;
    Transaction tx(db);
    if (!tx.begun())
        return R::fail(tx.begun().error());

    // From the copy read before sending: the queue row may have been edited
    // or removed meanwhile, and the answers belong to what was sent.
    SentMessage sent;
    // Assigns only the inherited queue columns; the fields that belong to the archive alone are
    // filled in below.
    static_cast<QueuedMessage &>(sent) = row;
    sent.ClaimedBy = sent.ClaimedAt = sent.QueuedBy = QString();
    if (!isVoice) {
        // Only a voice message keeps its phone columns.
        sent.PHONEDestinatario = QString();
        sent.PHONEElencofiles = QString();
    }
    sent.RisposteRicevute = QString();
    sent.dtinvio = dtinvio;
    sent.risultato = risultato;
    // Overwrites one number column and IDUtente; every other column keeps the value set above.
    const auto name = [&sent](const Recipients &r) {
        sent.setValue(r.numberColumn, r.numbers);
        sent.IDUtente = r.ids;
    };
    QueueRepository queue(db);
    Archived archived;
    const auto insertSent = [&]() -> Status {
        if (Status s = ArchiveRepository(db).insert(sent); !s)
            return s;
        archived.written = true;
        if (steps)
            steps->inserted(row.ID);
        return Status::ok();
    };
    if (oneByOne) {
        // Inside this transaction no other writer can take the row meanwhile.
        const auto held = queue.claimOf(row.ID);
        if (!held)
            return R::fail(held.error());
        // True for a row that is gone as well as for one claimed by another holder.
        if (!held.value() || held.value()->ClaimedBy != change.holder) {
            // Whoever holds the row now archives what is recorded with it.
            if (oneByOne->unrecorded) {
                name(oneByOne->unrecorded->recipients);
                sent.risultato = oneByOne->unrecorded->risultato;
                if (Status s = insertSent(); !s)
                    return R::fail(s.error());
            }
            // Leaves before the queue change. With no unrecorded answers nothing was written, and
            // all three flags come back false.
            if (Status s = tx.commit(); !s)
                return R::fail(s.error());
            return R::ok(archived);
        }
        name(oneByOne->whole);
    }
    // Without `oneByOne` the record is written even if the claim has been lost; then `written` is
    // true while `removed` or `released` can be false.
    if (Status s = insertSent(); !s)
        return R::fail(s.error());

    if (change.removal == Removal::RemoveFromQueue) {
        const auto removed = queue.removeClaimed(row.ID, change.holder);
        if (!removed)
            return R::fail(removed.error());
        archived.removed = removed.value();
        if (steps)
            steps->deleted(row.ID);
    } else {
        // `narrowTo` counts only for a row that stays queued; with RemoveFromQueue it is ignored.
        const auto released = change.narrowTo
                                  ? queue.narrowAndRelease(row.ID, change.holder, change.narrowTo->numberColumn,
                                                           change.narrowTo->numbers, change.narrowTo->ids)
                                  : queue.releaseClaimed(row.ID, change.holder);
        if (!released)
            return R::fail(released.error());
        archived.released = released.value();
    }
    if (Status s = tx.commit(); !s)
        return R::fail(s.error());
    return R::ok(archived);
}
