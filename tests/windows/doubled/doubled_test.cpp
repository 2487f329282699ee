// The skin on a screen of two pixels per point (QT_SCALE_FACTOR=2, set by main): the pictures
// are drawn from their twice-size files, pixel for pixel, not doubled from the plain ones.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <filesystem>
#include <fstream>

#include "platform/system/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "tests/support/control.h"
#include "tests/support/tempdir.h"
#include "tests/support/testapp.h"

namespace veloro {
namespace {

using test::control;

QImage decoded(const std::string& path) {
    return pictureFromBytes(readWholeFile(path)).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage shown(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Whether every 2 × 2 cell of the image is one colour: a plain picture doubled.
bool madeOfDoubledPixels(const QImage& image) {
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p)
                return false;
        }
    return true;
}

TEST(DoubledSkin, TheScreenHasTwoPixelsPerPoint) { ASSERT_EQ(qGuiApp->devicePixelRatio(), 2.0); }

TEST(DoubledSkin, CaptionButtonsAndTheLogoAreDrawnFromTheirTwiceSizeFiles) {
    test::TestApp app;
    MainWindow* w = test::startUp(app.ctx);
    ASSERT_NE(w, nullptr);
    const std::string skin = app.dir.file("Skins/Default/");
    struct Case {
        const char* control;
        const char* file;
        QSize size;
    };
    for (const Case& c : {Case{"关闭按钮", "CloseA@2x.gif", {52, 40}}, Case{"最小化按钮", "MinimalityA@2x.gif", {52, 40}},
                          Case{"最大化按钮", "MaximizationA@2x.gif", {52, 40}}, Case{"选项按钮", "OptionC@2x.gif", {88, 52}},
                          Case{"图片框2", "Top@2x.jpg", {44, 52}}}) {
        const QImage image = shown(control(w, c.control));
        ASSERT_EQ(image.size(), c.size) << c.control;
        EXPECT_EQ(image, decoded(skin + c.file)) << c.control;
        EXPECT_FALSE(madeOfDoubledPixels(image)) << c.control;
    }
}

TEST(DoubledSkin, TheMenuIconsArePaintedAtTheScreensDensity) {
    for (MenuIcon icon : {MenuIcon::RedRing, MenuIcon::GreenArrow}) {
        const QPixmap picture = menuIcon(icon).pixmap(15, 15);
        EXPECT_EQ(picture.size(), QSize(30, 30));
        EXPECT_FALSE(madeOfDoubledPixels(picture.toImage().convertToFormat(QImage::Format_ARGB32)));
    }
}

class DoubledFiles : public ::testing::Test {
protected:
    void write(const char* name, const std::string& bytes) { std::ofstream(dir.file(name), std::ios::binary) << bytes; }
    std::string skin(const char* name) { return readWholeFile(std::string(VELORO_PROGRAM_FOLDER) + "/Skins/Default/" + name); }
    QImage buttonShowing(const PictureFiles& files) {
        Window window({{100, 60}, "t", false});
        auto* button = makeControl<PictureButton>(&window, "关闭按钮", {0, 0, 26, 20});
        button->setPictures(files, files, files);
        window.show();
        return button->hasPicture() ? shown(button) : QImage();
    }
    test::TempDir dir;
};

TEST_F(DoubledFiles, AMissingWrongOrUnreadableTwiceSizeFileLeavesThePlainPictureDoubled) {
    write("CloseA.gif", skin("CloseA.gif"));
    const QImage plainDoubled = buttonShowing(readPictureFiles(dir.file("CloseA.gif")));
    ASSERT_EQ(plainDoubled.size(), QSize(52, 40));
    EXPECT_TRUE(madeOfDoubledPixels(plainDoubled));
    for (const std::string& wrong : {skin("CloseB.gif"), skin("OptionC@2x.gif"), std::string("GIF89a and nothing")}) {
        write("CloseA@2x.gif", wrong);
        EXPECT_EQ(buttonShowing(readPictureFiles(dir.file("CloseA.gif"))), plainDoubled);
    }
    write("CloseA@2x.gif", skin("CloseA@2x.gif"));
    const QImage sharp = buttonShowing(readPictureFiles(dir.file("CloseA.gif")));
    EXPECT_EQ(sharp, decoded(dir.file("CloseA@2x.gif")));
    EXPECT_FALSE(madeOfDoubledPixels(sharp));
}

TEST_F(DoubledFiles, AWindowsBackgroundAndAPictureBoxAreDrawnFromThem) {
    Window window({{552, 352}, "t", false});
    window.setBackgroundPicture(readPictureFiles(std::string(VELORO_PROGRAM_FOLDER) + "/Skins/Default/BackgroundA.gif"));
    auto* logo = makeControl<PictureBox>(&window, "LOGO", {100, 100, 80, 80});
    logo->setPicture(readPictureFiles(std::string(VELORO_PROGRAM_FOLDER) + "/Skins/Default/AboutLOGO.gif"));
    window.show();
    const QImage background = shown(&window).copy(0, 0, 180, 180);
    EXPECT_EQ(background, decoded(std::string(VELORO_PROGRAM_FOLDER) + "/Skins/Default/BackgroundA@2x.gif").copy(0, 0, 180, 180));
    EXPECT_EQ(shown(logo), decoded(std::string(VELORO_PROGRAM_FOLDER) + "/Skins/Default/AboutLOGO@2x.gif"));
}

TEST_F(DoubledFiles, WithoutItsPlainPictureATwiceSizeFileShowsNothing) {
    write("CloseA@2x.gif", skin("CloseA@2x.gif"));
    EXPECT_TRUE(buttonShowing(readPictureFiles(dir.file("CloseA.gif"))).isNull());
    write("CloseA.gif", "not a picture");
    EXPECT_TRUE(buttonShowing(readPictureFiles(dir.file("CloseA.gif"))).isNull());
}

}  // namespace
}  // namespace veloro
