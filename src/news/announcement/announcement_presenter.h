// The announcement pop-up: it shows the notice it was opened with, or asks the update check for one, follows its
// action (a web address in the browser, or the settings) and closes to the home screen. A notice that cannot be
// dismissed has no close button and stays after its address was opened. Showing, following and closing a notice with
// a numeric id are reported. It takes an AnnouncementArgs. Main thread only.
#pragma once

#include "backend/update_check.h"
#include "news/announcement/announcement_args.h"
#include "news/announcement/announcement_view.h"
#include "services/url_opener.h"
#include "ui/screen_presenter.h"

namespace soma {

class AnnouncementPopupPresenter final : public ScreenPresenterOf<AnnouncementArgs> {
public:
    static constexpr std::string_view kShownEvent = "announcement_shown";
    static constexpr std::string_view kActionEvent = "announcement_action";
    static constexpr std::string_view kClosedEvent = "announcement_closed";
    static constexpr std::string_view kSettingsAction = "settings";

    AnnouncementPopupPresenter(AnnouncementPopupView& view, INavigationService& navigation, ILogService& log,
                               IAppUpdateCheck& updateCheck, const ISessionState& session, IUrlOpener& urlOpener,
                               IEventReporter& reporter, IUsageReport& usage, ILocalizationService& localization);

    void OnNavigatedTo(const AnnouncementArgs& args) override;
    void OnNavigatedFrom() override;

    const std::optional<AnnouncementRecord>& Current() const { return current; }

protected:
    void OnDispose() override;

private:
    Task<> ShowAsync(std::optional<AnnouncementRecord> given, int generation);
    void Present(const AnnouncementRecord& record);
    bool IsStale(int generation) const { return IsDisposed() || generation != this->generation; }
    void HandleAction();
    void HandleClose();
    void ReportUsage(std::string_view eventName);

    AnnouncementPopupView& view;
    IAppUpdateCheck& updateCheck;
    const ISessionState& session;
    IUrlOpener& urlOpener;
    IEventReporter& reporter;
    IUsageReport& usage;
    ILocalizationService& localization;
    std::optional<AnnouncementRecord> current;
    int generation = 0;
    Task<> showing;
    std::vector<Task<>> reports;
    Connections connections;
};

} // namespace soma
