/*
 * Paints eight 16-pixel marks on first use and hands them out by number as images or icons.
 */
#include "info/ui/NoteIcons.h"

#include <QPainter>
#include <QPixmap>

#include <vector>

namespace {

const std::vector<QImage>& Images()
{
    // Built once by the static initialiser and not changed afterwards, so references into the
    // vector stay valid while the program runs.
    static const std::vector<QImage> images = [] {
        const QColor colours[] = {QColor(255, 64, 64), QColor(255, 160, 0), QColor(255, 230, 0), QColor(64, 200, 64),
                                  QColor(0, 192, 255), QColor(80, 96, 255), QColor(200, 80, 255), QColor(200, 200, 200)};
        std::vector<QImage> made;
        for (int i = 0; i < 8; ++i) {
            QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(40, 40, 40), 1));
            p.setBrush(colours[i]);
            // Even numbers become discs and odd ones flags: number 2 is a yellow disc, number 3 a
            // green flag.
            if (i % 2 == 0) {
                p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
            } else {
                // A flag on its pole.
                p.drawLine(QPointF(3.5, 2), QPointF(3.5, 14));
                p.drawRect(QRectF(4, 2.5, 9, 6));
            }
            made.push_back(img);
        }
        return made;
    }();
    return images;
}

} // namespace

int NoteIconCount()
{
    return static_cast<int>(Images().size());
}

const QImage& NoteIconImage(unsigned index)
{
    const std::vector<QImage>& images = Images();
    return images[index < images.size() ? index : 0];
}

QIcon NoteIcon(unsigned index)
{
    // QPixmap needs the GUI application object, so call this only once that exists.
    return QIcon(QPixmap::fromImage(NoteIconImage(index)));
}
