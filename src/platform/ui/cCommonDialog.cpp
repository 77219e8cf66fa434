/*
 * Runs the open and save dialogs from properties set on a reusable object and writes the outcome
 * back into those same properties. ShowOpen and ShowSave both go to show, which works out the
 * option word and then opens a Qt dialog or, in test mode, takes a queued answer. Either way ends
 * in finish, which stores the chosen file or the cancelled state. The test switch, the queues and
 * the shown handler are shared by all cCommonDialog objects.
 */
#include "platform/ui/cCommonDialog.h"

#include "platform/FileFilter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStyle>
#include <QTreeView>

namespace {
bool g_testMode = false;
struct Answer {
    QString path;
    int filterIndex;
};
// Answers are used up first in, first out, one for each Show in test mode.
QList<Answer> g_answers;
QList<cCommonDialog::Request> g_requests;
std::function<void(QFileDialog *)> g_shownHandler;

// The dialog's own matching is case-sensitive on Linux; each letter becomes a
// class of both cases so "*.pdf" also finds "SCAN.PDF".
QString caseless(const QString &pattern)
{
    QString out;
    for (const QChar c : pattern) {
        // "*.pdf" becomes "*.[pP][dD][fF]"; digits, signs and letters without two cases are copied
        // as they are.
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
    // The patterns go in brackets after the description, separated by blanks, the form from which
    // QFileDialog reads them.
    return type.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// The file model writes sizes and dates in the system's language; the
// program speaks Italian whatever the system says, so its chooser does too.
class ItalianFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // The numbers are the column positions of QFileSystemModel, since data compares them with
    // index.column().
    enum Column { Name = 0, Size = 1, Type = 2, Modified = 3 };

    static QString dateText(const QDateTime &when)
    {
        return QLocale().toString(when, QStringLiteral("dd MMM yyyy HH:mm"));
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && (index.column() == Size || index.column() == Modified)) {
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel())) {
                // The index belongs to this proxy; the file model understands only its own, so it
                // is mapped before asking for date or size.
                const QModelIndex source = mapToSource(index);
                if (index.column() == Modified)
                    return dateText(files->lastModified(source));
                // A folder has no size to format and falls through to the model's own text.
                if (!files->isDir(source))
                    return QLocale().formattedDataSize(files->size(source));
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Each column of the detail view as wide as its heading and its longest
// kind of value: a name of 26 wide letters, "999,99 MiB", a type, a date.
void fitDetailColumns(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>();
    if (!view)
        return;
    QHeaderView *header = view->header();
    const QFontMetrics fm(view->font());
    const int padding = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin) + fm.averageCharWidth() * 2;
    // Indexed by section, in the order of ItalianFileColumns::Column. The size sample is
    // 1,047,528,424 bytes, which still fits an int.
    const QString samples[] = {QString(26, QLatin1Char('w')), QLocale().formattedDataSize(999 * 1024 * 1024 + 1000),
                               QStringLiteral("Documento di testo"),
                               ItalianFileColumns::dateText(QDateTime(QDate(2000, 12, 28), QTime(23, 59)))};
    // The limit of 4 keeps section inside samples when the model has more columns.
    for (int section = 0; section < header->count() && section < 4; ++section) {
        const int wanted = qMax(header->sectionSizeHint(section), fm.horizontalAdvance(samples[section]) + padding);
        // Columns are only ever widened, so a width already larger stays.
        header->resizeSection(section, qMax(header->sectionSize(section), wanted));
    }
}
} // namespace

cCommonDialog::cCommonDialog() = default;

void cCommonDialog::ShowOpen(QWidget *parent) { show(false, parent); }

void cCommonDialog::ShowSave(QWidget *parent) { show(true, parent); }

void cCommonDialog::show(bool save, QWidget *parent)
{
    const QList<FileType> types = parseFileFilter(Filter);
    // Worked out from the request's flags now, because finish replaces them with this word or with
    // 0.
    const int word = returnedFlags(save, flags, HookDialog);
    if (g_testMode) {
        // Recorded before finish overwrites the properties, so a test sees the request as the
        // caller made it.
        g_requests.append({save, DialogTitle, Filter, FilterIndex, Filename, flags});
        Answer a = g_answers.isEmpty() ? Answer{QString(), 0} : g_answers.takeFirst();
        const int index = a.filterIndex > 0 ? a.filterIndex : FilterIndex;
        // Without a queued index the request's own is used. One outside the filter falls back to
        // the first type: with three types, 7 gives 1; with no types it is 0.
        finish(a.path, index >= 1 && index <= types.size() ? index : (types.isEmpty() ? 0 : 1), word);
        return;
    }

    QFileDialog dialog(parent ? parent : QApplication::activeWindow());
    // The proxy model and the column widths below work on Qt's own dialog, not on the system's.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setLocale(QLocale());
    // The dialog is the proxy's parent and deletes it.
    dialog.setProxyModel(new ItalianFileColumns(&dialog));
    fitDetailColumns(dialog);
    if (!DialogTitle.isEmpty())
        dialog.setWindowTitle(DialogTitle);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting unless told not to, hence the inverted bit.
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
        // FilterIndex counts from 1, the list from 0; an index out of range leaves the dialog's
        // own choice of type.
        if (FilterIndex >= 1 && FilterIndex <= filters.size())
            dialog.selectNameFilter(filters.at(FilterIndex - 1));
    }
    if (!Filename.isEmpty())
        dialog.selectFile(Filename);
    // Window-modal: other windows of the program and its timers go on.
    dialog.setWindowModality(Qt::WindowModal);
    if (g_shownHandler) {
        auto handler = g_shownHandler;
        // Queued, so the call waits until the event loop of exec() below runs. The handler is
        // copied, so replacing it meanwhile does not affect this dialog.
        QMetaObject::invokeMethod(
            &dialog, [handler, &dialog] { handler(&dialog); }, Qt::QueuedConnection);
    }
    QString path;
    // Stays as requested if the type left selected cannot be matched below.
    int index = FilterIndex;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        path = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
        // With the patterns hidden the dialog names the type by its
        // description alone.
        const QString selected = dialog.selectedNameFilter();
        // The full filter text is tried first, then the description; of two types with the same
        // description the first is taken.
        qsizetype at = filters.indexOf(selected);
        for (qsizetype i = 0; at < 0 && i < types.size(); ++i) {
            if (types.at(i).description == selected.trimmed())
                at = i;
        }
        if (at >= 0)
            index = int(at) + 1;
    }
    finish(path, index, word);
}

// A hooked save with 6146 (0x1802) keeps 0x2 and adds 0x4, 0x80000 and 0x20, giving 0x80026.
int cCommonDialog::returnedFlags(bool save, int flags, bool hooked)
{
    int word = 0;
    if (save) {
        word = HideReadOnly | (flags & OverwritePrompt);
    } else {
        word = flags & (ReadOnly | HideReadOnly | FileMustExist);
    }
    if (hooked)
        word |= Explorer | EnableHook;
    return word;
}

// The common end of a real and a test Show. An empty path means cancelled: the properties are
// reset before the throw, so a caller that catches CommonDialogError finds them in the same state
// as one that runs without CancelError. FilterIndex is left alone on a cancel.
void cCommonDialog::finish(const QString &path, int typeIndex, int returnedWord)
{
    Filename = path;
    if (path.isEmpty()) {
        Filter.clear();
        flags = 0;
        if (CancelError) {
            const QString source = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                   + QStringLiteral(".cCommonDialog");
            throw CommonDialogError(CancelErrorNumber, source, QStringLiteral("User selected cancel."));
        }
        return;
    }
    flags = returnedWord;
    // No entry for an index the filter does not have: both stay as they were.
    if (const QString pair = filterPair(Filter, typeIndex); !pair.isEmpty()) {
        // FilterIndex keeps its position in the full list while Filter shrinks to one entry:
        // choosing the second of three types leaves 2 and a single pair. The next request
        // therefore has to set Filter again to offer all three.
        FilterIndex = typeIndex;
        Filter = pair;
    }
}

void cCommonDialog::setTestMode(bool on) { g_testMode = on; }

bool cCommonDialog::testMode() { return g_testMode; }

void cCommonDialog::queueAnswer(const QString &path, int filterIndex) { g_answers.append({path, filterIndex}); }

QList<cCommonDialog::Request> &cCommonDialog::requests() { return g_requests; }

// Leaves test mode and the shown handler as they are; those have their own setters.
void cCommonDialog::clearTestState()
{
    g_answers.clear();
    g_requests.clear();
}

// An empty function turns the handler off, as show tests it before use.
void cCommonDialog::setShownHandler(std::function<void(QFileDialog *)> handler) { g_shownHandler = std::move(handler); }
