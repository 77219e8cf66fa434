/*
 * Builds the confirmation texts for deleting some or all messages of a table, and carries the
 * deletion out. The factories only fill in the question, title and icon; nothing is touched until
 * run gets an OK.
 */
#include "archive/ui/MessageDeletionRun.h"

#include "archive/MessageDeletion.h"
#include "common/ui/Page.h"
#include "common/ui/PageHost.h"
#include "store/Database.h"

MessageDeletionRun MessageDeletionRun::ofSelected(MessageTable table, const QString &title)
{
    // "recuperali" as the program has always written it.
    return {table,
            QStringLiteral("Sei sicuro di voler cancellare questi invii?\r\n"
                           "Dopo la cancellazione NON sarà più possibile recuperali"),
            title, MessageBox::NoIcon};
}

MessageDeletionRun MessageDeletionRun::ofAll(MessageTable table, const QString &which)
{
    // With "da inviare" the first line ends in "TUTTI i messaggi da inviare?".
    return {table,
            QStringLiteral("Sei sicuro di voler cancellare TUTTI i messaggi %1?\r\nNon sarà più possibile recuperarli.")
                .arg(which),
            QStringLiteral("Richiesta Conferma Cancellazione"), MessageBox::Warning};
}

void MessageDeletionRun::run(Page *page, const QList<qint64> &ids, bool all) const
{
    // Closing the box in any way other than OK counts as a refusal.
    if (MessageBox::show(page, title, icon, question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    auto db = page->database();
    if (!db)
        return;
    // When all is set, ids is ignored.
    const auto deleted = all ? MessageDeletion::deleteAll(*db, table) : MessageDeletion::deleteIds(*db, table, ids);
    if (!deleted) {
        MessageBox::show(page, QStringLiteral("Errore"), MessageBox::Critical, deleted.error());
        return;
    }
    // Reached only after a successful deletion, so a failed one does not reload the page.
    page->host().MostraFrame(page->key());
}
