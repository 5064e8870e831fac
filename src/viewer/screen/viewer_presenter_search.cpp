// The search field of the viewer: its rows while the user types, and the model of the chosen row, which the loading
// screen opens and comes back from with the structure selected.
#include "engine/text/text.h"
#include "viewer/screen/structure_search.h"
#include "viewer/screen/viewer_presenter.h"

namespace soma {

class ContentLoadingView;

namespace {

// Every model opened from the search shows the skeleton with its cartilage under the structure.
constexpr std::string_view kShortPrefix = "bone_";
constexpr std::string_view kFullPrefix = "bone_cartilage_";

} // namespace

std::string ViewerPresenter::FullModelKey(std::string_view key) {
    if (!text::StartsWithIgnoreCase(key, kShortPrefix))
        return fmt::format("{}{}", kFullPrefix, key);
    if (!text::StartsWithIgnoreCase(key, kFullPrefix))
        return fmt::format("{}{}", kFullPrefix, key.substr(kShortPrefix.size()));
    return std::string(key);
}

void ViewerPresenter::SearchStructures(const std::string& query) {
    view.ShowSearchResults(text::IsBlank(query) ? std::vector<SearchResultRow>() : search.Search(query));
}

void ViewerPresenter::OpenSearchResult(const std::string& payload) {
    std::optional<ContentLoadingArgs> args = StructureSearch::OpenArguments(payload);
    if (!args)
        return;
    view.CloseSearchPanel();
    log.Info("Viewer: search result '{}' in '{}'", payload, args->key);
    // A row that shows a structure shows it in the full skeleton.
    if (args->next.Holds<ViewerEntryArgs>())
        args->key = FullModelKey(args->key);
    navigation.Open<ContentLoadingView>(std::move(*args));
}

} // namespace soma
