#include "archive/ui/ReopenMessage.h"

#include "addressbook/ContactRepository.h"
#include "app/ui/Form1.h"
#include "archive/MessageReopen.h"
#include "archive/StoredMessageReader.h"
#include "common/ui/MessageBox.h"
#include "compose/ui/FrameSMS.h"
#include "store/Database.h"

namespace {

void reopen(Form1 &main, MessageTable table, const QList<qint64> &ids)
{
    const ReopenedFrom from = table == MessageTable::Queue ? ReopenedFrom::Queue : ReopenedFrom::Archive;
    auto db = main.database();
    if (!db)
        return;
    auto showError = [&main](const QString &text) {
        MessageBox::show(&main, QStringLiteral("Errore"), MessageBox::Critical, text);
    };
    auto stored = StoredMessageReader::lowest(*db, table, ids);
    if (!stored) {
        showError(stored.error());
        return;
    }
    if (!stored.value())
        return;
    const StoredMessage &message = *stored.value();
    const QString key = MessageReopen::pageKey(message.tipomessaggio);
    if (key.isEmpty())
        return;
    auto contacts = ContactRepository(*db).recipientsOf(MessageReopen::contactIds(message));
    if (!contacts) {
        showError(contacts.error());
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();

    if (key == QLatin1String("SMS")) {
        auto *page = qobject_cast<FrameSMS *>(main.page(key));
        const auto fill = MessageReopen::sms(message, contacts.value(), from, now);
        if (!page || !fill)
            return;
        page->loadStored(*fill);
    } else {
        // No page of this program takes the kind yet.
        return;
    }
    main.MostraFrame(key);
}

} // namespace

void EditQueuedMessage(Form1 &main, const QList<qint64> &ids)
{
    reopen(main, MessageTable::Queue, ids);
}

void ResendSentMessage(Form1 &main, qint64 id)
{
    main.state().DoNotRemoveAttachments = false;
    reopen(main, MessageTable::Sent, {id});
}
