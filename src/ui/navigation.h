// How screens are opened and closed. Screens name one another by their view types, which need only be declared, so
// features do not include each other's screens.
#pragma once

#include "ui/screen_args.h"

#include <compare>
#include <optional>

namespace soma {

// The identity of a view type, complete or not, and its name for messages and routes.
class ScreenKey {
public:
    template <class View>
    static ScreenKey Of() {
        static const char identity = 0;
        return ScreenKey(&identity, detail::SimpleTypeName<View>());
    }

    std::string_view Name() const { return name; }

    bool operator==(const ScreenKey& other) const { return identity == other.identity; }
    auto operator<=>(const ScreenKey& other) const { return std::compare_three_way()(identity, other.identity); }

private:
    ScreenKey(const void* identity, std::string_view name) : identity(identity), name(name) {}

    const void* identity;
    std::string_view name;
};

class INavigationService {
public:
    virtual ~INavigationService() = default;

    // Whether there is a screen to go back to; the content-loading screen does not count.
    virtual bool CanGoBack() const = 0;
    // Covers the top screen with a new one. A failure is logged.
    virtual void Open(ScreenKey screen, ScreenArgs args = {}) = 0;
    virtual void OpenByName(std::string_view name, ScreenArgs args = {}) = 0;
    // Closes every screen, then opens this one.
    virtual void OpenAsRoot(ScreenKey screen, ScreenArgs args = {}) = 0;
    // Closes an open pop-up, or else the top screen.
    virtual void GoBack() = 0;
    // While the top screen is built again for a new shape of the window: it is left and entered again, and what the
    // user chose on it stays.
    virtual bool IsRebuilding() const { return false; }

    template <class View>
    void Open(ScreenArgs args = {}) {
        Open(ScreenKey::Of<View>(), std::move(args));
    }
    template <class View>
    void OpenAsRoot(ScreenArgs args = {}) {
        OpenAsRoot(ScreenKey::Of<View>(), std::move(args));
    }
};

// The routes that the launch can reopen, and the start-screen kind of each.
inline constexpr std::string_view kHomeRoute = "HomeView";
inline constexpr std::string_view kItemListRoute = "ItemListView";
inline constexpr std::string_view kLibraryRoute = "LibraryView";

// The canonical route of a screen's name; nothing for a screen outside the table. Exact.
std::optional<std::string_view> NormalizeRouteName(std::string_view name);
// 6 for the library, 5 for the item list, 3 for anything else.
int RouteKindForName(std::string_view name);

} // namespace soma
