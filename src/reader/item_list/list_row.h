// One row of the list screens: a category of the catalogue or a content item, with its two lines, whether it was
// opened before, and the pictures to try for its thumbnail. A row never changes: a row with its thumbnail is a new one.
#pragma once

#include "content/textures/texture_loader.h"

#include <string>
#include <vector>

namespace soma {

struct ListRowData {
    // A category key or an item id; a row with a blank key is not shown.
    std::string key;
    std::string firstLine;
    std::string secondLine;
    // Kept with the row and not shown: the item's subtitle.
    std::string detail;
    bool isMarked = false;
    // Tried in order; the first that loads is the thumbnail.
    std::vector<std::string> imageCandidates;
    TexturePointer thumbnail;

    ListRowData WithThumbnail(TexturePointer picture) const {
        ListRowData row = *this;
        row.thumbnail = std::move(picture);
        return row;
    }
};

} // namespace soma
