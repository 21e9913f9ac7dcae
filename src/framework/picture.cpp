#include "framework/picture.h"

#include <QBitmap>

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

std::unique_ptr<Picture> QtResources::picture(int id)
{
    QImage image(QStringLiteral(":/pictures/%1").arg(id));
    if (image.isNull())
        return nullptr;
    return std::make_unique<Picture>(std::move(image));
}

} // namespace fw
