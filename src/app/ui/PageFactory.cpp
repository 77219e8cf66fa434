/*
 * Turns a page key into a page object and hooks page-specific work onto navigation clicks.
 * createPage compares the key with fixed, case-sensitive names and ends in a placeholder, so an
 * unknown key still yields a page. connectNavigationActions hands over lambdas that hold the main
 * window's pointer and run later, so that window must outlive them.
 */
#include "app/ui/PageFactory.h"

#include "addressbook/ui/FrameNUOVOCONTATTO.h"
#include "addressbook/ui/FrameRUBRICA.h"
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
    if (key == QLatin1String("HOME"))
        return new FrameHOME(main);
    if (key == QLatin1String("EMAIL"))
        return new FrameEMAIL(main);
    if (key == QLatin1String("RUBRICA"))
        return new FrameRUBRICA(main);
    if (key == QLatin1String("NUOVOCONTATTO"))
        return new FrameNUOVOCONTATTO(main);
    if (key == QLatin1String("SMS"))
        return new FrameSMS(main);
    if (key == QLatin1String("FAX"))
        return new FrameFAX(main);
    if (key == QLatin1String("POSTA"))
        return new FramePOSTA(main);
    if (key == QLatin1String("USCITA"))
        return new FrameUSCITA(main);
    if (key == QLatin1String("INVIATI")) {
        auto *page = new FrameINVIATI(main);
        // The page is also the connection's context object, so Qt drops the lambda together with
        // the page and the captured pointer cannot be used after it.
        QObject::connect(page, &FrameINVIATI::exportRequested, page, [main, page](const QString &searchText) {
            // The dialog lives on the stack: exec() blocks until it closes, and it is destroyed
            // before its parent page.
            frmexportInviatiCSV dialog(main, searchText, page);
            dialog.exec();
        });
        return page;
    }
    if (key == QLatin1String("INVIOINCORSO"))
        return new FrameINVIOINCORSO(main);
    if (key == QLatin1String("HOMEPASSWORD"))
        return new FrameHomePassword(main);
    if (key == QLatin1String("CONFIGURAZIONE"))
        return new FrameCONFIGURAZIONE(main);
    // The main window goes in as the host; the parent argument stays null, so the caller has to
    // place or own the page.
    return new PlaceholderPage(key, main);
}

void connectNavigationActions(Form1 *main)
{
    // The address book's list is filled after MostraFrame has reset the page.
    main->setNavigationAction(QStringLiteral("RUBRICA"), [main] {
        // The page is looked up at click time. If the key stands for another class, the cast gives
        // null and the click loads nothing.
        if (auto *page = qobject_cast<FrameRUBRICA *>(main->page(QStringLiteral("RUBRICA"))))
            page->CaricaRubrica();
    });
    main->setNavigationAction(QStringLiteral("INVIAMESSAGGI"), [main] { InviaMessaggiInInternet(*main); });
    main->setNavigationAction(QStringLiteral("VISUALIZZACREDITO"), [main] { ShowRemainingCredit(*main); });
    main->setNavigationAction(QStringLiteral("UPGRADE"), [main] { ControllaVersione(*main); });
    main->setNavigationAction(QStringLiteral("ACQUISTARICARICHE"), [main] { AcquistaRicariche(main); });
}
