#include "platform/ui/messagebox.h"

#include <QMessageBox>

namespace veloro {

void showMessageBox(const QString& text, MessageIcon icon, const QString& title) {
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Information, title, text,
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);  // a text may carry a server's body
    box.exec();
}

}  // namespace veloro
