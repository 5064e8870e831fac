// The cross-section browser: the cuts of the body one at a time, from the head to the feet, filtered by region, with
// the texts of the chosen variant. Moving shows only what the picture services hold already and asks for the full
// picture once the position has rested. Main thread only; the screen's handle owns it.
#pragma once

#include "content/browser/browser_sources.h"
#include "study/section_browser/category_variants.h"
#include "study/section_browser/item_browser_view.h"
#include "ui/screen_presenter.h"

namespace soma {

class ItemBrowserPresenter final : public ScreenPresenterOf<> {
public:
    // Where the browser starts: this many cuts into the thorax.
    static constexpr int kStartOffset = 80;
    static constexpr Seconds kImageDelay{0.12};

    ItemBrowserPresenter(ItemBrowserView& view, INavigationService& navigation, IBrowserCatalogSource& catalogSource,
                         IBrowserImageLoader& imageLoader, IBrowserPreviewCache& previewCache,
                         ILocalizationService& localization, ILogService& log);

    void OnNavigatedTo() override;
    void OnNavigatedFrom() override;

    int Index() const { return index; }
    int Zoom() const { return zoom; }
    const std::string& Category() const { return category; }
    const std::string& VariantId() const { return variantId; }
    const std::vector<BrowserItem>& Filtered() const { return filtered; }

    // "40 %, 1.5 of 3.8 MB", or the percentage alone without a total.
    std::string FormatProgress(const LoadProgress& progress);

protected:
    void OnDispose() override;

private:
    // Where the user was, to come back to after the catalogue is loaded again in another language.
    struct Place {
        std::string category;
        int index = 0;
    };
    Task<> LoadItemsAsync(CancellationToken token, std::optional<Place> keep);
    void OnLanguageChanged();
    void RebuildFilteredItems();
    void EnsureVariant();
    void DisplayItem(const BrowserItem& item);
    void LoadCurrentImage();
    Task<> ImageLoadAsync(int expected, CancellationToken token);
    Task<> DelayedImageLoadAsync(CancellationToken token);
    void GoTo(int target);
    void StartPrefetch();
    void CancelImageLoad();
    void CancelAll();
    int Clamped(int value) const;
    bool HasItems() const { return catalog && catalog->HasItems() && !filtered.empty(); }

    void OnSeek(float fraction);
    void OnStep(int delta);
    void OnCategorySelected(std::string key);
    void OnVariantSelected(const std::string& id);
    void OnNextVariant();
    void OnZoom(int delta);

    ItemBrowserView& view;
    IBrowserCatalogSource& catalogSource;
    IBrowserImageLoader& imageLoader;
    IBrowserPreviewCache& previewCache;
    ILocalizationService& localization;
    std::optional<BrowserCatalog> catalog;
    CategoryVariantTable variants;
    std::vector<BrowserItem> filtered;
    std::string category{kAllItemsKey};
    std::string variantId;
    int index = 0;
    int zoom = ItemBrowserView::kFitZoom;
    std::optional<CancellationSource> loadSource;
    std::optional<CancellationSource> imageSource;
    std::optional<CancellationSource> prefetchSource;
    std::optional<CancellationSource> delaySource;
    // Advanced whenever a picture on its way may have become stale.
    int generation = 0;
    Connections connections;
};

} // namespace soma
