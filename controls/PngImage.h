#pragma once
// One decoded PNG image (ARGB32), and the kind that loads it from the
// program's resources by id. Safe to use on any thread; the image is a copy
// of the resource's.
#include "platform/WinTypes.h"

#include <QImage>

class PngImage {
public:
    PngImage() = default;
    virtual ~PngImage();
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    bool IsNull() const { return m_image.isNull(); }
    const QImage& Image() const { return m_image; }
    int GetWidth() const { return m_image.width(); }
    int GetHeight() const { return m_image.height(); }
    void Free() { m_image = QImage(); }

protected:
    QImage m_image;
};

class PngResourceImage : public PngImage {
public:
    // Frees what is held, then loads the PNG resource id. Only the type "PNG"
    // exists; the module is the program's own whatever is given. False (and
    // nothing held) when the type is another, the id is 0 or unknown, or the
    // image does not decode.
    bool Load(UINT id, const char* type = "PNG", const void* module = nullptr);
};
