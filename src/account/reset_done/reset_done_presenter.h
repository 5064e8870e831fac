// The completion of a password reset: onwards to the home screen when signed in, else to the e-mail sign-in, either
// as the new root. Main thread only.
#pragma once

#include "account/reset_done/reset_done_view.h"
#include "backend/session_state.h"
#include "ui/screen_presenter.h"

namespace soma {

class ResetDonePresenter final : public ScreenPresenterOf<> {
public:
    ResetDonePresenter(ResetDoneView& view, INavigationService& navigation, ILogService& log, ISessionState& session);

    void OnNavigatedTo() override { view.Show(); }
    void OnNavigatedFrom() override { view.Hide(); }

protected:
    void OnDispose() override { connections.Clear(); }

private:
    ResetDoneView& view;
    ISessionState& session;
    Connections connections;
};

} // namespace soma
