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

Page *createPage(const QString &key, Form1 *main)
{
    if (key == FrameHOME::Key)
        return new FrameHOME(main);
    if (key == FrameEMAIL::Key)
        return new FrameEMAIL(main);
    if (key == FrameRUBRICA::Key) {
        auto *page = new FrameRUBRICA(main);
        // The page asks for its windows; they write contacts and say so.
        QObject::connect(page, &FrameRUBRICA::csvExportRequested, page, [main] { OpenCsvExportDialog(main); });
        QObject::connect(page, &FrameRUBRICA::csvImportRequested, page, [main] { OpenCsvImportWizard(main); });
        QObject::connect(page, &FrameRUBRICA::addressBookImportRequested, page,
                         [main] { ImportaRubricaWindows(*main); });
        QObject::connect(&main->contactsNotifier(), &ContactsNotifier::contactsChanged, page,
                         [page] { page->CaricaRubrica(); });
        return page;
    }
    if (key == FrameNUOVOCONTATTO::Key)
        return new FrameNUOVOCONTATTO(main);
    if (key == FrameSMS::Key)
        return new FrameSMS(main);
    if (key == FrameFAX::Key)
        return new FrameFAX(main);
    if (key == FramePOSTA::Key)
        return new FramePOSTA(main);
    if (key == FrameUSCITA::Key)
        return new FrameUSCITA(main);
    if (key == FrameINVIATI::Key) {
        auto *page = new FrameINVIATI(main);
        QObject::connect(page, &FrameINVIATI::exportRequested, page, [main, page](const QString &searchText) {
            frmexportInviatiCSV dialog(main, searchText, page);
            dialog.exec();
        });
        return page;
    }
    if (key == FrameINVIOINCORSO::Key)
        return new FrameINVIOINCORSO(main);
    if (key == FrameHomePassword::Key)
        return new FrameHomePassword(main);
    if (key == FrameCONFIGURAZIONE::Key)
        return new FrameCONFIGURAZIONE(main);
    return new PlaceholderPage(key, main);
}

void connectNavigationActions(Form1 *main)
{
    // The address book's list is filled after MostraFrame has reset the page.
    main->setNavigationAction(FrameRUBRICA::Key, [main] {
        if (auto *page = main->page<FrameRUBRICA>())
            page->CaricaRubrica();
    });
    main->setNavigationAction(QStringLiteral("INVIAMESSAGGI"), [main] { InviaMessaggiInInternet(*main); });
    main->setNavigationAction(QStringLiteral("VISUALIZZACREDITO"), [main] { ShowRemainingCredit(*main); });
    main->setNavigationAction(QStringLiteral("UPGRADE"), [main] { ControllaVersione(*main); });
    main->setNavigationAction(QStringLiteral("ACQUISTARICARICHE"), [main] { AcquistaRicariche(main); });
}
