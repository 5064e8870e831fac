/*
 * Reads dotted version texts into numbers that compare from left to right.
 */
#include "engine/text/version.h"

#include "engine/text/numbers.h"
#include "engine/text/text.h"

namespace soma {

std::optional<Version> Version::Parse(std::string_view text) {
    Version version;
    const std::vector<std::string> pieces = text::Split(text, '.');
    if (pieces.size() < 2 || pieces.size() > version.numbers.size())
        return std::nullopt;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        // A piece that is no number becomes -1 and fails like a negative one; "1.2" gives {1, 2,
        // -1, -1}.
        version.numbers[index] = text::ParseInt(pieces[index]).value_or(-1);
        if (version.numbers[index] < 0)
            return std::nullopt;
    }
    return version;
}

} // namespace soma
