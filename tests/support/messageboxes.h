#pragma once
// Answers the message boxes that pop up while a test runs, and records what they said.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <vector>

namespace veloro::test {

struct SeenMessageBox {
    QString text, title;
    QMessageBox::Icon icon;
    Qt::TextFormat format;
};

class MessageBoxAnswerer {
public:
    MessageBoxAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen.push_back({box->text(), box->windowTitle(), box->icon(), box->textFormat()});
                box->accept();
            }
        });
        timer_.start(20);
    }
    std::vector<SeenMessageBox> seen;

private:
    QTimer timer_;
};

}  // namespace veloro::test
