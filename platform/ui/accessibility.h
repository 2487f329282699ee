#pragma once
// What screen readers see of the control kinds and the designed windows: a window is named by
// its title; a label that takes presses is a button or a link that a screen reader can press;
// hidden controls and pictures that only decorate are not in the tree.

namespace veloro {

// Idempotent; the control kinds and windows call it when they are made.
void installAccessibleControls();

}  // namespace veloro
