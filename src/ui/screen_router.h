// Turns registry entries into live screens and overlays: a document from the resources, its view and, for a screen,
// its presenter. A handle owns what it describes and closes it. Main thread only.
#pragma once

#include "engine/ui/ui_system.h"
#include "ui/screen_registry.h"
#include "ui/screen_root.h"
#include "ui/theme_service.h"

namespace soma {

// The classes that the router gives a screen's root for its layout, and the class of the one element that a nearly
// square window lifts to the root.
inline constexpr std::string_view kPortraitClass = "layout-portrait";
inline constexpr std::string_view kLandscapeClass = "layout-landscape";
inline constexpr std::string_view kSquareClass = "layout-square";
inline constexpr std::string_view kSquareLiftClass = "square-lift";

// Overlays lie over every screen.
inline constexpr int kOverlaySortOrder = 1000;

class ScreenHandle {
public:
    ScreenHandle(const ScreenDescriptor& descriptor, ui::UiSystem& ui, std::shared_ptr<ScreenView> view,
                 std::shared_ptr<ScreenPresenter> presenter, ScreenLayout layout, bool square);
    ~ScreenHandle() { Destroy(); }
    ScreenHandle(const ScreenHandle&) = delete;

    const ScreenDescriptor& Descriptor() const { return descriptor; }
    ScreenView& View() const { return *view; }
    ScreenPresenter& Presenter() const { return *presenter; }
    ScreenLayout Layout() const { return layout; }
    bool IsSquare() const { return square; }
    bool IsDestroyed() const { return destroyed; }

    // Disposes the presenter once and closes the document.
    void Destroy();

private:
    ScreenDescriptor descriptor;
    ui::UiSystem& ui;
    std::shared_ptr<ScreenView> view;
    std::shared_ptr<ScreenPresenter> presenter;
    ScreenLayout layout;
    bool square;
    bool destroyed = false;
};

class OverlayHandle {
public:
    OverlayHandle(const ScreenDescriptor& descriptor, ui::UiSystem& ui, std::shared_ptr<ScreenView> view);
    ~OverlayHandle() { Destroy(); }
    OverlayHandle(const OverlayHandle&) = delete;

    const ScreenDescriptor& Descriptor() const { return descriptor; }
    // Whether its document is still open.
    bool IsAlive() const { return !destroyed && static_cast<bool>(document); }
    ScreenView& View() const { return *view; }
    // Throws std::logic_error when the view is of another type.
    template <class T>
    T& GetView() const {
        if (T* typed = dynamic_cast<T*>(view.get()))
            return *typed;
        throw std::logic_error(fmt::format("The overlay {} is no {}", descriptor.Name(), detail::SimpleTypeName<T>()));
    }

    void Destroy();

private:
    ScreenDescriptor descriptor;
    ui::UiSystem& ui;
    std::shared_ptr<ScreenView> view;
    Handle<ui::Document> document;
    bool destroyed = false;
};

// Finds a screen's document for a layout: the landscape one when there is one, else the portrait one; on a device of
// fingers the touch document beside either, where the screen has one. The device takes no default: the container
// calls the constructor with the fewest parameters that fits, so a default would always stand in for the bound device.
class ScreenAssetProvider {
public:
    ScreenAssetProvider(const Resources& resources, ILogService& log, const ITouchDevice* touch)
        : resources(resources), log(log), touch(touch) {}

    // Logs an error and gives none when the document is missing.
    std::optional<std::string> DocumentPath(const ScreenDescriptor& descriptor, ScreenLayout layout) const;

private:
    const Resources& resources;
    ILogService& log;
    const ITouchDevice* touch;
};

// Both throw std::logic_error for an entry of the wrong kind or a document that is missing or faulty.
class ScreenRouter {
public:
    ScreenRouter(Container& container, ui::UiSystem& ui, ScreenRoot& root, const ScreenAssetProvider& assets,
                 ILogService& log, ThemeService* theme, ILocalizationService* localization, IEventReporter* reporter,
                 UiTextLocalizer* localizer)
        : container(container),
          ui(ui),
          root(root),
          assets(assets),
          log(log),
          theme(theme),
          localization(localization),
          reporter(reporter),
          localizer(localizer) {}

    // Built hidden; the presenter shows it.
    std::unique_ptr<ScreenHandle> Create(const ScreenDescriptor& descriptor);
    std::unique_ptr<OverlayHandle> CreateOverlay(const ScreenDescriptor& descriptor);

    static void ApplyLayoutClasses(ui::Element& root, ScreenLayout layout, bool square);
    // In a nearly square window the first element of the class leaves its column for the root, and the column, or
    // the column's own column, that it leaves empty is hidden and lets the pointer through.
    static void LiftSquareContent(ui::Element& root, bool square, std::string_view className = kSquareLiftClass);

private:
    ui::Document& OpenDocument(const ScreenDescriptor& descriptor, ScreenLayout layout, int sortOrder);
    ViewContext ContextFor(const ScreenDescriptor& descriptor, ui::Document& document);

    Container& container;
    ui::UiSystem& ui;
    ScreenRoot& root;
    const ScreenAssetProvider& assets;
    ILogService& log;
    ThemeService* theme;
    ILocalizationService* localization;
    IEventReporter* reporter;
    UiTextLocalizer* localizer;
};

} // namespace soma
