// Stores the program's pictures so that nothing is decoded at start-up: each
// PNG becomes <id>.raw in the output folder, a 16-byte header followed by the
// pixels as the program draws them (32 bits a pixel, rows without padding):
//   "ORAW", width, height, QImage::Format (three native-endian 32-bit words)
// Opaque pictures are stored as RGB32, the others as premultiplied ARGB32.
//   rawpictures <output folder> <picture.png>...
#include "framework/rawpicture.h"

#include <QSaveFile>
#include <QFileInfo>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: rawpictures <output folder> <picture.png>...\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const QString source = QString::fromLocal8Bit(argv[i]);
        QImage image(source);
        if (image.isNull()) {
            std::fprintf(stderr, "rawpictures: cannot read %s\n", argv[i]);
            return 1;
        }
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        const QString target = folder + u'/' + QFileInfo(source).completeBaseName() + QStringLiteral(".raw");
        QSaveFile out(target);
        const fw::RawPictureHeader header{{'O', 'R', 'A', 'W'}, quint32(image.width()), quint32(image.height()),
                                          quint32(image.format())};
        bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate)
                       && out.write(reinterpret_cast<const char*>(&header), sizeof header) == sizeof header;
        for (int y = 0; written && y < image.height(); ++y) {
            const qint64 row = qint64(image.width()) * 4;
            written = out.write(reinterpret_cast<const char*>(image.constScanLine(y)), row) == row;
        }
        if (!written || !out.commit()) {
            std::fprintf(stderr, "rawpictures: cannot write %s\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
