#pragma once

#include <QString>

// The start-up password is kept as a digest of a fixed prefix and the typed
// text. Both constants are part of every stored digest: changing either would
// lock every existing user out, so they are not settings.
namespace StartupPassword {

inline constexpr char Prefix = '*';
inline constexpr char NoPasswordMarker[] = "senzaPasswd"; // 11 characters

QString markerDigest();
QString digest(const QString &typed);

enum class Outcome { Empty, Wrong, Accepted };
Outcome check(const QString &typed, const QString &storedDigest);

} // namespace StartupPassword
