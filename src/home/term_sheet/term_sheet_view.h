// The term sheet's view: one entry of a library section, by its section's title, its number and title, and a word on
// its content to come, under the tabs. It follows the language and the catalogue; without a catalogue it reads the
// built-in tables. Main thread only; the screen's handle owns it.
#pragma once

#include "content/library/content_catalogue.h"
#include "ui/navigation.h"
#include "ui/screen_view.h"

namespace soma {

class StartContentKeyStore;

class TermSheetView final : public ScreenView {
public:
    static constexpr std::string_view kBackName = "term-back";
    static constexpr std::string_view kHeaderName = "term-header";
    static constexpr std::string_view kEntryName = "term-entry";
    static constexpr std::string_view kNoteName = "term-note";
    static constexpr std::string_view kTabName = "tab-library";
    // Between an entry's number and its title.
    static constexpr std::string_view kSeparator = " · ";

    TermSheetView(ViewContext context, INavigationService* navigation, IContentCatalogue* catalogue,
                  const StartContentKeyStore* startKeys);
    ~TermSheetView() override;
    void Destroy() override;

    // A blank section or entry is the first of the library.
    void SetSelection(std::string_view section, std::string_view entry);
    void Refresh();

    Signal<> backRequested;

private:
    std::string CatalogueText(std::string_view key, std::string_view fallback) const;

    IContentCatalogue* catalogue;
    std::string sectionKey;
    std::string entryId;
    Connections connections;
    Connections tabs;
};

} // namespace soma
