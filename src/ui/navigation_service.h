// The back stack of live screens: it builds a screen through the router, tells presenters when their screen is shown
// or covered, closes screens on back, rebuilds the top screen when the window changes shape, and remembers the last
// route in the user settings so that the launch can reopen it. Main thread only.
#pragma once

#include "ui/popups.h"
#include "ui/screen_router.h"

namespace soma {

// Turns a content alias of a library route into the key of what it names.
class IRouteAliases {
public:
    virtual ~IRouteAliases() = default;
    virtual std::optional<std::string> ResolveRouteAlias(std::string_view alias) const = 0;
};

class NavigationService final : public Object, public INavigationService, public IDisposable {
public:
    NavigationService(const ScreenRegistry& registry, ScreenRouter& router, IUserSettings& settings, ILogService& log,
                      ThemeService* theme, IPopupService* popups, ScreenRoot* root, const IRouteAliases* aliases);
    ~NavigationService() override;

    bool CanGoBack() const override;
    void Open(ScreenKey screen, ScreenArgs args = {}) override;
    void OpenByName(std::string_view name, ScreenArgs args = {}) override;
    void OpenAsRoot(ScreenKey screen, ScreenArgs args = {}) override;
    void GoBack() override;
    bool IsRebuilding() const override { return rebuilding; }
    using INavigationService::Open;
    using INavigationService::OpenAsRoot;

    // Closes every screen while the services still exist.
    void Dispose() override;

    // Bottom first.
    std::size_t Depth() const { return stack.size(); }
    ScreenHandle* Top() const { return stack.empty() ? nullptr : stack.back().handle.get(); }
    ScreenHandle& At(std::size_t index) const { return *stack.at(index).handle; }

    // A screen that could not be opened: its name. For whoever waits for a screen that a later version brings.
    Signal<std::string_view> openFailed;

private:
    struct Entry {
        std::unique_ptr<ScreenHandle> handle;
        ScreenArgs args;
    };

    void OpenDescriptor(const ScreenDescriptor& descriptor, ScreenArgs args);
    void CloseFrom(std::size_t index);
    void CloseEntry(Entry& entry);
    // The entry at the index, built again when the window's shape has changed since.
    Entry& RecreateIfLayoutChanged(std::size_t index);
    void OnLayoutChanged(ScreenLayout layout);
    // The screen's route, and the content its record's key names where the route can reopen it.
    void RememberRoute(const ScreenDescriptor& descriptor, const ScreenArgs& args);
    std::optional<std::string> ResolveRouteAlias(std::string_view text) const;
    void SaveSettings();
    Task<> SaveSettingsAsync();
    bool IsSkippedOnBack(const Entry& entry) const;
    ScreenLayout CurrentLayout() const;
    bool CurrentSquare() const;

    const ScreenRegistry& registry;
    ScreenRouter& router;
    IUserSettings& settings;
    ILogService& log;
    ThemeService* theme;
    IPopupService* popups;
    ScreenRoot* root;
    const IRouteAliases* aliases;
    std::vector<Entry> stack;
    Task<> saving = CompletedTask();
    Connection layoutFollowing;
    bool rebuilding = false;
};

} // namespace soma
