#include "windows/settings/settingswindow.h"

#include <optional>

#include "platform/ui/windowregistry.h"
#include "windows/settings/aboutwindow.h"
#include "windows/settings/dialogdesigns.h"

namespace veloro {
namespace {

const LanguageTexts kTitleSuffix{"设置窗口", "設置窗口", "Settings"};

void setIfDecided(CheckBox* box, std::optional<bool> ticked) {
    if (ticked) box->setChecked(*ticked);
}

}  // namespace

SettingsWindow::SettingsWindow(AppContext& context)
    : DialogPage(context, kSettingsWindowDesign, Tab::Options) {
    const DesignedControls& c = controls();
    startTitle_ = c.get<TransparentLabel>("透明标签1");
    startBox_ = c.get<CheckBox>("开机启动");
    startLabel_ = c.get<TransparentLabel>("透明标签2");
    languageTitle_ = c.get<TransparentLabel>("透明标签3");
    simplifiedBox_ = c.get<CheckBox>("简体");
    simplifiedLabel_ = c.get<TransparentLabel>("透明标签4");
    traditionalBox_ = c.get<CheckBox>("繁体");
    traditionalLabel_ = c.get<TransparentLabel>("取消置顶标签");
    englishBox_ = c.get<CheckBox>("英语");
    englishLabel_ = c.get<TransparentLabel>("取消置顶标签1");
    rendererTitle_ = c.get<TransparentLabel>("透明标签5");
    vmr9WindowedBox_ = c.get<CheckBox>("模式1");
    vmr9WindowedLabel_ = c.get<TransparentLabel>("透明标签6");
    vmr9WindowlessBox_ = c.get<CheckBox>("模式2");
    vmr9WindowlessLabel_ = c.get<TransparentLabel>("透明标签7");
    evrBox_ = c.get<CheckBox>("模式3");
    evrLabel_ = c.get<TransparentLabel>("透明标签8");
    rendererHint_ = c.get<TransparentLabel>("透明标签9");
    xpAdvice_ = c.get<TransparentLabel>("透明标签10");
    vistaAdvice_ = c.get<TransparentLabel>("透明标签11");
    screenSaverTitle_ = c.get<TransparentLabel>("屏幕保护");
    screenSaverBox_ = c.get<CheckBox>("屏保选择");
    screenSaverLabel_ = c.get<TransparentLabel>("透明标签14");
    trayTitle_ = c.get<TransparentLabel>("透明标签12");
    trayBox_ = c.get<CheckBox>("始终置顶4");
    trayLabel_ = c.get<TransparentLabel>("透明标签13");
    setPageTabOrder({startBox_, simplifiedBox_, traditionalBox_, englishBox_, vmr9WindowedBox_, vmr9WindowlessBox_, evrBox_,
                     screenSaverBox_, trayBox_});

    const Language codes[] = {Language::SimplifiedChinese, Language::TraditionalChinese, Language::English};
    for (size_t i = 0; i < 3; ++i) {
        CheckBox* box = languageBoxes()[i];
        connect(box, &QAbstractButton::clicked, this, [this, box, language = codes[i]] { handleLanguageBoxClicked(box, language); });
    }
    for (CheckBox* box : rendererBoxes())
        connect(box, &QAbstractButton::clicked, this, [this, box] { handleRendererBoxClicked(box); });
    connect(confirmButton_, &QAbstractButton::clicked, this, &SettingsWindow::handleConfirm);
    connect(cancelButton_, &QAbstractButton::clicked, this, &QWidget::close);
    connect(applyButton_, &QAbstractButton::clicked, this, &SettingsWindow::handleApply);
    connect(aboutTab_, &QAbstractButton::clicked, this, &SettingsWindow::handleAboutTab);
}

void SettingsWindow::created() {
    applyFramePictures();
    ctx.session.settingsOpened();
    if (std::optional<Language> language = ctx.session.settingsLanguage()) {
        // The texts that follow the language, in the order they are set.
        const std::pair<TransparentLabel*, LanguageTexts> texts[] = {
            {startTitle_, {"开机启动", "開機啓動", "Auto"}},
            {startLabel_, {"开机自动运行本程序", "開機自動運行本程序", "Boot the computer automatic operation"}},
            {languageTitle_, {"软件语言", "軟件語言", "Language"}},
            {rendererTitle_, {"渲染模式", "渲染模式", "Render mode"}},
            {vmr9WindowedLabel_, {"VMR9(窗口)", "VMR9(窗口)", "VMR9(A)"}},
            {vmr9WindowlessLabel_, {"VMR9(无窗口)", "VMR9(无窗口)", "VMR9(B)"}},
            {evrLabel_, {"EVR", "EVR", "EVR"}},
            {rendererHint_,
             {"选择合适的渲染器，能有效提升视频画质，重启本软件后生效", "選擇合適的渲染器，能有效提升視頻畫質，重啓本軟件後生效",
              "Select the appropriate, can improve the video quality"}},
            {xpAdvice_, {"WindowsXP系统，推荐使用VMR9", "WindowsXP系統，推薦使用VMR9", "WindowsXP, recommend the use of VMR9"}},
            {vistaAdvice_,
             {"WindowsVista/7/8系统，推荐使用EVR", "WindowsVista/7/8系統，推薦使用EVR", "WindowsVista/7/8, recommend the use of EVR"}},
            {screenSaverTitle_, {"屏幕保护", "屏幕保護", "Screen Saver"}},
            {screenSaverLabel_,
             {"播放时禁用屏幕保护（仅对XP有效）", "播放時禁用屏幕保護（僅對XP有效）", "Disable screen saver when playing XP"}},
            {trayTitle_, {"托盘设置", "托盤設置", "Tray"}},
            {trayLabel_, {"勾选是否托盘关闭程序", "勾選是否托盤關閉程序", "Check whether the tray close program"}},
        };
        for (const auto& [label, text] : texts) label->setText(qtext(text[*language]));
        applyButtonPictures(*language);
        // The program name comes from the server: no design title meanwhile.
        setWindowTitle(QString());
    }
    // Each box is named by the label beside it.
    const std::pair<CheckBox*, TransparentLabel*> boxLabels[] = {
        {startBox_, startLabel_}, {simplifiedBox_, simplifiedLabel_}, {traditionalBox_, traditionalLabel_},
        {englishBox_, englishLabel_}, {vmr9WindowedBox_, vmr9WindowedLabel_},
        {vmr9WindowlessBox_, vmr9WindowlessLabel_}, {evrBox_, evrLabel_}, {screenSaverBox_, screenSaverLabel_},
        {trayBox_, trayLabel_},
    };
    for (const auto& [box, label] : boxLabels) box->setAccessibleName(label->text());
    showStoredChoices();
}

void SettingsWindow::showProgramName(const std::string& name) {
    if (std::optional<Language> language = ctx.session.settingsLanguage())
        setWindowTitle(QString::fromStdString(name) + qtext(kTitleSuffix[*language]));
}

void SettingsWindow::showStoredChoices() {
    // Boxes start cleared; a value outside the expected ones leaves its box so.
    setIfDecided(startBox_, readTicked(ctx.config, Setting::Start));
    if (std::optional<Language> language = ctx.session.interfaceLanguage())
        languageBoxes()[static_cast<size_t>(*language) - 1]->setChecked(true);
    if (std::optional<int> renderer = readSetting(ctx.config, Setting::Rendering))
        rendererBoxes()[static_cast<size_t>(*renderer) - 1]->setChecked(true);
    setIfDecided(screenSaverBox_, readTicked(ctx.config, Setting::Screen));
    setIfDecided(trayBox_, readTicked(ctx.config, Setting::Tray));
}

SettingsChoices SettingsWindow::choices() const {
    return {startBox_->isChecked(), trayBox_->isChecked(),
            {vmr9WindowedBox_->isChecked(), vmr9WindowlessBox_->isChecked(), evrBox_->isChecked()},
            screenSaverBox_->isChecked()};
}

void SettingsWindow::handleLanguageBoxClicked(CheckBox* box, Language language) {
    for (CheckBox* other : languageBoxes())
        if (other != box) other->setChecked(false);
    // Written even when the click cleared the box; Cancel does not take it back.
    ctx.session.chooseLanguage(language);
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
