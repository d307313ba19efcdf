#pragma once
// The title a child frame shows, chosen from the kind of window it shows;
// callers' titles are ignored. And the frame kinds the views read.

#include <cstdint>
#include <string>

enum BaseFrameKind : int32_t {
    FRAMEKIND_NONE = -1,
    FRAMEKIND_CHILD = 1,   // a tabbed child window of the main frame
    FRAMEKIND_DOCKING = 2, // a window in a docking pane
};

// What a frame knows of the workspace's child window it shows.
class IFrameContent {
public:
    virtual ~IFrameContent() = default;
    // The ChildWindowKind (1 quote list, 2 chart, 3 block analysis, 4 star
    // field, 5, 6, 7 securities pool, 9 news, ...).
    virtual uint16_t GetChildWindowKind() const = 0;
    // The subject word of the star-field definition of the window's first
    // star-field region (0 securities, 1 blocks); -1 without such a region.
    virtual int GetStarFieldSubject() const { return -1; }
};

// The title for a frame of frameKind showing content (null: none).
std::string ChooseFrameTitle(const IFrameContent* content, int32_t frameKind);
