// The problem report screen: it sends a report of this device and the error lines of the log to the backend, at most
// one a minute, and says how it went. Main thread only.
#pragma once

#include "backend/support_feedback.h"
#include "profile/support/support_report_view.h"
#include "ui/screen_presenter.h"

namespace soma {

class SupportReportPresenter final : public ScreenPresenterOf<> {
public:
    SupportReportPresenter(SupportReportView& view, INavigationService& navigation, ILogService& log,
                           SupportFeedback& feedback, const Device& device);

    void OnNavigatedTo() override;
    void OnNavigatedFrom() override;

    const Task<>& Sending() const { return sending; }

protected:
    void OnDispose() override;

private:
    Task<> SendAsync();

    SupportReportView& view;
    SupportFeedback& feedback;
    const Device& device;
    Connections connections;
    Task<> sending;
};

} // namespace soma
