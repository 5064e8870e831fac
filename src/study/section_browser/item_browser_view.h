// The cross-section browser's view: the picture of the cut, zoomed and centred in its viewport, two sliders and a
// marker that show where the cut lies, the chips of the regions and of the variants, and the texts. It raises plain
// signals for its presenter and owns the layout rules and the held-key repeat. Main thread only; the screen's handle
// owns it.
#pragma once

#include "content/browser/browser_items.h"
#include "content/textures/texture_loader.h"
#include "engine/ui/element.h"
#include "ui/navigation.h"
#include "ui/screen_view.h"

namespace soma {

class StartContentKeyStore;
class ThemeService;

namespace ui {
struct PointerEvent;
struct KeyDownEvent;
struct KeyUpEvent;
} // namespace ui

class ItemBrowserView final : public ScreenView {
public:
    static constexpr std::string_view kBackName = "browser-back";
    static constexpr std::string_view kContentName = "browser-content";
    static constexpr std::string_view kStatusName = "browser-status";
    static constexpr std::string_view kStatusTitleName = "browser-status-title";
    static constexpr std::string_view kStatusDetailName = "browser-status-detail";
    static constexpr std::string_view kProgressName = "browser-progress";
    static constexpr std::string_view kProgressFillName = "browser-progress-fill";
    static constexpr std::string_view kCounterName = "browser-counter";
    static constexpr std::string_view kZoomLabelName = "browser-zoom";
    static constexpr std::string_view kViewportName = "browser-viewport";
    static constexpr std::string_view kImageName = "browser-image";
    static constexpr std::string_view kPositionName = "browser-position";
    static constexpr std::string_view kPercentName = "browser-percent";
    static constexpr std::string_view kItemTextName = "browser-item-text";
    static constexpr std::array<std::string_view, 3> kVariantTextNames{
        "browser-variant-caption", "browser-variant-detail", "browser-variant-note"};
    static constexpr std::string_view kCatalogTitleName = "browser-catalog-title";
    static constexpr std::string_view kVerticalTrackName = "browser-vslider";
    static constexpr std::string_view kHorizontalTrackName = "browser-hslider";
    static constexpr std::string_view kMarkerTrackName = "browser-marker-track";
    static constexpr std::string_view kMarkerName = "browser-marker";
    static constexpr std::string_view kZoomInName = "browser-zoom-in";
    static constexpr std::string_view kZoomOutName = "browser-zoom-out";
    static constexpr std::string_view kPreviousName = "browser-previous";
    static constexpr std::string_view kNextName = "browser-next";
    // Parts of each slider track.
    static constexpr std::string_view kFillClass = "browser-slider-fill";
    static constexpr std::string_view kHandleClass = "browser-slider-handle";
    static constexpr std::string_view kCategoryChipClass = "region-chip";
    static constexpr std::string_view kVariantChipClass = "variant-chip";
    static constexpr std::string_view kChipNamePrefix = "region-";
    static constexpr std::string_view kSelectedCategoryClass = "selected";
    static constexpr std::string_view kSelectedVariantClass = "selected";
    static constexpr std::string_view kHasImageClass = "has-image";
    // On the root of a layout whose picture also fits the viewport's width.
    static constexpr std::string_view kFitWidthClass = "fit-width";
    // The content tab is where the atlas is, and the browser belongs with it.
    static constexpr std::string_view kActiveTabName = "tab-atlas";

    // The picture's height over its width.
    static constexpr float kImageAspect = 0.59375f;
    static constexpr int kMinZoom = 100;
    static constexpr int kMaxZoom = 180;
    static constexpr int kFitZoom = 125;
    static constexpr Seconds kRepeatInterval{0.035};
    static constexpr float kHandleSize = 24;

    ItemBrowserView(ViewContext context, INavigationService* navigation, ThemeService* theme,
                    const StartContentKeyStore* startKeys);
    ~ItemBrowserView() override;
    void Destroy() override;

    void ShowProgress(const std::string& text, float fraction);
    void SetLoaded(bool loaded, const std::string& detail);
    void SetProgressVisible(bool visible);
    void SetProgressFraction(float fraction);
    void ClearItem();
    // Null clears the picture.
    void SetImage(const TexturePointer& texture);
    void ShowItem(const std::string& categoryName, int itemNumber, int itemTotal, int position, int count,
                  int percentage, const std::string& text);
    void ShowVariant(const CategoryVariant& variant);
    void ShowVariantChips(std::span<const CategoryVariant> entries, std::string_view selectedId);
    void ShowSelectedCategory(std::string_view category);
    void SetCatalogTitle(const std::string& title);
    void SetZoom(int percent);
    void SetPosition(float fraction);

    int Zoom() const { return zoom; }
    float Position() const { return position; }
    // The category key of a chip, from its name.
    static std::string CategoryKeyOf(const ui::Element* chip);

    Signal<> backRequested;
    Signal<float> seekRequested;
    Signal<int> stepRequested;
    Signal<std::string> categorySelected;
    Signal<std::string> variantSelected;
    Signal<> nextVariantRequested;
    Signal<int> zoomRequested;

private:
    void RegisterCallbacks();
    void BindSlider(std::string_view trackName, bool vertical);
    void OnKeyDown(ui::KeyDownEvent& event);
    void OnKeyUp(ui::KeyUpEvent& event);
    void StartRepeat(int direction);
    void StopRepeat();
    void SeekFromPointer(const ui::PointerEvent& event, bool vertical);
    void LayoutImage();
    void LayoutSlider(std::string_view trackName, bool vertical);
    void LayoutMarker();
    void RelayoutIndicators();
    void FocusRoot();

    bool verticalDragging = false;
    bool horizontalDragging = false;
    int repeatDirection = 0;
    ui::ScheduledItem repeatItem;
    float position = 0;
    int zoom = kFitZoom;
    Connections connections;
    Connections tabs;
};

} // namespace soma
