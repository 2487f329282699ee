// The baseline of the start-up benchmark: a bare browser view of the same engine loading the
// same page, printing a line when the page has completed.
#include <unistd.h>

#include <QApplication>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: baseline-browser ADDRESS\n");
        return 2;
    }
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(984, 596);
    QObject::connect(&view, &QWebEngineView::loadFinished, [] {
        std::fprintf(stderr, "start page completed\n");
        std::fflush(stderr);
        QCoreApplication::quit();
    });
    view.load(QUrl(QString::fromLocal8Bit(argv[1])));
    view.show();
    return app.exec();
}
