#pragma once
// Rounds the corners of a picture: laid over it, paints the four corners outside a rounded box
// in the colour of what lies behind. Qt Quick 6.4 cannot clip to a rounded box by itself.

#include <QColor>
#include <QQuickPaintedItem>

class CornerMask : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)

public:
    explicit CornerMask(QQuickItem *parent = nullptr);

    QColor color() const { return _color; }
    void setColor(const QColor &color);
    qreal radius() const { return _radius; }
    void setRadius(qreal radius);

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QColor _color = Qt::black;
    qreal _radius = 0;
};
