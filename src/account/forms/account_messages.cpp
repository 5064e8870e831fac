#include "account/forms/account_messages.h"

#include "engine/text/text.h"
#include "ui/texts.h"

#include <array>

namespace soma::account_forms {

bool IsConnectionFailure(std::string_view message) {
    static constexpr std::array<std::string_view, 7> kMarkers{
        "could not connect", "connection", "timed out", "timeout", "resolve", "network", "unreachable"};
    const std::string lower = text::ToLower(message);
    return std::ranges::any_of(kMarkers, [&](std::string_view marker) { return text::Contains(lower, marker); });
}

std::string ExceptionMessage(ILocalizationService& localization, const std::exception& error, TextKey otherwise) {
    return Tr(localization, IsConnectionFailure(error.what()) ? "account.error.connection"_text : otherwise);
}

} // namespace soma::account_forms
