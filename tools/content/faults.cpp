#include "tools/content/faults.h"

#include <fmt/format.h>

namespace soma::content {

std::string Fault::Text() const {
    return fmt::format("{}:{}: {}", place.file, place.line, reason);
}

void Faults::Add(const SourcePlace& place, std::string reason) {
    list.push_back({place, std::move(reason)});
}

} // namespace soma::content
