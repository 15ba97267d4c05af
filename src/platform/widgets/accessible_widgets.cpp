// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/accessible_widgets.h"

#include "platform/text/painted_items.h"
#include "platform/widgets/bevel_panel.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The texts painted onto a surface, kept as a child of the surface. Their interfaces have
// no object of their own, so they are registered here once and removed with the surface.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QWidget *surface) : QObject(surface) {}
    ~PaintedTexts() override
    {
        for (QAccessible::Id id : ids)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }
    // The labels die with their window's members, before the window's children: this list
    // outlives them.
    std::vector<std::weak_ptr<const PaintedLabel>> labels;
    // Registered interfaces, one per label once asked for; 0 until then.
    std::vector<QAccessible::Id> ids;
};

class Naming : public QObject {
public:
    Naming(QWidget *widget, std::function<QString()> name) : QObject(widget), name(std::move(name)) {}
    std::function<QString()> name;
};

class LinkData : public QObject {
public:
    LinkData(QWidget *widget, std::function<QString()> address, std::function<void()> follow)
        : QObject(widget), address(std::move(address)), follow(std::move(follow))
    {
    }
    std::function<QString()> address;
    std::function<void()> follow;
};

template <typename T>
T *attached(const QObject *object)
{
    for (QObject *child : object->children())
        if (auto *found = dynamic_cast<T *>(child))
            return found;
    return nullptr;
}

// The program's window classes, kept by the application object.
class WindowClasses : public QObject {
public:
    explicit WindowClasses(QObject *application) : QObject(application) {}
    std::vector<const QMetaObject *> classes;

    static bool hold(const QMetaObject *meta)
    {
        const QObject *application = QCoreApplication::instance();
        const WindowClasses *known = application ? attached<WindowClasses>(application) : nullptr;
        return known && std::find(known->classes.begin(), known->classes.end(), meta) != known->classes.end();
    }
};

// An action asked for over the accessibility bus is answered first and run afterwards, from
// the event loop: a click that opens a dialog would otherwise hold the caller's call open.
void runLater(QObject *context, std::function<void()> action)
{
    QTimer::singleShot(0, context, std::move(action));
}

class PaintedTextInterface : public QAccessibleInterface {
public:
    PaintedTextInterface(QWidget *surface, std::weak_ptr<const PaintedLabel> label)
        : m_surface(surface), m_label(std::move(label))
    {
    }

    bool isValid() const override { return !m_surface.isNull() && !m_label.expired(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_surface ? m_surface->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_surface ? QAccessible::queryAccessibleInterface(m_surface.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        const auto label = m_label.lock();
        return t == QAccessible::Name && label && m_surface ? label->text() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const auto label = m_label.lock();
        if (!label || !m_surface)
            return {};
        const QRect box = label->geometry().intersected(m_surface->rect());
        return QRect(m_surface->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const auto label = m_label.lock();
        if (!label || !m_surface)
            return state;
        state.readOnly = true;
        state.invisible = !label->isVisible() || !m_surface->isVisible();
        // Cut off by the window's edge: the window's size decides what is shown.
        state.offscreen = !m_surface->rect().intersects(label->geometry());
        return state;
    }

private:
    QPointer<QWidget> m_surface;
    std::weak_ptr<const PaintedLabel> m_label;
};

// A widget that paints texts of its own: its child widgets and then those texts.
class SurfaceInterface : public QAccessibleWidget {
public:
    SurfaceInterface(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return QAccessibleWidget::childCount() + textCount(); }
    QAccessibleInterface *child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        PaintedTexts *texts = attached<PaintedTexts>(widget());
        const std::size_t i = std::size_t(index - widgets);
        if (!texts || index < 0 || i >= texts->labels.size())
            return nullptr;
        if (!texts->ids[i])
            texts->ids[i] = QAccessible::registerAccessibleInterface(
                new PaintedTextInterface(widget(), texts->labels[i]));
        return QAccessible::accessibleInterface(texts->ids[i]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int index = QAccessibleWidget::indexOfChild(child);
        if (index >= 0 || !child || child->object())
            return index;
        if (PaintedTexts *texts = attached<PaintedTexts>(widget()))
            for (std::size_t i = 0; i < texts->ids.size(); ++i)
                if (texts->ids[i] && QAccessible::accessibleInterface(texts->ids[i]) == child)
                    return QAccessibleWidget::childCount() + int(i);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (QAccessibleInterface *found = QAccessibleWidget::childAt(x, y))
            return found;
        for (int i = QAccessibleWidget::childCount(); i < childCount(); ++i) {
            QAccessibleInterface *text = child(i);
            if (text && !text->state().offscreen && text->rect().contains(x, y))
                return text;
        }
        return nullptr;
    }

private:
    int textCount() const
    {
        const PaintedTexts *texts = attached<PaintedTexts>(widget());
        return texts ? int(texts->labels.size()) : 0;
    }
};

// A panel used as a button: a push button named by its caption, pressed while its outer
// bevel is lowered, with a press action that runs its click.
class PanelInterface : public QAccessibleWidget {
public:
    explicit PanelInterface(BevelPanel *panel) : QAccessibleWidget(panel, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (const Naming *naming = attached<Naming>(widget()))
            return naming->name();
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        return panel()->caption();
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = panel()->outerBevel() == BevelPanel::Bevel::Lowered;
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action != pressAction() || !widget()->isEnabled())
            return;
        QPointer<BevelPanel> target = panel();
        runLater(target, [target] {
            if (target && target->isEnabled())
                emit target->clicked();
        });
    }

private:
    BevelPanel *panel() const { return static_cast<BevelPanel *>(widget()); }
};

// A label used as a link: named by its text, described by its address.
class LinkInterface : public QAccessibleWidget {
public:
    explicit LinkInterface(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        const LinkData *link = attached<LinkData>(widget());
        if (t == QAccessible::Name)
            return widget()->property("text").toString();
        if ((t == QAccessible::Description || t == QAccessible::Value) && link)
            return link->address();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action != pressAction() || !widget()->isEnabled())
            return;
        QPointer<QWidget> target = widget();
        runLater(target, [target] {
            if (!target)
                return;
            if (const LinkData *link = attached<LinkData>(target.data()))
                link->follow();
        });
    }
};

QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    // Asked for each class of the object in turn, most derived first: a panel answers as a
    // panel whatever derives from it.
    if (className == QLatin1String(BevelPanel::staticMetaObject.className()))
        return new PanelInterface(static_cast<BevelPanel *>(widget));
    // The rest by the object's own class only; every other class, Qt's own above all,
    // keeps the toolkit's interface.
    if (className != QLatin1String(widget->metaObject()->className()))
        return nullptr;
    if (attached<LinkData>(widget))
        return new LinkInterface(widget);
    if (WindowClasses::hold(widget->metaObject()) || attached<PaintedTexts>(widget))
        return new SurfaceInterface(widget, widget->isWindow() ? QAccessible::Window : QAccessible::Client);
    return nullptr;
}

// An interface made before the widget was described is made again on the next request. The
// toolkit makes one at the widget's first change of text, whether or not anyone listens.
void forgetInterface(QWidget *widget)
{
    if (QAccessibleInterface *old = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
}

} // namespace

namespace Accessibility {

void install(std::initializer_list<const QMetaObject *> windowClasses)
{
    QObject *application = QCoreApplication::instance();
    delete attached<WindowClasses>(application);
    auto *known = new WindowClasses(application);
    known->classes.assign(windowClasses.begin(), windowClasses.end());
    QAccessible::removeFactory(createInterface);
    QAccessible::installFactory(createInterface);
}

void exposePaintedText(QWidget *surface, const PaintedLabel *label)
{
    PaintedTexts *texts = attached<PaintedTexts>(surface);
    if (!texts)
        texts = new PaintedTexts(surface);
    texts->labels.push_back(label->lifetime());
    texts->ids.push_back(0);
    forgetInterface(surface);
}

void nameBy(QWidget *widget, std::function<QString()> name)
{
    delete attached<Naming>(widget);
    new Naming(widget, std::move(name));
}

void exposeLink(QWidget *widget, std::function<QString()> address, std::function<void()> follow)
{
    delete attached<LinkData>(widget);
    new LinkData(widget, std::move(address), std::move(follow));
    forgetInterface(widget);
}

} // namespace Accessibility
