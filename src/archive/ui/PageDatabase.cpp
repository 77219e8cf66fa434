/*
 * Gets the database through the path and key in the main window's state; a caller need only stop
 * on null, since the error was already shown.
 */
#include "archive/ui/PageDatabase.h"

#include "app/ui/Form1.h"
#include "common/ui/MessageBox.h"
#include "common/ui/Page.h"
#include "store/Database.h"

std::shared_ptr<Database> pageDatabase(Page *page)
{
    const AppState &state = page->mainWindow()->state();
    auto opened = Database::shared(state.databasePath, state.databaseKey);
    if (!opened) {
        MessageBox::show(page, QStringLiteral("Errore"), MessageBox::Critical, opened.error());
        return nullptr;
    }
    return opened.value();
}
