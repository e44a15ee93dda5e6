// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormWidgets.h"

#include "GuardedConnect.h"
#include "RecordTraits.h"

#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <utility>

QPushButton* makeFormButton(QWidget* parent, const char* name, const QString& caption, int width)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedWidth(width);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLabel* makeFormLabel(QWidget* parent, const QString& text, const char* name)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

void setUpReasonLine(QLabel& label)
{
    label.setWordWrap(true);
    label.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette p = label.palette();
    p.setColor(QPalette::WindowText, QColor(192, 0, 0));
    label.setPalette(p);
    label.hide();
}

QAction* addButtonShortcut(QWidget* window, QAbstractButton* button, const QKeySequence& key)
{
    auto* action = new QAction(window);
    action->setObjectName(button->objectName() + QStringLiteral("Shortcut"));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    // click() runs the button's own guarded handler.
    connectGuarded(action, &QAction::triggered, window, [button] { button->click(); });
    return action;
}

void setTabChain(const std::vector<QWidget*>& chain)
{
    QWidget* previous = nullptr;
    for (QWidget* w : chain) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

QRect placedInsideArea(const QRect& client, const QMargins& frame, const QSize& minimum, const QRect& area)
{
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const int width = std::min(client.width(), std::max(area.width() - frameWidth, minimum.width()));
    const int height = std::min(client.height(), std::max(area.height() - frameHeight, minimum.height()));
    QRect outer(client.topLeft() - QPoint(frame.left(), frame.top()),
                QSize(width + frameWidth, height + frameHeight));
    if (outer.right() > area.right())
        outer.moveRight(area.right());
    if (outer.bottom() > area.bottom())
        outer.moveBottom(area.bottom());
    // The top-left corner last: a window still too large keeps its title
    // bar and its first controls reachable.
    if (outer.left() < area.left())
        outer.moveLeft(area.left());
    if (outer.top() < area.top())
        outer.moveTop(area.top());
    return outer.marginsRemoved(frame);
}

namespace {

// One axis of placedOverOwner: the start and length of the window's client
// part, given the owner's start, the frame before and after it, and the
// area's first and last pixel.
std::pair<int, int> overOwnerSpan(int owner, int length, int before, int after, int minimum, int first,
                                  int last)
{
    const int forward = owner + kOverOwnerStep;
    if (forward + length + after - 1 <= last)
        return { forward, length };
    const int backward = owner - kOverOwnerStep;
    if (backward - before >= first)
        return { backward, length };
    return { forward, std::max(last - after - forward + 1, minimum) };
}

} // namespace

QRect placedOverOwner(const QRect& client, const QRect& owner, const QMargins& frame, const QSize& minimum,
                      const QRect& area)
{
    const auto [x, width] = overOwnerSpan(owner.left(), client.width(), frame.left(), frame.right(),
                                          minimum.width(), area.left(), area.right());
    const auto [y, height] = overOwnerSpan(owner.top(), client.height(), frame.top(), frame.bottom(),
                                           minimum.height(), area.top(), area.bottom());
    return placedInsideArea(QRect(x, y, width, height), frame, minimum, area);
}

QMargins assumedFrame(const QWidget* window)
{
    const auto reported = [](const QWidget* w) {
        const QRect outer = w->frameGeometry();
        const QRect inner = w->geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    };
    const QMargins own = reported(window);
    if (!own.isNull() || (window->windowFlags() & Qt::FramelessWindowHint))
        return own;
    // Until the window manager has framed a window (on X11: until it is
    // mapped) the platform reports no frame, and one will come all the
    // same. The frames of the program's windows look alike, so a window
    // already framed tells best how large it will be.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && !(other->windowFlags() & Qt::FramelessWindowHint)
            && (other->windowType() == Qt::Window || other->windowType() == Qt::Dialog)) {
            const QMargins frame = reported(other);
            if (!frame.isNull())
                return frame;
        }
    }
    // Nothing framed yet: room for a title bar, so that the one the window
    // manager adds lands inside the area (a window placed at the area's
    // top would otherwise have its title bar, and with it the only handle
    // to move it, above the screen). The minimal platform draws no frames.
    if (QGuiApplication::platformName() == QLatin1String("minimal"))
        return own;
    const int titleBar = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window),
                                  window->fontMetrics().height() + 8);
    return QMargins(0, titleBar, 0, 0);
}

namespace {

// Marks a dialog that the placement centred on its owner: Qt centres a
// dialog nobody placed again at each showing, and so does the placement.
constexpr char kCentredByPlacement[] = "pelorinCentredByPlacement";

QScreen* screenUnder(const QWidget* window, const QRect& client);

// Where a dialog nobody placed goes: centred on its owner's window, as Qt
// would put it, or on the available area of its screen when it has no
// owner to be seen.
QRect centredOnOwner(const QWidget* dialog)
{
    const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    QPoint centre;
    if (owner && owner->isVisible()) {
        centre = owner->geometry().center();
    } else {
        QScreen* screen = screenUnder(dialog, dialog->geometry());
        if (!screen)
            return dialog->geometry();
        centre = screen->availableGeometry().center();
    }
    QRect client(QPoint(0, 0), dialog->size());
    client.moveCenter(centre);
    return client;
}

QScreen* screenUnder(const QWidget* window, const QRect& client)
{
    if (QScreen* screen = QGuiApplication::screenAt(client.center()))
        return screen;
    if (QScreen* screen = window->screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

// Makes the window fit the available area of its screen (the one under its
// centre) and moves it inside. Geometry is set as the
// client part's: before the window is framed Qt takes a position given
// with the frame (move()) as the client's own, so a frame subtracted here
// would put the client, not the frame, at the area's edge.
void placeInsideScreen(QWidget* window, const QRect& client)
{
    QScreen* screen = screenUnder(window, client);
    if (!screen)
        return;
    const QRect placed =
        placedInsideArea(client, assumedFrame(window), window->minimumSize(), screen->availableGeometry());
    if (placed != window->geometry())
        window->setGeometry(placed);
}

class WindowPlacement : public QObject {
public:
    explicit WindowPlacement(QObject* parent)
        : QObject(parent)
    {
        setObjectName(QStringLiteral("windowPlacement"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        auto* widget = static_cast<QWidget*>(watched);
        // Menus, pop-ups and tooltips place themselves.
        const Qt::WindowType type = widget->windowType();
        if (!widget->isWindow() || (type != Qt::Window && type != Qt::Dialog))
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::Hide) {
            // Centred again at the next showing, as Qt does.
            if (widget->property(kCentredByPlacement).toBool()) {
                widget->setProperty(kCentredByPlacement, QVariant());
                widget->setAttribute(Qt::WA_Moved, false);
            }
        } else if (qobject_cast<QDialog*>(widget) && !widget->testAttribute(Qt::WA_Moved)) {
            // A dialog nobody placed: its own show handler, after this
            // filter, would centre it on its owner and keep it on the
            // screen only by its client part, the frame left to chance.
            // Placed here, centred the same way, it is marked placed and
            // the handler leaves it.
            placeInsideScreen(widget, centredOnOwner(widget));
            widget->setAttribute(Qt::WA_Moved);
            widget->setProperty(kCentredByPlacement, true);
        } else {
            keepWindowOnScreen(widget);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void placeOverOwner(QWidget* window, const QWidget* owner)
{
    const QWidget* top = owner->window();
    QScreen* screen = screenUnder(top, top->geometry());
    if (!screen)
        return;
    // Measured from the owner's frame: the window's own frame is only
    // guessed before its first showing, and the two frames look alike.
    const QMargins frame = assumedFrame(window);
    const QRect ownerAsFramed(top->frameGeometry().topLeft() + QPoint(frame.left(), frame.top()),
                              top->size());
    window->setGeometry(placedOverOwner(window->geometry(), ownerAsFramed, frame, window->minimumSize(),
                                        screen->availableGeometry()));
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = assumedFrame(window);
    QRect outer(QPoint(0, 0), window->size().grownBy(frame));
    outer.moveCenter(area.center());
    window->setGeometry(placedInsideArea(outer.marginsRemoved(frame), frame, window->minimumSize(), area));
}

void keepWindowOnScreen(QWidget* window)
{
    placeInsideScreen(window, window->geometry());
}

void installWindowPlacement(QCoreApplication& app)
{
    // Once: the application may be configured again.
    if (!app.findChild<QObject*>(QStringLiteral("windowPlacement"), Qt::FindDirectChildrenOnly))
        app.installEventFilter(new WindowPlacement(&app));
}

void allowStoredDates(QDateTimeEdit& box)
{
    // The widest range a QDateTimeEdit takes; it ignores a minimum before it.
    const QDateTime first(QDate(100, 1, 1), QTime(0, 0));
    const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
    box.setDateTimeRange(std::max(QDateTime::fromSecsSinceEpoch(store_detail::kMinDateTime), first),
                         std::min(QDateTime::fromSecsSinceEpoch(store_detail::kMaxDateTime), last));
}

std::int64_t storedDateOf(const QDateTimeEdit& box, std::int64_t given)
{
    const QDateTime shownAsGiven =
        std::clamp(QDateTime::fromSecsSinceEpoch(given), box.minimumDateTime(), box.maximumDateTime());
    return box.dateTime() == shownAsGiven ? given : box.dateTime().toSecsSinceEpoch();
}
