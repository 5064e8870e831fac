#include "news/info/info_page.h"

#include "engine/io/preferences.h"

namespace soma {
namespace {

// In the order of InfoPage.
const std::vector<TextKey> kPageTitles{"news.info.about.title"_text, "news.info.sources.title"_text,
                                       "news.info.privacy.title"_text};

} // namespace

InfoPageView::InfoPageView(ViewContext context) : ScreenView(std::move(context)) {
    connections += BindClick(kBackName, [this] { backRequested.Raise(); });
}

InfoPageView::~InfoPageView() = default;

void InfoPageView::Destroy() {
    connections.Clear();
    ScreenView::Destroy();
}

ui::DropDown* InfoPageView::PagesDropDown() const {
    return FindElement<ui::DropDown>(kPagesName);
}

std::vector<ui::Element*> InfoPageView::Panels() const {
    std::vector<ui::Element*> panels;
    for (std::string_view name : kPanelNames)
        panels.push_back(FindElement<ui::Element>(name));
    return panels;
}

ui::Element* InfoPageView::Titles() const {
    return FindElement<ui::Element>(kTitlesName);
}

InfoPagePresenter::InfoPagePresenter(InfoPageView& view, INavigationService& navigation, ILogService& log,
                                     ILocalizationService& localization, Preferences& preferences)
    : ScreenPresenterOf(navigation, log),
      view(view),
      localization(localization),
      preferences(preferences),
      titles(&localization, kPageTitles),
      pages(&log, view.PagesReporter(), preferences) {
    connections += view.backRequested.Connect([this] { GoBackOrHome(); });
    connections += localization.languageChanged.Connect([this] { FollowLanguage(); });
    FollowLanguage();
}

void InfoPagePresenter::OnNavigatedTo(const InfoPageArgs& args) {
    // A page asked for is the user's choice as much as one made in the drop-down; without one, or when the window's
    // new shape builds the screen again, the last choice stands.
    if (args.page && !navigation.IsRebuilding())
        preferences.SetInt(PanelDropDown::kStoredKey, static_cast<int>(*args.page));
    if (ui::DropDown* dropDown = view.PagesDropDown()) {
        titles.Enable(*dropDown);
        pages.Start(*dropDown, view.Panels(), view.Titles());
    }
    view.Show();
}

void InfoPagePresenter::OnNavigatedFrom() {
    titles.Disable();
    view.Hide();
}

void InfoPagePresenter::OnDispose() {
    titles.Disable();
    connections.Clear();
}

void InfoPagePresenter::FollowLanguage() {
    // The options are written again in the new language; they are reported by names that do not change with it.
    std::map<std::string, std::string, std::less<>> names;
    for (std::size_t page = 0; page < kPageTitles.size(); ++page)
        names.emplace(Tr(localization, kPageTitles[page]), kReportNames[page]);
    pages.SetReportNames(std::move(names));
}

} // namespace soma
