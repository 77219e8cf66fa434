/*
 * Runs a dialog for opening or saving a file and leaves the result in the object's own fields.
 * Callers set Filter, FilterIndex, Filename and flags first; show() serves both kinds, and
 * finish() then stores the path and narrows Filter to the chosen type, or clears the fields on
 * cancel. In test mode no dialog appears: the request is recorded, and the next queued answer goes
 * through the same finish().
 */
#include "platform/ui/cCommonDialog.h"

#include "platform/FileFilter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {
bool g_testMode = false;
// An empty path stands for cancel; a filterIndex of 0 falls back to the dialog's FilterIndex.
struct Answer {
    QString path;
    int filterIndex;
};
QList<Answer> g_answers;
QList<cCommonDialog::Request> g_requests;
std::function<void(QFileDialog *)> g_shownHandler;

// The dialog's own matching is case-sensitive on Linux; each letter becomes a
// class of both cases so "*.pdf" also finds "SCAN.PDF".
QString caseless(const QString &pattern)
{
    QString out;
    for (const QChar c : pattern) {
        // "*.pdf" becomes "*.[pP][dD][fF]"; characters without two cases pass unchanged.
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

QString nameFilter(const FileType &type)
{
    QStringList patterns;
    for (const QString &p : type.patterns)
        patterns << caseless(p);
    return type.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}
} // namespace

cCommonDialog::cCommonDialog() = default;

void cCommonDialog::ShowOpen(QWidget *parent) { show(false, parent); }

void cCommonDialog::ShowSave(QWidget *parent) { show(true, parent); }

void cCommonDialog::show(bool save, QWidget *parent)
{
    const QList<FileType> types = parseFileFilter(Filter);
    if (g_testMode) {
        // Recorded before finish(), which overwrites these fields and may throw.
        g_requests.append({save, DialogTitle, Filter, FilterIndex, Filename, flags});
        Answer a = g_answers.isEmpty() ? Answer{QString(), 0} : g_answers.takeFirst();
        const int index = a.filterIndex > 0 ? a.filterIndex : FilterIndex;
        // An index out of range becomes 1, or 0 when there are no types: with two types, 5 gives
        // 1.
        finish(a.path, index >= 1 && index <= types.size() ? index : (types.isEmpty() ? 0 : 1));
        return;
    }

    QFileDialog dialog(parent ? parent : QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Keeps the bracketed patterns made by caseless() out of the type list the user reads.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    if (!DialogTitle.isEmpty())
        dialog.setWindowTitle(DialogTitle);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting unless told not to, so the flag is inverted.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(flags & OverwritePrompt));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode((flags & FileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    QStringList filters;
    for (const FileType &t : types)
        filters << nameFilter(t);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1, the list from 0.
        if (FilterIndex >= 1 && FilterIndex <= filters.size())
            dialog.selectNameFilter(filters.at(FilterIndex - 1));
    }
    if (!Filename.isEmpty())
        dialog.selectFile(Filename);
    // Window-modal: other windows of the program and its timers go on.
    dialog.setWindowModality(Qt::WindowModal);
    if (g_shownHandler) {
        // exec() blocks, so the handler is queued to run inside its event loop. The copy stays
        // valid if setShownHandler() is called meanwhile.
        auto handler = g_shownHandler;
        QMetaObject::invokeMethod(
            &dialog, [handler, &dialog] { handler(&dialog); }, Qt::QueuedConnection);
    }
    QString path;
    int index = FilterIndex;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        path = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
        const qsizetype at = filters.indexOf(dialog.selectedNameFilter());
        if (at >= 0)
            index = int(at) + 1;
    }
    finish(path, index);
}

void cCommonDialog::finish(const QString &path, int typeIndex)
{
    const QList<FileType> types = parseFileFilter(Filter);
    Filename = path;
    if (path.isEmpty()) {
        // Cleared before the throw, so a caller must set these again after a cancel, whichever way
        // it is reported.
        Filter.clear();
        flags = 0;
        if (CancelError) {
            const QString source = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                   + QStringLiteral(".cCommonDialog");
            throw CommonDialogError(CancelErrorNumber, source, QStringLiteral("User selected cancel."));
        }
        return;
    }
    if (typeIndex >= 1 && typeIndex <= types.size()) {
        FilterIndex = typeIndex;
        // Filter now holds just the chosen type; a caller wanting the full list again must set it
        // before the next call.
        Filter = fileTypeFilterText(types.at(typeIndex - 1));
    }
}

void cCommonDialog::setTestMode(bool on) { g_testMode = on; }

bool cCommonDialog::testMode() { return g_testMode; }

void cCommonDialog::queueAnswer(const QString &path, int filterIndex) { g_answers.append({path, filterIndex}); }

QList<cCommonDialog::Request> &cCommonDialog::requests() { return g_requests; }

// Leaves the test mode itself and the shown handler as they are.
void cCommonDialog::clearTestState()
{
    g_answers.clear();
    g_requests.clear();
}

void cCommonDialog::setShownHandler(std::function<void(QFileDialog *)> handler) { g_shownHandler = std::move(handler); }
