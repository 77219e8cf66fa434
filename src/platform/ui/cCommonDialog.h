#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class QFileDialog;
class QWidget;

// What a Show raises when CancelError is set and no file was chosen.
class CommonDialogError : public std::runtime_error {
public:
    CommonDialogError(int errorNumber, const QString &errorSource, const QString &errorDescription)
        : std::runtime_error(errorDescription.toStdString()), number(errorNumber), source(errorSource),
          description(errorDescription)
    { }
    int number;
    QString source;
    QString description;
};

// The program's one file chooser object (the main window's m_cHookDlg): a
// chooser sets the request properties, calls ShowOpen or ShowSave, then reads
// Filename — the chosen full path, or "" when no file was chosen. A chooser
// that leaves Filename as it is proposes the path the last Show returned.
//
// Flags are the classic option bits: on Open, 0x1000 accepts only existing
// files; on Save, 0x2 asks before an existing file is replaced. No other bit
// has an effect. After a chosen file, Filename is its full path, FilterIndex
// the position of the type left selected, Filter that type's entry as the
// request wrote it (description, one NUL, pattern) and flags the option word
// the dialog ran with (returnedFlags); after none, Filename and Filter are
// empty and flags 0. The dialog is window-modal on the active window, so the
// main window's timer keeps ticking while it is up; its sizes and dates are
// Italian, as the rest of the program.
class cCommonDialog {
public:
    static constexpr int ReadOnly = 0x1;
    static constexpr int OverwritePrompt = 0x2;
    static constexpr int HideReadOnly = 0x4;
    static constexpr int EnableHook = 0x20;
    static constexpr int FileMustExist = 0x1000;
    static constexpr int Explorer = 0x80000;
    static constexpr int CancelErrorNumber = 20001;

    cCommonDialog();

    bool CancelError = false;
    QString Filename;
    QString Filter;
    int FilterIndex = 1;
    QString DialogTitle;
    int flags = 0;
    bool HookDialog = false; // adds the hook bits to the returned word; there are no hook events

    // Both throw CommonDialogError only when CancelError is set and no file was
    // chosen. `parent` defaults to the active window.
    void ShowOpen(QWidget *parent = nullptr);
    void ShowSave(QWidget *parent = nullptr);

    // The option word a Show returns with a chosen file: on Open the
    // read-only, hide-read-only and must-exist bits of `flags`; on Save
    // hide-read-only always and the overwrite question; with the hook the
    // explorer and hook bits (6148 hooked gives 0x81024).
    static int returnedFlags(bool save, int flags, bool hooked);

    // Test seam, as MessageBox's. While test mode is on no dialog opens: each
    // Show is recorded and answered with the next queued path ("" = cancel),
    // or cancelled when none is queued. A queued answer may also name the
    // type index left selected.
    struct Request {
        bool save = false;
        QString title;
        QString filter;
        int filterIndex = 1;
        QString filename; // proposed name
        int flags = 0;
    };
    static void setTestMode(bool on);
    static bool testMode();
    static void queueAnswer(const QString &path, int filterIndex = 0);
    static QList<Request> &requests();
    static void clearTestState();
    // For tests of the real dialog: called with the dialog once it is shown;
    // the handler accepts or rejects it.
    static void setShownHandler(std::function<void(QFileDialog *)> handler);

private:
    void show(bool save, QWidget *parent);
    void finish(const QString &path, int typeIndex, int returnedWord);
};
