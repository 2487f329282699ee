#pragma once

#include <QString>

class QWidget;

namespace veloro {

enum class MessageIcon { Information, Warning };

// A message box with one OK button; returns when it has been dismissed.
void showMessageBox(const QString& text, MessageIcon icon, const QString& title);

}  // namespace veloro
