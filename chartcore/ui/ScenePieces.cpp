#include "chartcore/ui/ScenePieces.h"

std::vector<QRect> ScenePieces(const QRegion& area)
{
    std::vector<QRect> pieces;
    // The region's rectangles come band by band, top to bottom: a rectangle
    // joins the piece of its columns that ends on the row above it.
    for (const QRect& r : area) {
        bool joined = false;
        for (QRect& piece : pieces)
            if (piece.left() == r.left() && piece.right() == r.right() && piece.bottom() + 1 == r.top()) {
                piece.setBottom(r.bottom());
                joined = true;
                break;
            }
        if (!joined)
            pieces.push_back(r);
    }
    return pieces;
}
