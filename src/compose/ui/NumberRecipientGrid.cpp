/*
 * Shows the recipients as a grid and edits their numbers in a single line editor laid over the
 * cell. startEdit opens it on a row; Enter or loss of focus writes the number to the model and
 * closes it, while Escape closes it without writing. m_editing and m_editRow hold whether and
 * where an edit is open, and the closing steps depend on that flag being cleared at the right
 * moment. Keys and focus changes of both the editor and the grid arrive in eventFilter.
 */
#include "compose/ui/NumberRecipientGrid.h"

#include "common/ui/Icons.h"
#include "common/ui/PopupMenu.h"
#include "compose/ui/NumberKeyValidator.h"
#include "compose/ui/RejectedRowDelegate.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>

namespace {

bool isNumberKey(const QString &text) { return text.size() == 1 && NumberKeyValidator::isNumberCharacter(text.at(0)); }

// Keys that edit or leave the number editor without typing a character.
bool isEditingKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

// The grid's selection is white on blue only while the grid has the focus.
void setGridSelectionColours(QTableView *grid, bool focused)
{
    QPalette p = grid->palette();
    const QPalette standard = grid->style()->standardPalette();
    // Both groups are set, so the colours do not depend on whether the window is the active one.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Highlight, focused ? QColor(0, 0, 255) : standard.color(g, QPalette::Highlight));
        p.setColor(g, QPalette::HighlightedText,
                   focused ? QColor(255, 255, 255) : standard.color(g, QPalette::HighlightedText));
    }
    grid->setPalette(p);
}

} // namespace

NumberRecipientGrid::NumberRecipientGrid(const Names &names, QWidget *parent)
    : ListGridView(QAbstractItemView::SingleSelection, parent)
{
    setObjectName(names.grid);
    m_model = new NumberRecipientModel(this);
    setModel(m_model);
    // A rejected row stays marked while it is selected.
    setItemDelegate(new RejectedRowDelegate(this));
    horizontalHeader()->hide();
    // The column settings need existing columns and therefore come after setModel.
    setColumnHidden(NumberRecipientModel::IdColumn, true);
    setColumnWidth(NumberRecipientModel::NameColumn, 250);
    setColumnWidth(NumberRecipientModel::NumberColumn, 193);
    horizontalHeader()->setStretchLastSection(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setCursor(Qt::PointingHandCursor);
    setGridSelectionColours(this, false);
    // The grid filters its own events too: its focus changes and key presses are handled in
    // eventFilter before the view sees them.
    installEventFilter(this);

    // A child of the viewport, so the rectangle from visualRect can be used as its geometry
    // unchanged.
    m_editor = new QLineEdit(viewport());
    m_editor->setObjectName(names.editor);
    m_editor->setAccessibleName(names.editorLabel);
    m_editor->hide();
    m_editor->installEventFilter(this);
    // Pasted text (keys, context menu, middle button) passes the same filter
    // as typed keys.
    m_editor->setValidator(new NumberKeyValidator(m_editor));

    m_rowMenu = new QMenu(this);
    m_rowMenu->setObjectName(names.menu);
    QAction *remove = m_rowMenu->addAction(Icons::imageList(9), QStringLiteral("&Elimina"));
    remove->setObjectName(QStringLiteral("CancellaRiga"));
    connect(remove, &QAction::triggered, this, [this] {
        const QModelIndexList rows = selectionModel()->selectedRows();
        if (!rows.isEmpty())
            removeRecipient(rows.first().row());
    });

    connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) { startEdit(index.row()); });
    connect(this, &QTableView::customContextMenuRequested, this, &NumberRecipientGrid::showRowMenu);
}

void NumberRecipientGrid::clearRecipients()
{
    if (m_editing) {
        // Cleared before the editor is hidden: hiding it takes its focus away, and with the flag
        // still set that would write the number into a row about to be emptied.
        m_editing = false;
        m_editor->clear();
    }
    m_editor->hide();
    m_model->reset();
}

void NumberRecipientGrid::addTypedRecipient()
{
    m_model->append({});
    startEdit(m_model->rowCount() - 1);
}

void NumberRecipientGrid::finishEdit()
{
    if (m_editing) {
        // Commit comes first, because closeEdit clears the editor's text.
        commitEdit();
        closeEdit();
    }
}

void NumberRecipientGrid::scrollToLastRow()
{
    if (m_model->rowCount() == 0)
        return;
    doItemsLayout(); // the scroll range must know the new rows first
    scrollTo(m_model->index(m_model->rowCount() - 1, NumberRecipientModel::NumberColumn));
}

void NumberRecipientGrid::removeRecipient(int row) { m_model->removeRecipient(row); }

void NumberRecipientGrid::startEdit(int row)
{
    // There is one editor for all rows, so an edit still open elsewhere is written back before it
    // moves.
    finishEdit();
    // Checked after finishEdit, which may have removed a blank row and shortened the list.
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_editRow = row;
    const QModelIndex cell = m_model->index(row, NumberRecipientModel::NumberColumn);
    selectRow(row);
    // Scrolling comes before the geometry is read, since it moves the cell within the viewport.
    scrollTo(cell);
    m_editor->setGeometry(visualRect(cell));
    m_editing = true;
    m_editor->show();
    m_editor->setFocus();
    const QString number = m_model->recipient(row).number;
    // A row without a number starts with the prefix, and the cursor is put behind it so that
    // typing continues the number.
    m_editor->setText(number.isEmpty() ? QStringLiteral("+39") : number);
    m_editor->setCursorPosition(m_editor->text().size());
}

// An emptied editor writes nothing: the number already in the model stays.
void NumberRecipientGrid::commitEdit()
{
    if (!m_editing || m_editor->text().isEmpty())
        return;
    m_model->setNumber(m_editRow, m_editor->text());
}

void NumberRecipientGrid::closeEdit()
{
    if (!m_editing)
        return;
    // Cleared before hide(), whose loss of focus would otherwise run finishEdit and store the very
    // text that Escape discards.
    m_editing = false;
    // Read before hiding, which takes the focus away. The grid gets the focus back only if the
    // editor had it, so a user who clicked another field stays there.
    const bool hadFocus = m_editor->hasFocus();
    m_editor->hide();
    if (hadFocus)
        setFocus();
    if (!m_editor->text().isEmpty()) {
        m_editor->clear();
        return;
    }
    // Reached only with an emptied editor: a row with neither number nor name is then dropped,
    // while one with a name stays, even without a number.
    if (m_editRow >= 0 && m_editRow < m_model->rowCount()) {
        const NumberRecipient &r = m_model->recipient(m_editRow);
        if (r.number.isEmpty() && r.name.isEmpty())
            removeRecipient(m_editRow);
    }
}

bool NumberRecipientGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                finishEdit();
                // Consumed here, since Enter starts an edit when it reaches the grid.
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                closeEdit();
                return true;
            }
            if (key->matches(QKeySequence::Paste))
                return false; // filtered by the editor's validator
            // Backspace, Delete and Tab carry a control character as their text and would fail the
            // check below.
            if (isEditingKey(key->key()))
                return false;
            // Anything else that types a character (letters, blanks, and
            // control keys such as Ctrl+V) never reaches the editor.
            const QString text = key->text();
            // Arrow keys, Home and End have no text and pass.
            if (!text.isEmpty() && !isNumberKey(text)) {
                QApplication::beep();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && m_editing) {
            // Leaving the editor ends the edit with its value.
            finishEdit();
        }
    } else if (watched == this && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        setGridSelectionColours(this, event->type() == QEvent::FocusIn);
    } else if (watched == this && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // From the keyboard, F2 or Enter opens the current row's number, as a click does with the
        // mouse.
        if ((key->key() == Qt::Key_F2 || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && currentIndex().isValid()) {
            startEdit(currentIndex().row());
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void NumberRecipientGrid::showRowMenu(const QPoint &pos)
{
    // The menu's delete acts on the selected row, so without one no menu opens.
    if (!currentIndex().isValid() || selectionModel()->selectedRows().isEmpty())
        return;
    // The requested position is in viewport coordinates, so it is mapped from the viewport and not
    // from the grid.
    PopupMenu::exec(m_rowMenu, viewport()->mapToGlobal(pos));
}
