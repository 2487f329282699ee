#pragma once
// The embedded browser over Qt WebEngine. It reports the hovered link as its status text,
// asks its window's policy about a page's request for a new window (one the policy leaves
// opens in the user's web browser), reports every completed document,
// and a right button press, which reaches the window instead of the engine's own menu.
// Every browser plays videos without a click inside the page, lets a page take the whole
// screen (with a notice that Escape leaves it), and saves downloads into the user's download
// folder.
//
// What the program itself loads into a browser is a web address, about:blank or one of the
// program's own pages (veloro:); anything else (a local file, data:, javascript:, any other
// scheme) is not loaded. What a page navigates to is judged by ShellPage.
//
// A page of the service's server that cannot be reached is replaced by the unreachable page, which
// tries again by itself (RetrySchedule). A page whose renderer process dies is loaded again; dying
// again within a minute, the crashed page says so, with a button that loads it again.

#include <QColor>
#include <QElapsedTimer>
#include <functional>

#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>
#include <QWebEngineView>

class QWebEngineFullScreenRequest;
class QWebEngineHistory;
class QWebEngineSettings;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QWebEngineProfile;

namespace veloro {

Q_DECLARE_LOGGING_CATEGORY(webLog)

class FullScreenView;
class RetrySchedule;
class SystemServices;

// Decides a page's request for a new window: true when the program takes it (it opens a
// window of its own, or nothing).
using NewWindowPolicy = std::function<bool(const QUrl& address)>;

class Browser : public QWebEngineView {
    Q_OBJECT
public:
    // The desktop's services open what a page's new window would have shown.
    explicit Browser(SystemServices& system, QWidget* parent = nullptr);
    ~Browser() override;

    // An address; one that mayLoad refuses is not loaded.
    void navigate(const QString& addressOrPath);
    void navigate(const std::string& addressOrPath) { navigate(QString::fromStdString(addressOrPath)); }
    void goBack() {
        if (started_) back();
    }
    void goForward() {
        if (started_) forward();
    }
    void reloadPage() {
        if (started_) reload();
    }
    void stopLoading() { stop(); }
    void stop();
    // Empty before the page exists.
    QUrl url() const { return started_ ? QWebEngineView::url() : QUrl(); }
    QWebEngineSettings* settings() const { return page()->settings(); }
    QWebEngineHistory* history() const { return page()->history(); }

    // The page on the shared profile, made at its first use: the first browser made starts the
    // engine (its threads, the profile, the page process), which is why a window can hold it back
    // until it has drawn its first frame.
    QWebEnginePage* page() const;
    // Until start, a navigation is held (the last one wins) instead of starting the engine.
    // Meanwhile the browser takes the focus itself, so that the window's first focus is the page's,
    // which its view takes over when the engine makes it.
    void holdUntilStarted();
    // Makes the page, if it was not made yet, and loads the navigation held.
    void start();
    // What the page's view shows where nothing is drawn yet, in place of white.
    void setPageColour(const QColor& colour);
    // Creates the page's web contents and renderer process now, on the initial empty document,
    // so that the engine starts them in the background while the window is built and the
    // server asked; nothing is loaded, and the history stays empty.
    void warmUp();
    // Hides the browser and lets the engine put its page away; shown again, the page reloads by
    // itself. For a page that has done its job, such as a loading page: a page that was still
    // drawing (an animation) when its view was hidden can keep the engine's compositor thread
    // waking for the rest of the run.
    void hideAndDiscard();

    // The profile every browser of the program shares: cookies and cache last between runs.
    static QWebEngineProfile* sharedProfile();

    // Whether the program may load the address into a browser: http or https with a host,
    // about:blank, or one of the program's own pages.
    static bool mayLoad(const QUrl& address);

    // The page's own full screen is on.
    bool showsFullScreen() const;
    // A page of the service's server could not be reached: the browser shows (or is about to
    // show) the page that says so in its place.
    bool showsUnreachablePage() const { return showsUnreachablePage_; }
    // Shows that page for an address of the service without trying it first.
    void showUnreachablePage(const QString& serviceAddress);
    // Where the unreachable page's retry goes (its button, its own timer, the network's return):
    // without a handler the browser loads the failed address again; a handler takes it instead.
    void setRetryHandler(std::function<void()> handler) { retryHandler_ = std::move(handler); }
    // The handler's try found the address still unreachable: the page tries again after the next,
    // longer wait.
    void retryFailed();

    // A request that the policy does not take goes to the user's web browser when the user asked
    // for it (a click or a key, not a page's script alone) and its address is a web address
    // (http, https), and is dropped otherwise; the engine opens no window of its own either way.
    // Without a policy no request is taken.
    void setNewWindowPolicy(NewWindowPolicy policy) { newWindowPolicy_ = std::move(policy); }
    bool takesNewWindow(const QUrl& address) const { return newWindowPolicy_ && newWindowPolicy_(address); }

signals:
    void statusTextChanged(const QString& text);
    void documentCompleted();
    void rightButtonPressed();


protected:
    // The engine's input widget comes as a child: its clicks and keys are the user's own.
    void childEvent(QChildEvent* event) override;
    // The engine's own menu, where a window leaves it to the engine (dropRefusedTargets).
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Without a page the engine's view would make one on the default profile to tell it.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Every load of the program goes through navigate.
    using QWebEngineView::load;
    using QWebEngineView::setContent;
    using QWebEngineView::setHtml;
    using QWebEngineView::setUrl;

    void handleNewWindow(QWebEngineNewWindowRequest& request);
    void handleFullScreenRequest(QWebEngineFullScreenRequest request);
    void handleLinkHovered(const QString& link);
    void handleLoadingChanged(const QWebEngineLoadingInfo& info);
    void showUnreachablePageLater(const QUrl& unreachable);
    void handleRetryPressed();
    void retryUnreachable();
    void handleRenderProcessEnded(int terminationStatus);

    SystemServices& system_;
    bool started_ = false;
    bool holding_ = false;
    QUrl held_;
    QColor pageColour_;
    QPointer<FullScreenView> fullScreen_;
    bool fullScreenAllowed_ = true;  // false from leaving full screen to the user's next click or key in the page
    bool showsUnreachablePage_ = false;
    unsigned navigations_ = 0;  // asked for by the program or begun by a page
    NewWindowPolicy newWindowPolicy_;
    RetrySchedule* retry_;
    QString retryAddress_;  // the address the unreachable page stands in for
    std::function<void()> retryHandler_;
    QElapsedTimer lastRendererEnd_;
};

// An HTML view: a browser that shows one page and offers no menu of its own.
class HtmlView : public Browser {
    Q_OBJECT
public:
    explicit HtmlView(SystemServices& system, QWidget* parent = nullptr);
    void setAddress(const std::string& addressOrPath) { navigate(addressOrPath); }
};

QUrl addressToUrl(const QString& addressOrPath);

}  // namespace veloro
