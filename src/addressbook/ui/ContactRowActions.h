#pragma once

#include "common/ui/MessageBox.h"

#include <QList>
#include <QObject>
#include <QString>

class FrameRUBRICA;
class QMenu;
class QPoint;

// What the user does to the contacts of the address-book list: the popup
// menu of a right click (or of the keyboard's menu key) on the selected
// rows, a left click on a present channel icon, the three deletions and the
// landline box.
class ContactRowActions : public QObject {
    Q_OBJECT
public:
    explicit ContactRowActions(FrameRUBRICA *page);

    // Opens the menu for the selected contacts at a global position; a
    // selection without contacts (headings only) opens none. Several selected
    // rows, headings included, get the menu for several contacts.
    void showMenu(const QPoint &globalPos);
    // A left click's release on the list's current cell.
    void iconClicked();

    // Asks, then deletes the listed contacts (ids joined by ",").
    void CancellaContatti(const QString &ElencoID);
    // Asks, then deletes every contact the question counts.
    void CancellaTuttiContatti();
    // Asks, then deletes the contacts matching the last search's words.
    void CancellaContattiRicercati();
    // Shows the landline number of a contact.
    void MostraTelefonoFisso(const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenu *buildMenu(bool several);
    void dispatch(const QString &key, const QString &ids);
    // Asks `question` about `ids` and deletes them on OK.
    void confirmAndDelete(const QList<qint64> &ids, const QString &question, MessageBox::Icon icon);

    FrameRUBRICA *m_page;
};
