// The baseline of the benchmarks: a bare browser view of the same engine loading the same
// page, printing a line when the page has completed. It ends then, unless told to stay
// (--stay, as the idle benchmark needs) or to open every address read from its standard input
// in a new bare view, as a window of its own (--then-stdin, as the column benchmark needs).
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWebEngineView>
#include <cstdio>
#include <cstring>

namespace {

// The marks the start-up benchmark reads, written as the shell's start-up log writes its own.
void mark(const char* what) {
    std::fprintf(stderr, "veloro.startup: %s\n", what);
    std::fflush(stderr);
}

QWebEngineView* openView(const QString& address, const char* mark, bool quitAfter) {
    auto* view = new QWebEngineView;
    view->resize(984, 596);
    QObject::connect(view, &QWebEngineView::loadFinished, view, [mark, quitAfter] {
        std::fprintf(stderr, "%s\n", mark);
        std::fflush(stderr);
        if (quitAfter) QCoreApplication::quit();
    }, Qt::SingleShotConnection);
    view->load(QUrl(address));
    view->show();
    return view;
}

}  // namespace

int main(int argc, char** argv) {
    mark("main entered");
    if (argc < 2) {
        std::fprintf(stderr, "usage: baseline-browser ADDRESS [--stay | --then-stdin]\n");
        return 2;
    }
    const bool thenStdin = argc > 2 && std::strcmp(argv[2], "--then-stdin") == 0;
    const bool stay = thenStdin || (argc > 2 && std::strcmp(argv[2], "--stay") == 0);
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    mark("application created");
    openView(QString::fromLocal8Bit(argv[1]), "start page completed", !stay);
    mark("start page asked for");
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(thenStdin);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char line[4096];
        const ssize_t n = read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        line[n] = 0;
        openView(QString::fromLocal8Bit(line).trimmed(), "page completed", false);
    });
    return app.exec();
}
