/*
 * Ties two named buttons to a click report followed by the opening of a screen, and keeps the
 * connections until the next Bind or Unbind.
 */
#include "ui/sign_in_choice_view.h"

#include "services/analytics/event_reporter.h"
#include "ui/navigation.h"

namespace soma {

class EmailSignInView;
class RegistrationView;

SignInChoiceView::SignInChoiceView(INavigationService* navigation, IEventReporter* reporter)
    : navigation(navigation), reporter(reporter) {}

void SignInChoiceView::Bind(ui::Element& root) {
    Unbind();
    const auto follow = [&](std::string_view name, ScreenKey screen) {
        ui::Element* button = root.Find(name);
        if (!button)
            return;
        // The handler keeps the name as a string_view, so it must outlive the connection, as the
        // two static constants do.
        clicks += button->OnClick([this, name, screen] {
            if (reporter)
                reporter->ReportClick(name);
            if (navigation)
                navigation->Open(screen);
        });
    };
    follow(kEmailButtonName, ScreenKey::Of<EmailSignInView>());
    follow(kRegistrationButtonName, ScreenKey::Of<RegistrationView>());
}

void SignInChoiceView::Unbind() {
    clicks.Clear();
}

} // namespace soma
