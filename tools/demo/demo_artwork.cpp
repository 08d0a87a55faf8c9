/*
 * Draws the demo's logos and posters and returns them as PNG bytes. Both drawing functions take
 * the same path: paint shapes on an image, let fittingFont pick a text size, draw the text, end
 * the painter and encode through png(). Positions are fractions of the requested size, so the
 * layout scales with it. Nothing is stored between calls.
 */
#include "demo_artwork.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The largest bold font, down to `smallest` pixels, in which the text fits the box when wrapped.
QFont fittingFont(const QString &text, const QRect &box, int largest, int smallest)
{
    QFont font;
    font.setBold(true);
    // Tries largest, then 2 px less each time while still above smallest; smallest itself is used
    // unmeasured, so very long text can still exceed the box. A logo of 256 px tries 64, 62 and so
    // on to 22, then takes 21.
    for (int pixels = largest; pixels > smallest; pixels -= 2) {
        font.setPixelSize(pixels);
        const QRect needed = QFontMetrics(font).boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, text);
        if (needed.width() <= box.width() && needed.height() <= box.height())
            return font;
    }
    font.setPixelSize(smallest);
    return font;
}

} // namespace

QColor demoColor(int id)
{
    // The hue is id * 137 modulo 360: 101 gives 157 and 102 gives 294. 137 and 360 share no
    // factor, so hues do not repeat within 360 ids in a row, and the unsigned arithmetic keeps a
    // negative id from giving a negative hue.
    return QColor::fromHsv(int((unsigned(id) * 137u) % 360u), 170, 200);
}

QByteArray drawDemoLogo(const QString &name, const QColor &color, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF badge(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QLinearGradient fill(badge.topLeft(), badge.bottomRight());
    fill.setColorAt(0, color.lighter(125));
    fill.setColorAt(1, color.darker(160));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(badge, size * 0.18, size * 0.18);

    const QRect box = badge.adjusted(size * 0.1, size * 0.1, -size * 0.1, -size * 0.1).toRect();
    painter.setFont(fittingFont(name, box, size / 4, size / 12));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, name);
    // The painter must let go of the image before it is encoded.
    painter.end();
    return png(image);
}

QByteArray drawDemoPoster(const QString &title, const QString &caption, const QColor &color, int width)
{
    const int height = width * 3 / 2;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient fill(0, 0, 0, height);
    fill.setColorAt(0, color.lighter(115));
    fill.setColorAt(0.6, color.darker(200));
    fill.setColorAt(1, QColor(12, 12, 18));
    // A new RGB32 image has undefined pixels, so this fill has to cover all of it.
    painter.fillRect(image.rect(), fill);

    // An emblem: a sun over hills, in the poster's own colours.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color.lighter(170));
    painter.drawEllipse(QPointF(width * 0.62, height * 0.26), width * 0.17, width * 0.17);
    QPainterPath hills;
    hills.moveTo(0, height * 0.52);
    hills.cubicTo(width * 0.3, height * 0.36, width * 0.55, height * 0.6, width, height * 0.42);
    hills.lineTo(width, height * 0.62);
    hills.lineTo(0, height * 0.62);
    hills.closeSubpath();
    painter.setBrush(color.darker(260));
    painter.drawPath(hills);

    // Starts where the hills end, at 0.62 of the height, and stops at 0.88, where the caption
    // begins.
    const QRect titleBox(width / 12, int(height * 0.62), width - width / 6, int(height * 0.26));
    painter.setFont(fittingFont(title, titleBox, width / 7, width / 22));
    painter.setPen(Qt::white);
    painter.drawText(titleBox, Qt::AlignCenter | Qt::TextWordWrap, title);

    QFont small;
    small.setPixelSize(qMax(10, width / 18));
    painter.setFont(small);
    painter.setPen(QColor(255, 255, 255, 190));
    painter.drawText(QRect(0, int(height * 0.88), width, int(height * 0.1)), Qt::AlignCenter, caption);
    painter.end();
    return png(image);
}
