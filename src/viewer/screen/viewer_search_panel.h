// How the rows of the viewer's search fill the panel's list: a header wherever the group changes,
// then one button a row that hands back its payload. Main thread only.
#pragma once

#include "engine/core/signal.h"
#include "viewer/screen/structure_search.h"

#include <functional>
#include <span>
#include <string>

namespace soma {

namespace ui {
class Element;
} // namespace ui

class ViewerSearchPanel {
public:
    static constexpr std::string_view kHeaderClass = "viewer-search-header";
    static constexpr std::string_view kRowClass = "viewer-search-row";
    // A row's click is reported under this prefix and its payload.
    static constexpr std::string_view kClickPrefix = "viewer-search-result:";

    // Replaces the list's children by the rows; the connections of the rows' clicks come back, the old ones are for
    // the caller to drop. Gives whether there was a row.
    static bool Fill(ui::Element& list, std::span<const SearchResultRow> rows,
                     const std::function<void(const std::string& payload)>& chosen, Connections& rowConnections);
};

} // namespace soma
