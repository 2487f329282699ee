#pragma once
// The about page of the dialog: the program's name, logo and versions, a description and the
// rights notice from the server in the current language, and two links, to the web site and
// to the support chat.

#include "core/sessionview.h"
#include "windows/settings/dialogpage.h"

namespace veloro {

class AboutWindow : public DialogPage, public AboutView {
    Q_OBJECT
public:
    explicit AboutWindow(AppContext& ctx);
    void created() override;
    void showServerTexts(const AboutTexts& texts) override;

private:
    void handleWebsitePressed();
    void handleOptionsTab();

    TransparentLabel* nameLabel_;            // 名称
    PictureBox* logo_;                       // LOGO
    TransparentLabel* versionLabel_;         // 版本
    TransparentLabel* updaterVersionLabel_;  // 版本3
    TransparentLabel* descriptionLabel_;     // 透明标签1
    TransparentLabel* rightsLabel_;          // 版本5
    TransparentLabel* contactLink_;          // 版本1: contact support
    TransparentLabel* websiteLink_;          // 版本7: the web site
};

}  // namespace veloro
