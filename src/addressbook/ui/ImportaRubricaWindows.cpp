/*
 * Imports contacts from a vCard file, or from another address book source, into the database. The
 * first function lets the user choose the file and passes it on as a source; the second opens the
 * source, asks for confirmation, reads the entries, stores them and closes the source before it
 * reports the outcome. On success the address book is shown and contactsChanged is emitted.
 */
#include "addressbook/ui/ImportaRubricaWindows.h"

#include "addressbook/AddressBookImport.h"
#include "addressbook/ImportedContacts.h"
#include "addressbook/ui/FrameRUBRICA.h"
#include "common/ui/ContactsNotifier.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageHost.h"
#include "common/ui/ShowErrorList.h"
#include "platform/AddressBookSource.h"
#include "platform/ui/cCommonDialog.h"
#include "store/Database.h"

namespace {
const QString Title = QStringLiteral("Importazione da rubrica");
}

void ImportaRubricaWindows(PageHost &host)
{
    cCommonDialog &dialog = host.m_cHookDlg();
    dialog.DialogTitle = QStringLiteral("Scegliere il file della rubrica da importare");
    dialog.CancelError = false;
    dialog.flags = 6144;
    dialog.Filter = QStringLiteral("vCard (*.vcf)|*.vcf");
    dialog.FilterIndex = 1;
    // The dialog object is shared through the host and may still hold the name from an earlier
    // chooser. It is emptied so that an empty name afterwards means nothing was chosen.
    dialog.Filename = QString();
    dialog.HookDialog = true;
    dialog.ShowOpen(host.hostWindow());
    if (dialog.Filename.isEmpty())
        return;
    VCardAddressBook source(dialog.Filename);
    ImportaRubricaWindows(host, source);
}

void ImportaRubricaWindows(PageHost &host, AddressBookSource &source)
{
    if (!source.open()) {
        MessageBox::show(host.hostWindow(), MessageBox::programTitle(), MessageBox::NoIcon,
                         QStringLiteral("Impossibile aprire la rubrica"));
        return;
    }
    const int n = source.numEntries();
    const bool yes
        = MessageBox::show(host.hostWindow(), Title, MessageBox::Question,
                           QStringLiteral("Verranno importati ") + QString::number(n)
                               + QStringLiteral(" nominativi.\r\n")
                               + QStringLiteral("Se i dati inseriti non sono corretti i campi resteranno vuoti.\r\n")
                               + QStringLiteral("Sei sicuro di voler procedere?"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
          == QMessageBox::Yes;
    // A yes with no entries ends here just as a no does. The source is open by now, so it has to
    // be closed on this path too.
    if (!yes || n <= 0) {
        source.close();
        return;
    }

    auto *book = host.page<FrameRUBRICA>();
    // The number returned here, not the n shown in the question, bounds the reading, the bar and
    // the release below.
    const int m = source.getEntries(n);
    // withProgress returns nothing, so the lambda passes its outcome out through this variable.
    Status written = Status::ok();
    // The maximum is one more than the entries, so it stays above 0 and the bar is shown even for
    // m = 0. With m = 4, entry index 2 gives step 3 of 5, which is 60%.
    FrameRUBRICA::withProgress(book, m + 1, QStringLiteral("Importazione da Rubrica - "),
                               FrameRUBRICA::Rounding::HalvesToEven, [&](const FrameRUBRICA::ProgressStep &step) {
                                   const QList<Contact> contacts
                                       = AddressBookImport::readEntries(source, m, [&](int i, int) { step(i + 1); });
                                   if (auto db = host.database()) {
                                       const auto done = ImportedContacts::upsertAll(*db, contacts);
                                       if (!done)
                                           written = Status::fail(done.error());
                                   } else {
                                       written = Status::fail(QStringLiteral("Database non disponibile"));
                                   }
                               });
    if (m > 0)
        source.freeEntries();
    source.close();
    if (!written) {
        // Nothing of the run was kept.
        ShowErrorList(host.hostWindow(), {written.error()});
        return;
    }

    host.MostraFrame(QStringLiteral("HOME"));
    host.MostraFrame(QStringLiteral("RUBRICA"));
    MessageBox::show(host.hostWindow(), Title, MessageBox::Information,
                     QStringLiteral("Operazione completata correttamente"));
    // Emitted after the closing message has been dismissed; the failure path above returns without
    // it.
    emit host.contactsNotifier().contactsChanged();
}
