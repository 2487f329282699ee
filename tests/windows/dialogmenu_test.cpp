// The options menus' Settings and About items open the two dialog pages modal; the command
// ends when the page has closed.
#include <gtest/gtest.h>

#include "tests/support/control.h"
#include "tests/support/testapp.h"
#include "windows/main/mainwindow.h"
#include "windows/settings/aboutwindow.h"
#include "windows/settings/settingswindow.h"

namespace veloro {
namespace {

class DialogMenu : public ::testing::Test {
protected:
    // An item of the options menu of that design name.
    QAction* item(MainWindow* w, const char* menu, const char* caption) {
        for (QAction* a : test::control<QMenu>(w, menu)->actions())
            if (a->text() == QString::fromUtf8(caption)) return a;
        ADD_FAILURE() << "no item " << caption;
        return nullptr;
    }
    // Triggers the item and reports whether page W was open and modal meanwhile; closes it.
    template <typename W>
    bool opensModal(QAction* action) {
        action->trigger();
        W* page = app.windows.find<W>();
        const bool modal = page && page->isVisible() && page->isModal();
        if (page) page->close();
        return modal && !app.windows.find<W>();
    }
    test::TestApp app;
};

TEST_F(DialogMenu, SettingsAndAboutItemsOfEachLanguageOpenTheirPageModal) {
    app.config.write("Language", "1");
    MainWindow* w = test::startUp(app.ctx);
    struct Case {
        const char *menu, *settings, *about;
    };
    for (const Case& c : {Case{"选项按钮菜单", "软件选项", "关于本程序"}, Case{"繁体菜单", "軟件設置", "關于本程序"},
                          Case{"英文菜单", "Settings", "About program"}}) {
        SCOPED_TRACE(c.settings);
        EXPECT_TRUE(opensModal<SettingsWindow>(item(w, c.menu, c.settings)));
        EXPECT_TRUE(opensModal<AboutWindow>(item(w, c.menu, c.about)));
    }
    EXPECT_FALSE(w->isClosed());
}

}  // namespace
}  // namespace veloro
