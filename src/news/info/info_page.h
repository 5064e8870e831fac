// The information pages: about the program, its sources and licences, and what it keeps on this device. Each is a
// title and a text; a drop-down under the header chooses among them and keeps the choice. It takes an InfoPageArgs.
// Main thread only; the screen's handle owns the pair.
#pragma once

#include "ui/info_page_args.h"
#include "ui/option_drop_down.h"
#include "ui/panel_drop_down.h"
#include "ui/screen_presenter.h"
#include "ui/screen_view.h"

namespace soma {

class Preferences;

class InfoPageView final : public ScreenView {
public:
    static constexpr std::string_view kBackName = "info-back";
    static constexpr std::string_view kPagesName = "info-pages";
    static constexpr std::string_view kTitlesName = "info-titles";
    // In the order of InfoPage; each panel's title is named after it.
    static constexpr std::array<std::string_view, 3> kPanelNames{"info-about-panel", "info-sources-panel",
                                                                 "info-privacy-panel"};

    explicit InfoPageView(ViewContext context);
    ~InfoPageView() override;
    void Destroy() override;

    ui::DropDown* PagesDropDown() const;
    std::vector<ui::Element*> Panels() const;
    ui::Element* Titles() const;
    IEventReporter* PagesReporter() const { return Reporter(); }

    Signal<> backRequested;

private:
    Connections connections;
};

class InfoPagePresenter final : public ScreenPresenterOf<InfoPageArgs> {
public:
    // The names the pages are reported by, whatever the language.
    static constexpr std::array<std::string_view, 3> kReportNames{"About", "Sources", "Privacy"};

    InfoPagePresenter(InfoPageView& view, INavigationService& navigation, ILogService& log,
                      ILocalizationService& localization, Preferences& preferences);

    void OnNavigatedTo(const InfoPageArgs& args) override;
    void OnNavigatedFrom() override;

protected:
    void OnDispose() override;

private:
    void FollowLanguage();

    InfoPageView& view;
    ILocalizationService& localization;
    Preferences& preferences;
    LocalizedDropDownOptions titles;
    PanelDropDown pages;
    Connections connections;
};

} // namespace soma
