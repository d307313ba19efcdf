/*
 * Maps the kind of window a frame shows to a string resource and loads that text. The chart title
 * is the starting value, so it also serves frames without content and kinds not listed.
 */
#include "shell/frames/FrameTitle.h"

#include "resources/StringTable.h"

std::string ChooseFrameTitle(const IFrameContent* content, int32_t frameKind)
{
    unsigned id = 63038; // "图形分析"
    if (content) {
        switch (content->GetChildWindowKind()) {
        case 1: id = 63037; break; // "动态显示牌"
        case 3: id = 63039; break; // "板块分析"
        case 4:
            // A subject of -1, meaning no star-field region, keeps the chart title.
            switch (content->GetStarFieldSubject()) {
            case 0: id = 63110; break; // "证券星空图"
            case 1: id = 63111; break; // "板块星空图"
            default: break;
            }
            break;
        case 5: id = 62912; break; // "基本资料"
        case 6: id = 62906; break; // "综合排名"
        case 7: id = 63120; break; // "股票池"
        case 9:
            // In a docking pane, kind 9 keeps the starting title.
            if (frameKind == FRAMEKIND_CHILD)
                id = 63634; // "公告资讯"
            break;
        default: break;
        }
    }
    return LoadResString(id);
}
