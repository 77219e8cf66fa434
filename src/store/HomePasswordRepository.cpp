#include "store/HomePasswordRepository.h"

#include "store/Database.h"

Result<QString> HomePasswordRepository::read() const
{
    auto stored = m_db.scalar(QStringLiteral("SELECT homepassword FROM Dati"));
    if (!stored)
        return Result<QString>::fail(stored.error());
    return Result<QString>::ok(stored.value().toString());
}

Status HomePasswordRepository::replace(const QString &value)
{
    // One transaction: a refused INSERT after the DELETE would leave no row,
    // which the next start reads as no password.
    Transaction tx(m_db);
    if (!tx.begun())
        return tx.begun();
    if (Status s = m_db.run(QStringLiteral("DELETE FROM Dati")); !s)
        return s;
    if (Status s = m_db.run(QStringLiteral("INSERT INTO Dati (homepassword) VALUES (?)"), {value}); !s)
        return s;
    return tx.commit();
}
