#pragma once
// A small notice in the screen's bottom-right corner that takes no focus and blocks nothing;
// it goes away by itself after a while, or when clicked.

#include <QLabel>

namespace veloro {

class DownloadNotice : public QLabel {
    Q_OBJECT
public:
    static void post(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    explicit DownloadNotice(const QString& text);
};

}  // namespace veloro
