#include "windows/settings/aboutwindow.h"

#include "platform/system/systemservices.h"
#include "platform/ui/windowregistry.h"
#include "windows/common/contactsupport.h"
#include "windows/settings/settingswindow.h"

namespace veloro {
namespace {

// The design's texts, kept when Language holds none of the codes.
constexpr const char* kInitialName = "Veloro网络影音系列";
constexpr const char* kInitialVersion = "主程序版本：1.1.1303.8";
constexpr const char* kInitialUpdateVersion = "软件升级程序版本：1.0.1301.20";
constexpr const char* kInitialContact = "影片版权协调通道";
constexpr const char* kInitialRights = "版权所有 © Veloro网络影音系列 保留所有权利";
constexpr const char* kInitialWebsite = "欢迎访问软件官网 ";
constexpr const char* kInitialDescription =
    "本软件所使用的模块与组件，其版权归各自的作者所有；本软件集成的两款其他公司的播放程序，"
    "其专利与商标归各自的公司所有。在此向他们一并致谢！";

const LanguageTexts kVersionPrefix{"主程序版本：", "主程序版本：", "Player Version:"};
const LanguageTexts kUpdateVersionPrefix{"升级程序版本：", "升級程序版本：", "Update Version"};
const LanguageTexts kWebsitePrefix{"软件官网 ", "軟件官網 ", "Software Website "};
const LanguageTexts kContact{"联系客服", "聯系客服", "Contact Us"};
// The rights notice around the program name.
const LanguageTexts kRightsBefore{"版权所有 © ", "版權所有 © ", "Copyright © "};
const LanguageTexts kRightsAfter{" 保留所有权利", " 保留所有權利", ". All rights reserved."};

}  // namespace

AboutWindow::AboutWindow(AppContext& context)
    : DialogPage(context, QStringLiteral("Veloro网络影音系列关于窗口"), Tab::About) {
    nameLabel_ = addLabel("名称", {160, 35, 256, 40}, kInitialName);
    QFont large = nameLabel_->font();
    large.setPixelSize(32);
    large.setWeight(QFont::Normal);
    nameLabel_->setFont(large);
    logo_ = makeControl<PictureBox>(this, "LOGO", {424, 40, 80, 80});
    versionLabel_ = addLabel("版本", {160, 89, 264, 40}, kInitialVersion);
    updaterVersionLabel_ = addLabel("版本3", {160, 116, 264, 40}, kInitialUpdateVersion);
    descriptionLabel_ = addLabel("透明标签1", {160, 160, 352, 64}, kInitialDescription);
    descriptionLabel_->setWordWrap(true);
    descriptionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rightsLabel_ = addLabel("版本5", {160, 229, 328, 20}, kInitialRights);
    contactLink_ = addLabel("版本1", {434, 249, 95, 32}, kInitialContact);
    websiteLink_ = addLabel("版本7", {160, 257, 240, 16}, kInitialWebsite);
    websiteLink_->setText(websiteLink_->text() + QString::fromStdString(ctx.websiteAddress));
    for (TransparentLabel* link : {contactLink_, websiteLink_}) {
        link->setHandlesPresses(true, TransparentLabel::PressKind::Link);
        link->setCursor(Qt::PointingHandCursor);
    }

    setPageTabOrder({websiteLink_, contactLink_});

    connect(websiteLink_, &TransparentLabel::leftPressed, this, &AboutWindow::handleWebsitePressed);
    connect(contactLink_, &TransparentLabel::leftPressed, this, [this] { ctx.session.contactSupport(); });
    connect(confirmButton_, &QAbstractButton::clicked, this, &QWidget::close);
    connect(cancelButton_, &QAbstractButton::clicked, this, &QWidget::close);
    connect(optionsTab_, &QAbstractButton::clicked, this, &AboutWindow::handleOptionsTab);
}

void AboutWindow::created() {
    applyFramePictures();
    const std::optional<Language> language = currentLanguage(ctx.config);
    if (!language) return;
    websiteLink_->setText(qtext(kWebsitePrefix[*language]) + QString::fromStdString(ctx.websiteAddress));
    logo_->setPicture(ctx.skinPicture("AboutLOGO.gif"));
    contactLink_->setText(qtext(kContact[*language]));
    applyButtonPictures(*language);
    // The design's sample texts would show until the server's come: blank meanwhile.
    for (TransparentLabel* label : {nameLabel_, versionLabel_, updaterVersionLabel_, descriptionLabel_, rightsLabel_})
        label->setText(QString());
}

void AboutWindow::showServerTexts(const AboutTexts& texts) {
    const std::optional<Language> language = currentLanguage(ctx.config);
    if (!language) return;
    nameLabel_->setCaption(texts.name);
    versionLabel_->setText(qtext(kVersionPrefix[*language]) + QString::fromStdString(texts.version));
    updaterVersionLabel_->setText(qtext(kUpdateVersionPrefix[*language]) + QString::fromStdString(texts.upgradeVersion));
    descriptionLabel_->setCaption(texts.description);
    rightsLabel_->setText(qtext(kRightsBefore[*language]) + QString::fromStdString(texts.rightsName) +
                          qtext(kRightsAfter[*language]));
}

void AboutWindow::handleWebsitePressed() { ctx.system.openLink(ctx.websiteAddress); }

void AboutWindow::handleOptionsTab() {
    close();
    ctx.session.openSettings();
}

}  // namespace veloro
