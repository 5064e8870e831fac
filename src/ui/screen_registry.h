// The table of what the screen framework can build: screens (a view with its presenter), overlays (a view alone) and
// reserved names. It is filled while the program is composed and never changes afterwards.
#pragma once

#include "engine/core/container.h"
#include "ui/screen_presenter.h"
#include "ui/screen_view.h"

#include <stdexcept>

namespace soma {

// Bits of ScreenDescriptor::Flags.
enum ScreenFlags : int {
    kViewAndPresenter = 1, // A full screen: only these are opened by the navigation.
    kOverlay = 2,          // A view alone that lies over the screens: only these are built as overlays.
    kNameOnly = 4,         // A name that no screen may take.
    kUpdatePrompt = 16,    // The prompt to install a newer version.
    kMainScreen = 32,      // A screen of the tab bar's first rank.
};

// A lookup of the registry that found nothing.
class ScreenNotFound : public std::logic_error {
public:
    using logic_error::logic_error;
};

using ViewFactory = std::function<std::shared_ptr<ScreenView>(Container&, ViewContext)>;
using PresenterFactory = std::function<std::shared_ptr<ScreenPresenter>(Container&, ScreenView&)>;

class ScreenDescriptor {
public:
    // Throws std::invalid_argument for a blank name.
    ScreenDescriptor(std::string name, std::optional<ScreenKey> view, ViewFactory makeView,
                     PresenterFactory makePresenter, std::string portraitPath, std::optional<std::string> landscapePath,
                     int flags);

    // The view's class name; for a reserved name the name itself.
    const std::string& Name() const { return name; }
    const std::optional<ScreenKey>& View() const { return view; }
    bool HasPresenter() const { return makePresenter != nullptr; }
    // Relative to the layout's folder, without extension.
    const std::string& PortraitPath() const { return portraitPath; }
    // None for a screen without a landscape layout.
    const std::optional<std::string>& LandscapePath() const { return landscapePath; }
    int Flags() const { return flags; }
    // Whether every bit of the mask is set.
    bool HasFlags(int mask) const { return (flags & mask) == mask; }

    std::shared_ptr<ScreenView> MakeView(Container& container, ViewContext context) const;
    std::shared_ptr<ScreenPresenter> MakePresenter(Container& container, ScreenView& view) const;

private:
    std::string name;
    std::optional<ScreenKey> view;
    ViewFactory makeView;
    PresenterFactory makePresenter;
    std::string portraitPath;
    std::optional<std::string> landscapePath;
    int flags;
};

class ScreenRegistry {
public:
    static constexpr std::string_view kPortraitFolder = "ui";
    static constexpr std::string_view kLandscapeFolder = "ui/landscape";
    static constexpr std::string_view kDocumentExtension = "xml";
    // A document for fingers lies beside the one of its layout, its name ending in this.
    static constexpr std::string_view kTouchSuffix = "_touch";

    // The view is made with its context and its services; the presenter with its view and its services. A landscape
    // document lies under the same relative path in the landscape folder.
    template <class View, class Presenter>
    static ScreenDescriptor DescribeScreen(std::string portraitPath, bool hasLandscape = false, int extraFlags = 0) {
        std::optional<std::string> landscape;
        if (hasLandscape)
            landscape = portraitPath;
        return {std::string(detail::SimpleTypeName<View>()),
                ScreenKey::Of<View>(),
                MakeViewFactory<View>(),
                [](Container& container, ScreenView& view) -> std::shared_ptr<ScreenPresenter> {
                    return container.Create<Presenter>(static_cast<View&>(view));
                },
                std::move(portraitPath),
                std::move(landscape),
                extraFlags | kViewAndPresenter};
    }

    template <class View>
    static ScreenDescriptor DescribeOverlay(std::string path, bool hasLandscape = false) {
        std::optional<std::string> landscape;
        if (hasLandscape)
            landscape = path;
        return {std::string(detail::SimpleTypeName<View>()),
                ScreenKey::Of<View>(),
                MakeViewFactory<View>(),
                nullptr,
                std::move(path),
                std::move(landscape),
                kOverlay};
    }

    // Throws std::invalid_argument for a blank name.
    static ScreenDescriptor DescribeName(std::string name);

    // Throws std::invalid_argument when the view is there already: a lookup must be unambiguous.
    void Add(ScreenDescriptor descriptor);
    const std::vector<ScreenDescriptor>& All() const { return entries; }
    // The first entry of that view, overlays included. Throws ScreenNotFound.
    const ScreenDescriptor& Find(ScreenKey view) const;

    // prefix/path.extension; none for a blank path.
    static std::optional<std::string> BuildAssetPath(std::string_view prefix, std::string_view path,
                                                     std::string_view extension);
    static std::optional<std::string> PortraitDocumentPath(const ScreenDescriptor& descriptor);
    // None for a screen without a landscape layout.
    static std::optional<std::string> LandscapeDocumentPath(const ScreenDescriptor& descriptor);
    // ui/viewer/viewer.xml -> ui/viewer/viewer_touch.xml
    static std::string TouchDocumentPath(std::string_view documentPath);

private:
    template <class View>
    static ViewFactory MakeViewFactory() {
        return [](Container& container, ViewContext context) -> std::shared_ptr<ScreenView> {
            return container.Create<View>(std::move(context));
        };
    }

    std::vector<ScreenDescriptor> entries;
};

} // namespace soma
