#include "account/forms/form_rules.h"

#include "engine/text/regex.h"
#include "engine/text/text.h"

namespace soma::account_forms {
namespace {

constexpr std::size_t kMaxEmailBytes = 254;

const Regex& EmailPattern() {
    static const Regex pattern(R"(^[^\s@]+@[^\s@]+\.[^\s@]*[^\s@.]$)");
    return pattern;
}

const Regex& PasswordPattern() {
    static const Regex pattern(R"(^(?=.*\p{L})(?=.*\P{L}).+$)");
    return pattern;
}

TextKey PasswordMessage(PasswordProblem problem) {
    return problem == PasswordProblem::TooShort ? "account.password.tooShort"_text : "account.password.pattern"_text;
}

} // namespace

bool IsEmail(std::string_view text) {
    return text.size() <= kMaxEmailBytes && EmailPattern().IsMatch(text);
}

bool MatchesPasswordPattern(std::string_view password) {
    return PasswordPattern().IsMatch(password);
}

PasswordProblem CheckPassword(std::string_view password) {
    if (password.empty())
        return PasswordProblem::None;
    if (text::Length(password) < kMinPasswordLength)
        return PasswordProblem::TooShort;
    return MatchesPasswordPattern(password) ? PasswordProblem::None : PasswordProblem::Pattern;
}

bool CanSignIn(std::string_view email, std::string_view password) {
    return IsEmail(text::Trim(email)) && !text::IsBlank(password);
}

RegistrationCheck CheckRegistration(std::string_view name, std::string_view email, std::string_view password) {
    RegistrationCheck check;
    check.nameInvalid = !name.empty() && text::IsBlank(name);
    check.emailInvalid = !email.empty() && !IsEmail(email);
    const PasswordProblem problem = CheckPassword(password);
    check.passwordInvalid = problem != PasswordProblem::None;
    if (check.nameInvalid)
        check.messages.push_back("account.name.invalid"_text);
    if (check.emailInvalid)
        check.messages.push_back("account.email.invalid"_text);
    if (check.passwordInvalid)
        check.messages.push_back(PasswordMessage(problem));
    check.submitEnabled =
        IsEmail(email) && !password.empty() && problem == PasswordProblem::None && !text::IsBlank(name);
    return check;
}

NewPasswordCheck CheckNewPassword(std::string_view password, std::string_view confirmation) {
    if (const PasswordProblem problem = CheckPassword(password); problem != PasswordProblem::None)
        return {.message = PasswordMessage(problem), .passwordInvalid = true};
    if (!confirmation.empty() && confirmation != password)
        return {.message = "account.password.mismatch"_text, .confirmationInvalid = true};
    return {.submitEnabled = !password.empty() && !confirmation.empty()};
}

} // namespace soma::account_forms
