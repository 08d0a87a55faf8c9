#pragma once
// Channel logos and posters of the demo, drawn on request: no files, no downloads.
// Drawing text needs a QGuiApplication (the offscreen platform is enough).

#include <QByteArray>
#include <QColor>
#include <QString>

// A square PNG: the name on a rounded badge of that colour.
QByteArray drawDemoLogo(const QString &name, const QColor &color, int size = 256);
// A 2:3 PNG poster: the title and a caption over a gradient with a simple emblem.
QByteArray drawDemoPoster(const QString &title, const QString &caption, const QColor &color, int width = 300);

// A colour of its own for each id, so neighbouring items look different.
QColor demoColor(int id);
