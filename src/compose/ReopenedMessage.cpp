/*
 * Works out, for a message loaded back into a compose page, which queued row the next send updates
 * and what the delivery fields show.
 */
#include "compose/ReopenedMessage.h"

#include "common/DateCodes.h"
#include "store/QueueRepository.h"

Result<std::optional<qint64>> rowToRewrite(const QString &idLabel, StoredOrigin from, bool isResending)
{
    using R = Result<std::optional<qint64>>;
    // An empty label gives no row even with the origin Queue, which is the default in SmsDraft, so
    // a page with nothing loaded inserts.
    if (from != StoredOrigin::Queue || isResending || idLabel.isEmpty())
        return R::ok(std::nullopt);
    bool ok = false;
    const qint64 id = idLabel.trimmed().toLongLong(&ok);
    // Falling back to an insert here would leave the queued row standing beside its copy.
    if (!ok)
        return R::fail(QueueRepository::missingRowText());
    return R::ok(id);
}

DeliveryFill reopenedDelivery(const StoredMessageRef &ref, const QString &caption, const QString &sentCaption,
                              const QDateTime &now)
{
    DeliveryFill fill;
    fill.heading = caption;
    if (ref.origin == StoredOrigin::Queue) {
        fill.boxText = ref.deliveryTime;
        const auto when = parseDeliveryTimeText(ref.deliveryTime);
        fill.pickerTime = when ? *when : now;
        return fill;
    }
    fill.boxText = DeliveryTimeText(now);
    fill.pickerTime = now;
    if (!ref.deliveryTime.isEmpty())
        fill.heading = resentDeliveryHeading(sentCaption, ref.deliveryTime);
    return fill;
}
