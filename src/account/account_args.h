// The argument records of the account screens that take one, beside declarations of the screens.
#pragma once

#include "account/services/account_services.h"

#include <functional>
#include <string>

namespace soma {

class CodeEntryView;
class RegistrationView;

// Checks a complete code in place of the screen's own confirmation of a registration, and finishes the flow when it
// was taken.
using CodeCheck = std::function<Task<RegistrationConfirmResult>(std::string code)>;

struct CodeEntryArgs {
    CodeCheck codeCheck;
};

struct RegistrationArgs {
    // Runs in place of opening the home screen once the user is signed in.
    std::function<void()> onComplete;
    // Shown on arrival: why the screen was opened again.
    std::string message;
};

} // namespace soma
