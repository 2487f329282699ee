// The design tables and their builder: each table is sound, the builder makes every row as the
// row says, each window is made of its table, and every number of the tables is reviewed in
// tests/windows/golden/designs.txt (see tests/support/golden.h).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <functional>
#include <set>
#include <string>

#include "tests/support/control.h"
#include "tests/support/golden.h"
#include "tests/support/testapp.h"
#include "windows/ads/popupdesigns.h"
#include "windows/ads/popupwindows.h"
#include "windows/browse/appwindow.h"
#include "windows/browse/backdropadwindow.h"
#include "windows/browse/browsedesigns.h"
#include "windows/browse/playerwindow.h"
#include "windows/browse/secondappwindow.h"
#include "windows/main/mainwindowdesign.h"
#include "windows/settings/aboutwindow.h"
#include "windows/settings/dialogdesigns.h"
#include "windows/settings/settingswindow.h"

namespace veloro {
namespace {

// Ties a window's class to its table and to a way of making it, so that one set of tests runs over
// them all. The name is the class name without its namespace; it also becomes part of the test
// name, so it may hold only letters, digits and underscores, and the heading in the golden text.
struct Designed {
    const char* window;
    const WindowDesign* design;
    std::function<Window*(AppContext&)> make;  // the window, made and not yet created
};

// The order here is the order of the sections in the golden text, so moving a row changes that
// text as well. A window added here is covered by the tests below without further code.
const Designed kWindows[] = {
    {"MainWindow", &kMainWindowDesign, [](AppContext& ctx) -> Window* { return new MainWindow(ctx); }},
    {"PlayerWindow", &kPlayerWindowDesign, [](AppContext& ctx) -> Window* { return new PlayerWindow(ctx, {}); }},
    {"AppWindow", &kApplicationWindowDesign, [](AppContext& ctx) -> Window* { return new AppWindow(ctx); }},
    {"SecondAppWindow", &kSecondApplicationWindowDesign,
     [](AppContext& ctx) -> Window* { return new SecondAppWindow(ctx, {}); }},
    {"BackdropAdWindow", &kBackdropWindowDesign, [](AppContext& ctx) -> Window* { return new BackdropAdWindow(ctx); }},
    {"SidePopupWindow", &kSidePopupDesign, [](AppContext& ctx) -> Window* { return new SidePopupWindow(ctx); }},
    {"ExitPopupWindow", &kExitPopupDesign, [](AppContext& ctx) -> Window* { return new ExitPopupWindow(ctx); }},
    {"SettingsWindow", &kSettingsWindowDesign, [](AppContext& ctx) -> Window* { return new SettingsWindow(ctx); }},
    {"AboutWindow", &kAboutWindowDesign, [](AppContext& ctx) -> Window* { return new AboutWindow(ctx); }},
};

// GoogleTest finds this by argument lookup and uses it to print the parameter in messages; without
// it the struct would be shown as raw bytes.
void PrintTo(const Designed& d, std::ostream* os) { *os << d.window; }

// Gives the name Qt's meta-object reports, namespace included. The same names go into the golden
// text, so renaming a control class changes both.
const char* className(ControlKind kind) {
    switch (kind) {
        case ControlKind::PictureBox: return "veloro::PictureBox";
        case ControlKind::PictureButton: return "veloro::PictureButton";
        case ControlKind::Label: return "veloro::TransparentLabel";
        case ControlKind::CheckBox: return "veloro::CheckBox";
        case ControlKind::Browser: return "veloro::Browser";
        case ControlKind::HtmlView: return "veloro::HtmlView";
        case ControlKind::StatusBar: return "veloro::StatusBar";
        case ControlKind::Timer: return "veloro::Timer";
    }
    return "";
}

// The control of a row as the builder left it: its kind, parent, place and look.
void expectAsDesigned(const QObject* window, const ControlDesign& row) {
    SCOPED_TRACE(row.name);
    // Looked up as a plain QObject because a row may be a timer, which is no widget.
    auto* object = test::control<QObject>(window, row.name);
    ASSERT_NE(object, nullptr);
    // Compares the exact class: a subclass with a meta-object of its own would not pass for the
    // kind in the row.
    EXPECT_STREQ(object->metaObject()->className(), className(row.kind));
    const QObject* parent = object->parent();
    // An empty parent in the row means the window itself; otherwise the row gives the parent's
    // object name.
    EXPECT_EQ(parent == window ? QString() : parent->objectName(), QString::fromUtf8(row.parent));
    auto* widget = qobject_cast<QWidget*>(object);
    // A timer has no place or look, so its checks end with kind and parent.
    if (row.kind == ControlKind::Timer) return;
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), row.rect);
    // Asks isHidden() and not isVisible(): while the window has not been shown, no child is
    // visible, but only those hidden on purpose report themselves hidden.
    EXPECT_EQ(widget->isHidden(), (row.look & look::kHidden) != 0);
    EXPECT_EQ(widget->cursor().shape() == Qt::PointingHandCursor, (row.look & look::kPointingHand) != 0);
    EXPECT_EQ(isLeftOutOfAccessibilityTree(widget), (row.look & look::kLeftOut) != 0);
    if (auto* label = qobject_cast<TransparentLabel*>(widget)) {
        // The web site's link carries the site's address after its caption.
        const QString caption = row.caption ? QString::fromUtf8(row.caption) : QString();
        // An empty caption needs its own case, since any text starts with the empty string and a
        // stray text would pass.
        EXPECT_TRUE(caption.isEmpty() ? label->text().isEmpty() : label->text().startsWith(caption))
            << label->text().toStdString();
        if (row.colour != kNoColour) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor::fromRgb(static_cast<QRgb>(row.colour)));
        }
        EXPECT_EQ(label->wordWrap(), (row.look & look::kWordWrap) != 0);
        // Both conditions count: a label that takes presses, but not as a link, must not carry the
        // flag, and neither may a link kind without press handling.
        EXPECT_EQ(label->handlesPresses() && label->pressKind() == TransparentLabel::PressKind::Link,
                  (row.look & look::kPressedAsLink) != 0);
        if (row.fontPixels > 0) {
            EXPECT_EQ(label->font().pixelSize(), row.fontPixels);
        }
    }
    // Rows with an edge must be picture boxes, as the cast is used directly. In the builder's test
    // this runs before the skin is applied, so the edge's picture has to come from the builder
    // itself.
    if (row.edge != DrawnEdge::None) {
        EXPECT_FALSE(qobject_cast<PictureBox*>(widget)->pixmap().isNull());
    }
}

// GoogleTest makes a new fixture for every test and window, so each case starts with its own
// TestApp.
class Designs : public ::testing::TestWithParam<Designed> {
protected:
    test::TestApp app;
};

TEST_P(Designs, TheTableNamesEachControlOnceAfterItsParentAndEachFramePartOnce) {
    const WindowDesign& design = *GetParam().design;
    std::set<std::string> names, widgets;
    std::set<FrameRole> roles;
    for (const ControlDesign& row : design.controls) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(names.insert(row.name).second) << "named twice";
        // The set holds just the rows already passed, and a row enters it after this check. So a
        // parent must stand earlier in the table, and a row cannot name itself.
        if (*row.parent) {
            EXPECT_TRUE(widgets.contains(row.parent)) << "its parent comes later or is no control";
        }
        // Timers are kept out of the set because a control cannot be placed inside one.
        if (row.kind != ControlKind::Timer) widgets.insert(row.name);
        // Most roles belong to one part of the frame, so a role may appear once in a table; None
        // may repeat freely.
        if (row.role != FrameRole::None) {
            EXPECT_TRUE(roles.insert(row.role).second) << "a second part of one role";
        }
        if (row.kind != ControlKind::Timer) {
            EXPECT_FALSE(row.rect.isEmpty());
        }
        if (row.picture) {
            EXPECT_TRUE(row.kind == ControlKind::PictureBox || row.kind == ControlKind::PictureButton);
        }
        if (row.colour != kNoColour || row.caption) {
            EXPECT_EQ(row.kind, ControlKind::Label);
        }
    }
    EXPECT_FALSE(design.size.isEmpty());
}

// Alone on a plain widget, every row comes out as it says, and every skin picture it names is
// one of the skin's files.
TEST_P(Designs, TheBuilderMakesEveryRowAsItSaysWithTheSkinsPictures) {
    QWidget window;
    DesignedControls controls(&window, GetParam().design->controls, app.system);
    // Checked before the pictures are applied, so place, size and look must come from the rows
    // alone and not from the size of a loaded picture.
    for (const ControlDesign& row : GetParam().design->controls) expectAsDesigned(&window, row);
    controls.applySkinPictures(app.ctx);
    for (const ControlDesign& row : GetParam().design->controls) {
        if (!row.picture) continue;
        SCOPED_TRACE(row.name);
        if (row.kind == ControlKind::PictureBox) {
            EXPECT_FALSE(controls.get<PictureBox>(row.name)->pixmap().isNull());
        }
        if (row.kind == ControlKind::PictureButton) {
            EXPECT_TRUE(controls.get<PictureButton>(row.name)->hasPicture());
        }
    }
}

// Made by its constructor, before its creation runs, the window is its table: size, title, and
// every control, with no other control beside them.
TEST_P(Designs, TheWindowIsMadeOfItsTable) {
    Window* w = GetParam().make(app.ctx);  // deleted with the test's windows
    const WindowDesign& design = *GetParam().design;
    // For the first row this expects veloro::MainWindow, which also proves that the name and the
    // factory of a row belong together.
    EXPECT_STREQ(w->metaObject()->className(), (std::string("veloro::") + GetParam().window).c_str());
    EXPECT_EQ(w->size(), design.size);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(design.title));
    EXPECT_EQ(w->hiddenByDesign(), design.hidden);
    // testFlags() is true only when every given bit is set, so a tool window that does not stay on
    // top does not count as a pop-up.
    EXPECT_EQ(w->windowFlags().testFlags(Qt::Tool | Qt::WindowStaysOnTopHint), design.popUp);
    for (const ControlDesign& row : design.controls) expectAsDesigned(w, row);
    std::set<QString> designed;
    for (const ControlDesign& row : design.controls) designed.insert(QString::fromUtf8(row.name));
    // findChildren() goes down through all levels, so a control nested in another is held against
    // the table too.
    for (const QWidget* child : w->findChildren<QWidget*>()) {
        bool insideWebView = false;
        // The walk begins at the child's parent: widgets the web engine creates inside its view
        // are excused, while the view itself still has to be in the table.
        for (const QWidget* p = child->parentWidget(); p && p != w; p = p->parentWidget())
            insideWebView = insideWebView || qobject_cast<const QWebEngineView*>(p);
        // Children that are windows of their own, as a menu is, are no part of the layout.
        if (child->isWindow() || insideWebView) continue;
        EXPECT_TRUE(designed.contains(child->objectName()))
            << "outside the table: " << child->metaObject()->className() << " " << child->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Designs, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.window); });

// Position, then size: QRect(0, 28, 984, 596) becomes 0,28 984x596.
std::string rectText(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

struct FlagName {
    unsigned flag;
    const char* name;
};
// The order of the names is the order in which they are printed, whatever order a table combines
// its flags in.
const FlagName kAnchorNames[] = {{anchor::kRight, "right"}, {anchor::kBottom, "bottom"}, {anchor::kWidth, "width"},
                                 {anchor::kFullHeight, "full-height"}};
const FlagName kLookNames[] = {{look::kHidden, "hidden"},           {look::kMovesWindow, "moves-window"},
                               {look::kPointingHand, "pointing-hand"}, {look::kPressedAsLink, "link"},
                               {look::kWordWrap, "word-wrap"},     {look::kStartsAtOnce, "starts-at-once"},
                               {look::kLeftOut, "left-out"}};
// Indexed by the number of the FrameRole, so the words must stand in the order of the enumeration,
// with a new role's word at the same place. The empty first entry stands for None, which is not
// printed.
const char* const kRoleNames[] = {"",           "title-bar",      "logo",            "left-edge",
                                  "right-edge", "bottom-edge",    "options",         "minimize",
                                  "maximize",   "close",          "text-advertisement"};
// Indexed by DrawnEdge in the same way.
const char* const kEdgeNames[] = {"", "top", "bottom", "left", "right"};

// The array's length is deduced, so one function serves both name tables. Right and bottom
// together give right|bottom. A bit without a name adds nothing to the text, so a new flag needs
// an entry for the golden text to show it.
template <size_t N>
std::string flagNames(unsigned flags, const FlagName (&names)[N]) {
    std::string out;
    for (const FlagName& f : names)
        if (flags & f.flag) out += (out.empty() ? "" : "|") + std::string(f.name);
    return out;
}

// Writes a heading for the window and one indented line for each row. Optional parts appear only
// when set, so a plain row stays short and a newly set value shows up as a changed line.
std::string designText(const Designed& d) {
    const WindowDesign& design = *d.design;
    std::string out = std::string("== ") + d.window + " " + std::to_string(design.size.width()) + "x" +
                      std::to_string(design.size.height()) + " title=\"" + design.title + "\"" +
                      (design.hidden ? " hidden" : "") + (design.popUp ? " pop-up" : "") + (design.background ? std::string(" background=") + design.background : "") +
                      "\n";
    for (const ControlDesign& row : design.controls) {
        out += std::string("  ") + className(row.kind) + " \"" + row.name + "\"";
        if (*row.parent) out += std::string(" in \"") + row.parent + "\"";
        // A timer has no place, so none is printed for it.
        if (row.kind != ControlKind::Timer) out += " " + rectText(row.rect);
        if (row.anchor) out += " anchor=" + flagNames(row.anchor, kAnchorNames);
        if (row.picture) out += std::string(" picture=") + row.picture;
        if (row.mouseOverPicture) out += std::string("/") + row.mouseOverPicture;
        // Printed as #rrggbb, so QColor(192, 96, 0) would read #c06000.
        if (row.colour != kNoColour) out += " colour=" + QColor::fromRgb(static_cast<QRgb>(row.colour)).name().toStdString();
        if (row.caption) out += std::string(" caption=\"") + row.caption + "\"";
        if (row.look) out += " look=" + flagNames(row.look, kLookNames);
        if (row.role != FrameRole::None) out += std::string(" role=") + kRoleNames[static_cast<size_t>(row.role)];
        if (row.fontPixels) out += " font=" + std::to_string(row.fontPixels) + "px";
        if (row.edge != DrawnEdge::None) out += std::string(" edge=") + kEdgeNames[static_cast<size_t>(row.edge)];
        out += "\n";
    }
    return out;
}

// The text of all windows is compared as one piece, so a changed number in any table fails here
// until designs.txt agrees.
TEST(DesignTables, EveryNumberIsAsReviewed) {
    std::string out;
    for (const Designed& d : kWindows) out += designText(d);
    test::expectAsReviewed(out, "designs.txt");
}

// A few of the numbers the windows are known by, apart from the tables.
TEST(DesignTables, TheSizableFrameKeepsItsDistancesFromTheRightEnd) {
    // The buttons keep their size and their distance from the right: close ends at 1332 + 26 =
    // 1358, 8 short of the width, and maximize at 1304 + 26 = 1330, 36 short.
    const QSize screen(1366, 768);
    EXPECT_EQ(fullScreenRect(frame::kOptions, frame::kSizableWindow, screen), QRect(1229, 4, 44, 26));
    EXPECT_EQ(fullScreenRect(frame::kMinimize, frame::kSizableWindow, screen), QRect(1274, 4, 26, 20));
    EXPECT_EQ(fullScreenRect(frame::kMaximize, frame::kSizableWindow, screen), QRect(1304, 4, 26, 20));
    EXPECT_EQ(fullScreenRect(frame::kClose, frame::kSizableWindow, screen), QRect(1332, 4, 26, 20));
    // The edges are 2 thick and lie against the far sides: 1366 - 2 = 1364 and 768 - 2 = 766.
    EXPECT_EQ(fullScreenRect(frame::kSizableEdges[1], frame::kSizableWindow, screen), QRect(1364, 2, 2, 768));
    EXPECT_EQ(fullScreenRect(frame::kSizableEdges[2], frame::kSizableWindow, screen), QRect(0, 766, 1366, 2));
    // The browser row keeps its top at 28 and takes the screen's whole width and height, not the
    // height left below the title bar.
    EXPECT_EQ(fullScreenRect(frame::kBrowserRow, frame::kSizableWindow, screen), QRect(0, 28, 1366, 768));
    EXPECT_EQ(frame::kBrowserArea, QRect(0, 28, 984, 596));
}

}  // namespace
}  // namespace veloro
