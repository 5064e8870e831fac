#include "account/reset_done/reset_done_presenter.h"

namespace soma {

class EmailSignInView;
class HomeView;

ResetDonePresenter::ResetDonePresenter(ResetDoneView& view, INavigationService& navigation, ILogService& log,
                                       ISessionState& session)
    : ScreenPresenterOf(navigation, log), view(view), session(session) {
    connections += view.continueRequested.Connect([this] {
        if (this->session.IsActive()) {
            this->log.Info("The password was reset; on to the home screen");
            this->navigation.OpenAsRoot<HomeView>();
        } else {
            this->log.Info("The password was reset; on to the sign-in");
            this->navigation.OpenAsRoot<EmailSignInView>();
        }
    });
}

} // namespace soma
