#pragma once

#include <QStyledItemDelegate>

// Draws a cell that its model marks with a background (a rejected recipient:
// white on red) in that marking also while the row is selected: a darker red
// shows the selection without hiding why the row was refused.
class RejectedRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QColor selectedColour(const QColor &marking);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
