#pragma once

#include <string>
#include <string_view>

namespace soma::text {

// Percent-encodes all but letters, digits and "-._~".
std::string EscapeUrlData(std::string_view text);
// The same, with '+' for a blank.
std::string EscapeUrlForm(std::string_view text);
// Undoes either. A '%' that begins no code stays.
std::string UnescapeUrl(std::string_view text);

} // namespace soma::text
