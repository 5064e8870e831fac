// The rules that every account form shares: which addresses and passwords they take, in what order they complain, and
// when their submit may be pressed.
#include "account/forms/form_rules.h"

#include <gtest/gtest.h>

namespace soma::account_forms {
namespace {

TEST(FormRules, TakeTheAddressesThatTheBackendTakes) {
    for (const std::string_view good : {"ada@example.org", "a.b+c@mail.example.co.uk", "ü@пример.рф"})
        EXPECT_TRUE(IsEmail(good)) << good;
    for (const std::string_view bad : {"", "ada", "ada@", "@example.org", "ada@example", "ada@example.", "a b@c.de",
                                       "ada@@example.org", " ada@example.org"})
        EXPECT_FALSE(IsEmail(bad)) << bad;
    EXPECT_FALSE(IsEmail(std::string(250, 'a') + "@b.de"));
}

TEST(FormRules, TellWhatIsWrongWithARegistrationInTheOrderOfTheFields) {
    struct Case {
        std::string_view name, email, password;
        std::vector<std::string_view> messages;
        bool nameInvalid, emailInvalid, passwordInvalid, submit;
    };
    const std::vector<Case> cases{
        // Nothing typed yet is not wrong, only not ready.
        {"", "", "", {}, false, false, false, false},
        {"Ada", "ada@example.org", "abcdefg1", {}, false, false, false, true},
        // An empty name blocks without a word; a name of blanks says why.
        {"", "ada@example.org", "abcdefg1", {}, false, false, false, false},
        {"  ", "ada@example.org", "abcdefg1", {"account.name.invalid"}, true, false, false, false},
        // Seven characters are too short, whatever the pattern says; eight letters fail the pattern.
        {"Ada", "ada@example.org", "abcdef1", {"account.password.tooShort"}, false, false, true, false},
        {"Ada", "ada@example.org", "abcdefgh", {"account.password.pattern"}, false, false, true, false},
        {"Ada", "ada@example.org", "12345678", {"account.password.pattern"}, false, false, true, false},
        {" ",
         "ada@",
         "short",
         {"account.name.invalid", "account.email.invalid", "account.password.tooShort"},
         true,
         true,
         true,
         false},
        // Characters, not bytes, are counted.
        {"Ада", "ada@example.org", "пароль 1", {}, false, false, false, true},
    };
    for (const Case& each : cases) {
        const RegistrationCheck check = CheckRegistration(each.name, each.email, each.password);
        std::vector<std::string_view> messages;
        for (const TextKey key : check.messages)
            messages.push_back(key.View());
        EXPECT_EQ(messages, each.messages) << each.password;
        EXPECT_EQ(check.nameInvalid, each.nameInvalid) << each.name;
        EXPECT_EQ(check.emailInvalid, each.emailInvalid) << each.email;
        EXPECT_EQ(check.passwordInvalid, each.passwordInvalid) << each.password;
        EXPECT_EQ(check.submitEnabled, each.submit) << each.name << "|" << each.email << "|" << each.password;
    }
}

TEST(FormRules, TellTheNewPasswordsOwnProblemBeforeAMismatch) {
    struct Case {
        std::string_view password, confirmation;
        std::string_view message;
        bool passwordInvalid, confirmationInvalid, submit;
    };
    const std::vector<Case> cases{
        {"abc", "", "account.password.tooShort", true, false, false},
        {"abc", "xyz", "account.password.tooShort", true, false, false},
        // A confirmation that is still a prefix while it is typed is a mismatch, on the confirmation alone.
        {"abcdefg1", "abcd", "account.password.mismatch", false, true, false},
        {"abcdefg1", "", "", false, false, false},
        {"abcdefg1", "abcdefg1", "", false, false, true},
        {"abcdefg1", "ABCDEFG1", "account.password.mismatch", false, true, false},
    };
    for (const Case& each : cases) {
        const NewPasswordCheck check = CheckNewPassword(each.password, each.confirmation);
        EXPECT_EQ(check.message ? check.message->View() : std::string_view(), each.message) << each.confirmation;
        EXPECT_EQ(check.passwordInvalid, each.passwordInvalid);
        EXPECT_EQ(check.confirmationInvalid, each.confirmationInvalid);
        EXPECT_EQ(check.submitEnabled, each.submit) << each.password << "|" << each.confirmation;
    }
}

TEST(FormRules, SignInNeedsAnAddressAndAPasswordThatIsNotBlank) {
    EXPECT_TRUE(CanSignIn("  ada@example.org ", "x"));
    EXPECT_FALSE(CanSignIn("ada@example.org", "   "));
    EXPECT_FALSE(CanSignIn("ada@example", "password"));
}

} // namespace
} // namespace soma::account_forms
