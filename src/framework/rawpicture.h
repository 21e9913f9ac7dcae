#pragma once

#include <QtGlobal>

namespace fw {

// How a picture is stored undecoded: this header, then its rows of 32-bit
// pixels in the given QImage format, without padding. Written by the build
// (tools/rawpictures) and read in place by QtResources.
struct RawPictureHeader {
    char magic[4]; // "ORAW"
    quint32 width;
    quint32 height;
    quint32 format; // QImage::Format_RGB32 or QImage::Format_ARGB32_Premultiplied
};
static_assert(sizeof(RawPictureHeader) == 16, "pixels start 4-byte aligned");

} // namespace fw
