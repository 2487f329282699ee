#pragma once
// The engine's own context menu of a page, where a window leaves it to the engine: its items,
// without those that would act on a link or a picture the program refuses (a local file's
// "Save link" or "Open link in new window"), so that no item offers what would not be done.

class QMenu;
class QWebEngineContextMenuRequest;
class QWebEnginePage;

namespace veloro {

void dropRefusedTargets(QMenu& menu, QWebEnginePage& page, const QWebEngineContextMenuRequest& request);

}  // namespace veloro
