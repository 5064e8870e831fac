/*
 * Turns search results into a list of headers and clickable rows, and keeps the click connections
 * in the caller's collection.
 */
#include "viewer/screen/viewer_search_panel.h"

#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace soma {

bool ViewerSearchPanel::Fill(ui::Element& list, std::span<const SearchResultRow> rows,
                             const std::function<void(const std::string& payload)>& chosen,
                             Connections& rowConnections) {
    list.Clear();
    std::string header;
    for (const SearchResultRow& row : rows) {
        // Neighbouring rows alone are compared, so groups A, A, B, A give three headers; rows must
        // arrive sorted by group.
        if (row.group != header) {
            auto& label = list.Add<ui::Label>(row.group);
            label.AddClass(kHeaderClass);
            header = row.group;
        }
        auto& button = list.Add<ui::Button>();
        button.SetName(row.payload);
        button.SetRichText(true);
        button.SetText(row.text);
        button.AddClass(kRowClass);
        // Payload and callback are copied, because the span may be gone by the time of the click.
        rowConnections += button.OnClick([chosen, payload = row.payload] { chosen(payload); });
    }
    return !rows.empty();
}

} // namespace soma
