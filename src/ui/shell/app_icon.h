#pragma once
// A monochrome icon from assets/icons/<name>.svg, drawn in any colour at any size.

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

class AppIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Drawn mirrored (arrows that point "back" in a right-to-left layout).
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)

public:
    explicit AppIcon(QQuickItem *parent = nullptr);

    QString name() const { return _name; }
    void setName(const QString &name);
    QColor color() const { return _color; }
    void setColor(const QColor &color);
    bool mirrored() const { return _mirrored; }
    void setMirrored(bool mirrored);

    void paint(QPainter *painter) override;

    // The icon's picture at `pixels` × `pixels`, tinted; a null image when there is no such icon.
    static QImage render(const QString &name, int pixels, const QColor &color);

signals:
    void nameChanged();
    void colorChanged();
    void mirroredChanged();

private:
    QString _name;
    QColor _color = Qt::white;
    bool _mirrored = false;
};
