#pragma once
// A window's tree as text, one line a child in creation order (which is also the stacking
// order): class, design name, geometry, whether it is hidden, and what the builder of a window
// sets on each kind of control (caption, text colour, picture, cursor, focus). A web view's own
// insides, drawn by the engine, are left out; child windows (menus) follow the controls, by class
// and name, in their own order of creation.

#include <QAbstractButton>
#include <QLabel>
#include <QWebEngineView>
#include <QWidget>
#include <string>

#include "platform/ui/controls.h"

namespace veloro::test {

inline std::string treeGeometry(const QRect& g) {
    return std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
           std::to_string(g.height());
}

inline std::string controlDetails(const QWidget* w) {
    std::string out;
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (!label->text().isEmpty()) out += " text=\"" + label->text().toStdString() + "\"";
        if (!label->pixmap().isNull()) out += " picture";
        if (qobject_cast<const TransparentLabel*>(w))
            out += " colour=" + label->palette().color(QPalette::WindowText).name().toStdString();
    }
    if (auto* button = qobject_cast<const PictureButton*>(w); button && button->hasPicture()) out += " picture";
    if (auto* box = qobject_cast<const QAbstractButton*>(w); box && !qobject_cast<const PictureButton*>(w))
        out += " text=\"" + box->text().toStdString() + "\"";
    if (w->testAttribute(Qt::WA_SetCursor)) out += " cursor=" + std::to_string(w->cursor().shape());
    out += " focus=" + std::to_string(w->focusPolicy());
    if (!w->accessibleName().isEmpty()) out += " name=\"" + w->accessibleName().toStdString() + "\"";
    if (isLeftOutOfAccessibilityTree(w)) out += " unnamed";
    return out;
}

inline std::string treeHead(const QObject* o, int depth) {
    return std::string(static_cast<size_t>(depth) * 2, ' ') + o->metaObject()->className() + " \"" +
           o->objectName().toStdString() + "\"";
}

inline void dumpChildren(const QObject* parent, int depth, std::string& out) {
    std::string windows;
    for (const QObject* child : parent->children()) {
        const std::string head = treeHead(child, depth);
        auto* w = qobject_cast<const QWidget*>(child);
        if (!w) {
            if (!child->objectName().isEmpty()) out += head + "\n";
            continue;
        }
        if (w->isWindow()) {
            windows += head + " window\n";
            continue;
        }
        out += head + " " + treeGeometry(w->geometry()) + (w->isHidden() ? " hidden" : "") + controlDetails(w) + "\n";
        if (!qobject_cast<const QWebEngineView*>(w)) dumpChildren(w, depth + 1, out);
    }
    out += windows;
}

// The focus chain, which Tab follows: every widget in it, a web view's page view by its class.
inline std::string focusChain(const QWidget* window) {
    std::string out = "  Tab order:";
    for (const QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        out += " " + (w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString());
    return out + "\n";
}

inline std::string windowTree(const QWidget* window) {
    std::string out = std::string(window->metaObject()->className()) + " title=\"" + window->windowTitle().toStdString() +
                      "\" " + treeGeometry(window->geometry()) + (window->isVisible() ? " visible" : " hidden") +
                      " flags=" + std::to_string(static_cast<int>(window->windowFlags())) + "\n";
    dumpChildren(window, 1, out);
    return out + focusChain(window);
}

}  // namespace veloro::test
