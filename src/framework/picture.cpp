#include "framework/picture.h"

#include "framework/rawpicture.h"

#include <QBitmap>
#include <QPainter>
#include <QResource>

#include <cstring>

namespace fw {

void Picture::setTransparent(int flag)
{
    if (flag != transparent_)
        pixmap_ = QPixmap();
    transparent_ = flag;
}

const QPixmap& Picture::pixmap() const
{
    if (pixmap_.isNull() && !image_.isNull()) {
        pixmap_ = QPixmap::fromImage(image_);
        if (transparent_ == 1)
            pixmap_.setMask(pixmap_.createMaskFromColor(Qt::white));
    }
    return pixmap_;
}

void Picture::drawAt(QPainter& painter, int x, int y) const
{
    // A copy into a pixmap (and its upload, on a window system) buys nothing for
    // a picture drawn as it is: the raster engine draws the image the same.
    if (transparent_ == 1)
        painter.drawPixmap(x, y, pixmap());
    else
        painter.drawImage(x, y, image_);
}

std::unique_ptr<Picture> QtResources::picture(int id)
{
    const QResource stored(QStringLiteral(":/pictures/%1").arg(id));
    if (!stored.isValid() || stored.compressionAlgorithm() != QResource::NoCompression
        || stored.size() < qint64(sizeof(RawPictureHeader)))
        return nullptr;
    RawPictureHeader header;
    std::memcpy(&header, stored.data(), sizeof header);
    const auto format = QImage::Format(header.format);
    if (std::memcmp(header.magic, "ORAW", 4) != 0
        || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) || header.width == 0
        || header.height == 0 || header.width > 16384 || header.height > 16384
        || stored.size() != qint64(sizeof header) + qint64(header.width) * header.height * 4)
        return nullptr;
    const uchar* pixels = stored.data() + sizeof header;
    QImage image(pixels, int(header.width), int(header.height), int(header.width) * 4, format);
    if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) != 0)
        image = image.copy(); // QImage wants its rows 32-bit aligned
    return std::make_unique<Picture>(std::move(image));
}

} // namespace fw
