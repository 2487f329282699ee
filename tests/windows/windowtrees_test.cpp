// Every window's tree after its creation, and the sizable ones' after full screen and back,
// against a reviewed dump: a change of a control's name, kind, order, place, visibility, caption,
// colour, picture or Tab order shows as a diff of tests/windows/golden/window-trees.txt (see
// tests/support/golden.h).
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "tests/support/control.h"
#include "tests/support/golden.h"
#include "tests/support/testapp.h"
#include "tests/support/windowtree.h"
#include "windows/ads/popupwindows.h"
#include "windows/browse/appwindow.h"
#include "windows/browse/backdropadwindow.h"
#include "windows/browse/playerwindow.h"
#include "windows/browse/secondappwindow.h"
#include "windows/settings/aboutwindow.h"
#include "windows/settings/settingswindow.h"

namespace veloro {
namespace {

using Mode = WindowRegistry::Mode;

class WindowTrees : public ::testing::Test {
protected:
    template <typename W, typename... Args>
    void dump(const char* heading, Args&&... args) {
        W* w = app.windows.template open<W>(Mode::Modeless, app.ctx, std::forward<Args>(args)...);
        ASSERT_NE(w, nullptr) << heading;
        out += "== " + std::string(heading) + "\n" + test::windowTree(w);
        close(w);
    }
    // Full screen and back by the maximize button, named as the window names it.
    template <typename W, typename... Args>
    void dumpLayouts(const char* heading, const char* maximizeButton, Args&&... args) {
        W* w = app.windows.template open<W>(Mode::Modeless, app.ctx, std::forward<Args>(args)...);
        ASSERT_NE(w, nullptr) << heading;
        out += "== " + std::string(heading) + "\n" + test::windowTree(w);
        auto* maximize = test::control<QAbstractButton>(w, maximizeButton);
        ASSERT_NE(maximize, nullptr) << heading;
        maximize->click();
        out += "== " + std::string(heading) + ", full screen\n" + test::windowTree(w);
        maximize->click();
        out += "== " + std::string(heading) + ", restored\n" + test::windowTree(w);
        close(w);
    }
    // Made and created but never shown: a dialog page widens its labels to their texts as it is
    // shown, by the fonts of the machine, which the dump leaves out.
    template <typename W>
    void dumpUnshown(const char* heading) {
        auto* w = new W(app.ctx);
        w->created();
        out += "== " + std::string(heading) + " (not shown)\n" + test::windowTree(w);
        delete w;
    }
    void close(Window* w) {
        // The main window's close would close every other window and end the run: the test
        // deletes its windows itself.
        w->hide();
        app.windows.closeAll();
        WindowRegistry::deleteAllWindows();
    }
    void dumpAll(const char* language) {
        WindowMarkers(app.config).resetAtStart();
        app.config.write("Language", language);
        out += "### Language=\"" + std::string(language) + "\"\n";
        dumpLayouts<MainWindow>("main window", "最大化按钮");
        dump<PlayerWindow>("player window", QString());
        dumpLayouts<AppWindow>("application window", "最大化按钮");
        dumpLayouts<SecondAppWindow>("second application window", "最大化按钮", QString());
        dump<BackdropAdWindow>("backdrop window");
        dump<SidePopupWindow>("side pop-up");
        dump<ExitPopupWindow>("exit pop-up");
        dumpUnshown<SettingsWindow>("settings window");
        dumpUnshown<AboutWindow>("about window");
    }

    test::TestApp app;
    std::string out;
};

TEST_F(WindowTrees, EveryWindowIsBuiltAsTheReviewedDumpSays) {
    app.state.ProgramName = "维洛影音";
    dumpAll("");
    dumpAll("3");
    test::expectAsReviewed(out, "window-trees.txt");
}

}  // namespace
}  // namespace veloro
