#pragma once

#include "common/ui/ListGridView.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

struct AppState;
class QMenu;
class cCommonDialog;

// Rows of an attachment list: one column, a full path per row. The column's
// heading is set by whichever lays the list out first: "Nome File" by the
// attach action, "NomeFile" by the reopening of a stored message.
class AttachmentListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setPaths(const QStringList &paths);
    void append(const QString &path);
    void removePath(int row);
    const QStringList &paths() const { return m_paths; }
    // The first call gives the column its heading; later ones keep it.
    void layOut(const QString &header);

private:
    QStringList m_paths;
    QString m_header = QStringLiteral("Nome File");
    bool m_laidOut = false;
};

// The attachment list of the fax and letter pages: documents added through
// the Open dialog, in the order added (the same file may stand twice). A
// second click on a row opens its file with the program registered for it;
// a right click offers "&Elimina Allegato" while removal is allowed.
class AttachmentList : public ListGridView {
    Q_OBJECT
public:
    static constexpr int ColumnWidth = 373;

    // `canRemove` says whether the removal menu is offered now.
    AttachmentList(const QString &objectName, const QString &menuName, AppState &state, std::function<bool()> canRemove,
                   QWidget *parent = nullptr);

    AttachmentListModel *attachments() const { return m_model; }
    QStringList paths() const { return m_model->paths(); }
    int count() const { return m_model->rowCount(); }
    void clear() { m_model->setPaths({}); }
    void setPaths(const QStringList &paths) { m_model->setPaths(paths); }
    // The documents of a reopened message, laying the list out when nothing
    // has yet.
    void setStoredPaths(const QStringList &paths);

    // The attach action: asks the dialog for one existing file and appends it.
    // A cancelled dialog adds nothing.
    void addFromDialog(cCommonDialog &dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void released(Qt::MouseButton button, const QPoint &pos);
    void openRow(int row);

    AttachmentListModel *m_model;
    AppState &m_state;
    std::function<bool()> m_canRemove;
    QMenu *m_menu;
};
