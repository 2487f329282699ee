#pragma once
// Finds a window's control the way a test meets it: by its design name, which the control
// carries as its object name. The members behind the names are the window's own.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <QWidget>

namespace veloro::test {

// The one child of `window` named `name`, of type T. A missing name, a name given to two
// children or a child of another type fails the test that asked, and gives nullptr.
template <typename T = QWidget>
T* control(const QObject* window, const char* name) {
    const QString wanted = QString::fromUtf8(name);
    const QList<T*> found = window->findChildren<T*>(wanted);
    if (found.size() != 1) {
        ADD_FAILURE() << (found.empty() ? "no control " : "more than one control ") << name << " in "
                      << window->objectName().toStdString() << " " << window->metaObject()->className();
        return nullptr;
    }
    return found.front();
}

}  // namespace veloro::test
