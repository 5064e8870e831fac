// The library: one section of the catalogue at a time, its entries as numbered rows with thumbnails. A row of an item
// opens its content and is marked opened for good; an entry without an item opens its term sheet. The section shown
// is remembered for the next start. One page load at a time: a newer one cancels it. Main thread only.
#pragma once

#include "content/library/content_catalogue.h"
#include "home/library/library_view.h"
#include "services/settings/persisted_string_set.h"
#include "ui/library_args.h"
#include "ui/screen_presenter.h"

namespace soma {

class LibraryPresenter final : public ScreenPresenterOf<LibraryArgs> {
public:
    static constexpr std::string_view kOperationName = "the library's page";

    LibraryPresenter(LibraryView& view, INavigationService& navigation, ILogService& log,
                     const IContentItemSource& items, IContentCatalogue& catalogue, IPersistedStringSet& opened,
                     ILocalizationService& localization, ITextureLoader& textures, IUserSettings& settings);

    void OnNavigatedTo(const LibraryArgs& args) override;
    void OnNavigatedFrom() override;

    const std::string& SectionKey() const { return sectionKey; }
    // The page load in progress, or the last one.
    const Task<>& Loading() const { return loading; }

    // "Lesson 3" for a label that ends in a number of at least 1; the label unchanged otherwise.
    static std::string FormatEntryLabel(ILocalizationService& localization, std::string_view label);

protected:
    void OnDispose() override;

private:
    void Subscribe();
    void Unsubscribe();
    void CancelLoad();
    void RefreshPage();
    void RememberSection();
    void ShowLoadingState();
    Task<> LoadPageAsync(CancellationToken token);
    Task<LibraryPage> BuildPageAsync(std::string key, CancellationToken token);
    std::optional<ListRowData> BuildRow(const CategoryEntry& entry, int position) const;
    void StepSection(int delta);
    void OpenEntry(const std::string& id);
    // See library_contents.
    std::vector<CategoryInfo> Sections() const;
    CategoryInfo SectionOf(std::string_view key) const;
    std::vector<CategoryEntry> EntriesOf(std::string_view key) const;
    std::string SectionTitle(const CategoryInfo& section) const;
    std::vector<std::string> SectionLabels() const;
    int IndexOfSection(std::string_view key) const;

    LibraryView& view;
    const IContentItemSource& items;
    IContentCatalogue& catalogue;
    IPersistedStringSet& opened;
    ILocalizationService& localization;
    ITextureLoader& textures;
    IUserSettings& settings;

    std::string sectionKey;
    std::optional<CancellationSource> load;
    Task<> loading;
    // A failed save is logged by the task.
    Task<> saving;
    Connections handlers;
};

} // namespace soma
