/*
 * Paints a list cell through the widget's own style and then rules a line along its bottom edge.
 * The changes go into a copy of the option, which leaves the original rectangle for the line.
 */
#include "archive/ui/GridLineDelegate.h"

#include "archive/GridRoles.h"

#include <QApplication>
#include <QPainter>

GridLineDelegate::GridLineDelegate(QColor lineColor, QObject *parent)
    : QStyledItemDelegate(parent), m_line(lineColor)
{
}

void GridLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.state &= ~QStyle::State_HasFocus;
    opt.features &= ~QStyleOptionViewItem::WrapText;
    opt.textElideMode = Qt::ElideRight;

    const int indent = index.data(GridRoles::IndentRole).toInt();
    if (indent > 0) {
        // The indent moves the text only: the cell's colours fill the whole cell.
        if (opt.state & QStyle::State_Selected)
            painter->fillRect(opt.rect, opt.palette.brush(QPalette::Highlight));
        else if (opt.backgroundBrush.style() != Qt::NoBrush)
            painter->fillRect(opt.rect, opt.backgroundBrush);
        // The style now paints only the narrowed rectangle, hence the fills above: with a left
        // edge of 100 and an indent of 20 it starts at 120.
        opt.rect.adjust(indent, 0, 0, 0);
    }
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    painter->save();
    painter->setPen(m_line);
    // option.rect, not opt.rect: the line also runs under the indent.
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}
