// The texts that go with the cuts of each region, in a content language.
#pragma once

#include "content/browser/browser_items.h"
#include "services/vocabulary/content_keys.h"

#include <nlohmann/json.hpp>

namespace soma::content {

// {"<region>": [{"id": "bones", "detail": "…", "note": "…"}, …], …}, the variants of each region in the order of
// kBrowserVariants.
std::string SectionVariantsJson(std::string_view language);

} // namespace soma::content
