/*
 * Takes the open and download items out of a page's context menu when DownloadSaver::isWebDownload
 * turns down their target, judged against the page's own address. Link and media are judged apart:
 * a refused link around an accepted picture costs only the link items.
 */
#include "platform/web/pagemenu.h"

#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>

#include "platform/web/downloadsaver.h"

namespace veloro {

void dropRefusedTargets(QMenu& menu, QWebEnginePage& page, const QWebEngineContextMenuRequest& request) {
    const auto drop = [&](std::initializer_list<QWebEnginePage::WebAction> actions) {
        // The actions belong to the page; removing them from the menu does not delete them.
        for (QWebEnginePage::WebAction action : actions) menu.removeAction(page.action(action));
    };
    const QUrl link = request.linkUrl();
    if (!link.isEmpty() && !DownloadSaver::isWebDownload(link, page.url()))
        drop({QWebEnginePage::OpenLinkInThisWindow, QWebEnginePage::OpenLinkInNewWindow, QWebEnginePage::OpenLinkInNewTab,
              QWebEnginePage::OpenLinkInNewBackgroundTab, QWebEnginePage::DownloadLinkToDisk});
    const QUrl media = request.mediaUrl();
    if (!media.isEmpty() && !DownloadSaver::isWebDownload(media, page.url()))
        drop({QWebEnginePage::DownloadImageToDisk, QWebEnginePage::DownloadMediaToDisk});
}

}  // namespace veloro
