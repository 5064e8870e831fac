/*
 * Loads the catalogue, keeps the cuts of the chosen region in a filtered list with a current
 * index, and gives the view the cut, its texts and its picture. The view's signals lead to
 * handlers that move the index or change the region, variant or zoom. The full picture is fetched
 * through LoadCurrentImage, at once or after the delay that GoTo starts. Separate cancellation
 * sources cover the load, the picture, the previews and the delay, and the generation counter
 * turns away a picture that was overtaken.
 */
#include "study/section_browser/item_browser_presenter.h"

#include "engine/core/waits.h"
#include "engine/text/text.h"
#include "ui/texts.h"

#include <fmt/format.h>

#include <cmath>

namespace soma {

namespace {

// To the nearest whole number, halves to the even neighbour.
int RoundHalfEven(float value) {
    return static_cast<int>(std::nearbyint(value));
}

// Emptying the slot after the cancel makes a second call do nothing.
void Cancel(std::optional<CancellationSource>& source) {
    if (source)
        source->Cancel();
    source.reset();
}

std::string Megabytes(std::int64_t bytes) {
    return fmt::format("{:.1f}", static_cast<double>(std::max<std::int64_t>(bytes, 0)) / 1048576.0);
}

} // namespace

ItemBrowserPresenter::ItemBrowserPresenter(ItemBrowserView& view, INavigationService& navigation,
                                           IBrowserCatalogSource& catalogSource, IBrowserImageLoader& imageLoader,
                                           IBrowserPreviewCache& previewCache, ILocalizationService& localization,
                                           ILogService& log)
    : ScreenPresenterOf(navigation, log),
      view(view),
      catalogSource(catalogSource),
      imageLoader(imageLoader),
      previewCache(previewCache),
      localization(localization) {
    connections += view.backRequested.Connect([this] { GoBackOrHome(); });
    connections += view.seekRequested.Connect([this](float fraction) { OnSeek(fraction); });
    connections += view.stepRequested.Connect([this](int delta) { OnStep(delta); });
    connections += view.categorySelected.Connect([this](const std::string& key) { OnCategorySelected(key); });
    connections += view.variantSelected.Connect([this](const std::string& id) { OnVariantSelected(id); });
    connections += view.nextVariantRequested.Connect([this] { OnNextVariant(); });
    connections += view.zoomRequested.Connect([this](int delta) { OnZoom(delta); });
    connections += localization.languageChanged.Connect([this] { OnLanguageChanged(); });
}

void ItemBrowserPresenter::OnNavigatedTo() {
    view.Show();
    CancelAll();
    loadSource.emplace();
    view.ShowProgress(Tr(localization, "browser.loading.detail"_text), 0);
    // Without a place to keep, the load goes back to all cuts and the starting position. The
    // variant and the zoom are not reset, so they carry over from an earlier visit.
    RunGuardedAsync([this, token = loadSource->Token()] { return LoadItemsAsync(token, std::nullopt); }, "LoadItems");
}

// The texts of the cuts are the content's, in its language: the catalogue of the new one takes their place, at the
// same cut.
void ItemBrowserPresenter::OnLanguageChanged() {
    if (!HasItems() || !view.IsActive())
        return;
    // Copied by value, because the load assigns the category and the index anew.
    const Place place{category, index};
    CancelAll();
    loadSource.emplace();
    RunGuardedAsync([this, place, token = loadSource->Token()] { return LoadItemsAsync(token, place); }, "ReloadItems");
}

void ItemBrowserPresenter::OnNavigatedFrom() {
    CancelAll();
    view.Hide();
}

void ItemBrowserPresenter::OnDispose() {
    // Disconnected first, so that no signal can start new work while the rest is cancelled and
    // cleared.
    connections.Clear();
    CancelAll();
    imageLoader.Clear();
    previewCache.Clear();
}

void ItemBrowserPresenter::CancelAll() {
    Cancel(loadSource);
    // Outdates a picture whose load finishes in spite of the cancel, since ImageLoadAsync compares
    // this number with the one it was given.
    ++generation;
    Cancel(imageSource);
    Cancel(prefetchSource);
    Cancel(delaySource);
}

std::string ItemBrowserPresenter::FormatProgress(const LoadProgress& progress) {
    const int percent = RoundHalfEven(progress.Fraction * 100);
    // The patterns are translations and are checked only at run time. One that does not format
    // leaves the bare percentage, such as "40%" for a fraction of 0.4.
    try {
        if (progress.HasTotal())
            return fmt::format(fmt::runtime(Tr(localization, "browser.progress.bytes"_text)), percent,
                               Megabytes(progress.Done), Megabytes(progress.Total));
        return fmt::format(fmt::runtime(Tr(localization, "browser.progress.percent"_text)), percent);
    } catch (const fmt::format_error&) {
        return fmt::format("{}%", percent);
    }
}

Task<> ItemBrowserPresenter::LoadItemsAsync(CancellationToken token, std::optional<Place> keep) {
    BrowserCatalog loaded = co_await catalogSource.LoadCatalogAsync(token, [this](const LoadProgress& progress) {
        view.ShowProgress(FormatProgress(progress), progress.Fraction);
    });
    catalog = std::move(loaded);
    token.ThrowIfCancelled();
    // Built again after each load, because the table fixes its captions and texts when it is made.
    variants = CategoryVariantTable(*catalog, localization);
    view.SetCatalogTitle(catalog->Title);
    if (!catalog->HasItems()) {
        // An empty list makes HasItems false, which turns seeking, stepping and variant changes
        // into no-ops.
        filtered.clear();
        view.SetLoaded(false, catalog->Summary);
        co_return;
    }
    view.SetLoaded(true, catalog->Summary);
    // The category must be set before the filter runs, and the index after it, because Clamped
    // measures the filtered list.
    category = keep ? keep->category : std::string(kAllItemsKey);
    RebuildFilteredItems();
    if (keep) {
        index = Clamped(keep->index);
        EnsureVariant();
        LoadCurrentImage();
        StartPrefetch();
        co_return;
    }
    // The thorax is where a student begins: a few centimetres below the shoulders.
    const std::string_view start = kCategoryDisplayNames[2].key;
    const auto first = std::ranges::find_if(
        filtered, [start](const BrowserItem& item) { return text::EqualsIgnoreCase(item.Category, start); });
    // If the first thorax cut is at 100, the start is 180; without a thorax, a list of 300 starts
    // at 150. The clamp below holds a short list to its end: 180 in a list of 150 becomes 149.
    index = first != filtered.end() ? static_cast<int>(first - filtered.begin()) + kStartOffset
                                    : static_cast<int>(filtered.size()) / 2;
    index = Clamped(index);
    EnsureVariant();
    LoadCurrentImage();
    StartPrefetch();
}

int ItemBrowserPresenter::Clamped(int value) const {
    // The inner maximum keeps the upper bound from falling to -1 on an empty list, which
    // std::clamp does not allow. The result is then 0, which is no valid position, so callers
    // check for an empty list before they index.
    return std::clamp(value, 0, std::max(0, static_cast<int>(filtered.size()) - 1));
}

void ItemBrowserPresenter::RebuildFilteredItems() {
    if (!catalog || !catalog->HasItems()) {
        filtered.clear();
        return;
    }
    filtered.clear();
    const bool all = text::EqualsIgnoreCase(category, kAllItemsKey);
    for (const BrowserItem& item : catalog->Items)
        if (all || text::EqualsIgnoreCase(item.Category, category))
            filtered.push_back(item);
    // A region without cuts shows them all, while its chip stays chosen.
    if (filtered.empty())
        filtered = catalog->Items;
    // The old index may lie past the end of a shorter list: 180 in a list of 50 becomes 49. A
    // caller that wants another place sets the index after this call.
    index = Clamped(index);
    view.ShowSelectedCategory(category);
}

void ItemBrowserPresenter::EnsureVariant() {
    if (filtered.empty())
        return;
    const BrowserItem& item = filtered[static_cast<std::size_t>(Clamped(index))];
    const std::vector<CategoryVariant> entries = variants.GetEntries(item.Category);
    // The chosen variant survives a move to another region if that region has the same id;
    // otherwise the region's default takes over.
    const bool known = std::ranges::any_of(
        entries, [this](const CategoryVariant& entry) { return text::EqualsIgnoreCase(entry.Id, variantId); });
    if (!known)
        variantId = variants.GetDefault(item.Category).Id;
}

void ItemBrowserPresenter::DisplayItem(const BrowserItem& item) {
    if (!catalog)
        return;
    EnsureVariant();
    // Two positions are shown, both counted from 1: the cut's place in the whole catalogue and its
    // place in the filtered list. A cut with Index 180 of 300 that stands sixth among 50 reads 181
    // of 300 and 6 of 50.
    view.ShowItem(CategoryDisplayNameOf(localization, item.Category), item.Index + 1,
                  static_cast<int>(catalog->Items.size()), index + 1, static_cast<int>(filtered.size()),
                  RoundHalfEven(item.Value * 100), item.Text);
    // The last cut lies at exactly 1, hence the division by the size less one: index 25 of 101
    // cuts gives 0.25. A single cut gives 0 instead of dividing by zero.
    view.SetPosition(filtered.size() > 1 ? static_cast<float>(index) / static_cast<float>(filtered.size() - 1) : 0);
    view.SetZoom(zoom);
    const std::vector<CategoryVariant> entries = variants.GetEntries(item.Category);
    const CategoryVariant variant = variants.Find(item.Category, variantId);
    view.ShowVariant(variant);
    view.ShowVariantChips(entries, variant.Id);
}

void ItemBrowserPresenter::CancelImageLoad() {
    ++generation;
    Cancel(imageSource);
}

void ItemBrowserPresenter::LoadCurrentImage() {
    if (!HasItems())
        return;
    CancelImageLoad();
    imageSource.emplace();
    const int expected = ++generation;
    RunGuardedAsync([this, expected, token = imageSource->Token()] { return ImageLoadAsync(expected, token); },
                    "LoadImage");
}

Task<> ItemBrowserPresenter::ImageLoadAsync(int expected, CancellationToken token) {
    if (!HasItems())
        co_return;
    index = Clamped(index);
    // A copy, because the filtered list can be rebuilt while the load is awaited, and a reference
    // into it would then dangle.
    const BrowserItem item = filtered[static_cast<std::size_t>(index)];
    DisplayItem(item);
    // Until the full picture comes, whatever is held of it.
    if (TexturePointer held = imageLoader.TryGetCached(item))
        view.SetImage(held);
    else if (TexturePointer preview = previewCache.TryGetPreview(item))
        view.SetImage(preview);
    const TexturePointer texture = co_await imageLoader.LoadAsync(*catalog, item, token);
    token.ThrowIfCancelled();
    // A newer request or a move has advanced the counter, so a late picture cannot replace the one
    // of the current cut.
    if (expected == generation)
        view.SetImage(texture);
}

void ItemBrowserPresenter::GoTo(int target) {
    if (!HasItems())
        return;
    index = Clamped(target);
    const BrowserItem& item = filtered[static_cast<std::size_t>(index)];
    DisplayItem(item);
    imageLoader.PrefetchAround(*catalog, item);
    // The load under way belongs to the position just left, so it is stopped now and not when the
    // delay ends.
    CancelImageLoad();
    if (TexturePointer held = imageLoader.TryGetCached(item))
        view.SetImage(held);
    else if (TexturePointer preview = previewCache.TryGetPreview(item))
        view.SetImage(preview);
    // Each move restarts the wait, so steps less than 0.12 seconds apart lead to one full load,
    // for the cut where they end.
    Cancel(delaySource);
    delaySource.emplace();
    RunGuardedAsync([this, token = delaySource->Token()] { return DelayedImageLoadAsync(token); }, "DelayImage");
}

Task<> ItemBrowserPresenter::DelayedImageLoadAsync(CancellationToken token) {
    co_await Delay(kImageDelay, token);
    token.ThrowIfCancelled();
    // Takes the index as it is now, so the delay needs to carry no cut of its own.
    LoadCurrentImage();
}

void ItemBrowserPresenter::StartPrefetch() {
    if (!HasItems())
        return;
    Cancel(prefetchSource);
    prefetchSource.emplace();
    RunGuardedAsync(
        [this, token = prefetchSource->Token()] {
            return previewCache.PrefetchAsync(*catalog, filtered, index, token);
        },
        "PrefetchPreviews");
}

void ItemBrowserPresenter::OnSeek(float fraction) {
    if (!HasItems())
        return;
    // With 101 cuts a fraction of 1 gives index 100, and 0.125 gives 12.5, which rounds to the
    // even 12.
    const int target = RoundHalfEven(static_cast<float>(filtered.size() - 1) * std::clamp(fraction, 0.0f, 1.0f));
    // A drag can raise many seeks within one cut; repeating the move for them would keep
    // restarting the image delay.
    if (target != index)
        GoTo(target);
}

void ItemBrowserPresenter::OnStep(int delta) {
    if (!HasItems() || delta == 0)
        return;
    // May point past either end; GoTo clamps it, so a step at the last cut stays there.
    GoTo(index + delta);
}

void ItemBrowserPresenter::OnCategorySelected(std::string key) {
    if (!catalog || !catalog->HasItems())
        return;
    if (text::IsBlank(key))
        key = std::string(kAllItemsKey);
    if (text::EqualsIgnoreCase(key, category))
        return;
    // The relative place is carried into the new list, and must be taken before the filter
    // replaces the old one. Index 50 of 101 cuts is 0.5; in a list of 40 that gives 19.5, rounded
    // to the even 20.
    const float place = filtered.size() > 1 ? static_cast<float>(index) / static_cast<float>(filtered.size() - 1) : 0;
    category = key;
    RebuildFilteredItems();
    const int last = std::max(0, static_cast<int>(filtered.size()) - 1);
    index = std::clamp(RoundHalfEven(static_cast<float>(last) * place), 0, last);
    EnsureVariant();
    Cancel(prefetchSource);
    // A wait left from an earlier move would otherwise end later and start the picture load a
    // second time.
    Cancel(delaySource);
    LoadCurrentImage();
    StartPrefetch();
}

void ItemBrowserPresenter::OnVariantSelected(const std::string& id) {
    if (text::IsBlank(id) || !HasItems())
        return;
    variantId = id;
    // The new texts also come this way: ImageLoadAsync calls DisplayItem, which shows the variant
    // and marks its chip.
    LoadCurrentImage();
}

void ItemBrowserPresenter::OnNextVariant() {
    if (!HasItems())
        return;
    const std::vector<CategoryVariant> entries =
        variants.GetEntries(filtered[static_cast<std::size_t>(Clamped(index))].Category);
    if (entries.empty())
        return;
    const auto found = std::ranges::find_if(
        entries, [this](const CategoryVariant& entry) { return text::EqualsIgnoreCase(entry.Id, variantId); });
    // Wraps around: from the last of three entries, (2 + 1) % 3 gives the first. An id that is not
    // in the list also leads to the first.
    const std::size_t next =
        found != entries.end() ? (static_cast<std::size_t>(found - entries.begin()) + 1) % entries.size() : 0;
    variantId = entries[next].Id;
    LoadCurrentImage();
}

void ItemBrowserPresenter::OnZoom(int delta) {
    // Clamped before it is stored, so presses beyond a limit do not add up and the first press
    // back takes effect.
    zoom = std::clamp(zoom + delta, ItemBrowserView::kMinZoom, ItemBrowserView::kMaxZoom);
    view.SetZoom(zoom);
}

} // namespace soma
