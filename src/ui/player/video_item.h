#pragma once
// Draws the video of a player engine inside the Qt Quick scene, centred on black, fitted
// into the item or covering it (cropped). libmpv renders through its OpenGL render API into
// the item's framebuffer on the scene's render thread.

#include "player/player_engine.h"

#include <QPointer>
#include <QQuickFramebufferObject>

class MpvEngine;

class VideoItem : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlayerEngine *engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool fill READ fill WRITE setFill NOTIFY fillChanged)

public:
    explicit VideoItem(QQuickItem *parent = nullptr);

    PlayerEngine *engine() const;
    void setEngine(PlayerEngine *engine);
    bool fill() const { return _fill; }
    void setFill(bool fill);

    Renderer *createRenderer() const override;

signals:
    void engineChanged();
    void fillChanged();

private:
    friend class VideoRenderer;
    // Called on the UI thread once the renderer could make its render context.
    void renderContextReady();

    QPointer<MpvEngine> _engine;
    bool _fill = false;
};
