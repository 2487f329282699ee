#pragma once
// Whether the keyboard or the mouse moved the focus last, in any window of the program: the
// focus ring shows only for the keyboard's moves.

namespace veloro {

// Whether Tab or Shift+Tab was pressed since the last press of a mouse button, in any window
// (watchTabKey starts watching).
bool tabKeyMovedLast();
void watchTabKey();

}  // namespace veloro
