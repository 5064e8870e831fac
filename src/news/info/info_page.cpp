#include "news/info/info_page.h"

#include "engine/ui/label.h"

namespace soma {
namespace {

struct PageTexts {
    InfoPage page;
    TextKey title;
    TextKey text;
};

constexpr PageTexts kPages[] = {
    {InfoPage::About, "news.info.about.title"_text, "news.info.about.text"_text},
    {InfoPage::Sources, "news.info.sources.title"_text, "news.info.sources.text"_text},
    {InfoPage::Privacy, "news.info.privacy.title"_text, "news.info.privacy.text"_text},
};

} // namespace

InfoPageView::InfoPageView(ViewContext context) : ScreenView(std::move(context)) {
    connections += BindClick(kBackName, [this] { backRequested.Raise(); });
}

InfoPageView::~InfoPageView() = default;

void InfoPageView::Destroy() {
    connections.Clear();
    ScreenView::Destroy();
}

void InfoPageView::SetPage(std::string_view title, std::string_view text) {
    if (auto* label = FindElement<ui::Label>(kTitleName))
        label->SetText(std::string(title));
    if (auto* label = FindElement<ui::Label>(kTextName))
        label->SetText(std::string(text));
}

InfoPagePresenter::InfoPagePresenter(InfoPageView& view, INavigationService& navigation, ILogService& log,
                                     ILocalizationService& localization)
    : ScreenPresenterOf(navigation, log), view(view), localization(localization) {
    connections += view.backRequested.Connect([this] { GoBackOrHome(); });
    connections += localization.languageChanged.Connect([this] { OnNavigatedTo({.page = shown}); });
}

void InfoPagePresenter::OnNavigatedTo(const InfoPageArgs& args) {
    shown = args.page;
    for (const PageTexts& page : kPages)
        if (page.page == args.page)
            view.SetPage(Tr(localization, page.title), Tr(localization, page.text));
    view.Show();
}

} // namespace soma
