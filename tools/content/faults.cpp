/*
 * Keeps faults in the order they are added; a list holding only Named ones still counts as Empty,
 * though List returns them all.
 */
#include "tools/content/faults.h"

#include <fmt/format.h>

#include <algorithm>

namespace soma::content {

std::string Fault::Text() const {
    return fmt::format("{}:{}: {}", place.file, place.line, reason);
}

void Faults::Add(const SourcePlace& place, std::string reason, FaultKind kind) {
    list.push_back({place, std::move(reason), kind});
}

bool Faults::Empty() const {
    return std::ranges::none_of(list, [](const Fault& fault) { return fault.kind == FaultKind::Refuses; });
}

} // namespace soma::content
