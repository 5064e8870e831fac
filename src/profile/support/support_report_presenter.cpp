/*
 * Connects the problem report view to the feedback service. The view's signals lead back, to the
 * feedback form, or into SendAsync, which shows the sending status, awaits the service and turns
 * its outcome into a final status. The stored task also tells whether a send is under way.
 */
#include "profile/support/support_report_presenter.h"

namespace soma {

SupportReportPresenter::SupportReportPresenter(SupportReportView& view, INavigationService& navigation,
                                               ILogService& log, SupportFeedback& feedback, const Device& device)
    : ScreenPresenterOf(navigation, log), view(view), feedback(feedback), device(device) {
    connections += view.backRequested.Connect([this] { GoBackOrHome(); });
    connections += view.supportPageRequested.Connect([this] { this->feedback.ShowFeedbackForm(); });
    connections += view.sendRequested.Connect([this] {
        // A request made while a send is running is dropped, not queued.
        if (!sending.IsRunning())
            sending = SendAsync();
    });
}

void SupportReportPresenter::OnDispose() {
    connections.Clear();
}

void SupportReportPresenter::OnNavigatedTo() {
    view.SetDeviceText(device.Id());
    view.ShowView();
}

void SupportReportPresenter::OnNavigatedFrom() {
    view.HideView();
}

Task<> SupportReportPresenter::SendAsync() {
    view.SetStatus(SupportReportView::Status::Sending);
    // Starting from Failed lets an exception end in the same status as a failed outcome.
    SupportReportView::Status status = SupportReportView::Status::Failed;
    try {
        switch (co_await feedback.SendReportAsync()) {
        case SupportReportOutcome::Sent:
            status = SupportReportView::Status::Sent;
            break;
        case SupportReportOutcome::TooSoon:
            status = SupportReportView::Status::TooSoon;
            break;
        case SupportReportOutcome::Failed:
            break;
        }
    } catch (const std::exception& error) {
        log.Warning("The problem report failed: {}", error.what());
    }
    // The view may have lost its document during the await; the result is then not shown.
    if (view.FindDocument())
        view.SetStatus(status);
}

} // namespace soma
