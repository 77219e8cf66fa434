#pragma once

#include <QString>
#include <QStringList>

// What the start-up password page collected: its three boxes as typed.
struct HomePasswordEntry {
    QString oldPassword;
    QString newPassword;
    QString confirmation;
};

namespace HomePasswordChange {

struct Decision {
    enum Kind { Failures, WrongOldPassword, Store };
    Kind kind = Failures;
    QStringList failures; // Failures: the error box's lines, in order
    QString value; // Store: the digest or the no-password marker
};

// Every check of the page against the stored digest and the marker; stores
// nothing.
Decision decide(const HomePasswordEntry &entry, const QString &sHomePassword, const QString &sBasePassword);

QString wrongOldPasswordText();
QString successText();

} // namespace HomePasswordChange
