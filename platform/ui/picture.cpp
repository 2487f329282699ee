#include "platform/ui/picture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>

#include "platform/system/files.h"

namespace veloro {
namespace {

// The format the bytes start with, for the skin's kinds of picture.
const char* pictureFormat(const std::string& bytes) {
    if (bytes.starts_with("GIF8")) return "GIF";
    if (bytes.starts_with("\xFF\xD8\xFF")) return "JPEG";
    if (bytes.starts_with("\x89PNG")) return "PNG";
    if (bytes.starts_with("BM")) return "BMP";
    return nullptr;
}

// With a format, only its decoder is loaded and asked. Without one, or with Qt's default of
// guessing even when a format is named, Qt loads and asks its decoders in turn until one can
// read the bytes: every one of them (and the TIFF, WebP and MNG libraries) before JPEG's.
QPixmap readPicture(const std::string& bytes, const char* format) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(format == nullptr);
    return QPixmap::fromImageReader(&reader);
}

std::string doubledPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "@2x";
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

}  // namespace

QPixmap pictureFromBytes(const std::string& bytes) {
    if (bytes.empty()) return {};
    const char* format = pictureFormat(bytes);
    QPixmap picture = format ? readPicture(bytes, format) : QPixmap();
    // A picture whose start misled the guess is still read, by every decoder in turn.
    return picture.isNull() ? readPicture(bytes, nullptr) : picture;
}

PictureFiles readPictureFiles(const std::string& path) {
    PictureFiles files{readWholeFile(path)};
    if (qGuiApp && qGuiApp->devicePixelRatio() > 1 && !files.plain.empty())
        files.doubled = readWholeFile(doubledPath(path));
    return files;
}

Picture::Picture(const PictureFiles& files) : plain_(pictureFromBytes(files.plain)) {
    if (plain_.isNull() || files.doubled.empty()) return;
    QPixmap doubled = pictureFromBytes(files.doubled);
    if (doubled.size() != plain_.size() * 2) return;
    doubled.setDevicePixelRatio(2);
    doubled_ = doubled;
}

const QPixmap& Picture::forRatio(qreal devicePixelRatio) const {
    return devicePixelRatio > 1 && !doubled_.isNull() ? doubled_ : plain_;
}

}  // namespace veloro
