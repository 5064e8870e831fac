// The rules of the account forms: which e-mail addresses and new passwords they take, what they say of the others,
// and when their submit button may be pressed. One rule for every form, so that no screen takes what another refuses.
#pragma once

#include "services/localization/text_key.h"

#include <optional>
#include <string_view>
#include <vector>

namespace soma::account_forms {

inline constexpr std::size_t kMinPasswordLength = 8;

// What the backend takes for an address: one @, a dotted domain, no blanks.
bool IsEmail(std::string_view text);
// A new password also needs a letter and something that is not one.
bool MatchesPasswordPattern(std::string_view password);

enum class PasswordProblem { None, TooShort, Pattern };
// None for an empty password, which is not yet wrong; the pattern is not tried on one that is too short.
PasswordProblem CheckPassword(std::string_view password);

// The e-mail sign-in: a matching address and a password that is not blank.
bool CanSignIn(std::string_view email, std::string_view password);

struct RegistrationCheck {
    // In the order name, e-mail, password.
    std::vector<TextKey> messages;
    bool nameInvalid = false;
    bool emailInvalid = false;
    bool passwordInvalid = false;
    bool submitEnabled = false;
};
// An empty field is never marked; an empty name blocks the form without a message, a name of blanks with one.
RegistrationCheck CheckRegistration(std::string_view name, std::string_view email, std::string_view password);

struct NewPasswordCheck {
    std::optional<TextKey> message;
    bool passwordInvalid = false;
    bool confirmationInvalid = false;
    bool submitEnabled = false;
};
// The password's own problem comes first; a mismatch is told only once the password is acceptable.
NewPasswordCheck CheckNewPassword(std::string_view password, std::string_view confirmation);

} // namespace soma::account_forms
