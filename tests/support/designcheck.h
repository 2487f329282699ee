#pragma once
// Checks a window's controls against a design table: name, parent, geometry, visibility.

#include <gtest/gtest.h>

#include <QRect>
#include <QWidget>
#include <span>

namespace veloro::test {

struct ControlCase {
    const char* name;
    const char* parent;  // "" for the window itself
    QRect geometry;
    bool visible;
};

inline void expectControls(QWidget* window, std::span<const ControlCase> controls) {
    for (const auto& c : controls) {
        auto* control = window->findChild<QWidget*>(QString::fromUtf8(c.name));
        ASSERT_NE(control, nullptr) << c.name;
        QString parent = control->parentWidget() == window ? "" : control->parentWidget()->objectName();
        EXPECT_EQ(parent, QString::fromUtf8(c.parent)) << c.name;
        EXPECT_EQ(control->geometry(), c.geometry) << c.name;
        EXPECT_EQ(control->isVisible(), c.visible) << c.name;
    }
}

}  // namespace veloro::test
