// Two buttons that lead a guest to the e-mail sign-in or to a new account. A screen that asks a guest to sign in
// includes its part, ui/parts/sign_in_choice.xml, and its view binds it to the part's root; the choice opens the two
// screens itself, so the screen's presenter takes no part. A missing button does nothing. Main thread only.
#pragma once

#include "engine/core/signal.h"
#include "engine/ui/element.h"

#include <string_view>

namespace soma {

class IEventReporter;
class INavigationService;

class SignInChoiceView {
public:
    static constexpr std::string_view kRootName = "sign-in-choice";
    static constexpr std::string_view kEmailButtonName = "sign-in-choice-email";
    static constexpr std::string_view kRegistrationButtonName = "sign-in-choice-register";

    SignInChoiceView(INavigationService* navigation, IEventReporter* reporter);

    // Follows the clicks of the two buttons under root; binding again drops the earlier handlers, so a button has one.
    void Bind(ui::Element& root);
    void Unbind();

private:
    INavigationService* navigation;
    IEventReporter* reporter;
    Connections clicks;
};

} // namespace soma
