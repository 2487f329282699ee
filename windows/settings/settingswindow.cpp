#include "windows/settings/settingswindow.h"

#include <optional>

#include "platform/ui/windowregistry.h"
#include "windows/settings/aboutwindow.h"

namespace veloro {
namespace {

constexpr const char* kInitialTitle = "Veloro网络影音系列设置窗口";
const LanguageTexts kTitleSuffix{"设置窗口", "設置窗口", "Settings"};

// The texts that follow the language, in the order they are set; the initial text is the
// design's, kept when Language holds none of the codes.
struct LabelText {
    TransparentLabel* SettingsWindow::*label;
    const char* initial;
    LanguageTexts texts;
};
const LabelText kLabelTexts[] = {
    {&SettingsWindow::透明标签1, "开机启动", {"开机启动", "開機啓動", "Auto"}},
    {&SettingsWindow::透明标签2, "开机启动本程序", {"开机自动运行本程序", "開機自動運行本程序", "Boot the computer automatic operation"}},
    {&SettingsWindow::透明标签3, "软件语言", {"软件语言", "軟件語言", "Language"}},
    {&SettingsWindow::透明标签5, "渲染模式", {"渲染模式", "渲染模式", "Render mode"}},
    {&SettingsWindow::透明标签6, "VMR9(窗口)", {"VMR9(窗口)", "VMR9(窗口)", "VMR9(A)"}},
    {&SettingsWindow::透明标签7, "VMR9(无窗口)", {"VMR9(无窗口)", "VMR9(无窗口)", "VMR9(B)"}},
    {&SettingsWindow::透明标签8, "EVR", {"EVR", "EVR", "EVR"}},
    {&SettingsWindow::透明标签9, "选择合适的渲染器，能有效提升视频画质，重启本软件后生效",
     {"选择合适的渲染器，能有效提升视频画质，重启本软件后生效", "選擇合適的渲染器，能有效提升視頻畫質，重啓本軟件後生效",
      "Select the appropriate, can improve the video quality"}},
    {&SettingsWindow::透明标签10, "WindowsXP系统，推荐使用VMR9",
     {"WindowsXP系统，推荐使用VMR9", "WindowsXP系統，推薦使用VMR9", "WindowsXP, recommend the use of VMR9"}},
    {&SettingsWindow::透明标签11, "WindowsVista/7/8系统，推荐使用VMR9",
     {"WindowsVista/7/8系统，推荐使用EVR", "WindowsVista/7/8系統，推薦使用EVR", "WindowsVista/7/8, recommend the use of EVR"}},
    {&SettingsWindow::屏幕保护, "屏幕保护", {"屏幕保护", "屏幕保護", "Screen Saver"}},
    {&SettingsWindow::透明标签14, "播放时禁用屏幕保护（仅对XP有效）",
     {"播放时禁用屏幕保护（仅对XP有效）", "播放時禁用屏幕保護（僅對XP有效）", "Disable screen saver when playing XP"}},
    {&SettingsWindow::透明标签12, "托盘设置", {"托盘设置", "托盤設置", "Tray"}},
    {&SettingsWindow::透明标签13, "勾选是否托盘关闭程序", {"勾选是否托盘关闭程序", "勾選是否托盤關閉程序", "Check whether the tray close program"}},
};

// Each box is named by the label beside it.
struct BoxLabel {
    CheckBox* SettingsWindow::*box;
    TransparentLabel* SettingsWindow::*label;
};
const BoxLabel kBoxLabels[] = {
    {&SettingsWindow::开机启动, &SettingsWindow::透明标签2}, {&SettingsWindow::简体, &SettingsWindow::透明标签4},
    {&SettingsWindow::繁体, &SettingsWindow::取消置顶标签}, {&SettingsWindow::英语, &SettingsWindow::取消置顶标签1},
    {&SettingsWindow::模式1, &SettingsWindow::透明标签6}, {&SettingsWindow::模式2, &SettingsWindow::透明标签7},
    {&SettingsWindow::模式3, &SettingsWindow::透明标签8}, {&SettingsWindow::屏保选择, &SettingsWindow::透明标签14},
    {&SettingsWindow::始终置顶4, &SettingsWindow::透明标签13},
};

void setIfDecided(CheckBox* box, std::optional<bool> ticked) {
    if (ticked) box->setChecked(*ticked);
}

}  // namespace

SettingsWindow::SettingsWindow(AppContext& context)
    : DialogPage(context, QString::fromUtf8(kInitialTitle), Tab::Options) {
    // In the design's order, so that the controls overlap as designed.
    透明标签1 = addLabel("透明标签1", {160, 53, 72, 16}, "");
    开机启动 = makeControl<CheckBox>(this, "开机启动", {248, 53, 13, 13});
    透明标签2 = addLabel("透明标签2", {272, 48, 240, 24}, "");
    透明标签3 = addLabel("透明标签3", {160, 77, 72, 16}, "");
    简体 = makeControl<CheckBox>(this, "简体", {248, 78, 13, 13});
    透明标签4 = addLabel("透明标签4", {272, 73, 56, 24}, "中文简体");
    繁体 = makeControl<CheckBox>(this, "繁体", {342, 78, 13, 13});
    取消置顶标签 = addLabel("取消置顶标签", {368, 73, 47, 24}, "中文繁體");
    英语 = makeControl<CheckBox>(this, "英语", {437, 78, 13, 13});
    取消置顶标签1 = addLabel("取消置顶标签1", {465, 73, 47, 24}, "English");
    透明标签5 = addLabel("透明标签5", {160, 118, 72, 16}, "");
    模式1 = makeControl<CheckBox>(this, "模式1", {248, 120, 13, 13});
    透明标签6 = addLabel("透明标签6", {272, 115, 64, 24}, "");
    模式2 = makeControl<CheckBox>(this, "模式2", {342, 120, 13, 13});
    透明标签7 = addLabel("透明标签7", {369, 115, 71, 24}, "");
    模式3 = makeControl<CheckBox>(this, "模式3", {452, 120, 13, 13});
    透明标签8 = addLabel("透明标签8", {479, 115, 56, 24}, "");
    透明标签9 = addLabel("透明标签9", {160, 138, 368, 24}, "");
    透明标签9->setTextColor(QColor(128, 224, 0));
    透明标签10 = addLabel("透明标签10", {160, 161, 328, 24}, "");
    透明标签11 = addLabel("透明标签11", {160, 184, 352, 24}, "");
    屏幕保护 = addLabel("屏幕保护", {160, 225, 80, 16}, "");
    屏保选择 = makeControl<CheckBox>(this, "屏保选择", {248, 225, 13, 13});
    透明标签14 = addLabel("透明标签14", {272, 220, 232, 24}, "");
    透明标签12 = addLabel("透明标签12", {160, 248, 80, 16}, "");
    始终置顶4 = makeControl<CheckBox>(this, "始终置顶4", {248, 250, 13, 13});
    透明标签13 = addLabel("透明标签13", {272, 245, 232, 24}, "");
    for (const LabelText& row : kLabelTexts) (this->*row.label)->setText(QString::fromUtf8(row.initial));
    setPageTabOrder({开机启动, 简体, 繁体, 英语, 模式1, 模式2, 模式3, 屏保选择, 始终置顶4});

    const Language codes[] = {Language::SimplifiedChinese, Language::TraditionalChinese, Language::English};
    for (size_t i = 0; i < 3; ++i) {
        CheckBox* box = languageBoxes()[i];
        connect(box, &QAbstractButton::clicked, this, [this, box, language = codes[i]] { handleLanguageBoxClicked(box, language); });
    }
    for (CheckBox* box : rendererBoxes())
        connect(box, &QAbstractButton::clicked, this, [this, box] { handleRendererBoxClicked(box); });
    connect(图形按钮1, &QAbstractButton::clicked, this, &SettingsWindow::handleConfirm);
    connect(图形按钮2, &QAbstractButton::clicked, this, &QWidget::close);
    connect(图形按钮3, &QAbstractButton::clicked, this, &SettingsWindow::handleApply);
    connect(关于按钮, &QAbstractButton::clicked, this, &SettingsWindow::handleAboutTab);
}

void SettingsWindow::created() {
    applyFramePictures();
    ctx.session.settingsOpened();
    if (std::optional<Language> language = languageFromNumber(ctx.session.openingLanguage())) {
        for (const LabelText& row : kLabelTexts) (this->*row.label)->setText(qtext(row.texts[*language]));
        applyButtonPictures(*language);
        // The program name comes from the server: no design title meanwhile.
        setWindowTitle(QString());
    }
    for (const BoxLabel& b : kBoxLabels) (this->*b.box)->setAccessibleName((this->*b.label)->text());
    showStoredChoices();
}

void SettingsWindow::showProgramName(const std::string& name) {
    if (std::optional<Language> language = languageFromNumber(ctx.session.openingLanguage()))
        setWindowTitle(QString::fromStdString(name) + qtext(kTitleSuffix[*language]));
}

void SettingsWindow::showStoredChoices() {
    // Boxes start cleared; a value outside the expected ones leaves its box so.
    setIfDecided(开机启动, readTicked(ctx.config, Setting::Start));
    if (std::optional<Language> language = currentLanguage(ctx.config))
        languageBoxes()[static_cast<size_t>(*language) - 1]->setChecked(true);
    if (std::optional<int> renderer = readSetting(ctx.config, Setting::Rendering))
        rendererBoxes()[static_cast<size_t>(*renderer) - 1]->setChecked(true);
    setIfDecided(屏保选择, readTicked(ctx.config, Setting::Screen));
    setIfDecided(始终置顶4, readTicked(ctx.config, Setting::Tray));
}

SettingsChoices SettingsWindow::choices() const {
    return {开机启动->isChecked(), 始终置顶4->isChecked(), {模式1->isChecked(), 模式2->isChecked(), 模式3->isChecked()},
            屏保选择->isChecked()};
}

void SettingsWindow::handleLanguageBoxClicked(CheckBox* box, Language language) {
    for (CheckBox* other : languageBoxes())
        if (other != box) other->setChecked(false);
    // Written even when the click cleared the box; Cancel does not take it back.
    ctx.config.write("Language", languageInfo(language).code);
}

void SettingsWindow::handleRendererBoxClicked(CheckBox* box) {
    for (CheckBox* other : rendererBoxes())
        if (other != box) other->setChecked(false);
}

void SettingsWindow::handleConfirm() {
    ctx.session.applySettings(choices(), ctx.executableName);
    close();
}

void SettingsWindow::handleApply() { ctx.session.applySettings(choices(), ctx.executableName); }

void SettingsWindow::handleAboutTab() {
    close();
    ctx.session.openAbout();
}

}  // namespace veloro
