// Which parts of the model are shown: taken before a quiz changes them and put back when the user leaves its results.
#pragma once

#include "services/records/part_state.h"

#include <optional>

namespace soma {

class Clock;
class IModelScene;
class IPartStateHistory;

// None without a model.
std::optional<PartSetSnapshot> CapturePartStates(const IModelScene& scene, const Clock& clock);
void RestorePartStates(IPartStateHistory& history, const PartSetSnapshot& snapshot);

} // namespace soma
