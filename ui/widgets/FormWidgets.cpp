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

namespace {

QMargins frameOf(const QWidget* window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                   outer.bottom() - inner.bottom());
    // Before its first showing a window has no frame yet: the window
    // manager adds one afterwards. Room is kept for its title bar, except
    // where nothing draws frames (the offscreen and minimal platforms).
    if (frame.isNull() && !(window->windowFlags() & Qt::FramelessWindowHint)) {
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
            frame.setTop(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    }
    return frame;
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
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // Menus, pop-ups and tooltips place themselves.
            const Qt::WindowType type = widget->windowType();
            if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog)) {
                // A dialog not placed by hand is centred on its owner by
                // its own show handler, after this filter, which also keeps
                // it on the screen. Moving it here would mark it placed by
                // hand and leave it in the screen's corner; it only needs
                // to fit.
                if (qobject_cast<QDialog*>(widget) && !widget->testAttribute(Qt::WA_Moved))
                    keepWindowFitting(widget);
                else
                    keepWindowOnScreen(widget);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace {

// Makes the window fit the available area of its screen (the one under its
// centre), and moves it inside when `mayMove`.
void placeInsideScreen(QWidget* window, bool mayMove)
{
    const QRect client = window->geometry();
    QScreen* screen = QGuiApplication::screenAt(client.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QMargins frame = frameOf(window);
    const QRect placed = placedInsideArea(client, frame, window->minimumSize(), screen->availableGeometry());
    if (placed.size() != client.size())
        window->resize(placed.size());
    if (mayMove && placed.topLeft() != client.topLeft())
        window->move(placed.topLeft() - QPoint(frame.left(), frame.top()));
}

} // namespace

void placeOverOwner(QWidget* window, const QWidget* owner)
{
    const QWidget* top = owner->window();
    QScreen* screen = QGuiApplication::screenAt(top->geometry().center());
    if (!screen)
        screen = top->screen();
    if (!screen)
        return;
    // Measured from the owner's frame: the window's own frame is only
    // guessed before its first showing, and the two frames look alike.
    const QMargins frame = frameOf(window);
    const QRect ownerAsFramed(top->frameGeometry().topLeft() + QPoint(frame.left(), frame.top()),
                              top->size());
    const QRect placed = placedOverOwner(window->geometry(), ownerAsFramed, frame, window->minimumSize(),
                                         screen->availableGeometry());
    window->resize(placed.size());
    window->move(placed.topLeft() - QPoint(frame.left(), frame.top()));
}

void keepWindowFitting(QWidget* window)
{
    placeInsideScreen(window, false);
}

void keepWindowOnScreen(QWidget* window)
{
    placeInsideScreen(window, true);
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
