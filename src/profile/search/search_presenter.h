// The search screen: it finds structures by their Russian, English or Latin names in the built-in term lists and the
// catalogue of models, and opens the content-loading screen on the model that shows the chosen one. Main thread only.
#pragma once

#include "content/catalogues/content_tables.h"
#include "engine/io/resources.h"
#include "profile/search/search_view.h"
#include "ui/screen_presenter.h"

namespace soma {

// A name and the model it leads to.
struct SearchHit {
    std::string name;
    std::string target;
};

class SearchPresenter final : public ScreenPresenterOf<> {
public:
    static constexpr std::size_t kMaxRows = 150;
    // A detail model opens fresh, with the camera at its start.
    static constexpr std::string_view kFreshTargetMarker = "_detail";

    SearchPresenter(SearchView& view, INavigationService& navigation, ILogService& log,
                    ILocalizationService& localization, const Resources& resources);

    void OnNavigatedTo() override;
    void OnNavigatedFrom() override;

    void Search(std::string query);
    // The catalogue's names that contain the query, one for each name ignoring case, each leading to the entry with
    // the fewest names.
    static std::vector<SearchHit> FindInCatalogue(const ViewerCatalogue& catalogue, std::string_view query);

protected:
    void OnDispose() override;

private:
    void SearchTerms(std::string_view language);
    void AddResult(std::string label, std::string target, std::string key);
    void OnResultClicked(const std::string& target, const std::string& key);

    SearchView& view;
    ILocalizationService& localization;
    const Resources& resources;
    std::optional<ViewerCatalogue> catalogue;
    int mode = 0;
    std::string query;
    std::size_t rowCount = 0;
    // The structures of the rows of this search.
    std::vector<std::string> shownKeys;
    Connections connections;
};

} // namespace soma
