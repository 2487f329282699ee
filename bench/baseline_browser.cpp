// The baseline of the start-up and idle benchmarks: a bare browser view of the same engine loading
// the same page, printing a line when the page has completed. It ends then, unless told to stay
// (--stay), as the idle benchmark needs.
#include <unistd.h>

#include <QApplication>
#include <QWebEngineView>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: baseline-browser ADDRESS [--stay]\n");
        return 2;
    }
    const bool stay = argc > 2 && std::strcmp(argv[2], "--stay") == 0;
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(984, 596);
    QObject::connect(&view, &QWebEngineView::loadFinished, [stay] {
        std::fprintf(stderr, "start page completed\n");
        std::fflush(stderr);
        if (!stay) QCoreApplication::quit();
    });
    view.load(QUrl(QString::fromLocal8Bit(argv[1])));
    view.show();
    return app.exec();
}
