/*
 * Builds the page that shows either a message list or a note, and routes the list's input to the
 * derived page. Signals of the grid pass through gridTouched first, then lead to the row menu or
 * to cellReleased. Both bodies share one layout, and showWindow decides from the row count which
 * of them is visible. A derived page must call addGrid before it loads or shows anything, since
 * the grid and model are null until then.
 */
#include "archive/ui/MessageListPage.h"

#include "common/ui/Icons.h"
#include "common/ui/MessageBox.h"
#include "common/ui/PageFrame.h"
#include "common/ui/PageHost.h"

#include <QLabel>
#include <QVBoxLayout>

MessageListPage::MessageListPage(const QString &key, const QString &title, const Names &names,
                                 const QString &noMessagesText, int margin, PageHost &host, QWidget *parent)
    : Page(key, host, parent)
{
    m_frame = new PageFrame(title, this);
    m_frame->setTitleIcon(Icons::pixmap(Icons::pageGlyph(key), 32));

    auto *body = new QVBoxLayout(m_frame->body());
    body->setContentsMargins(16, margin, 16, margin);

    m_listBody = new QWidget(m_frame->body());
    m_listBody->setObjectName(names.listBody);
    m_listLayout = new QVBoxLayout(m_listBody);
    m_listLayout->setContentsMargins(0, 0, 0, 0);

    m_infoBody = new QWidget(m_frame->body());
    m_infoBody->setObjectName(names.infoBody);
    auto *info = new QVBoxLayout(m_infoBody);
    m_noMessages = new QLabel(noMessagesText, m_infoBody);
    m_noMessages->setObjectName(names.noMessages);
    m_noMessages->setWordWrap(true);
    m_noMessages->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info->addWidget(m_noMessages);
    info->addStretch(1);
    // The note starts hidden and appears only once showWindow has found an empty window.
    m_infoBody->hide();
    m_noMessages->hide();

    body->addWidget(m_listBody, 1);
    body->addWidget(m_infoBody, 1);
}

MessageGridView *MessageListPage::addGrid(const QString &objectName, MessageGrid kind, int stretch)
{
    m_grid = new MessageGridView(m_listBody);
    m_grid->setObjectName(objectName);
    m_model = new MessageListModel(kind, this);
    // The model must already know its kind here, because the view copies column widths and hidden
    // columns from it at once.
    m_grid->setMessageModel(m_model);
    m_listLayout->addWidget(m_grid, stretch);
    // A block read while scrolling that fails leaves its rows empty.
    connect(m_model, &MessageListModel::readFailed, this, [this](const QString &error) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, error);
    });

    connect(m_grid, &MessageGridView::buttonPressed, this, [this] { gridTouched(); });
    connect(m_grid, &MessageGridView::buttonReleased, this, &MessageListPage::gridReleased);
    connect(m_grid, &MessageGridView::menuKeyPressed, this, [this](const QPoint &at) {
        gridTouched();
        // With no current cell the key still counts as a touch, but no menu opens.
        if (m_grid->currentCell().valid())
            showMenu(at);
    });
    return m_grid;
}

void MessageListPage::gridReleased(Qt::MouseButton button, const QPoint &globalPos)
{
    // Runs before the cell check, so a release that finds no current cell is reported as well.
    gridTouched();
    const MessageGridView::Cell cell = m_grid->currentCell();
    if (!cell.valid())
        return;
    if (button == Qt::RightButton)
        showMenu(globalPos);
    else
        cellReleased(cell);
}

void MessageListPage::showMenu(const QPoint &globalPos)
{
    // A cell can be current while no row is selected, so the valid cell checked by the callers is
    // not enough.
    if (m_grid->selectedRowCount() == 0)
        return;
    execMenu(globalPos);
}

void MessageListPage::showWindow(Result<std::shared_ptr<MessageWindow>> window)
{
    if (!window) {
        MessageBox::show(this, QStringLiteral("Errore"), MessageBox::Critical, window.error());
        return;
    }
    // The row count has to be read before take() hands the window over to the model.
    const bool empty = window.value()->rowCount() == 0;
    setListShown(!empty);
    m_noMessages->setVisible(empty);
    m_infoBody->setVisible(empty);
    m_model->setWindow(window.take());
}

void MessageListPage::setListShown(bool shown)
{
    m_listBody->setVisible(shown);
    m_grid->setVisible(shown);
}
