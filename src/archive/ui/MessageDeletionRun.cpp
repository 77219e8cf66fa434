#include "archive/ui/MessageDeletionRun.h"

#include "app/ui/Form1.h"
#include "app/ui/Page.h"
#include "archive/MessageDeletion.h"
#include "archive/ui/PageDatabase.h"
#include "store/Database.h"

void MessageDeletionRun::run(Page *page, const QList<qint64> &ids, bool all) const
{
    if (MessageBox::show(page, title, icon, question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    auto db = pageDatabase(page);
    if (!db)
        return;
    const auto deleted = all ? MessageDeletion::deleteAll(*db, table) : MessageDeletion::deleteIds(*db, table, ids);
    if (!deleted) {
        MessageBox::show(page, QStringLiteral("Errore"), MessageBox::Critical, deleted.error());
        return;
    }
    page->mainWindow()->MostraFrame(page->key());
}
