// The hints that the content-loading screen shows while it works: the texts of the screens' table whose keys carry the
// hint marker, in the table's order, rebuilt when the language changes. The list is never empty. Main thread only.
#pragma once

#include "services/localization/localization_service.h"
#include "services/localization/text_key.h"

namespace soma {

class ILoadingHints {
public:
    virtual ~ILoadingHints() = default;

    // A copy, for the caller to keep.
    virtual std::vector<std::string> GetHints() const = 0;
};

class LoadingHintsProvider final : public ILoadingHints {
public:
    // Matched anywhere in a key, ignoring case.
    static constexpr std::string_view kHintMarker = "hint.";
    // The one hint when the table has none.
    static constexpr TextKey kFallbackKey = "loading.fallbackTip"_text;

    explicit LoadingHintsProvider(ILocalizationService& localization);

    std::vector<std::string> GetHints() const override { return hints; }
    void Rebuild();

private:
    ILocalizationService& localization;
    std::vector<std::string> hints;
    Connection following;
};

} // namespace soma
