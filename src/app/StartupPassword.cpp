#include "app/StartupPassword.h"

#include "app/Sha256.h"

QString StartupPassword::markerDigest() { return SHA256(QString::fromLatin1(NoPasswordMarker)); }

QString StartupPassword::digest(const QString &typed) { return SHA256(QLatin1Char(Prefix) + typed); }

StartupPassword::Outcome StartupPassword::check(const QString &typed, const QString &storedDigest)
{
    // Tested before hashing, so blank input gives Empty, not Wrong.
    if (typed.isEmpty())
        return Outcome::Empty;
    return digest(typed) == storedDigest ? Outcome::Accepted : Outcome::Wrong;
}
