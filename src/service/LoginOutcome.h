#pragma once

#include <QString>

// What pressing OK in the login dialog leads to, decided without widgets.
struct LoginOutcome {
    enum Kind {
        MissingCredentials, // a box is empty: "Inserire User Name e Password", stay open
        Refused, // the answer holds "KO": show `message`, leave with AnnullaButton set
        Accepted, // the answer holds "OK": store user name and password, close
        NoVerdict, // neither: stay open, silent, store nothing
        CallFailed, // no answer at all: "Impossibile contattare...", stay open
    };
    Kind kind = NoVerdict;
    QString message; // the Italian text to show, empty when nothing is shown
};

// Checks the two boxes and asks the service's Login with both texts exactly as typed.
LoginOutcome submitLogin(const QString &username, const QString &password);
