// What the home screen needs of the viewer's record of hidden structures: the record kept for a model, and the
// hand-over of one to the viewer when the user asks to restore it. The viewer's store implements it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace soma {

// The structures that were hidden when the user last left a model.
struct SavedView {
    // The model key as it was on screen.
    std::string modelKey;
    // The region tokens it is kept under.
    std::string storageKey;
    std::vector<std::string> hiddenIds;
};

class ISavedViewStore {
public:
    virtual ~ISavedViewStore() = default;

    // Keys of any form name the same record as their normalised form. None when there is none, or it is damaged.
    virtual std::optional<SavedView> Load(std::string_view key) = 0;
    virtual void Delete(std::string_view key) = 0;
    // The record that the viewer applies when it next opens; none clears it.
    virtual void SetPending(std::optional<SavedView> record) = 0;
};

} // namespace soma
