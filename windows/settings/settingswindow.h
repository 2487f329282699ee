#pragma once
// The options page of the dialog: automatic start, language, renderer, screen saver and tray.
// Shows the choices as stored in Config.ini; a language box writes its code at the click,
// everything else is stored by Confirm or Apply.

#include "core/settings.h"
#include "windows/settings/dialogpage.h"

namespace veloro {

class SettingsWindow : public DialogPage {
    Q_OBJECT
public:
    explicit SettingsWindow(AppContext& ctx);
    void created() override;
    // The title: the program name from the server and the window's ending.
    void showProgramName(const std::string& name);

    // The boxes as they stand, for Apply.
    SettingsChoices choices() const;

    TransparentLabel* 透明标签1;
    CheckBox* 开机启动;
    TransparentLabel* 透明标签2;
    TransparentLabel* 透明标签3;
    CheckBox* 简体;
    TransparentLabel* 透明标签4;
    CheckBox* 繁体;
    TransparentLabel* 取消置顶标签;
    CheckBox* 英语;
    TransparentLabel* 取消置顶标签1;
    TransparentLabel* 透明标签5;
    CheckBox* 模式1;
    TransparentLabel* 透明标签6;
    CheckBox* 模式2;
    TransparentLabel* 透明标签7;
    CheckBox* 模式3;
    TransparentLabel* 透明标签8;
    TransparentLabel* 透明标签9;
    TransparentLabel* 透明标签10;
    TransparentLabel* 透明标签11;
    TransparentLabel* 屏幕保护;
    CheckBox* 屏保选择;
    TransparentLabel* 透明标签14;
    TransparentLabel* 透明标签12;
    CheckBox* 始终置顶4;
    TransparentLabel* 透明标签13;

private:
    void showStoredChoices();
    void handleLanguageBoxClicked(CheckBox* box, Language language);
    void handleRendererBoxClicked(CheckBox* box);
    void handleConfirm();
    void handleApply();
    void handleAboutTab();

    std::array<CheckBox*, 3> languageBoxes() const { return {简体, 繁体, 英语}; }
    std::array<CheckBox*, 3> rendererBoxes() const { return {模式1, 模式2, 模式3}; }
};

}  // namespace veloro
