#pragma once
// The options page of the dialog: automatic start, language, renderer, screen saver and tray.
// Shows the choices as stored in Config.ini; a language box writes its code at the click,
// everything else is stored by Confirm or Apply.

#include "core/sessionview.h"
#include "core/settings.h"
#include "windows/settings/dialogpage.h"

namespace veloro {

class SettingsWindow : public DialogPage, public SettingsView {
    Q_OBJECT
public:
    explicit SettingsWindow(AppContext& ctx);
    void created() override;
    // The title: the program name from the server and the window's ending.
    void showProgramName(const std::string& name) override;

    // The boxes as they stand, for Apply.
    SettingsChoices choices() const;

private:
    void showStoredChoices();
    void handleLanguageBoxClicked(CheckBox* box, Language language);
    void handleRendererBoxClicked(CheckBox* box);
    void handleConfirm();
    void handleApply();
    void handleAboutTab();

    std::array<CheckBox*, 3> languageBoxes() const { return {simplifiedBox_, traditionalBox_, englishBox_}; }
    std::array<CheckBox*, 3> rendererBoxes() const { return {vmr9WindowedBox_, vmr9WindowlessBox_, evrBox_}; }

    // The controls in the page's order, with their design names.
    TransparentLabel* startTitle_;           // 透明标签1
    CheckBox* startBox_;                     // 开机启动
    TransparentLabel* startLabel_;           // 透明标签2
    TransparentLabel* languageTitle_;        // 透明标签3
    CheckBox* simplifiedBox_;                // 简体
    TransparentLabel* simplifiedLabel_;      // 透明标签4
    CheckBox* traditionalBox_;               // 繁体
    TransparentLabel* traditionalLabel_;     // 取消置顶标签
    CheckBox* englishBox_;                   // 英语
    TransparentLabel* englishLabel_;         // 取消置顶标签1
    TransparentLabel* rendererTitle_;        // 透明标签5
    CheckBox* vmr9WindowedBox_;              // 模式1
    TransparentLabel* vmr9WindowedLabel_;    // 透明标签6
    CheckBox* vmr9WindowlessBox_;            // 模式2
    TransparentLabel* vmr9WindowlessLabel_;  // 透明标签7
    CheckBox* evrBox_;                       // 模式3
    TransparentLabel* evrLabel_;             // 透明标签8
    TransparentLabel* rendererHint_;         // 透明标签9
    TransparentLabel* xpAdvice_;             // 透明标签10
    TransparentLabel* vistaAdvice_;          // 透明标签11
    TransparentLabel* screenSaverTitle_;     // 屏幕保护
    CheckBox* screenSaverBox_;               // 屏保选择
    TransparentLabel* screenSaverLabel_;     // 透明标签14
    TransparentLabel* trayTitle_;            // 透明标签12
    CheckBox* trayBox_;                      // 始终置顶4
    TransparentLabel* trayLabel_;            // 透明标签13
};

}  // namespace veloro
