/*
 * Loads a PNG resource into an image holder, dropping the held image before any check can fail.
 */
#include "controls/PngImage.h"

#include "platform/Resources.h"

#include <cstring>

PngImage::~PngImage() = default;

bool PngResourceImage::Load(UINT id, const char* type, const void* /*module*/)
{
    Free();
    if (!type || std::strcmp(type, "PNG") != 0 || id == 0)
        return false;
    m_image = qx::LoadPngImage(int(id));
    return !m_image.isNull();
}
