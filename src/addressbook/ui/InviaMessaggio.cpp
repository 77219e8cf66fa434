#include "addressbook/ui/InviaMessaggio.h"

#include "addressbook/MailTo.h"
#include "addressbook/SendToContacts.h"
#include "addressbook/ui/FrameRUBRICA.h"
#include "common/TextHelpers.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageHost.h"
#include "common/ui/ShowErrorList.h"
#include "store/Database.h"

namespace {

void sendEmail(PageHost &host, const QList<qint64> &ids)
{
    auto db = host.database();
    if (!db)
        return;
    auto *book = host.page<FrameRUBRICA>();
    Result<QStringList> addresses = Result<QStringList>::ok({});
    FrameRUBRICA::withProgress(book, ids.size(), QStringLiteral("Caricamento indirizzi E-Mail - "),
                               FrameRUBRICA::Rounding::HalvesToEven, [&](const FrameRUBRICA::ProgressStep &step) {
                                   addresses = SendToContacts::emailAddresses(*db, ids, step);
                               });
    if (!addresses) {
        ShowErrorList(book, {addresses.error()});
        return;
    }
    if (!OpenMailTo(addresses.value())) {
        MessageBox::show(book, MessageBox::programTitle(), MessageBox::NoIcon,
                         QStringLiteral("Impossibile eseguire il programma di posta elettronica predefinito"));
    }
}

} // namespace

void InviaMessaggio(PageHost &host, const QString &tipomessaggio, const QString &IDSRubrica)
{
    const auto target = SendToContacts::target(tipomessaggio);
    if (!target)
        return;
    // The ids are bound to statements one by one: a list that is not made
    // of whole numbers is nobody's selection.
    const auto ids = parseIdList(IDSRubrica);
    if (!ids)
        return;
    host.handOverContacts(*ids, target->pageKey);
    if (target->email) {
        if (!ids->isEmpty())
            sendEmail(host, *ids);
    } else {
        // Chosen before the page is shown: showing it keeps a chosen kind.
        if (!target->kindCaption.isEmpty()) {
            if (Page *page = host.page(target->pageKey))
                page->chooseKind(target->kindCaption);
        }
        host.MostraFrame(target->pageKey);
    }
    // The hand-over is for this showing alone, taken by the page or not.
    host.takeHandedOverContacts(target->pageKey);
}
