#pragma once
// The page of every browser of the program. What a page navigates to is http, https, about:blank
// or about:srcdoc, or content it made itself (blob:, data:); any other scheme is refused, the
// program's own scheme included. A press of the button of the program's own pages is a
// navigation to veloro:retry that never leaves the page: it is reported instead. A page's request
// for access to a file or folder is refused (the engine runs without the File System Access
// pickers, prepareBrowserPages); a file chooser the user opens with a page's file input stays.

#include <QWebEnginePage>

namespace veloro {

class ShellPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit ShellPage(QWebEngineProfile* profile, QObject* parent = nullptr);

signals:
    // The user pressed the button of the unreachable or the crashed page, or reloaded it.
    void retryPressed();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

}  // namespace veloro
