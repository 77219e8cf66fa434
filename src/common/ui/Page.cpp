#include "common/ui/Page.h"

#include "common/AppState.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageHost.h"
#include "store/Database.h"

std::shared_ptr<Database> Page::database()
{
    const AppState &state = m_host.state();
    auto opened = Database::shared(state.databasePath, state.databaseKey);
    if (!opened) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, opened.error());
        return nullptr;
    }
    return opened.value();
}
