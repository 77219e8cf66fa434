/*
 * Reads a stored message, converts it for the compose page of its kind, fills that page and brings
 * it to the front. Both public functions end in the same routine and differ in the table they
 * read. Each early return comes before the page is loaded, so a message that cannot be opened
 * leaves the user where they were.
 */
#include "archive/ui/ReopenMessage.h"

#include "archive/MessageReopen.h"
#include "archive/StoredRowReader.h"
#include "common/AppState.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageHost.h"
#include "compose/ui/FrameFAX.h"
#include "compose/ui/FramePOSTA.h"
#include "compose/ui/FrameSMS.h"
#include "store/ContactRepository.h"
#include "store/Database.h"

namespace {

void reopen(PageHost &host, MessageTable table, const QList<qint64> &ids)
{
    const StoredOrigin from = table == MessageTable::Queue ? StoredOrigin::Queue : StoredOrigin::Archive;
    auto db = host.database();
    if (!db)
        return;
    auto showError = [&host](const QString &text) {
        MessageBox::show(host.hostWindow(), QStringLiteral("Errore"), MessageBox::Critical, text);
    };
    // There are two separate outcomes to check: an error, which is shown, and a successful read
    // that found no row, which ends silently.
    auto stored = StoredRowReader::lowest(*db, table, ids);
    if (!stored) {
        showError(stored.error());
        return;
    }
    if (!stored.value())
        return;
    const QueuedMessage &message = *stored.value();
    const QString key = MessageReopen::pageKey(message.tipomessaggio);
    // An empty key means that this kind of message has no compose page to open.
    if (key.isEmpty())
        return;
    // Read for every kind, so a failure here also stops a letter, although its conversion does not
    // take these contacts.
    auto contacts = ContactRepository(*db).recipientsOf(MessageReopen::contactIds(message));
    if (!contacts) {
        showError(contacts.error());
        return;
    }
    bool recipientsUnreadable = false;
    if (key == FrameSMS::Key) {
        auto *page = host.page<FrameSMS>();
        const auto fill = MessageReopen::sms(message, contacts.value(), from);
        if (!page || !fill)
            return;
        page->loadStored(*fill);
    } else if (key == FrameFAX::Key) {
        auto *page = host.page<FrameFAX>();
        const auto fill = MessageReopen::fax(message, contacts.value(), from);
        if (!page || !fill)
            return;
        page->loadStored(*fill);
    } else {
        auto *page = host.page<FramePOSTA>();
        const auto fill = MessageReopen::letter(message, from);
        if (!page || !fill)
            return;
        page->loadStored(fill->letter);
        // Kept until the page is shown, so that the warning appears after the letter it speaks of.
        recipientsUnreadable = fill->recipientsUnreadable;
    }
    host.MostraFrame(key);
    // Saving the letter unnoticed would lose its recipients for good.
    if (recipientsUnreadable)
        MessageBox::show(host.hostWindow(), QStringLiteral("Errore"), MessageBox::Warning,
                         QStringLiteral("I destinatari della lettera non sono leggibili: la lettera è stata "
                                        "aperta senza destinatari."));
}

} // namespace

// Several ids still open a single message: of 12, 7 and 9, all stored, it is 7.
void EditQueuedMessage(PageHost &host, const QList<qint64> &ids) { reopen(host, MessageTable::Queue, ids); }

void ResendSentMessage(PageHost &host, qint64 id)
{
    // Cleared before reopen, so the flag is already false when the compose page is filled and
    // shown.
    host.state().DoNotRemoveAttachments = false;
    reopen(host, MessageTable::Sent, {id});
}
