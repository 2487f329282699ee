// The skin on a screen of one pixel per point: its twice-size files are there, and change nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/control.h"
#include "tests/support/testapp.h"

namespace veloro {
namespace {

// The main window's title bar, with its logo, captions and buttons, as the user sees it.
QImage titleBarShown(bool withTwiceSizeFiles) {
    test::TestApp app;
    if (!withTwiceSizeFiles)
        for (const auto& entry : std::filesystem::directory_iterator(app.dir.file("Skins/Default")))
            if (entry.path().stem().string().ends_with("@2x")) std::filesystem::remove(entry.path());
    MainWindow* w = test::startUp(app.ctx);
    if (w == nullptr) return {};
    return test::control(w, "toppic")->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(SkinAtOnePixelPerPoint, TheTwiceSizeFilesChangeNoPixelOfTheTitleBar) {
    const QImage with = titleBarShown(true), without = titleBarShown(false);
    ASSERT_EQ(with.size(), QSize(984, 30));
    EXPECT_EQ(with, without);
}

}  // namespace
}  // namespace veloro
