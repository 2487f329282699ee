/*
 * Supplies the interfaces through which Qt describes labels, picture boxes and designed windows to
 * screen readers. Qt calls accessibleControl with a class name and an object and gets a leaf for a
 * label or a container for the others. The container answers its child queries from treeChildren,
 * whose list is built anew at each call, so an index holds only while the widgets stay as they
 * are. treeChildren and inTree call each other down the widget tree.
 */
#include "platform/ui/accessibility.h"

#include <QAccessibleWidget>

#include "platform/ui/controls.h"

namespace veloro {
namespace {

bool inTree(const QWidget* widget);

// Skips child widgets that are windows themselves, such as a dialog with this parent: they are not
// part of its content.
QList<QWidget*> treeChildren(const QWidget* parent) {
    QList<QWidget*> children;
    for (QObject* object : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget && !widget->isWindow() && inTree(widget)) children.append(widget);
    }
    return children;
}

// A picture box is in the tree only as the carrier of controls (a title bar).
bool inTree(const QWidget* widget) {
    // isHidden is true only for a widget hidden itself, so controls of a window that is not yet
    // shown still count.
    if (widget->isHidden() || isLeftOutOfAccessibilityTree(widget)) return false;
    // The test recurses: a box whose only child is an empty picture box is left out too.
    if (qobject_cast<const PictureBox*>(widget)) return !treeChildren(widget).isEmpty();
    return true;
}

// A designed window, or a picture box that carries controls: its children as the tree has them.
class AccessibleContainer : public QAccessibleWidget {
public:
    explicit AccessibleContainer(QWidget* widget) : QAccessibleWidget(widget) {}

    int childCount() const override { return static_cast<int>(treeChildren(widget()).size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = treeChildren(widget());
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        // A null or non-widget object casts to null, which is not in the list, so the result is
        // -1.
        return static_cast<int>(treeChildren(widget()).indexOf(qobject_cast<QWidget*>(child->object())));
    }
    QAccessible::Role role() const override {
        if (!widget()->isWindow()) return treeChildren(widget()).isEmpty() ? QAccessible::Graphic : QAccessible::ToolBar;
        return widget()->isModal() ? QAccessible::Dialog : QAccessible::Window;
    }
    QString text(QAccessible::Text t) const override {
        // An accessible name set on the window wins over its title.
        if (t == QAccessible::Name && widget()->isWindow() && widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

class AccessibleLabel : public QAccessibleWidget {
public:
    explicit AccessibleLabel(TransparentLabel* label) : QAccessibleWidget(label) {}

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessible::Role role() const override {
        if (!label()->handlesPresses()) return QAccessible::StaticText;
        return label()->pressKind() == TransparentLabel::PressKind::Link ? QAccessible::Link : QAccessible::Button;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && label()->accessibleName().isEmpty()) return label()->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (label()->handlesPresses()) names.prepend(pressAction());
        return names;
    }
    // The queued call is dropped if the label is destroyed first, and press() checks again that
    // the label still handles presses.
    void doAction(const QString& action) override {
        if (action != pressAction()) return QAccessibleWidget::doAction(action);
        // After the screen reader's call has had its answer: the press may fetch from the
        // server and open windows.
        QMetaObject::invokeMethod(label(), &TransparentLabel::press, Qt::QueuedConnection);
    }

private:
    TransparentLabel* label() const { return static_cast<TransparentLabel*>(widget()); }
};

QAccessibleInterface* accessibleControl(const QString& className, QObject* object) {
    // Qt passes the meta-object's name, namespace included, and tries the base classes' names
    // after a null answer. The casts rely on these strings matching the classes.
    if (className == QLatin1String("veloro::TransparentLabel"))
        return new AccessibleLabel(static_cast<TransparentLabel*>(object));
    if (className == QLatin1String("veloro::PictureBox") || className == QLatin1String("veloro::Window"))
        return new AccessibleContainer(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

void installAccessibleControls() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleControl);
        return true;
    }();
    (void)installed;
}

}  // namespace veloro
