/*
 * Builds one icon from a pixmap per size in Sizes, each transparent and antialiased. Each pixmap
 * is scaled so Paint always draws on 32 units: size 64 gives scale 2. The painter ends before
 * addPixmap.
 */
#include "platform/ui/PaintedIcon.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace orv {

QIcon PaintedIcon(const std::function<void(QPainter &Painter, int Size)> &Paint,
                  std::initializer_list<int> Sizes) {
    QIcon icon;
    for (int size : Sizes) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(size / 32.0, size / 32.0);
            Paint(p, size);
        }
        icon.addPixmap(picture);
    }
    return icon;
}

} // namespace orv
