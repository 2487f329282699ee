#pragma once
// Pictures of the skin. Each skin picture has its file at the design size and, beside it, a file
// drawn at twice the size for screens of more than one pixel per point: CloseA.gif and
// CloseA@2x.gif, as Qt names them. Empty or unreadable bytes give no picture; a twice-size
// file that is missing, unreadable or not twice the size leaves the plain picture.

#include <QPixmap>
#include <string>

namespace veloro {

QPixmap pictureFromBytes(const std::string& bytes);

// The bytes of a picture file, and of its twice-size form where there is one.
struct PictureFiles {
    PictureFiles() = default;
    PictureFiles(std::string plainBytes, std::string doubledBytes = {})
        : plain(std::move(plainBytes)), doubled(std::move(doubledBytes)) {}
    PictureFiles(const char* plainBytes) : plain(plainBytes) {}
    std::string plain;
    std::string doubled;
};

// The file at a path and, while a screen of the program has more than one pixel per point, the
// twice-size file beside it ("@2x" before the extension). On other screens that file is not read.
PictureFiles readPictureFiles(const std::string& path);

class Picture {
public:
    Picture() = default;
    explicit Picture(const PictureFiles& files);
    bool isNull() const { return plain_.isNull(); }
    const QPixmap& plain() const { return plain_; }
    // The form to draw on a device of this pixel ratio; both cover the design size.
    const QPixmap& forRatio(qreal devicePixelRatio) const;

private:
    QPixmap plain_, doubled_;
};

}  // namespace veloro
