#pragma once

#include <QString>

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

    bool AnnullaButton = false;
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
