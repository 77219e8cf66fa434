/*
 * Paints a list cell in two layers: the style draws the content from an adjusted copy of the
 * option, then a line goes along the bottom edge. paint() chooses between a picture it draws
 * itself and paintCell(), which applies the indent. The caller's option stays unchanged, so its
 * rect still marks the full cell at the end.
 */
#include "common/ui/GridLineDelegate.h"

#include "common/GridRoles.h"

#include <QApplication>
#include <QPainter>

GridLineDelegate::GridLineDelegate(QColor lineColor, QObject *parent) : QStyledItemDelegate(parent), m_line(lineColor)
{ }

void GridLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // These overrides come after initStyleOption(), which fills opt from the model.
    opt.state &= ~QStyle::State_HasFocus;
    opt.features &= ~QStyleOptionViewItem::WrapText;
    opt.textElideMode = Qt::ElideRight;

    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();

    if (opt.features.testFlag(QStyleOptionViewItem::HasDecoration) && opt.text.isEmpty()) {
        // A picture alone: whole, centred, and never tinted by the selection.
        const QIcon picture = opt.icon;
        // With the icon removed the style paints just the background; the copy in picture is drawn
        // over it afterwards.
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const QRect place = QStyle::alignedRect(opt.direction, Qt::AlignCenter, opt.decorationSize, option.rect);
        picture.paint(painter, place, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    } else {
        paintCell(painter, opt, index, style);
    }

    painter->save();
    painter->setPen(m_line);
    // Uses option.rect because paintCell() may have moved opt.rect: the line starts at the cell's
    // edge even under indented text.
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

void GridLineDelegate::paintCell(QPainter *painter, QStyleOptionViewItem &opt, const QModelIndex &index,
                                 QStyle *style) const
{
    const int indent = index.data(GridRoles::IndentRole).toInt();
    if (indent > 0) {
        // The indent moves the text only: the cell's colours fill the whole cell.
        if (opt.state & QStyle::State_Selected)
            painter->fillRect(opt.rect, opt.palette.brush(QPalette::Highlight));
        else if (opt.backgroundBrush.style() != Qt::NoBrush)
            painter->fillRect(opt.rect, opt.backgroundBrush);
        // An indent of 20 moves the left edge 20 pixels right and narrows the cell by as much, so
        // the fill has to come first.
        opt.rect.adjust(indent, 0, 0, 0);
    }
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}
