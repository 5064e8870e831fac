/*
 * Maps screen names to the few routes that can be reopened, and those routes to numeric kinds,
 * through one constant table searched from the top.
 */
#include "ui/navigation.h"

#include <array>
#include <utility>

namespace soma {
namespace {

// The screens whose route the launch can reopen. Each group's first name is its route.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kRouteNames{{
    {kHomeRoute, kHomeRoute},
    {"ContentLoadingView", kHomeRoute},
    {"ViewerView", kHomeRoute},
    {"SearchView", kHomeRoute},
    {"QuizView", kHomeRoute},
    {"StatisticsView", kHomeRoute},
    {kItemListRoute, kItemListRoute},
    {"ReaderView", kItemListRoute},
    {kLibraryRoute, kLibraryRoute},
    {"TermSheetView", kLibraryRoute},
    {"LessonView", kLibraryRoute},
}};

} // namespace

std::optional<std::string_view> NormalizeRouteName(std::string_view name) {
    for (const auto& [screen, route] : kRouteNames)
        if (screen == name)
            return route;
    return std::nullopt;
}

int RouteKindForName(std::string_view name) {
    const std::optional<std::string_view> route = NormalizeRouteName(name);
    // "ReaderView" normalizes to the item list and gives 5. A name outside the table yields an
    // empty optional, which equals neither route, and so falls to 3 like the home group.
    return route == kLibraryRoute ? 6 : route == kItemListRoute ? 5 : 3;
}

} // namespace soma
