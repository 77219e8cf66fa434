/*
 * Asks for the name of a CSV file and settles the path to write, with the chooser's Filename
 * carrying the proposal in and the answer out. An empty string means "write nothing" at both
 * steps, so a cancel passes straight through the extension step.
 */
#include "platform/ui/CsvSaveTarget.h"

#include "common/CsvFile.h"
#include "common/ui/MessageBox.h"
#include "platform/ui/cCommonDialog.h"

#include <QDir>
#include <QFileInfo>

QString askCsvSaveName(QWidget *parent, cCommonDialog &dialog, const QString &proposedName)
{
    dialog.DialogTitle = QStringLiteral("Scegliere il nome ed il percorso del file CSV da salvare");
    // A cancel must come back as an empty Filename, not as a CommonDialogError.
    dialog.CancelError = false;
    // 6146 is 0x1802; its 0x2 bit is OverwritePrompt, so the dialog itself asks before replacing
    // the name as typed.
    dialog.flags = 6146;
    dialog.Filter = QStringLiteral("CSV (Comma Separate Value) (*.csv)|*.csv");
    dialog.FilterIndex = 1;
    dialog.HookDialog = true;
    dialog.Filename = proposedName;
    dialog.ShowSave(parent);
    return dialog.Filename;
}

QString csvSavePath(QWidget *parent, const QString &chosen, const QString &questionTitle)
{
    if (chosen.isEmpty())
        return QString();
    const QString path = CsvFile::withCsvExtension(chosen);
    // The save dialog asked only about the name as typed.
    if (path != chosen && QFileInfo::exists(path)) {
        const auto answer = MessageBox::show(parent, questionTitle, MessageBox::Warning,
                                             QStringLiteral("Il file %1 esiste già.\r\nSostituirlo?")
                                                 .arg(QDir::toNativeSeparators(path)),
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // No is the default button, and anything but Yes gives up the save.
        if (answer != QMessageBox::Yes)
            return QString();
    }
    return path;
}

QString chooseCsvSavePath(QWidget *parent, cCommonDialog &dialog, const QString &proposedName,
                          const QString &questionTitle)
{
    return csvSavePath(parent, askCsvSaveName(parent, dialog, proposedName), questionTitle);
}
