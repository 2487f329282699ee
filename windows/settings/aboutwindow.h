#pragma once
// The about page of the dialog: the program's name, logo and versions, a description and the
// rights notice from the server in the current language, and two links, to the web site and
// to the support chat.

#include "windows/settings/dialogpage.h"

namespace veloro {

class AboutWindow : public DialogPage {
    Q_OBJECT
public:
    explicit AboutWindow(AppContext& ctx);
    void created() override;
    void showServerTexts(const AboutTexts& texts);

    TransparentLabel* 名称;
    PictureBox* LOGO;
    TransparentLabel* 版本;
    TransparentLabel* 版本3;
    TransparentLabel* 透明标签1;
    TransparentLabel* 版本5;
    TransparentLabel* 版本1;  // link: contact support
    TransparentLabel* 版本7;  // link: the web site

private:
    void handleWebsitePressed();
    void handleOptionsTab();
};

}  // namespace veloro
