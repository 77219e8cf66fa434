#include "addressbook/ui/ImportaRubricaWindows.h"

#include "addressbook/AddressBookImport.h"
#include "addressbook/ImportedContacts.h"
#include "addressbook/ui/FrameRUBRICA.h"
#include "app/ui/Form1.h"
#include "common/ui/MessageBox.h"
#include "compose/ui/ShowErrorList.h"
#include "platform/AddressBookSource.h"
#include "platform/ui/cCommonDialog.h"
#include "common/ProgressPercent.h"
#include "store/Database.h"

#include <QProgressBar>

namespace {
const QString Title = QStringLiteral("Importazione da rubrica");
}

void ImportaRubricaWindows(Form1 &main)
{
    cCommonDialog &dialog = main.m_cHookDlg();
    dialog.DialogTitle = QStringLiteral("Scegliere il file della rubrica da importare");
    dialog.CancelError = false;
    dialog.flags = 6144;
    dialog.Filter = QStringLiteral("vCard (*.vcf)|*.vcf");
    dialog.FilterIndex = 1;
    dialog.Filename = QString();
    dialog.HookDialog = true;
    dialog.ShowOpen(&main);
    if (dialog.Filename.isEmpty())
        return;
    VCardAddressBook source(dialog.Filename);
    ImportaRubricaWindows(main, source);
}

void ImportaRubricaWindows(Form1 &main, AddressBookSource &source)
{
    if (!source.open()) {
        MessageBox::show(&main, MessageBox::programTitle(), MessageBox::NoIcon,
                         QStringLiteral("Impossibile aprire la rubrica"));
        return;
    }
    const int n = source.numEntries();
    const bool yes = MessageBox::show(&main, Title, MessageBox::Question,
                                      QStringLiteral("Verranno importati ") + QString::number(n)
                                          + QStringLiteral(" nominativi.\r\n")
                                          + QStringLiteral("Se i dati inseriti non sono corretti i campi resteranno vuoti.\r\n")
                                          + QStringLiteral("Sei sicuro di voler procedere?"),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                     == QMessageBox::Yes;
    if (!yes || n <= 0) {
        source.close();
        return;
    }

    auto *book = qobject_cast<FrameRUBRICA *>(main.page(QStringLiteral("RUBRICA")));
    QProgressBar *bar = book ? book->ImportazioneDaRubricaWindowsProgressBar() : nullptr;
    const int m = source.getEntries(n);
    auto show = [bar](qint64 value, qint64 maximum) {
        if (!bar)
            return;
        bar->setValue(int(value));
        bar->setFormat(QStringLiteral("Importazione da Rubrica - %1%").arg(progressPercent(value, maximum)));
        bar->repaint();
    };
    if (bar) {
        bar->setRange(0, m + 1);
        bar->setValue(0);
        bar->setTextVisible(true);
        bar->show();
    }
    const QList<ImportedContact> contacts =
        AddressBookImport::readEntries(source, m, [&](int i, int total) { show(i + 1, total + 1); });
    Status written = Status::ok();
    if (auto db = main.database()) {
        const auto done = ImportedContacts::upsertAll(*db, contacts);
        if (!done)
            written = Status::fail(done.error());
    } else {
        written = Status::fail(QStringLiteral("Database non disponibile"));
    }
    if (bar)
        bar->hide();
    if (m > 0)
        source.freeEntries();
    source.close();
    if (!written) {
        // Nothing of the run was kept.
        ShowErrorList(&main, {written.error()});
        return;
    }

    main.MostraFrame(QStringLiteral("HOME"));
    main.MostraFrame(QStringLiteral("RUBRICA"));
    MessageBox::show(&main, Title, MessageBox::Information, QStringLiteral("Operazione completata correttamente"));
    if (book)
        book->CaricaRubrica();
}
