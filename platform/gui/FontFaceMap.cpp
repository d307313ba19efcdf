/*
 * Translates between the program's LOGFONT and Qt's QFont. MakeQFont looks in a small per-thread
 * cache and on a miss builds the font, mapping its face through the table. LogFontOf goes the
 * other way for a font the user has chosen.
 */
#include "platform/gui/FontFaceMap.h"

#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/gui/QtConvert.h"
#include "platform/text/StringUtil.h"

namespace {

// Both strings are UTF-8; face is the name the program asks for and family the one given to Qt.
struct FaceEntry {
    const char* face;
    const char* family;
};

// Chinese and "system" faces go to the installed CJK font; Latin faces to DejaVu.
const FaceEntry kFaces[] = {
    {"宋体", "WenQuanYi Micro Hei"},
    {"新宋体", "WenQuanYi Micro Hei Mono"},
    {"SimSun", "WenQuanYi Micro Hei"},
    {"NSimSun", "WenQuanYi Micro Hei Mono"},
    {"黑体", "WenQuanYi Micro Hei"},
    {"SimHei", "WenQuanYi Micro Hei"},
    {"楷体_GB2312", "WenQuanYi Micro Hei"},
    {"楷体", "WenQuanYi Micro Hei"},
    {"仿宋_GB2312", "WenQuanYi Micro Hei"},
    {"微软雅黑", "WenQuanYi Micro Hei"},
    {"System", "WenQuanYi Micro Hei"},
    {"Fixedsys", "WenQuanYi Micro Hei Mono"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"Microsoft Sans Serif", "DejaVu Sans"},
    {"MS Shell Dlg", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Arial", "DejaVu Sans"},
    {"Arial Black", "DejaVu Sans"},
    {"Times New Roman", "DejaVu Serif"},
    {"Courier New", "DejaVu Sans Mono"},
    {"Courier", "DejaVu Sans Mono"},
};

} // namespace

QString MapFontFace(const std::string& face)
{
    if (face.empty())
        return QStringLiteral("WenQuanYi Micro Hei");
    for (const FaceEntry& e : kFaces)
        if (EqualsNoCase(face, e.face))
            return QString::fromUtf8(e.family);
    return ToQString(face);
}

namespace {

// Uses only the face, height, weight and effects; width, escapement and the other LOGFONT fields
// do not reach the QFont.
QFont BuildQFont(const LOGFONT& lf)
{
    QFont f(MapFontFace(lf.lfFaceName));
    int px = 12;
    if (lf.lfHeight < 0)
        px = -lf.lfHeight;
    else if (lf.lfHeight > 0)
        px = std::max(1, lf.lfHeight * 7 / 8);
    f.setPixelSize(px);
    // Only two weights come out: 600 and above is bold, anything lower is normal.
    f.setWeight(lf.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

} // namespace

QFont MakeQFont(const LOGFONT& lf)
{
    // A paint selects the same few fonts again and again (every label's
    // tools and their restoring): the last fonts made are kept, per thread
    // (Qt's fonts are not shared between threads); a copy of one is a
    // reference to it.
    struct SMade {
        LOGFONT lf;
        QFont font;
    };
    constexpr size_t kKept = 16;
    thread_local std::vector<SMade> made;
    for (size_t i = 0; i < made.size(); ++i)
        if (made[i].lf == lf) {
            // A hit trades places with the front entry, so a font in steady use is found on the
            // first comparison and stays away from the end, where entries are dropped.
            if (i != 0)
                std::swap(made[i], made[0]);
            return made[0].font;
        }
    // The last entry goes before a new one enters at the front, so the cache never holds more than
    // 16.
    if (made.size() == kKept)
        made.pop_back();
    made.insert(made.begin(), SMade{lf, BuildQFont(lf)});
    return made[0].font;
}

const LOGFONT& DefaultGuiLogFont()
{
    static const LOGFONT lf = [] {
        LOGFONT l;
        // 9 points at 96 dots per inch are 9 * 96 / 72 = 12 pixels, negative because it is a
        // character height.
        l.lfHeight = -12;
        l.lfFaceName = "宋体";
        return l;
    }();
    return lf;
}

// The family is stored as Qt names it, without going back through the face table. Starting from
// was keeps fields that a QFont does not carry here, such as the character set.
LOGFONT LogFontOf(const QFont& font, const LOGFONT& was)
{
    LOGFONT lf = was;
    lf.lfFaceName = font.family().toStdString();
    // A font sized in points has a pixelSize of -1 and is converted at 96 dots per inch: 10 points
    // give 13.33, rounded to 13.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(font.pointSizeF() * 96 / 72 + 0.5);
    lf.lfHeight = -pixels;
    lf.lfWidth = 0;
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    return lf;
}
