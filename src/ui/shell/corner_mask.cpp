/*
 * Fills what lies between the item's bounds and a rounded box within them, and repaints when
 * colour or radius changes.
 */
#include "shell/corner_mask.h"

#include <QPainter>
#include <QPainterPath>

CornerMask::CornerMask(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CornerMask::setColor(const QColor &color)
{
    if (_color == color)
        return;
    _color = color;
    emit changed();
    update();
}

void CornerMask::setRadius(qreal radius)
{
    if (qFuzzyCompare(_radius, radius))
        return;
    _radius = radius;
    emit changed();
    update();
}

void CornerMask::paint(QPainter *painter)
{
    // Without a radius the two shapes coincide and nothing is left to paint.
    if (_radius <= 0)
        return;
    QPainterPath corners;
    corners.addRect(boundingRect());
    QPainterPath rounded;
    rounded.addRoundedRect(boundingRect(), _radius, _radius);
    painter->setRenderHint(QPainter::Antialiasing);
    // Only the difference is filled, so the middle stays transparent.
    painter->fillPath(corners.subtracted(rounded), _color);
}
