// The item list, a tab of the main screens: the catalogue's categories, each opening the library at it, or, while
// the user searches, the best twelve items whose title, subtitle or text holds the query, each opening its content.
// One load at a time: a newer one cancels it. Main thread only.
#pragma once

#include "content/library/content_catalogue.h"
#include "reader/item_list/item_list_view.h"
#include "services/records/current_model_key.h"
#include "services/settings/persisted_string_set.h"
#include "ui/screen_presenter.h"

namespace soma {

class StartContentKeyStore;

class ItemListPresenter final : public ScreenPresenterOf<> {
public:
    static constexpr std::size_t kSearchLimit = 12;
    // A shorter query looks only at titles and subtitles.
    static constexpr std::size_t kBodySearchLength = 3;
    static constexpr std::string_view kOperationName = "the item list's load";

    ItemListPresenter(ItemListView& view, INavigationService& navigation, ILogService& log,
                      ILocalizationService& localization, const IContentItemSource& items, IContentCatalogue& catalogue,
                      IPersistedStringSet& opened, ITextureLoader& textures, ICurrentModelKey& currentKey,
                      const StartContentKeyStore* startKeys);

    void OnNavigatedTo() override;
    void OnNavigatedFrom() override;

    const std::string& FilterText() const { return filterText; }
    // The load in progress, or the last one.
    const Task<>& Loading() const { return loading; }

    // Listed: it has an id, a text, and structures to show.
    static bool IsListable(const ContentItem* item);
    static bool MatchesQuery(const ContentItem& item, std::string_view query);
    // 0 for the title, 1 for the subtitle, 2 for the text alone.
    static int MatchRank(const ContentItem& item, std::string_view query);

protected:
    void OnDispose() override;

private:
    void Subscribe();
    void Unsubscribe();
    void ApplyTexts();
    void Reload();
    void CancelLoad();
    Task<> LoadRowsAsync(CancellationToken token);
    // The catalogue's categories, or the library's built-in sections while the catalogue has none.
    std::vector<CategoryInfo> Groups() const;
    std::vector<ListRowData> BuildGroupRows() const;
    std::vector<ListRowData> BuildSearchRows(std::string_view query) const;
    void OnRowSelected(const std::string& key);
    void OnSearchChanged(std::string_view value);
    void OnTab(ItemListView::Tab tab);

    ItemListView& view;
    ILocalizationService& localization;
    const IContentItemSource& items;
    IContentCatalogue& catalogue;
    IPersistedStringSet& opened;
    ITextureLoader& textures;
    ICurrentModelKey& currentKey;
    const StartContentKeyStore* startKeys;

    std::string filterText;
    std::optional<CancellationSource> load;
    Task<> loading;
    Connections handlers;
};

} // namespace soma
