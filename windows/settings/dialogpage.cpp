#include "windows/settings/dialogpage.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "platform/ui/palettecolour.h"

#include "windows/common/controlnames.h"

namespace veloro {
namespace {

constexpr QSize kSize{552, 352};
const QColor kFrameOuter = qcolour(palette::kDialogFrameOuter), kFrameInner = qcolour(palette::kDialogFrameInner);

// A 2-pixel frame strip: its line on the window's edge dark grey, the line inside nearly black.
QPixmap frameStrip(QSize size, Qt::Edge edge) {
    QPixmap strip(size);
    strip.fill(kFrameInner);
    QPainter painter(&strip);
    painter.setPen(kFrameOuter);
    const int right = size.width() - 1, bottom = size.height() - 1;
    switch (edge) {
        case Qt::TopEdge: painter.drawLine(0, 0, right, 0); break;
        case Qt::BottomEdge: painter.drawLine(0, bottom, right, bottom); break;
        case Qt::LeftEdge: painter.drawLine(0, 0, 0, bottom); break;
        case Qt::RightEdge: painter.drawLine(right, 0, right, bottom); break;
    }
    return strip;
}

void addFrameStrip(QWidget* page, const char* name, const QRect& geometry, Qt::Edge edge) {
    auto* box = makeControl<PictureBox>(page, name, geometry);
    box->setPixmap(frameStrip(geometry.size(), edge));
    box->setMovesWindow(true);
}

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

DialogPage::DialogPage(AppContext& context, const QString& title, Tab tab)
    : Window({kSize, title, false}), ctx(context), tab_(tab) {
    closeButton_ = makeControl<PictureButton>(this, "关闭按钮", {520, 8, 26, 20});
    optionsTab_ = makeControl<PictureButton>(this, "选项按钮", {10, 36, 102, 36});
    aboutTab_ = makeControl<PictureButton>(this, "关于按钮", {10, 73, 102, 36});
    confirmButton_ = makeControl<PictureButton>(this, "图形按钮1", {186, 300, 81, 27});
    cancelButton_ = makeControl<PictureButton>(this, "图形按钮2", {291, 300, 81, 27});
    applyButton_ = makeControl<PictureButton>(this, "图形按钮3", {398, 300, 81, 27});
    // The frame: top, bottom, left and right.
    addFrameStrip(this, "图片框4", {0, 0, 552, 2}, Qt::TopEdge);
    addFrameStrip(this, "图片框3", {0, 350, 552, 2}, Qt::BottomEdge);
    addFrameStrip(this, "图片框1", {0, 0, 2, 352}, Qt::LeftEdge);
    addFrameStrip(this, "图片框2", {550, 0, 2, 352}, Qt::RightEdge);
    for (PictureButton* b : {closeButton_, optionsTab_, aboutTab_, confirmButton_, cancelButton_, applyButton_})
        b->setCursor(Qt::PointingHandCursor);
    connect(closeButton_, &QAbstractButton::clicked, this, &QWidget::close);
}

TransparentLabel* DialogPage::addLabel(const char* name, const QRect& geometry, const char* text) {
    auto* label = makeControl<TransparentLabel>(this, name, geometry);
    label->setTextColor(qcolour(palette::kWhite));
    label->setText(QString::fromUtf8(text));
    return label;
}

void DialogPage::applyFramePictures() {
    closeButton_->setPictures(ctx.skinPicture("CloseA.gif"), ctx.skinPicture("CloseB.gif"));
    setBackgroundPicture(ctx.skinPicture("BackgroundA.gif"));
    const std::optional<Language> language = currentLanguage(ctx.config);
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
