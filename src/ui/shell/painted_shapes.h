#pragma once
// Shapes Qt Quick 6.4 cannot draw by itself without extra modules: a rounded box filled with a
// diagonal gradient, and the soft shadow under a rounded box.

#include <QColor>
#include <QQuickPaintedItem>

// Filled from the top-left corner to the bottom-right one, the colours evenly spaced.
class GradientBox : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY colorsChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit GradientBox(QQuickItem *parent = nullptr);

    QVariantList colors() const { return _colors; }
    void setColors(const QVariantList &colors);
    qreal radius() const { return _radius; }
    void setRadius(qreal radius);

    void paint(QPainter *painter) override;

signals:
    void colorsChanged();
    void radiusChanged();

private:
    QVariantList _colors;
    qreal _radius = 0;
};

// Fills its whole area with the blurred shadow of a rounded box inset by `blur` on every side.
// Place it under the box with margins of -blur (and move it by the offset).
class BoxShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY changed)

public:
    explicit BoxShadow(QQuickItem *parent = nullptr);

    QColor color() const { return _color; }
    void setColor(const QColor &color);
    qreal radius() const { return _radius; }
    void setRadius(qreal radius);
    qreal blur() const { return _blur; }
    void setBlur(qreal blur);

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QColor _color = QColor(0, 0, 0, 90);
    qreal _radius = 0;
    qreal _blur = 16;
};
