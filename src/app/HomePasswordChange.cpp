/*
 * Checks a start-up password change and returns either error lines, a wrong-password result or the
 * value to store.
 */
#include "app/HomePasswordChange.h"

#include "app/StartupPassword.h"

HomePasswordChange::Decision HomePasswordChange::decide(const HomePasswordEntry &entry, const QString &sHomePassword,
                                                        const QString &sBasePassword)
{
    Decision d;
    const QString mismatch = QStringLiteral("- La nuova password e la sua conferma non coincidono.");
    // A stored value equal to the marker means no password is set.
    const bool passwordSet = sHomePassword != sBasePassword;
    if (passwordSet) {
        if (entry.oldPassword.isEmpty())
            d.failures << QStringLiteral("- Specificare la vecchia password.");
        if (entry.newPassword != entry.confirmation)
            d.failures << mismatch;
        // Input errors are reported together before the old password is compared: an empty old box
        // with new "a" and confirmation "b" gives two lines. The kind is still Failures, its
        // default.
        if (!d.failures.isEmpty())
            return d;
        // Only digests are compared, so the typed password must pass through the same digest
        // function as the stored one.
        if (StartupPassword::digest(entry.oldPassword) != sHomePassword) {
            d.kind = Decision::WrongOldPassword;
            return d;
        }
    } else if (entry.newPassword != entry.confirmation) {
        // Without a password the old box is not looked at.
        d.failures << mismatch;
        return d;
    }
    d.kind = Decision::Store;
    // An empty new password removes the protection.
    d.value = entry.newPassword.isEmpty() ? sBasePassword : StartupPassword::digest(entry.newPassword);
    return d;
}

QString HomePasswordChange::wrongOldPasswordText()
{
    return QStringLiteral("Non è possibile aggiornare la password di protezione");
}

QString HomePasswordChange::successText() { return QStringLiteral("La nuova password è stata settata con successo."); }
