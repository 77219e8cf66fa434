#include "compose/ui/RejectedRowDelegate.h"

QColor RejectedRowDelegate::selectedColour(const QColor &marking) { return marking.darker(150); }

void RejectedRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant marking = index.data(Qt::BackgroundRole);
    if (!marking.isValid() || !(option->state & QStyle::State_Selected))
        return;
    // The style would paint the highlight over the marking: paint the
    // marking ourselves, darker for the selection.
    option->state &= ~QStyle::State_Selected;
    option->backgroundBrush = selectedColour(marking.value<QColor>());
    const QVariant text = index.data(Qt::ForegroundRole);
    if (text.isValid())
        option->palette.setColor(QPalette::Text, text.value<QColor>());
}
