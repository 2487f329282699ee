/*
 * Turns a table of ControlDesign rows into live controls and keeps each row beside its object. The
 * constructor makes them in table order, looking up each parent among those already made; skin
 * pictures and browser starts are later passes over the same entries. The entries point at the
 * rows without copying them, so the table must outlive this object.
 */
#include "windows/common/designedcontrols.h"

#include <QPainter>
#include <cstring>

#include "platform/ui/controls.h"
#include "platform/web/browser.h"

namespace veloro {
namespace {

const QColor kFrameOuter(51, 51, 51), kFrameInner(6, 6, 6);

// A 2-pixel frame strip: its line on the window's edge dark grey, the line inside nearly black.
QPixmap frameStrip(QSize size, DrawnEdge edge) {
    QPixmap strip(size);
    // The whole strip gets the inner colour first, as a new pixmap's pixels are undefined; one
    // outer line is then drawn over it.
    strip.fill(kFrameInner);
    QPainter painter(&strip);
    painter.setPen(kFrameOuter);
    // The last pixel is at size less one: in a right strip 2 wide and 620 high the line runs at x
    // 1 from y 0 to 619, and column 0 keeps the inner colour.
    const int right = size.width() - 1, bottom = size.height() - 1;
    switch (edge) {
        case DrawnEdge::Top: painter.drawLine(0, 0, right, 0); break;
        case DrawnEdge::Bottom: painter.drawLine(0, bottom, right, bottom); break;
        case DrawnEdge::Left: painter.drawLine(0, 0, 0, bottom); break;
        case DrawnEdge::Right: painter.drawLine(right, 0, right, bottom); break;
        case DrawnEdge::None: break;
    }
    return strip;
}

// Touches only what the row sets; everything else stays as the label's own constructor left it.
void designLabel(TransparentLabel* label, const ControlDesign& row) {
    if (row.caption) label->setText(QString::fromUtf8(row.caption));
    if (row.colour != kNoColour) label->setTextColor(QColor::fromRgb(static_cast<QRgb>(row.colour)));
    if (row.fontPixels > 0) {
        QFont font = label->font();
        font.setPixelSize(row.fontPixels);
        font.setWeight(QFont::Normal);
        label->setFont(font);
    }
    if (row.look & look::kWordWrap) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    if (row.look & look::kPressedAsLink) label->setHandlesPresses(true, TransparentLabel::PressKind::Link);
}

void designPictureBox(PictureBox* box, const ControlDesign& row) {
    if (row.look & look::kMovesWindow) box->setMovesWindow(true);
    if (row.edge != DrawnEdge::None) box->setPixmap(frameStrip(row.rect.size(), row.edge));
}

}  // namespace

DesignedControls::DesignedControls(QWidget* window, std::span<const ControlDesign> rows, SystemServices& system) {
    entries_.reserve(rows.size());
    // An entry is added only after its control is made, so a parent must stand in an earlier row
    // than its children, as "toppic" does before its logo. Qt puts a new child above its older
    // siblings, so row order is also stacking order.
    for (const ControlDesign& row : rows) entries_.push_back({&row, make(window, row, system)});
}

QObject* DesignedControls::make(QWidget* window, const ControlDesign& row, SystemServices& system) const {
    // An empty parent name means the window itself; a name not made yet ends the program in
    // checked. The pointer must not be null, as its first character is read.
    QWidget* parent = *row.parent ? checked<QWidget>(find(row.parent), row.parent) : window;
    // Timers return early because the looks at the end need a widget; their case in the switch is
    // never reached.
    if (row.kind == ControlKind::Timer) {
        auto* timer = new Timer(parent);
        timer->setObjectName(QString::fromUtf8(row.name));
        return timer;
    }
    QWidget* control = nullptr;
    switch (row.kind) {
        case ControlKind::PictureBox: {
            auto* box = makeControl<PictureBox>(parent, row.name, row.rect);
            designPictureBox(box, row);
            control = box;
            break;
        }
        case ControlKind::PictureButton: control = makeControl<PictureButton>(parent, row.name, row.rect); break;
        case ControlKind::Label: {
            auto* label = makeControl<TransparentLabel>(parent, row.name, row.rect);
            designLabel(label, row);
            control = label;
            break;
        }
        case ControlKind::CheckBox: control = makeControl<CheckBox>(parent, row.name, row.rect); break;
        case ControlKind::Browser: {
            auto* browser = makeControl<Browser>(parent, row.name, row.rect, system);
            // Paired with start() in startBrowsers, which picks its rows by the same look bit.
            if (row.look & look::kStartsAtOnce) browser->holdUntilStarted();
            control = browser;
            break;
        }
        case ControlKind::HtmlView: control = makeControl<HtmlView>(parent, row.name, row.rect, system); break;
        case ControlKind::StatusBar: control = makeControl<StatusBar>(parent, row.name, row.rect); break;
        case ControlKind::Timer: break;
    }
    if (row.look & look::kPointingHand) control->setCursor(Qt::PointingHandCursor);
    if (row.look & look::kLeftOut) leaveAccessibilityTree(control);
    // A child hidden explicitly stays hidden when Qt shows its window.
    if (row.look & look::kHidden) control->hide();
    return control;
}

QObject* DesignedControls::find(const char* name) const {
    for (const Entry& e : entries_)
        if (std::strcmp(e.design->name, name) == 0) return e.object;
    return nullptr;
}

void DesignedControls::applySkinPictures(const AppContext& ctx) const {
    for (const Entry& e : entries_) {
        const ControlDesign& row = *e.design;
        // Rows without a picture are passed over, as are pictures on controls that are neither box
        // nor button.
        if (!row.picture) continue;
        if (auto* box = qobject_cast<PictureBox*>(e.object)) {
            box->setPicture(ctx.skinPicture(row.picture));
        } else if (auto* button = qobject_cast<PictureButton*>(e.object)) {
            button->setPictures(ctx.skinPicture(row.picture),
                                row.mouseOverPicture ? ctx.skinPicture(row.mouseOverPicture) : std::string());
        }
    }
}

void DesignedControls::startBrowsers() const {
    for (const Entry& e : entries_) {
        if (!(e.design->look & look::kStartsAtOnce)) continue;
        // The look on a row that is not a browser ends the program here.
        auto* browser = checked<Browser>(e.object, e.design->name);
        browser->start();
        browser->warmUp();
    }
}

// Reached both for an unknown name and for a wrong kind, as qobject_cast gives null for either.
void DesignedControls::missing(const char* name) { qFatal("no designed control %s of the kind asked for", name); }

}  // namespace veloro
