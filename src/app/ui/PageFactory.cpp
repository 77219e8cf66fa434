#include "app/ui/PageFactory.h"

#include "addressbook/ui/FrameNUOVOCONTATTO.h"
#include "addressbook/ui/FrameRUBRICA.h"
#include "addressbook/ui/ImportaRubricaWindows.h"
#include "addressbook/ui/frmCSVWizard.h"
#include "addressbook/ui/frmexportCSV.h"
#include "app/ui/Form1.h"
#include "app/ui/FrameCONFIGURAZIONE.h"
#include "app/ui/FrameEMAIL.h"
#include "app/ui/FrameHOME.h"
#include "app/ui/FrameHomePassword.h"
#include "app/ui/PlaceholderPage.h"
#include "archive/ui/FrameINVIATI.h"
#include "archive/ui/FrameUSCITA.h"
#include "compose/ui/FrameFAX.h"
#include "compose/ui/FramePOSTA.h"
#include "compose/ui/FrameSMS.h"
#include "export/ui/frmexportInviatiCSV.h"
#include "service/ui/FrameINVIOINCORSO.h"
#include "service/ui/PurchaseRun.h"
#include "service/ui/ShowRemainingCredit.h"
#include "service/ui/TransmissionRun.h"
#include "service/ui/UpgradeRun.h"

Page *createPage(const QString &key, Form1 &host)
{
    if (key == FrameHOME::Key)
        return new FrameHOME(host);
    if (key == FrameEMAIL::Key)
        return new FrameEMAIL(host);
    if (key == FrameRUBRICA::Key) {
        auto *page = new FrameRUBRICA(host);
        // The page asks for its windows; they write contacts and say so.
        QObject::connect(page, &FrameRUBRICA::csvExportRequested, page, [&host] { OpenCsvExportDialog(host); });
        QObject::connect(page, &FrameRUBRICA::csvImportRequested, page, [&host] { OpenCsvImportWizard(host); });
        QObject::connect(page, &FrameRUBRICA::addressBookImportRequested, page,
                         [&host] { ImportaRubricaWindows(host); });
        QObject::connect(&host.contactsNotifier(), &ContactsNotifier::contactsChanged, page,
                         [page] { page->CaricaRubrica(); });
        return page;
    }
    if (key == FrameNUOVOCONTATTO::Key)
        return new FrameNUOVOCONTATTO(host);
    if (key == FrameSMS::Key)
        return new FrameSMS(host);
    if (key == FrameFAX::Key)
        return new FrameFAX(host);
    if (key == FramePOSTA::Key)
        return new FramePOSTA(host);
    if (key == FrameUSCITA::Key)
        return new FrameUSCITA(host);
    if (key == FrameINVIATI::Key) {
        auto *page = new FrameINVIATI(host);
        QObject::connect(page, &FrameINVIATI::exportRequested, page, [&host, page](const QString &searchText) {
            frmexportInviatiCSV dialog(host, searchText, page);
            dialog.exec();
        });
        return page;
    }
    if (key == FrameINVIOINCORSO::Key)
        return new FrameINVIOINCORSO(host);
    if (key == FrameHomePassword::Key)
        return new FrameHomePassword(host);
    if (key == FrameCONFIGURAZIONE::Key)
        return new FrameCONFIGURAZIONE(host);
    return new PlaceholderPage(key, host);
}

void connectNavigationActions(Form1 &host)
{
    // The address book's list is filled after MostraFrame has reset the page.
    host.setNavigationAction(FrameRUBRICA::Key, [&host] {
        if (auto *page = host.page<FrameRUBRICA>())
            page->CaricaRubrica();
    });
    host.setNavigationAction(QStringLiteral("INVIAMESSAGGI"), [&host] { InviaMessaggiInInternet(host); });
    host.setNavigationAction(QStringLiteral("VISUALIZZACREDITO"), [&host] { ShowRemainingCredit(host); });
    host.setNavigationAction(QStringLiteral("UPGRADE"), [&host] { ControllaVersione(host); });
    host.setNavigationAction(QStringLiteral("ACQUISTARICARICHE"), [&host] { AcquistaRicariche(&host); });
}
