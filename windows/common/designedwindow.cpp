#include "windows/common/designedwindow.h"

namespace veloro {

DesignedWindow::DesignedWindow(AppContext& context, const WindowDesign& design)
    : Window({design.size, QString::fromUtf8(design.title), design.hidden, design.popUp}),
      ctx(context),
      background_(design.background),
      controls_(this, design.controls, context.system) {}

void DesignedWindow::applySkinPictures() {
    controls_.applySkinPictures(ctx);
    if (background_) setBackgroundPicture(ctx.skinPicture(background_));
}

}  // namespace veloro
