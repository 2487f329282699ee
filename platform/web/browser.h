#pragma once
// The embedded browser over Qt WebEngine. It reports the hovered link as its status text,
// asks its window's policy about a page's request for a new window (one the policy leaves
// opens in the user's web browser), reports every completed document,
// and a right button press, which reaches the window instead of the engine's own menu.
// Every browser plays videos without a click inside the page, lets a page take the whole
// screen, and saves downloads into the user's download folder.

#include <functional>

#include <QPointer>
#include <QUrl>
#include <QWebEngineView>

class QWebEngineFullScreenRequest;
class QWebEngineNewWindowRequest;
class QWebEngineProfile;

namespace veloro {

class FullScreenView;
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

    // An address, or the path of a local file.
    void navigate(const QString& addressOrPath);
    void navigate(const std::string& addressOrPath) { navigate(QString::fromStdString(addressOrPath)); }
    void goBack() { back(); }
    void goForward() { forward(); }
    void reloadPage() { reload(); }
    void stopLoading() { stop(); }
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

    // The page's own full screen is on.
    bool showsFullScreen() const;

    // A request that the policy does not take goes to the user's web browser when its address
    // is a web address (http, https), and is dropped otherwise; the engine opens no window of
    // its own either way. Without a policy no request is taken.
    void setNewWindowPolicy(NewWindowPolicy policy) { newWindowPolicy_ = std::move(policy); }
    bool takesNewWindow(const QUrl& address) const { return newWindowPolicy_ && newWindowPolicy_(address); }

signals:
    void statusTextChanged(const QString& text);
    void documentCompleted();
    void rightButtonPressed();

private:
    void handleNewWindow(QWebEngineNewWindowRequest& request);
    void handleFullScreenRequest(QWebEngineFullScreenRequest request);

    SystemServices& system_;
    QPointer<FullScreenView> fullScreen_;
    NewWindowPolicy newWindowPolicy_;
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
