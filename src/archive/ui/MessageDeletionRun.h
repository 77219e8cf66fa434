#pragma once

#include "archive/MessageTable.h"
#include "common/ui/MessageBox.h"

#include <QList>
#include <QString>

class Page;

// One deletion of an archive page: the question (OK or Cancel), then the
// deletion in one transaction, then the page refilled through MostraFrame.
// Cancel changes nothing; a failure shows "Errore" with the engine's text and
// changes nothing either.
struct MessageDeletionRun {
    MessageTable table;
    QString question; // both lines
    QString title;
    MessageBox::Icon icon;

    // The listed messages, or every message of the table when `all`.
    void run(Page *page, const QList<qint64> &ids, bool all = false) const;

    // The question of the selected messages, under `title`.
    static MessageDeletionRun ofSelected(MessageTable table, const QString &title);
    // The question of every message, "da inviare" or "inviati".
    static MessageDeletionRun ofAll(MessageTable table, const QString &which);
};
