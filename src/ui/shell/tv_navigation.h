#pragma once
// Remote-control support. One process-wide flag says whether the user drives the interface with
// keys (focus frames show while it is set); a touch clears it. Qt Quick moves focus only along
// the Tab chain and its buttons answer only to Space, so keys that no item handled get a second
// chance: an arrow moves focus to the nearest focusable item in its direction, within the current
// screen or the open dialog, and Enter, Return or Select press the focused button.

#include <QObject>
#include <QQmlEngine>
#include <QRectF>

#include <optional>

class QKeyEvent;
class QQuickItem;

class TvNavigation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    // The keyboard-style focus highlight: the last interaction was not a touch or a pen.
    Q_PROPERTY(bool keyboardHighlight READ keyboardHighlight NOTIFY keyboardHighlightChanged)
    // Focus frames show: keys are in use, or the highlight is keyboard-style.
    Q_PROPERTY(bool focusVisible READ focusVisible NOTIFY focusVisibleChanged)

public:
    enum class Direction { left, right, up, down };

    static TvNavigation *instance();
    static TvNavigation *create(QQmlEngine *, QJSEngine *);

    // Resets `active`; adds the application-wide hooks the first time only.
    static void install();

    bool active() const { return _active; }
    bool keyboardHighlight() const { return _keyboardHighlight; }
    bool focusVisible() const { return _active || _keyboardHighlight; }

    // Moves focus from `from` to the nearest focusable item in the direction of an arrow key.
    // When `from` is not focusable itself, the first focusable item of its screen takes focus.
    // False when nothing lies that way (or the key is not an arrow).
    Q_INVOKABLE bool moveFocus(QQuickItem *from, int key);
    // Gives focus to the first focusable item of `scope` in reading order; false when it has none.
    Q_INVOKABLE bool focusFirst(QQuickItem *scope);
    // True when the item with active focus is `scope` or lies inside it.
    Q_INVOKABLE bool hasFocusWithin(QQuickItem *scope) const;
    // Scrolls every Flickable around the item so that the item is in view.
    Q_INVOKABLE void ensureVisible(QQuickItem *item);
    // True when the item is on the current screen of its navigation stack, or on none.
    Q_INVOKABLE bool onTopScreen(QQuickItem *item) const;
    // The item with active focus in the window that shows `item`.
    Q_INVOKABLE QQuickItem *focusedItem(QQuickItem *item) const;

    // Index of the rectangle a move from `from` in `direction` reaches; nothing when none lies there.
    // Rectangles that overlap `from` across the direction come first, nearest first.
    static std::optional<qsizetype> nearestInDirection(const QRectF &from, const QList<QRectF> &candidates,
                                                       Direction direction);
    static std::optional<Direction> directionOfKey(int key);

signals:
    void activeChanged();
    void keyboardHighlightChanged();
    void focusVisibleChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TvNavigation(QObject *parent = nullptr);
    void setActive(bool active);
    void setKeyboardHighlight(bool keyboard);
    // A key that went up to `boundary` (the window's root item or a popup) unhandled.
    bool handleUnhandledKey(QQuickItem *boundary, QKeyEvent *key);

    bool _installed = false;
    bool _active = false;
    bool _keyboardHighlight;
};
