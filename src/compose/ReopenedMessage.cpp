#include "compose/ReopenedMessage.h"

#include "compose/QueueRepository.h"

Result<std::optional<qint64>> rowToRewrite(const QString &idLabel, ReopenedFrom from, bool isResending)
{
    using R = Result<std::optional<qint64>>;
    if (from != ReopenedFrom::Queue || isResending || idLabel.isEmpty())
        return R::ok(std::nullopt);
    bool ok = false;
    const qint64 id = idLabel.trimmed().toLongLong(&ok);
    if (!ok)
        return R::fail(QueueRepository::missingRowText());
    return R::ok(id);
}
