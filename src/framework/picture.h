#pragma once

#include <QImage>
#include <QPixmap>

#include <memory>

class QPainter;

namespace fw {

// A picture from the application's resources. With the transparency flag set
// to 1, its white pixels are drawn transparent.
class Picture {
public:
    explicit Picture(QImage image) : image_(std::move(image)) {}

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    int transparent() const { return transparent_; }
    const QImage& image() const { return image_; }
    void setTransparent(int flag);

    // What is drawn: the image, with white made transparent when the flag is 1.
    const QPixmap& pixmap() const;
    // Draws it with its top left corner at (x, y): straight from the image,
    // unless white has to be made transparent.
    void drawAt(QPainter& painter, int x, int y) const;

private:
    QImage image_;
    int transparent_ = 0;
    mutable QPixmap pixmap_;
};

// The application's resources: pictures by numeric id.
class Resources {
public:
    virtual ~Resources() = default;
    // The picture with this id, or nothing when there is none.
    virtual std::unique_ptr<Picture> picture(int id) = 0;
};

// Pictures compiled into the program (":/pictures/<id>"), stored undecoded
// (framework/rawpicture.h): the image is the program's own bytes, not a copy.
class QtResources final : public Resources {
public:
    std::unique_ptr<Picture> picture(int id) override;
};

} // namespace fw
