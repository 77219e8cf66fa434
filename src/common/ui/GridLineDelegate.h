#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Cell painting of the program's lists: single line with an ellipsis, the
// indent a model gives through GridRoles::IndentRole, no focus rectangle, and
// a horizontal line under every row (no vertical lines). A cell holding only
// a picture shows it whole and centred, untouched by the selection colour.
class GridLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridLineDelegate(QColor lineColor, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintCell(QPainter *painter, QStyleOptionViewItem &opt, const QModelIndex &index, QStyle *style) const;

    QColor m_line;
};
