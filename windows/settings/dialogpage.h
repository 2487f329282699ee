#pragma once
// The Settings and About windows are the two pages of one dialog: the same size, background,
// frame, close button, tab buttons on the left and Confirm, Cancel and Apply at the bottom.
// Each page's design table holds the shared frame and its own controls; this base handles what
// the pages share, and each page adds its own handlers.

#include <initializer_list>

#include "core/language.h"
#include "platform/ui/controls.h"
#include "windows/common/designedwindow.h"

namespace veloro {

class DialogPage : public DesignedWindow {
    Q_OBJECT
public:
    // The page's own tab, which shows the selected tab picture.
    enum class Tab { Options, About };

    DialogPage(AppContext& ctx, const WindowDesign& design, Tab tab);

protected:
    // The first steps of both pages' creation: the close button's pictures, then the background.
    void applyFramePictures();
    // The tab and bottom buttons of the language, in the order options tab, about tab, Confirm,
    // Cancel, Apply.
    void applyButtonPictures(Language language);
    // Tab runs from the close button through the tabs and the page's controls, in their order,
    // to Confirm, Cancel and Apply.
    void setPageTabOrder(std::initializer_list<QWidget*> pageControls);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    PictureButton* optionsTab_;     // 选项按钮
    PictureButton* aboutTab_;       // 关于按钮
    PictureButton* confirmButton_;  // 图形按钮1
    PictureButton* cancelButton_;   // 图形按钮2
    PictureButton* applyButton_;    // 图形按钮3

private:
    PictureButton* closeButton_;  // 关闭按钮
    Tab tab_;
    WindowDrag drag_;
};

}  // namespace veloro
