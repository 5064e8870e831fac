// The information pages: about the program, its sources and licences, and what it keeps on this device. Each is a
// title, a text and back. It takes an InfoPageArgs. Main thread only; the screen's handle owns the pair.
#pragma once

#include "ui/info_page_args.h"
#include "ui/screen_presenter.h"
#include "ui/screen_view.h"

namespace soma {

class InfoPageView final : public ScreenView {
public:
    static constexpr std::string_view kBackName = "info-back";
    static constexpr std::string_view kTitleName = "info-title";
    static constexpr std::string_view kTextName = "info-text";

    explicit InfoPageView(ViewContext context);
    ~InfoPageView() override;
    void Destroy() override;

    void SetPage(std::string_view title, std::string_view text);

    Signal<> backRequested;

private:
    Connections connections;
};

class InfoPagePresenter final : public ScreenPresenterOf<InfoPageArgs> {
public:
    InfoPagePresenter(InfoPageView& view, INavigationService& navigation, ILogService& log,
                      ILocalizationService& localization);

    void OnNavigatedTo(const InfoPageArgs& args) override;
    void OnNavigatedFrom() override { view.Hide(); }

protected:
    void OnDispose() override { connections.Clear(); }

private:
    InfoPageView& view;
    ILocalizationService& localization;
    InfoPage shown = InfoPage::About;
    Connections connections;
};

} // namespace soma
