/*
 * Lets libmpv paint into a Qt Quick framebuffer, with the work split between the UI thread and the
 * render thread. VideoItem takes the engine; the renderer picks up its libmpv handle in
 * synchronize(), makes a render context in the next render() and reports back through
 * renderContextReady(), which turns on the engine's video output. From then on frameReady() asks
 * the item for a repaint whenever libmpv has a new frame due.
 */
#include "player/video_item.h"

#include "player/mpv_engine.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <mpv/render_gl.h>

namespace {
void *procAddress(void *, const char *name)
{
    // The lookup works on the OpenGL context current on this thread; without one it gives null.
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(QByteArray(name))) : nullptr;
}

// Runs `call` on the UI thread if the item still exists by then. Safe from any thread:
// the weak pointer is copied here and only read there.
template <typename Call> void onUiThread(const QPointer<VideoItem> &item, Call call)
{
    // Queued on the application object, since the item itself may be gone by the time the call is
    // posted.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [item, call] { if (item) call(item.data()); }, Qt::QueuedConnection);
}
} // namespace

// Lives on the render thread. Holds a share of the libmpv instance so that the render
// context is always freed before the instance goes.
class VideoRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit VideoRenderer(VideoItem *item) : _item(item) {}
    ~VideoRenderer() override { release(); }

    void synchronize(QQuickFramebufferObject *item) override
    {
        // The UI thread waits during this call, so the item's members can be read here. The old
        // render context is released before the new handle is taken, because it belongs to the old
        // instance.
        auto *video = static_cast<VideoItem *>(item);
        std::shared_ptr<MpvHandle> mpv = video->_engine ? video->_engine->handle() : nullptr;
        if (mpv != _mpv) {
            release();
            _mpv = std::move(mpv);
        }
    }

    void render() override
    {
        QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        // Made here because an OpenGL context is current. A failed attempt leaves _context null,
        // so this frame stays black and the next render() tries again.
        if (_mpv && !_context)
            makeContext();
        if (!_context)
            return;
        QOpenGLFramebufferObject *target = framebufferObject();
        mpv_opengl_fbo fbo{int(target->handle()), target->width(), target->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo}, {MPV_RENDER_PARAM_FLIP_Y, &flipY}, {}};
        mpv_render_context_render(_context, params);
    }

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
    {
        return new QOpenGLFramebufferObject(size);
    }

private:
    void makeContext()
    {
        mpv_opengl_init_params init{&procAddress, nullptr};
        // A writable array, as the parameter takes a void pointer, to which a string literal does
        // not convert. The empty last entry ends the parameter list.
        char api[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init}, {}};
        if (mpv_render_context_create(&_context, _mpv->get(), params) < 0) {
            _context = nullptr;
            return;
        }
        mpv_render_context_set_update_callback(_context, &VideoRenderer::frameReady, this);
        onUiThread(_item, [](VideoItem *item) { item->renderContextReady(); });
    }

    // Called by libmpv on any thread when a new frame is due.
    static void frameReady(void *context)
    {
        onUiThread(static_cast<VideoRenderer *>(context)->_item, [](VideoItem *item) { item->update(); });
    }

    void release()
    {
        if (_context) {
            // The callback holds a bare pointer to this renderer, so it is removed first; the
            // context goes next and the share of the instance last.
            mpv_render_context_set_update_callback(_context, nullptr, nullptr);
            mpv_render_context_free(_context);
            _context = nullptr;
        }
        _mpv.reset();
    }

    const QPointer<VideoItem> _item; // set once on creation, while the UI thread waits
    std::shared_ptr<MpvHandle> _mpv;
    mpv_render_context *_context = nullptr;
};

VideoItem::VideoItem(QQuickItem *parent)
    : QQuickFramebufferObject(parent)
{
}

PlayerEngine *VideoItem::engine() const
{
    return _engine;
}

void VideoItem::setEngine(PlayerEngine *engine)
{
    // An engine of another kind, or none, gives null, and the item then draws plain black.
    auto *mpvEngine = qobject_cast<MpvEngine *>(engine);
    if (mpvEngine == _engine)
        return;
    _engine = mpvEngine;
    // The fill may have been set before this engine came, so it is handed over now.
    if (_engine)
        _engine->setFill(_fill);
    emit engineChanged();
    // The repaint brings on synchronize(), where the renderer notices the changed handle.
    update();
}

void VideoItem::setFill(bool fill)
{
    if (fill == _fill)
        return;
    _fill = fill;
    if (_engine)
        _engine->setFill(_fill);
    emit fillChanged();
}

QQuickFramebufferObject::Renderer *VideoItem::createRenderer() const
{
    // Qt Quick owns the renderer and deletes it on the render thread. The const is cast away
    // because the renderer later calls update() on the item.
    return new VideoRenderer(const_cast<VideoItem *>(this));
}

void VideoItem::renderContextReady()
{
    if (_engine)
        _engine->enableVideoOutput();
    update();
}
