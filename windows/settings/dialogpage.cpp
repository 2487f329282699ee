#include "windows/settings/dialogpage.h"

#include <QKeyEvent>
#include <algorithm>


#include "windows/common/controlnames.h"

namespace veloro {
namespace {

// Picture files by language: the tabs show one picture in every state; the bottom buttons
// show their normal picture when pressed.
struct TabPictures {
    LanguageTexts selected, unselected;
};
const TabPictures kOptionTab{{"OptionA.gif", "OptionE.gif", "OptionG.gif"}, {"OptionB.gif", "OptionF.gif", "OptionH.gif"}};
const TabPictures kAboutTab{{"AboutA.gif", "AboutC.gif", "AboutE.gif"}, {"AboutB.gif", "AboutD.gif", "AboutF.gif"}};

struct ButtonPictures {
    PictureButton* button;
    LanguageTexts normal, mouseOver;
};
struct ButtonName {
    PictureButton* button;
    LanguageTexts name;
};

}  // namespace

DialogPage::DialogPage(AppContext& context, const WindowDesign& design, Tab tab)
    : DesignedWindow(context, design),
      optionsTab_(controls().get<PictureButton>("选项按钮")),
      aboutTab_(controls().get<PictureButton>("关于按钮")),
      confirmButton_(controls().get<PictureButton>("图形按钮1")),
      cancelButton_(controls().get<PictureButton>("图形按钮2")),
      applyButton_(controls().get<PictureButton>("图形按钮3")),
      closeButton_(controls().get<PictureButton>("关闭按钮")),
      tab_(tab) {
    connect(closeButton_, &QAbstractButton::clicked, this, &QWidget::close);
}

void DialogPage::applyFramePictures() {
    applySkinPictures();
    const std::optional<Language> language = ctx.session.interfaceLanguage();
    // As their pictures read.
    const ButtonName names[] = {
        {closeButton_, kCloseName},
        {optionsTab_, {"软件设置", "軟件設置", "Settings"}},
        {aboutTab_, {"关于软件", "關於軟件", "About"}},
        {confirmButton_, {"确定", "確定", "OK"}},
        {cancelButton_, {"取消", "取消", "Cancel"}},
        {applyButton_, {"应用", "應用", "Apply"}},
    };
    for (const ButtonName& b : names) nameControl(b.button, b.name, language);
}

void DialogPage::setPageTabOrder(std::initializer_list<QWidget*> pageControls) {
    QWidget* previous = aboutTab_;
    for (QWidget* control : pageControls) {
        setTabOrder(previous, control);
        previous = control;
    }
    setTabOrder(previous, confirmButton_);
    setTabOrder(confirmButton_, cancelButton_);
    setTabOrder(cancelButton_, applyButton_);
}

void DialogPage::applyButtonPictures(Language language) {
    auto tabPicture = [&](const TabPictures& pictures, bool selected, PictureButton* button) {
        const std::string file(selected ? pictures.selected[language] : pictures.unselected[language]);
        const PictureFiles files = ctx.skinPicture(file);
        button->setPictures(files, files, files);
    };
    tabPicture(kOptionTab, tab_ == Tab::Options, optionsTab_);
    tabPicture(kAboutTab, tab_ == Tab::About, aboutTab_);
    const ButtonPictures bottomButtons[] = {
        {confirmButton_, {"ConfirmA.gif", "ConfirmC.gif", "ConfirmE.gif"}, {"ConfirmB.gif", "ConfirmD.gif", "ConfirmF.gif"}},
        {cancelButton_, {"CancelA.gif", "CancelC.gif", "CancelE.gif"}, {"CancelB.gif", "CancelD.gif", "CancelF.gif"}},
        {applyButton_, {"ApplyA.gif", "ApplyC.gif", "ApplyE.gif"}, {"ApplyB.gif", "ApplyD.gif", "ApplyF.gif"}},
    };
    for (const ButtonPictures& b : bottomButtons)
        b.button->setPictures(ctx.skinPicture(std::string(b.normal[language])),
                              ctx.skinPicture(std::string(b.mouseOver[language])));
}

// The design's widths were made for a narrower font: a one-line label whose text is longer is
// widened to the right, as far as the next control in its rows, rather than cutting its text off.
void DialogPage::showEvent(QShowEvent* event) {
    const QList<QWidget*> controls = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (TransparentLabel* label : findChildren<TransparentLabel*>(Qt::FindDirectChildrenOnly)) {
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        if (label->wordWrap() || needed <= label->width()) continue;
        const QRect place = label->geometry();
        int room = width();
        for (QWidget* other : controls) {
            const QRect g = other->geometry();
            if (g.left() > place.right() && g.top() <= place.bottom() && g.bottom() >= place.top())
                room = std::min(room, g.left());
        }
        label->resize(std::clamp(needed, place.width(), room - place.left()), place.height());
    }
    Window::showEvent(event);
}

// Escape closes the page as Cancel does, as in any dialog.
void DialogPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        Window::keyPressEvent(event);
}

// The page is moved by dragging it anywhere that no control takes the press.
void DialogPage::mousePressEvent(QMouseEvent* event) { drag_.press(this, event); }
void DialogPage::mouseMoveEvent(QMouseEvent* event) { drag_.move(this, event); }
void DialogPage::mouseReleaseEvent(QMouseEvent*) { drag_.release(); }

}  // namespace veloro
