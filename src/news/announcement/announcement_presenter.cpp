/*
 * Carries one notice from opening to closing. An opening starts ShowAsync, which takes the notice
 * it was given or awaits one from the update check and hands it to Present; that stores it in
 * `current`, which the button handlers and the usage report read afterwards. Opening, leaving and
 * disposing each raise `generation`, and a run whose number no longer matches neither shows a
 * notice nor navigates.
 */
#include "news/announcement/announcement_presenter.h"

#include "engine/core/waits.h"
#include "engine/text/numbers.h"
#include "engine/text/text.h"

namespace soma {

// Named only as navigation targets, so declarations are enough.
class HomeView;
class SettingsView;

AnnouncementPopupPresenter::AnnouncementPopupPresenter(AnnouncementPopupView& view, INavigationService& navigation,
                                                       ILogService& log, IAppUpdateCheck& updateCheck,
                                                       const ISessionState& session, IUrlOpener& urlOpener,
                                                       IEventReporter& reporter, IUsageReport& usage,
                                                       ILocalizationService& localization)
    : ScreenPresenterOf(navigation, log),
      view(view),
      updateCheck(updateCheck),
      session(session),
      urlOpener(urlOpener),
      reporter(reporter),
      usage(usage),
      localization(localization) {
    connections += view.actionRequested.Connect([this] { HandleAction(); });
    connections += view.closeRequested.Connect([this] { HandleClose(); });
}

// Either text is enough: a title over a blank text is shown as given, and only when both are blank
// does `given` stay empty and the update check get asked.
void AnnouncementPopupPresenter::OnNavigatedTo(const AnnouncementArgs& args) {
    std::optional<AnnouncementRecord> given;
    // A notice without a title or a text is no notice: the pop-up asks for one.
    if (!text::IsBlank(args.notice.title) || !text::IsBlank(args.notice.text))
        given = args.notice;
    showing = ShowAsync(std::move(given), ++generation);
}

void AnnouncementPopupPresenter::OnNavigatedFrom() {
    // If the opening was run 1, the number is now 2, so an answer that arrives after the user has
    // left is dropped.
    ++generation;
    view.Hide();
}

void AnnouncementPopupPresenter::OnDispose() {
    ++generation;
    connections.Clear();
}

Task<> AnnouncementPopupPresenter::ShowAsync(std::optional<AnnouncementRecord> given, int run) {
    // Whatever it decides, it navigates only after the opening has returned.
    co_await NextFrame();
    std::optional<AnnouncementRecord> record = std::move(given);
    if (!record) {
        try {
            record = co_await updateCheck.CheckAsync(session);
        } catch (const std::exception& error) {
            if (!IsStale(run)) {
                log.Warning("The announcement could not be fetched: {}", error.what());
                GoBackOrHome();
            }
            co_return;
        }
    }
    // Both ways of getting a record meet here after at least one wait, during which the screen may
    // have been left or opened again.
    if (IsStale(run))
        co_return;
    if (!record) {
        log.Info("There is no announcement to show");
        co_return GoBackOrHome();
    }
    Present(*record);
}

void AnnouncementPopupPresenter::Present(const AnnouncementRecord& record) {
    // Set before the rest, because ReportUsage takes the id from `current` and does nothing
    // without it.
    current = record;
    view.Show();
    view.SetTexts(record.title, record.text);
    view.SetCloseVisible(record.dismissible);
    // No action hides the button whatever its caption says; an action with a blank caption gets
    // the localized default.
    if (record.action.empty())
        view.SetAction("");
    else
        view.SetAction(text::IsBlank(record.actionText) ? Tr(localization, "news.announcement.defaultAction"_text)
                                                        : record.actionText);
    ReportUsage(kShownEvent);
}

void AnnouncementPopupPresenter::HandleAction() {
    if (!current || current->action.empty())
        return;
    const std::string& action = current->action;
    if (text::StartsWithIgnoreCase(action, "http://") || text::StartsWithIgnoreCase(action, "https://")) {
        reporter.ReportStoryAction();
        urlOpener.OpenUrl(std::string(text::Trim(action)));
        ReportUsage(kActionEvent);
        if (current->dismissible)
            navigation.Open<HomeView>();
        return;
    }
    if (text::EqualsIgnoreCase(text::Trim(action), kSettingsAction))
        return navigation.Open<SettingsView>();
    log.Info("The announcement's action '{}' is not known", action);
}

void AnnouncementPopupPresenter::HandleClose() {
    // Only a notice that may be dismissed has a close button.
    if (!current || !current->dismissible)
        return;
    ReportUsage(kClosedEvent);
    navigation.Open<HomeView>();
}

// Reports only under a numeric id: " 42 " is trimmed and sent as 42, while "spring" is skipped
// without a log line.
void AnnouncementPopupPresenter::ReportUsage(std::string_view eventName) {
    if (!current)
        return;
    const std::optional<int> number = text::ParseInt(text::Trim(current->id));
    if (!number)
        return;
    // The list keeps the tasks of running reports; clearing out the finished ones first stops it
    // from growing with every event.
    std::erase_if(reports, [](const Task<>& task) { return task.IsDone(); });
    reports.push_back(usage.ReportAsync(*number, std::string(eventName)));
}

} // namespace soma
