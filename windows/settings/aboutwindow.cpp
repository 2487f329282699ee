#include "windows/settings/aboutwindow.h"

#include "platform/system/systemservices.h"
#include "platform/ui/windowregistry.h"
#include "windows/common/contactsupport.h"
#include "windows/settings/dialogdesigns.h"
#include "windows/settings/settingswindow.h"

namespace veloro {
namespace {

const LanguageTexts kVersionPrefix{"主程序版本：", "主程序版本：", "Player Version:"};
const LanguageTexts kUpdateVersionPrefix{"升级程序版本：", "升級程序版本：", "Update Version"};
const LanguageTexts kWebsitePrefix{"软件官网 ", "軟件官網 ", "Software Website "};
const LanguageTexts kContact{"联系客服", "聯系客服", "Contact Us"};
// The rights notice around the program name.
const LanguageTexts kRightsBefore{"版权所有 © ", "版權所有 © ", "Copyright © "};
const LanguageTexts kRightsAfter{" 保留所有权利", " 保留所有權利", ". All rights reserved."};

}  // namespace

AboutWindow::AboutWindow(AppContext& context)
    : DialogPage(context, kAboutWindowDesign, Tab::About),
      nameLabel_(controls().get<TransparentLabel>("名称")),
      logo_(controls().get<PictureBox>("LOGO")),
      versionLabel_(controls().get<TransparentLabel>("版本")),
      updaterVersionLabel_(controls().get<TransparentLabel>("版本3")),
      descriptionLabel_(controls().get<TransparentLabel>("透明标签1")),
      rightsLabel_(controls().get<TransparentLabel>("版本5")),
      contactLink_(controls().get<TransparentLabel>("版本1")),
      websiteLink_(controls().get<TransparentLabel>("版本7")) {
    websiteLink_->setText(websiteLink_->text() + QString::fromStdString(ctx.websiteAddress));
    setPageTabOrder({websiteLink_, contactLink_});

    connect(websiteLink_, &TransparentLabel::leftPressed, this, &AboutWindow::handleWebsitePressed);
    connect(contactLink_, &TransparentLabel::leftPressed, this, [this] { ctx.session.contactSupport(); });
    connect(confirmButton_, &QAbstractButton::clicked, this, &QWidget::close);
    connect(cancelButton_, &QAbstractButton::clicked, this, &QWidget::close);
    connect(optionsTab_, &QAbstractButton::clicked, this, &AboutWindow::handleOptionsTab);
}

void AboutWindow::created() {
    applyFramePictures();
    const std::optional<Language> language = ctx.session.interfaceLanguage();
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
    const std::optional<Language> language = ctx.session.interfaceLanguage();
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
