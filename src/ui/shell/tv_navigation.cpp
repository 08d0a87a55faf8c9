#include "shell/tv_navigation.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

bool isStackView(const QQuickItem *item)
{
    return item && item->inherits("QQuickStackView");
}

bool isOverlay(const QQuickItem *item)
{
    return item && item->inherits("QQuickOverlay");
}

// The screen (a page of a StackView) or the popup an item belongs to; arrows never leave it.
QQuickItem *scopeOf(QQuickItem *item)
{
    QQuickItem *current = item;
    while (QQuickItem *parent = current->parentItem()) {
        if (isStackView(parent) || isOverlay(parent))
            return current;
        current = parent;
    }
    return current;
}

QQuickItem *findChild(QQuickItem *root, bool (*matches)(const QQuickItem *))
{
    QList<QQuickItem *> queue{root};
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.takeFirst();
        if (matches(item))
            return item;
        queue.append(item->childItems());
    }
    return nullptr;
}

// What the window shows on top: the last open popup, else the current screen of its stack.
QQuickItem *topScope(QQuickWindow *window)
{
    QQuickItem *root = window->contentItem();
    if (QQuickItem *overlay = findChild(root, isOverlay)) {
        const auto popups = overlay->childItems();
        for (auto it = popups.crbegin(); it != popups.crend(); ++it) {
            if ((*it)->isVisible() && (*it)->inherits("QQuickPopupItem"))
                return *it;
        }
    }
    if (QQuickItem *stack = findChild(root, isStackView)) {
        if (auto *current = stack->property("currentItem").value<QQuickItem *>())
            return current;
    }
    return root;
}

void collectFocusable(QQuickItem *item, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible() || !child->isEnabled() || child->opacity() <= 0 || isOverlay(child))
            continue;
        if (child->activeFocusOnTab() && child->width() > 0 && child->height() > 0)
            out.append(child);
        collectFocusable(child, out);
    }
}

// Lists create the rows of new model entries and positioners place their children only when
// the next frame is prepared; keys can come faster than frames (a busy machine, a remote's
// repeat), so both are brought up to date before geometry decides where focus goes. A view
// goes first so its new rows are visited; a positioner or layout goes after its children.
void settleLayout(QQuickItem *item)
{
    // A view may show itself only once its new rows are counted.
    const bool view = item->inherits("QQuickItemView");
    if (view)
        item->ensurePolished();
    if (!item->isVisible())
        return;
    for (QQuickItem *child : item->childItems())
        settleLayout(child);
    if (!view && (item->inherits("QQuickBasePositioner") || item->inherits("QQuickLayout")))
        item->ensurePolished();
}

// The item's box in the scene without its own scale (a focused tile grows while it has focus).
QRectF sceneRect(const QQuickItem *item)
{
    const QRectF local(item->position(), item->size());
    return item->parentItem() ? item->parentItem()->mapRectToScene(local) : local;
}

bool isAncestorOf(const QQuickItem *ancestor, const QQuickItem *item)
{
    for (const QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

// Turns a rectangle so that `direction` points down.
QRectF towardsDown(const QRectF &r, TvNavigation::Direction direction)
{
    using D = TvNavigation::Direction;
    switch (direction) {
    case D::down:
        return r;
    case D::up:
        return QRectF(r.x(), -r.bottom(), r.width(), r.height());
    case D::right:
        return QRectF(r.y(), r.x(), r.height(), r.width());
    case D::left:
        return QRectF(r.y(), -r.right(), r.height(), r.width());
    }
    return r;
}

bool readingOrderLess(const QRectF &a, const QRectF &b, bool rtl)
{
    if (std::abs(a.top() - b.top()) > 1)
        return a.top() < b.top();
    return rtl ? a.right() > b.right() : a.left() < b.left();
}

// Scrolls one axis of a Flickable so that [start, end] (viewport coordinates) is in view.
void scrollAxis(QQuickItem *flickable, qreal start, qreal end, bool vertical)
{
    const char *position = vertical ? "contentY" : "contentX";
    const qreal viewport = vertical ? flickable->height() : flickable->width();
    const qreal contentSize = flickable->property(vertical ? "contentHeight" : "contentWidth").toReal();
    if (contentSize <= viewport)
        return;
    // Some room beyond the item shows what comes next (and a caption right under the last item).
    const qreal margin = std::min<qreal>(48, viewport / 6);
    qreal delta = 0;
    if (start < margin)
        delta = start - margin;
    else if (end > viewport - margin)
        delta = std::min(end - (viewport - margin), start - margin);
    if (delta == 0)
        return;
    const qreal origin = flickable->property(vertical ? "originY" : "originX").toReal();
    const qreal leading = flickable->property(vertical ? "topMargin" : "leftMargin").toReal();
    const qreal trailing = flickable->property(vertical ? "bottomMargin" : "rightMargin").toReal();
    const qreal lowest = origin - leading;
    const qreal highest = origin + contentSize + trailing - viewport;
    const qreal current = flickable->property(position).toReal();
    flickable->setProperty(position, std::clamp(current + delta, lowest, std::max(lowest, highest)));
}

} // namespace

TvNavigation::TvNavigation(QObject *parent)
    : QObject(parent)
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    , _keyboardHighlight(false)
#else
    , _keyboardHighlight(true)
#endif
{
}

TvNavigation *TvNavigation::instance()
{
    static TvNavigation *navigation = new TvNavigation(QCoreApplication::instance());
    return navigation;
}

TvNavigation *TvNavigation::create(QQmlEngine *, QJSEngine *)
{
    TvNavigation *navigation = instance();
    QJSEngine::setObjectOwnership(navigation, QJSEngine::CppOwnership);
    return navigation;
}

void TvNavigation::install()
{
    TvNavigation *navigation = instance();
    navigation->setActive(false);
    if (navigation->_installed)
        return;
    navigation->_installed = true;
    QCoreApplication::instance()->installEventFilter(navigation);
}

void TvNavigation::setActive(bool active)
{
    if (_active == active)
        return;
    const bool visible = focusVisible();
    _active = active;
    emit activeChanged();
    if (visible != focusVisible())
        emit focusVisibleChanged();
}

void TvNavigation::setKeyboardHighlight(bool keyboard)
{
    if (_keyboardHighlight == keyboard)
        return;
    const bool visible = focusVisible();
    _keyboardHighlight = keyboard;
    emit keyboardHighlightChanged();
    if (visible != focusVisible())
        emit focusVisibleChanged();
}

bool TvNavigation::handleUnhandledKey(QQuickItem *boundary, QKeyEvent *key)
{
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QQuickItem *focused = boundary->window()->activeFocusItem();
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select: {
        if (!focused || !(focused->inherits("QQuickAbstractButton") || focused->inherits("QQuickComboBox")))
            return false;
        if (!key->isAutoRepeat()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(focused, &press);
            if (focused->window())
                QCoreApplication::sendEvent(focused, &release);
        }
        return true;
    }
    default:
        return moveFocus(focused ? focused : boundary, key->key());
    }
}

bool TvNavigation::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched->isWindowType()) {
            // Seen as the window receives it, before any item: never consumed here.
            if (!key->isAutoRepeat())
                setActive(true);
            setKeyboardHighlight(true);
            break;
        }
        // Keys go up from the focused item until one accepts them. Reaching the window's root
        // item, or a popup (which takes every key it is given), means no item handled this one.
        auto *item = qobject_cast<QQuickItem *>(watched);
        if (item && item->window()
            && (item == item->window()->contentItem() || item->inherits("QQuickPopupItem"))
            && handleUnhandledKey(item, key))
            return true;
        break;
    }
    case QEvent::TouchBegin:
        if (watched->isWindowType()) {
            setActive(false);
            setKeyboardHighlight(false);
        }
        break;
    case QEvent::TabletPress:
        if (watched->isWindowType())
            setKeyboardHighlight(false);
        break;
    case QEvent::MouseButtonPress:
        if (watched->isWindowType()) {
            // Touches also arrive as synthesized mouse presses from the touch screen.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const bool touch = mouse->device() && mouse->device()->type() == QInputDevice::DeviceType::TouchScreen;
            if (touch)
                setActive(false);
            setKeyboardHighlight(!touch);
        }
        break;
    default:
        break;
    }
    return false;
}

std::optional<TvNavigation::Direction> TvNavigation::directionOfKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return Direction::left;
    case Qt::Key_Right:
        return Direction::right;
    case Qt::Key_Up:
        return Direction::up;
    case Qt::Key_Down:
        return Direction::down;
    default:
        return std::nullopt;
    }
}

std::optional<qsizetype> TvNavigation::nearestInDirection(const QRectF &from, const QList<QRectF> &candidates,
                                                          Direction direction)
{
    const QRectF origin = towardsDown(from, direction);
    using Rank = std::tuple<int, qreal, qreal, qreal, qreal>;
    std::optional<Rank> best;
    std::optional<qsizetype> bestIndex;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (candidates[i].isEmpty())
            continue;
        const QRectF r = towardsDown(candidates[i], direction);
        // Only what lies past the origin's far edge counts (a little overlap is allowed).
        if (r.center().y() < origin.bottom() - 1 || r.bottom() <= origin.bottom())
            continue;
        const qreal gap = std::max<qreal>(0, r.top() - origin.bottom());
        const qreal overlap = std::min(origin.right(), r.right()) - std::max(origin.left(), r.left());
        const bool inBand = overlap > 0;
        const qreal distance = inBand ? gap : std::hypot(gap, -overlap);
        const qreal centreOffset = std::abs(r.center().x() - origin.center().x());
        const Rank rank{inBand ? 0 : 1, distance, centreOffset, r.top(), r.left()};
        if (!best || rank < *best) {
            best = rank;
            bestIndex = i;
        }
    }
    return bestIndex;
}

bool TvNavigation::moveFocus(QQuickItem *from, int key)
{
    const auto direction = directionOfKey(key);
    if (!from || !direction || !from->window())
        return false;
    QQuickItem *root = from->window()->contentItem();
    QQuickItem *scope = from == root ? topScope(from->window()) : scopeOf(from);

    settleLayout(scope);
    QList<QQuickItem *> focusable;
    collectFocusable(scope, focusable);
    // The focused item may sit inside a focusable one (a list and its row): move from that.
    QQuickItem *origin = from;
    while (origin && !focusable.contains(origin))
        origin = origin->parentItem();
    if (!origin)
        return focusFirst(scope);

    QList<QQuickItem *> others;
    QList<QRectF> rects;
    for (QQuickItem *item : std::as_const(focusable)) {
        if (item == origin || isAncestorOf(item, origin) || isAncestorOf(origin, item))
            continue;
        others.append(item);
        rects.append(sceneRect(item));
    }
    const auto index = nearestInDirection(sceneRect(origin), rects, *direction);
    if (!index)
        return false;
    QQuickItem *target = others[*index];
    target->forceActiveFocus(Qt::TabFocusReason);
    ensureVisible(target);
    return true;
}

bool TvNavigation::focusFirst(QQuickItem *scope)
{
    if (!scope)
        return false;
    settleLayout(scope);
    QList<QQuickItem *> focusable;
    collectFocusable(scope, focusable);
    if (focusable.isEmpty())
        return false;
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    QQuickItem *first = *std::min_element(focusable.cbegin(), focusable.cend(), [rtl](auto *a, auto *b) {
        return readingOrderLess(sceneRect(a), sceneRect(b), rtl);
    });
    first->forceActiveFocus(Qt::TabFocusReason);
    ensureVisible(first);
    return true;
}

bool TvNavigation::hasFocusWithin(QQuickItem *scope) const
{
    QQuickItem *focused = focusedItem(scope);
    return focused && (focused == scope || isAncestorOf(scope, focused));
}

void TvNavigation::ensureVisible(QQuickItem *item)
{
    if (!item)
        return;
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        const QRectF r = p->mapRectFromItem(item->parentItem(), QRectF(item->position(), item->size()));
        scrollAxis(p, r.top(), r.bottom(), true);
        scrollAxis(p, r.left(), r.right(), false);
    }
}

bool TvNavigation::onTopScreen(QQuickItem *item) const
{
    for (QQuickItem *p = item; p && p->parentItem(); p = p->parentItem()) {
        if (isStackView(p->parentItem()) && p->parentItem()->property("currentItem").value<QQuickItem *>() != p)
            return false;
    }
    return item != nullptr;
}

QQuickItem *TvNavigation::focusedItem(QQuickItem *item) const
{
    return item && item->window() ? item->window()->activeFocusItem() : nullptr;
}
