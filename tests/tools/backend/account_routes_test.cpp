/*
 * Drives the backend's account routes through the program's own endpoint client: registration,
 * sign-in, renewal, password reset, profile, device and account data. The codes come from the
 * e-mails that the backend prints, so a test asks for a code first and then reads it with
 * LastCode. Time passes only when a test advances the clock, which is how the limits on codes and
 * tokens are reached. MakeAccount stands in for the registration steps wherever these are not the
 * subject.
 */
#include "backend/token_store.h"
#include "tests/tools/backend/local_backend.h"

namespace soma {
namespace {

using namespace testing;

constexpr std::string_view kEmail = "ada@example.org";
constexpr std::string_view kPassword = "correct horse";

struct AccountRoutes : LocalBackend {};

TEST_F(AccountRoutes, AnAccountIsConfirmedByItsCodeThenSignsInRenewsAndSignsOut) {
    AccountRegistrationRequest registration{"Ada", std::string(kEmail), std::string(kPassword)};
    // No code has been sent yet, so a guessed one gets 400.
    registration.code = "0000";
    EXPECT_EQ(Await(Endpoints().PostRegistrationAsync(registration)).statusCode, 400);
    // Registration is one request sent twice: with an empty code it has the code mailed, and with
    // that code it makes the account and gets 201.
    registration.code.clear();
    ASSERT_TRUE(Await(Endpoints().PostRegistrationAsync(registration)).IsSuccess());
    EXPECT_THAT(Printed(), HasSubstr("Subject: Confirm your e-mail address"));
    EXPECT_THAT(Printed(), Not(HasSubstr(kPassword)));
    registration.code = LastCode(kEmail);
    EXPECT_EQ(Await(Endpoints().PostRegistrationAsync(registration)).statusCode, 201);
    // The account exists by now, so the same request is a conflict.
    EXPECT_EQ(Await(Endpoints().PostRegistrationAsync(registration)).statusCode, 409);

    const ApiResult<TokenSet> signedIn = Await(Endpoints().EmailSignInAsync({"  ADA@example.org ", "correct horse"}));
    ASSERT_TRUE(signedIn.IsSuccess()) << signedIn.error;
    const auto profile = Await(Endpoints().GetMyProfileAsync(signedIn.value->accessToken));
    // The fourth field is the region and the last the app version; a new account has neither,
    // hence "" and 0.
    EXPECT_THAT(profile.value, Optional(FieldsAre(Not(IsEmpty()), "Ada", kEmail, "", "", 0)));

    const ApiResult<TokenSet> renewed = Await(Endpoints().RefreshTokensAsync(signedIn.value->refreshToken));
    ASSERT_TRUE(renewed.IsSuccess()) << renewed.error;
    EXPECT_NE(renewed.value->refreshToken, signedIn.value->refreshToken);
    // A refresh token is good once.
    EXPECT_EQ(Await(Endpoints().RefreshTokensAsync(signedIn.value->refreshToken)).statusCode, 401);

    // Revoking goes to the renewed token, as the first was used up by the renewal.
    EXPECT_TRUE(Await(Endpoints().RevokeRefreshTokenAsync(renewed.value->refreshToken)).value->ok);
    EXPECT_EQ(Await(Endpoints().RefreshTokensAsync(renewed.value->refreshToken)).statusCode, 401);
}

TEST_F(AccountRoutes, TheSignedInUserKeepsRegionVersionDeviceAndData) {
    const std::string token = MakeAccount("Ada", kEmail).accessToken;
    EXPECT_TRUE(Await(Endpoints().PatchRegionAsync("DE", token)).IsSuccess());
    EXPECT_TRUE(Await(Endpoints().PatchAppVersionAsync(1.5, token)).IsSuccess());
    EXPECT_TRUE(Await(Endpoints().PostAnalyticsIdAsync("analytics-7", token)).IsSuccess());
    // The region sent as "DE" is kept in lower case.
    EXPECT_THAT(Await(Endpoints().GetMyProfileAsync(token)).value, Optional(FieldsAre(_, _, _, "de", _, 1.5)));

    EXPECT_FALSE(Await(Endpoints().GetDeviceStatusAsync(device.id, token)).value->registered);
    const auto registration = Await(Endpoints().PutDeviceRegistrationAsync(DeviceRecord::Of(device), token));
    ASSERT_TRUE(registration.IsSuccess()) << registration.error;
    EXPECT_EQ(registration.value->deviceId, device.id);
    // Registering again keeps the registration.
    EXPECT_EQ(Await(Endpoints().PutDeviceRegistrationAsync(DeviceRecord::Of(device), token)).value->registrationId,
              registration.value->registrationId);
    EXPECT_TRUE(Await(Endpoints().GetDeviceStatusAsync(device.id, token)).value->registered);

    EXPECT_TRUE(Await(Endpoints().PutAccountDataAsync(R"({"quizzes": [1, 2]})", token)).value->ok);
    // The data comes back as compact JSON, without the spaces it was sent with, so the expected
    // text differs from what was put in.
    EXPECT_EQ(Send("GET", "/me/data", {}, token)->body, R"({"quizzes":[1,2]})");

    const std::string other = MakeAccount("Grace", "grace@example.org").accessToken;
    // Looked up by e-mail from another account, Ada shows her name and address, but the region and
    // version come back as "" and 0 although they were set to "de" and 1.5 above.
    EXPECT_THAT(Await(Endpoints().GetProfileByKeyAsync(kEmail, other)).value,
                Optional(FieldsAre(_, "Ada", kEmail, "", "", 0)));
    const std::string id = Await(Endpoints().GetMyProfileAsync(token)).value->id;
    EXPECT_THAT(Await(Endpoints().GetProfileByAlternateKeyAsync(id, token)).value,
                Optional(FieldsAre(id, "Ada", kEmail, "de", _, 1.5)));
    // The key must be a number to its end; digits followed by letters are a bad request, not
    // account 12.
    EXPECT_EQ(Await(Endpoints().GetProfileByAlternateKeyAsync("12abc", token)).statusCode, 400);
    // By number, a user reads only their own account: another's is as missing as one that never was.
    for (const std::string& number : {id, std::to_string(std::stoll(id) + 5)})
        EXPECT_EQ(Send("GET", "/accounts/by-id/" + number, {}, other)->status, 404) << number;
}

TEST_F(AccountRoutes, WrongPasswordsAndCodesLetNobodyIn) {
    MakeAccount("Ada", kEmail);
    // Unlike the address, the password is compared exactly: letter case and a trailing space
    // count.
    for (const std::string_view password : {"correct horsE", "", "correct horse "})
        EXPECT_EQ(Await(Endpoints().EmailSignInAsync({std::string(kEmail), std::string(password)})).statusCode, 401)
            << password;
    // An unknown address gets the same status as a wrong password.
    EXPECT_EQ(Await(Endpoints().EmailSignInAsync({"nobody@example.org", std::string(kPassword)})).statusCode, 401);

    // A reset code is good for five tries and a quarter of an hour.
    EXPECT_EQ(Await(Endpoints().RequestEmailCodeAsync(std::string(kEmail), EmailCodePurpose::PasswordReset)).statusCode,
              204);
    const std::string code = LastCode(kEmail);
    // The real code could happen to be 1111, and then the wrong one has to be another.
    const std::string wrong = code == "1111" ? "2222" : "1111";
    EXPECT_TRUE(Await(Endpoints().VerifyEmailCodeAsync({std::string(kEmail), code})).IsSuccess());
    for (int attempt = 0; attempt < 5; ++attempt)
        EXPECT_EQ(Await(Endpoints().VerifyEmailCodeAsync({std::string(kEmail), wrong})).statusCode, 400);
    // After five wrong tries even the right code is refused.
    EXPECT_EQ(Await(Endpoints().VerifyEmailCodeAsync({std::string(kEmail), code})).statusCode, 400);

    Await(Endpoints().RequestEmailCodeAsync(std::string(kEmail), EmailCodePurpose::PasswordReset));
    // Exactly fifteen minutes is already too late, although the code is the latest one sent and
    // has not been tried.
    clock.Advance(15min);
    EXPECT_EQ(
        Await(Endpoints().VerifyEmailCodeAsync({std::string(kEmail), LastCode(kEmail), "new password"})).statusCode,
        400);

    // A fresh code sets a new password, which signs the old sessions out.
    const TokenSet before =
        Await(Endpoints().EmailSignInAsync({std::string(kEmail), std::string(kPassword)})).value.value();
    clock.Advance(1min);
    Await(Endpoints().RequestEmailCodeAsync(std::string(kEmail), EmailCodePurpose::PasswordReset));
    // The code is right and the password too short. The refusal does not use the code up, since
    // the next request succeeds with the same one.
    EXPECT_EQ(Await(Endpoints().VerifyEmailCodeAsync({std::string(kEmail), LastCode(kEmail), "short"})).statusCode,
              400);
    EXPECT_TRUE(
        Await(Endpoints().VerifyEmailCodeAsync({std::string(kEmail), LastCode(kEmail), "new password"})).IsSuccess());
    EXPECT_EQ(Await(Endpoints().EmailSignInAsync({std::string(kEmail), std::string(kPassword)})).statusCode, 401);
    EXPECT_TRUE(Await(Endpoints().EmailSignInAsync({std::string(kEmail), "new password"})).IsSuccess());
    EXPECT_EQ(Await(Endpoints().RefreshTokensAsync(before.refreshToken)).statusCode, 401);
    EXPECT_THAT(Printed(), Not(HasSubstr("new password")));
}

TEST_F(AccountRoutes, SqlInFieldsIsOnlyText) {
    const std::string name = "Robert'); DROP TABLE accounts; --";
    const std::string email = "o'hara+x@example.org";
    // The password is itself a piece of SQL, so the sign-in below with a different piece is simply
    // a wrong password.
    const std::string token = MakeAccount(name, email, "' OR '1'='1").accessToken;
    EXPECT_THAT(Await(Endpoints().GetMyProfileAsync(token)).value, Optional(FieldsAre(_, name, email, _, _, _)));
    EXPECT_EQ(Await(Endpoints().EmailSignInAsync({email, "' OR 1=1 --"})).statusCode, 401);
    EXPECT_EQ(Await(Endpoints().EmailSignInAsync({"' OR '1'='1", "' OR '1'='1"})).statusCode, 401);
    // Put into a query as text, this would match any address; as a plain value it matches none.
    EXPECT_FALSE(Await(Endpoints().CheckAccountAsync("%' OR email LIKE '%")).value->ok);
    EXPECT_TRUE(Await(Endpoints().CheckAccountAsync(email)).value->ok);
    // Writing to the account still works, so the DROP TABLE in the name was stored and not run.
    EXPECT_TRUE(Await(Endpoints().PatchAppVersionAsync(2, token)).IsSuccess());
    EXPECT_EQ(Await(Endpoints().PatchRegionAsync("x'; --", token)).statusCode, 400);
}

TEST_F(AccountRoutes, TheTokenStoreRenewsAnAccessTokenBeforeItExpires) {
    IAuthTokenProvider& tokens = Get<IAuthTokenProvider>();
    tokens.SetTokens(MakeAccount("Ada", kEmail));
    const std::string first = Await(tokens.GetAccessTokenAsync());
    // Nothing but the clock changes between the two calls, so the different token shows that the
    // store renewed it when asked, using the refresh token from SetTokens.
    clock.Advance(14min);
    const std::string renewed = Await(tokens.GetAccessTokenAsync());
    EXPECT_NE(renewed, first);
    EXPECT_TRUE(Await(Endpoints().GetMyProfileAsync(renewed)).IsSuccess());
}

} // namespace
} // namespace soma
