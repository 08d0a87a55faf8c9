/*
 * Paints two box decorations in software: a rounded box with a diagonal gradient, and a soft
 * shadow built from stacked translucent boxes. The setters skip unchanged values, otherwise signal
 * and request a repaint, and paint works from the stored values alone.
 */
#include "shell/painted_shapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

GradientBox::GradientBox(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void GradientBox::setColors(const QVariantList &colors)
{
    if (_colors == colors)
        return;
    _colors = colors;
    emit colorsChanged();
    update();
}

void GradientBox::setRadius(qreal radius)
{
    if (qFuzzyCompare(_radius, radius))
        return;
    _radius = radius;
    emit radiusChanged();
    update();
}

void GradientBox::paint(QPainter *painter)
{
    if (_colors.isEmpty())
        return;
    QLinearGradient gradient(0, 0, width(), height());
    const qsizetype last = _colors.size() - 1;
    // Spreads the colours evenly from the top left to the bottom right corner: three get the stops
    // 0, 0.5 and 1. A single colour is put at 0, which avoids dividing by zero.
    for (qsizetype i = 0; i <= last; ++i)
        gradient.setColorAt(last == 0 ? 0 : qreal(i) / last, _colors[i].value<QColor>());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawRoundedRect(boundingRect(), _radius, _radius);
}

BoxShadow::BoxShadow(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void BoxShadow::setColor(const QColor &color)
{
    if (_color == color)
        return;
    _color = color;
    emit changed();
    update();
}

void BoxShadow::setRadius(qreal radius)
{
    if (qFuzzyCompare(_radius, radius))
        return;
    _radius = radius;
    emit changed();
    update();
}

void BoxShadow::setBlur(qreal blur)
{
    if (qFuzzyCompare(_blur, blur))
        return;
    _blur = blur;
    emit changed();
    update();
}

void BoxShadow::paint(QPainter *painter)
{
    // Layers that grow from the box outwards, each fainter: close enough to a Gaussian blur.
    const int layers = std::max(1, int(std::ceil(_blur / 1.5)));
    // The box is inset by the blur on each side, so the item must be that much larger than the box
    // it shadows; the widest layer then ends exactly at the item's edge.
    const QRectF box = boundingRect().adjusted(_blur, _blur, -_blur, -_blur);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (int i = layers; i >= 1; --i) {
        const qreal t = qreal(i) / layers;
        const qreal grow = _blur * t;
        QColor layer = _color;
        // Falls off with the square of the distance. A blur of 12 gives 8 layers: the innermost, t
        // = 1/8, gets about 0.21 of the colour's alpha, the outermost, t = 1, none.
        layer.setAlphaF(_color.alphaF() * (1 - t) * (1 - t) * 2.2 / layers);
        painter->setBrush(layer);
        painter->drawRoundedRect(box.adjusted(-grow, -grow, grow, grow), _radius + grow, _radius + grow);
    }
    // The box itself gets half the alpha on top of the layers; with a blur of 0 this is all that
    // shows.
    QColor core = _color;
    core.setAlphaF(_color.alphaF() * 0.5);
    painter->setBrush(core);
    painter->drawRoundedRect(box, _radius, _radius);
}
