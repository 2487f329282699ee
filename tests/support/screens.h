#pragma once
// The window tests' screens on Qt's offscreen platform: its own first screen (800 × 800, where
// windows open) and, far to its right, screens of the sizes the layout tests need. A window
// is put on one with QWidget::setScreen before it is shown.

#include <QGuiApplication>
#include <QScreen>
#include <string>

namespace veloro::test {

struct TestScreen {
    const char* name;
    int width, height;
};
inline constexpr TestScreen kTestScreens[] = {{"1366x768", 1366, 768}, {"1365x767", 1365, 767}, {"800x600", 800, 600}};

inline std::string offscreenConfiguration() {
    std::string screens = R"({"name": "", "x": 0, "y": 0, "width": 800, "height": 800})";
    int x = 0;
    for (const TestScreen& s : kTestScreens) {
        x += 10000;
        screens += std::string(R"(, {"name": ")") + s.name + R"(", "x": )" + std::to_string(x) +
                   R"(, "y": 0, "width": )" + std::to_string(s.width) + R"(, "height": )" + std::to_string(s.height) + "}";
    }
    return R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [)" + screens + "]}";
}

inline QScreen* screenNamed(const char* name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QString::fromUtf8(name)) return s;
    return nullptr;
}

}  // namespace veloro::test
