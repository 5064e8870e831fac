/*
 * Keeps open screens in a vector whose last entry is the visible one, each with the arguments it
 * was opened with. Opening by key, by name or as the root ends in OpenDescriptor, which builds,
 * pushes and then shows a screen; GoBack pops and shows an earlier one again. A change of window
 * shape rebuilds the top entry at once and a covered entry when back returns to it. Opening and
 * going back also record the route, which is saved only if the settings changed.
 */
#include "ui/navigation_service.h"

#include "engine/text/text.h"
#include "ui/tips_panel_args.h"

namespace soma {

class ContentLoadingView;

NavigationService::NavigationService(const ScreenRegistry& registry, ScreenRouter& router, IUserSettings& settings,
                                     ILogService& log, ThemeService* theme, IPopupService* popups, ScreenRoot* root,
                                     const IRouteAliases* aliases)
    : registry(registry),
      router(router),
      settings(settings),
      log(log),
      theme(theme),
      popups(popups),
      root(root),
      aliases(aliases) {
    if (root)
        layoutFollowing = root->layoutChanged.Connect([this](ScreenLayout layout) { OnLayoutChanged(layout); });
}

NavigationService::~NavigationService() {
    Dispose();
}

// Layout changes are disconnected first, so none can rebuild a screen while the stack is being
// closed. The destructor's call after an explicit Dispose finds an empty stack.
void NavigationService::Dispose() {
    layoutFollowing.Disconnect();
    CloseFrom(0);
    stack.clear();
}

bool NavigationService::IsSkippedOnBack(const Entry& entry) const {
    // The content-loading screen is passed over: it only ever leads on.
    return entry.handle->Descriptor().View() == ScreenKey::Of<ContentLoadingView>();
}

bool NavigationService::CanGoBack() const {
    // The top entry is left out: with two entries only index 0 is tested, and with one the loop
    // does not run.
    for (std::size_t index = stack.size(); index-- > 1;)
        if (!IsSkippedOnBack(stack[index - 1]))
            return true;
    return false;
}

void NavigationService::Open(ScreenKey screen, ScreenArgs args) {
    try {
        OpenDescriptor(registry.Find(screen), std::move(args));
    } catch (const std::exception& error) {
        log.Error("{} could not be opened: {}", screen.Name(), error.what());
        openFailed.Raise(screen.Name());
    }
}

void NavigationService::OpenAsRoot(ScreenKey screen, ScreenArgs args) {
    try {
        // Looked up before anything closes, so a lookup that throws leaves the open screens in
        // place.
        const ScreenDescriptor& descriptor = registry.Find(screen);
        CloseFrom(0);
        stack.clear();
        OpenDescriptor(descriptor, std::move(args));
    } catch (const std::exception& error) {
        log.Error("{} could not be opened as the root: {}", screen.Name(), error.what());
        openFailed.Raise(screen.Name());
    }
}

void NavigationService::OpenByName(std::string_view name, ScreenArgs args) {
    if (text::IsBlank(name)) {
        log.Error("A screen was asked for without a name");
        return;
    }
    // The first descriptor that matches wins, by its view's type name or by its own name.
    for (const ScreenDescriptor& descriptor : registry.All()) {
        if (descriptor.HasFlags(kViewAndPresenter) && descriptor.View() &&
            (descriptor.View()->Name() == name || descriptor.Name() == name)) {
            OpenDescriptor(descriptor, std::move(args));
            return;
        }
    }
    log.Error("No screen is named {}; nothing was opened", name);
    openFailed.Raise(name);
}

void NavigationService::OpenDescriptor(const ScreenDescriptor& descriptor, ScreenArgs args) {
    if (!descriptor.HasFlags(kViewAndPresenter)) {
        log.Error("{} is no screen and cannot be opened", descriptor.Name());
        return;
    }
    // Built before the covered screen is told that it is left, so a failure here leaves the stack
    // as it was.
    std::unique_ptr<ScreenHandle> handle = router.Create(descriptor);
    if (!stack.empty())
        stack.back().handle->Presenter().OnNavigatedFrom();
    // Must come before the arguments are moved into the stack.
    RememberRoute(descriptor, args);
    ScreenPresenter& presenter = handle->Presenter();
    stack.push_back({std::move(handle), std::move(args)});
    // A copy, because a screen opened from within NavigatedTo can reallocate the stack and would
    // leave a reference into it dangling.
    const ScreenArgs shown = stack.back().args;
    presenter.NavigatedTo(shown);
    if (theme)
        theme->ApplyAll();
}

// A screen that was covered has already had OnNavigatedFrom once and gets it again here.
void NavigationService::CloseEntry(Entry& entry) {
    entry.handle->Presenter().OnNavigatedFrom();
    entry.handle->Destroy();
}

// Closes from the lower index upwards but leaves the entries in place; the caller must shrink the
// stack afterwards.
void NavigationService::CloseFrom(std::size_t index) {
    for (std::size_t at = index; at < stack.size(); ++at)
        CloseEntry(stack[at]);
}

void NavigationService::GoBack() {
    if (popups && popups->HandleBack())
        return;
    if (stack.empty())
        return;
    CloseEntry(stack.back());
    stack.pop_back();

    // Looks for the nearest entry that is not passed over. With home, content loading and viewer
    // open, the viewer is popped, loading is skipped and closed below, and home is shown.
    std::optional<std::size_t> target;
    for (std::size_t index = stack.size(); index-- > 0;) {
        if (!IsSkippedOnBack(stack[index])) {
            target = index;
            break;
        }
    }
    if (!target) {
        CloseFrom(0);
        stack.clear();
        log.Warning("Back found no screen to return to; none is left");
        return;
    }
    CloseFrom(*target + 1);
    stack.resize(*target + 1);
    // OnLayoutChanged rebuilds only the top screen, so one that was covered during the change
    // catches up here.
    Entry& entry = RecreateIfLayoutChanged(*target);
    RememberRoute(entry.handle->Descriptor(), entry.args);
    // Changed only in this copy: the stored arguments stay empty, and a later return sets the flag
    // anew.
    ScreenArgs shown = entry.args;
    if (entry.handle->Descriptor().View() == ScreenKey::Of<TipsPanelView>() && shown.IsEmpty())
        shown = TipsPanelArgs{.returning = true};
    entry.handle->Presenter().NavigatedTo(shown);
    if (theme)
        theme->ApplyAll();
}

ScreenLayout NavigationService::CurrentLayout() const {
    return root ? root->RefreshLayout(false) : ScreenLayout::Portrait;
}

bool NavigationService::CurrentSquare() const {
    return root && root->IsSquare();
}

NavigationService::Entry& NavigationService::RecreateIfLayoutChanged(std::size_t index) {
    Entry& entry = stack[index];
    const ScreenLayout layout = CurrentLayout();
    const bool square = CurrentSquare();
    if (layout == entry.handle->Layout() && square == entry.handle->IsSquare())
        return entry;
    std::unique_ptr<ScreenHandle> rebuilt;
    try {
        // The replacement is built first; if that throws, the old screen stays open and is shown
        // in its old shape.
        rebuilt = router.Create(entry.handle->Descriptor());
    } catch (const std::exception& error) {
        log.Error("{} could not be built again for the window: {}", entry.handle->Descriptor().Name(), error.what());
        return entry;
    }
    CloseEntry(entry);
    entry.handle = std::move(rebuilt);
    log.Info("Built {} again for the {} layout{}", entry.handle->Descriptor().Name(),
             layout == ScreenLayout::Landscape ? "landscape" : "portrait", square ? ", nearly square" : "");
    return entry;
}

void NavigationService::OnLayoutChanged(ScreenLayout layout) {
    if (stack.empty())
        return;
    std::unique_ptr<ScreenHandle> rebuilt;
    try {
        rebuilt = router.Create(stack.back().handle->Descriptor());
    } catch (const std::exception& error) {
        log.Error("{} could not be built again for the window: {}", stack.back().handle->Descriptor().Name(),
                  error.what());
        return;
    }
    Entry& top = stack.back();
    rebuilding = true;
    // Lowers the flag on every way out, an exception included. Until then IsRebuilding is true, so
    // a presenter can tell this leaving and entering from real navigation.
    const struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{rebuilding};
    CloseEntry(top);
    top.handle = std::move(rebuilt);
    const ScreenArgs shown = top.args;
    ScreenHandle& handle = *top.handle;
    handle.Presenter().NavigatedTo(shown);
    if (theme)
        theme->ApplyAll();
    log.Info("Built {} again for the {} layout", handle.Descriptor().Name(),
             layout == ScreenLayout::Landscape ? "landscape" : "portrait");
}

std::optional<std::string> NavigationService::ResolveRouteAlias(std::string_view text) const {
    return aliases ? aliases->ResolveRouteAlias(text) : std::nullopt;
}

void NavigationService::RememberRoute(const ScreenDescriptor& descriptor, const ScreenArgs& args) {
    if (!descriptor.View())
        return;
    const std::string_view name = descriptor.View()->Name();
    const std::string* key = args.Key();
    // Compared at the end, so that showing the same route with the same argument again does not
    // save.
    const UserSettingsData before = settings.Values();

    if (descriptor.View() == ScreenKey::Of<ContentLoadingView>()) {
        // Reopening content means reopening the library at it.
        if (key)
            if (const std::optional<std::string> resolved = ResolveRouteAlias(*key))
                settings.Set(&UserSettingsData::lastRouteArgument, *resolved);
        settings.Set(&UserSettingsData::lastRoute, std::string(kLibraryRoute));
    } else {
        // A screen outside the table leaves the remembered route as it was.
        const std::optional<std::string_view> route = NormalizeRouteName(name);
        if (!route)
            return;
        if (*route == kLibraryRoute && key && !text::IsBlank(*key)) {
            // The library's own key is stored as it stands, while the other screens of its group
            // store what the alias resolves to. An alias that does not resolve keeps the previous
            // argument.
            if (name == kLibraryRoute)
                settings.Set(&UserSettingsData::lastRouteArgument, *key);
            else if (const std::optional<std::string> resolved = ResolveRouteAlias(*key))
                settings.Set(&UserSettingsData::lastRouteArgument, *resolved);
        }
        settings.Set(&UserSettingsData::lastRoute, std::string(*route));
    }
    if (settings.Values() != before)
        SaveSettings();
}

void NavigationService::SaveSettings() {
    // Held in a member, so the task outlives this call.
    saving = SaveSettingsAsync();
}

Task<> NavigationService::SaveSettingsAsync() {
    // A failed save ends as a warning, since navigation does not depend on it.
    try {
        co_await settings.SaveAsync();
    } catch (const std::exception& error) {
        log.Warning("The route could not be saved: {}", error.what());
    }
}

} // namespace soma
