#pragma once

#include "common/Wipe.h"

#include <QString>

namespace Startup {

// The folders the program works in, as start-up derives them from the
// Documents and program folders (Startup::folders); pages get them from
// their host.
struct Folders {
    QString documents;
    QString programFolder;
    QString dataFolder; // <Documents>/Calvento/Revo/data
    QString tempFolder; // <data>/temp
    QString workingDatabase; // <data>/database.mdb
    QString templateDatabase; // <program>/data/database.mdb
    QString locationFile; // <Documents>/Calvento/Revo/calvento.cfg
};

} // namespace Startup

// Where the database lives, as start-up decided it: the configuration page
// reads this to show the shared option and its path.
struct DatabaseLocation {
    bool shared = false;
    QString path; // shared file's path; empty for the Documents database
};

// The state the main window shares with every other window. One instance,
// owned by the main window for the whole run.
struct AppState {
    // Database in use and its password. Fixed after start-up: a new
    // location takes effect at the next start.
    QString databasePath;
    QString databaseKey;
    DatabaseLocation location;

    QString sDocumentsFolder;
    QString sDataFolder;
    QString programFolder;

    QString sBasePassword; // digest of the no-password marker
    QString sHomePassword; // stored start-up password digest

    // Service credentials: memory only, never written or logged.
    QString sUsername;
    QString sPassword;
    // Clears the password, overwriting its characters first. Best effort: the
    // copies of it that this program holds share this one buffer (the login
    // box's text, the credentials of a transmission, the calls' parameters),
    // so they are wiped with it; the envelopes are wiped once sent. Copies
    // made inside Qt (a line edit's undo text, the TLS library's buffers)
    // are beyond reach.
    void forgetPassword() { Wipe::text(sPassword); }

    bool AnnullaButton = false;
    // True from the send item's click to the end of its transmission: no
    // navigation item and no second send act meanwhile.
    bool isTransmitting = false;
    bool ConfigOk = true;
    bool DoNotRemoveAttachments = true;
    bool isUpGraDinG = false;
    QString prevFileName;

    bool isRubricaSearch = false;
    bool isResending = false;
    bool isQueueEmpty = true;
    int GridClickCount = 0;
    int LastClickRow = 0;
    int LastClickCol = 0;
    int PressOffsetX = 15;
    int PressOffsetY = 15;
};
