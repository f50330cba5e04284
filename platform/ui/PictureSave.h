#pragma once
// A window's picture saved as a bitmap file the way every file is saved:
// written beside it and renamed over it (platform/SafeSave.h), so a save
// that fails part way keeps the old picture and a device or pipe in the
// name's place stays. Header only: ncrun's picture module takes it without
// linking the widgets.

#include "platform/SafeSave.h"

#include <QBuffer>
#include <QImage>

#include <string>
#include <string_view>

namespace orv {

// Picture as a BMP file FileName; false when it could not be encoded or saved.
inline bool SavePictureReplacing(const QImage &Picture, const std::string &FileName)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (Picture.isNull() || !Picture.save(&buffer, "BMP"))
        return false;
    return static_cast<bool>(
        SaveFileReplacing(FileName, std::string_view(bytes.constData(), bytes.size())));
}

} // namespace orv
