/*
 * Draws a named SVG resource as a single-colour picture. The setters ignore an unchanged value,
 * otherwise signal and schedule a repaint; paint then has render rasterise and tint the icon anew,
 * and places it centred in the item.
 */
#include "shell/app_icon.h"

#include <QImageReader>
#include <QPainter>
#include <QQuickWindow>

#include <cmath>

AppIcon::AppIcon(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setImplicitSize(24, 24);
    setAntialiasing(true);
}

void AppIcon::setName(const QString &name)
{
    if (_name == name)
        return;
    _name = name;
    emit nameChanged();
    update();
}

void AppIcon::setColor(const QColor &color)
{
    if (_color == color)
        return;
    _color = color;
    emit colorChanged();
    update();
}

void AppIcon::setMirrored(bool mirrored)
{
    if (_mirrored == mirrored)
        return;
    _mirrored = mirrored;
    emit mirroredChanged();
    update();
}

QImage AppIcon::render(const QString &name, int pixels, const QColor &color)
{
    if (name.isEmpty() || pixels <= 0)
        return {};
    QImageReader reader(QStringLiteral(":/assets/icons/") + name + QStringLiteral(".svg"));
    // Set before reading, so the SVG is rasterised at the final size instead of being scaled as a
    // bitmap afterwards.
    reader.setScaledSize(QSize(pixels, pixels));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Keep the drawing's coverage, replace its colour.
    QPainter tint(&image);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(image.rect(), color);
    return image;
}

void AppIcon::paint(QPainter *painter)
{
    const qreal side = std::min(width(), height());
    // Rendered in device pixels to stay sharp: a side of 24 at ratio 1.3 is 31.2, rounded up to
    // 32. An item without a window counts as ratio 1.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QImage image = render(_name, int(std::ceil(side * ratio)), _color);
    if (image.isNull())
        return;
    const QRectF target((width() - side) / 2, (height() - side) / 2, side, side);
    if (_mirrored) {
        // Together these map x to width - x, so the flipped icon stays inside the item.
        painter->translate(width(), 0);
        painter->scale(-1, 1);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image);
}
