// The accounts in the whole program, against the backend in this process, driven as a person would: registering with
// the e-mailed code, signing in and out by e-mail, resetting the password, and signing in through the browser with the
// backend's own sign-in page. No password, token or code of these flows may reach a log line or a file of the program.
#include "account/code_entry/code_entry_presenter.h"
#include "account/email_sign_in/email_sign_in_presenter.h"
#include "account/new_password/new_password_view.h"
#include "account/password_reset/password_reset_presenter.h"
#include "account/registration/registration_presenter.h"
#include "account/reset_done/reset_done_view.h"
#include "account/sign_in/loopback_sign_in.h"
#include "backend/session_state.h"
#include "engine/io/files.h"
#include "engine/net/web_request.h"
#include "engine/text/url_escape.h"
#include "engine/ui/text_field.h"
#include "tests/profile/profile_program.h"
#include "ui/theme_service.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

constexpr std::string_view kName = "Ada Lovelace";
constexpr std::string_view kEmail = "ada@example.org";
// ExpectNowhere looks for these passwords letter by letter, so a text that could turn up by chance
// would make it fail.
constexpr std::string_view kPassword = "analytical engine 1843";
constexpr std::string_view kNewPassword = "difference engine 1822";

struct Accounts : ProfileProgram {
    Accounts() {
        // Each line is copied, as the view need not outlast the call. Lines of every severity are
        // kept for ExpectNowhere.
        logLines =
            GetEngine().loop.logged.Connect([this](LogSeverity, std::string_view line) { logged.emplace_back(line); });
    }

    // Returns once the screen is on top under its type's name and the busy overlay has gone, so
    // that the next click meets the screen itself.
    template <class View>
    void Open() {
        Get<INavigationService>().Open<View>();
        WaitFor(detail::SimpleTypeName<View>());
    }
    void WaitFor(std::string_view screen) {
        // Compares names, so a screen of the same type that was already on top satisfies the wait
        // at once.
        Frames().RunUntil([&] { return TopName() == screen; });
        WaitForBusyOverlay();
    }
    // Until the screen's work is done and the busy overlay has gone.
    template <class Presenter>
    void Settle() {
        // A click reaches the screen in the next frame.
        Frames().RunFrames(2);
        // The cast gives null when another kind of screen is already on top. Then there is no work
        // to follow, and only the overlay is waited for.
        auto& navigation = Get<NavigationService>();
        if (auto* presenter = dynamic_cast<Presenter*>(&navigation.Top()->Presenter())) {
            // The screen may close when its work is done.
            const Task<> work = presenter->Work();
            Frames().RunUntil([&] { return work.IsDone(); });
        }
        WaitForBusyOverlay();
    }
    // Needs an account form on top, because the text is read from that base view.
    std::string Error() { return TopView<AccountFormView>().ErrorText(); }
    // The request's own notice of a refusal, which stands over the screen until it is closed.
    void CloseNotice() {
        // The first wait gives the notice time to appear, the second time to go. Finding none is
        // no error, so this can follow a success as well as a refusal.
        Frames().RunFor(0.3s);
        if (CloseShownPopup())
            Frames().RunFor(0.5s);
    }
    std::string Tr(TextKey key) { return soma::Tr(Get<ILocalizationService>(), key); }

    // Ends on the code screen, with the account still waiting for its code. A failed ASSERT in a
    // helper leaves only the helper, and the test goes on after the call.
    void Register(std::string_view email, std::string_view password) {
        Open<RegistrationView>();
        ASSERT_TRUE(Ui().Type(AccountFormView::kNameFieldName, kName));
        ASSERT_TRUE(Ui().Type(AccountFormView::kEmailFieldName, email));
        ASSERT_TRUE(Ui().Type(AccountFormView::kPasswordFieldName, password));
        ASSERT_TRUE(Ui().Click(AccountFormView::kSubmitName));
        WaitFor("CodeEntryView");
        WaitForBusyOverlay();
    }
    void PasteCode(std::string_view pasted) {
        WaitForBusyOverlay();
        // The text goes in through the clipboard and Ctrl+V, so the field gets it in one change,
        // not digit by digit. The two frames at the end let the change reach the screen.
        GetEngine().window.SetClipboardText(std::string(pasted));
        ASSERT_TRUE(Ui().Click(CodeEntryView::kCodeFieldName));
        Ui().Press(Key::V, {.control = true});
        Frames().RunFrames(2);
    }
    void SignInByEmail(std::string_view email, std::string_view password) {
        // A form that is already open is used again, which lets a test follow a refused attempt
        // with a right one on the same screen.
        if (TopName() != "EmailSignInView")
            Open<EmailSignInView>();
        // The form may still hold the last attempt, so both fields are emptied before typing.
        for (const std::string_view field : {AccountFormView::kEmailFieldName, AccountFormView::kPasswordFieldName})
            TopView<EmailSignInView>().FindElement<ui::TextField>(field)->SetValue("");
        ASSERT_TRUE(Ui().Type(AccountFormView::kEmailFieldName, email));
        ASSERT_TRUE(Ui().Type(AccountFormView::kPasswordFieldName, password));
        ASSERT_TRUE(Ui().Click(AccountFormView::kSubmitName));
        // Does not check the outcome. After a refusal the form is still on top with its message,
        // and after a success the caller waits for the next screen.
        Settle<EmailSignInPresenter>();
        CloseNotice();
    }
    void SignOut() {
        // Goes straight to the backend interface and not through a screen, so whichever screen was
        // on top is not part of the check.
        ASSERT_TRUE(Await(Get<IBackendApi>().SignOutAsync()));
        ASSERT_FALSE(Get<ISessionState>().IsActive());
    }

    // Every file of the program's data folder, and every line it logged, lacks each of the texts.
    void ExpectNowhere(const std::vector<std::string>& secrets) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(GetEngine().data.path)) {
            if (!entry.is_regular_file())
                continue;
            const std::string content = files::Read(entry.path()).value_or("");
            for (const std::string& secret : secrets)
                EXPECT_THAT(content, Not(HasSubstr(secret))) << entry.path();
        }
        for (const std::string& line : logged)
            for (const std::string& secret : secrets)
                EXPECT_THAT(line, Not(HasSubstr(secret)));
    }

    std::vector<std::string> logged;
    // Declared after the list it fills and so destroyed first, which keeps a late log line from
    // reaching a list that is gone.
    Connection logLines;
};

TEST_F(Accounts, RegisterConfirmByCodeStaySignedInSignOutAndSignInAgain) {
    Register(kEmail, kPassword);
    // Read once the code screen is up, when the backend has already issued the code. It is kept
    // for the search at the end.
    const std::string code = LastCode(kEmail);
    ASSERT_EQ(code.size(), 4u);
    auto& codeView = TopView<CodeEntryView>();
    // A new code cannot be asked for straight after the first one was sent.
    EXPECT_FALSE(Ui().Find(CodeEntryView::kResendName)->IsEnabled());
    Ui().SaveScreenshot("account/code-entry-light");

    // A wrong code keeps the screen with its message; letters and blanks never reach the boxes.
    const std::string wrong = code == "0000" ? "1111" : "0000";
    // For 0000 the pasted text is 0a 0b00, which leaves the four zeros once the letters and the
    // blank are dropped. The fourth digit sends it without a click.
    PasteCode(fmt::format("{}a {}b{}", wrong.substr(0, 1), wrong.substr(1, 1), wrong.substr(2)));
    Settle<CodeEntryPresenter>();
    CloseNotice();
    EXPECT_EQ(Error(), Tr("account.code.wrong"_text));
    EXPECT_EQ(TopName(), "CodeEntryView");

    // Deleting the last digit and typing the right ones sends the code again, at the fourth digit.
    codeView.FindElement<ui::TextField>(CodeEntryView::kCodeFieldName)->SetValue("");
    // For a code of 4821 the text is 4a 8b2157. Its digits are 482157, and the two after the
    // fourth are cut off, leaving 4821.
    PasteCode(fmt::format("{}a {}b{}{}57", code[0], code[1], code[2], code[3]));
    // Read straight after the paste, because codeView refers to a screen that closes when the code
    // is accepted.
    EXPECT_EQ(codeView.Code(), code);
    Frames().RunUntil([&] { return TopName() == "HomeView"; });
    WaitForBusyOverlay();
    EXPECT_TRUE(Get<ISessionState>().IsActive());
    EXPECT_EQ(Get<ISessionState>().DisplayName(), kName);

    // The pending flow is over, and only the address is kept of it.
    EXPECT_EQ(Get<IUserSettings>().Values().accountMatchText, "");
    EXPECT_EQ(Get<IUserSettings>().Values().accountRetainedText, kEmail);

    // No sign-in follows, so the session must come from what the program stored.
    Restart();
    StartAtHome();
    EXPECT_TRUE(Get<ISessionState>().IsActive());
    EXPECT_EQ(Await(Get<IBackendApi>().GetProfileAsync())->name, kName);

    SignOut();
    // The refusal leaves the form on top with its message, and the right password is then entered
    // in that same form.
    SignInByEmail(kEmail, "not the password 1");
    EXPECT_EQ(TopName(), "EmailSignInView");
    EXPECT_EQ(Error(), Tr("account.signIn.refused"_text));
    Ui().SaveScreenshot("account/email-sign-in-refused-light");
    SignInByEmail(kEmail, kPassword);
    WaitFor("HomeView");
    EXPECT_TRUE(Get<ISessionState>().IsActive());

    // Registering the same address again opens a fresh form that says why.
    SignOut();
    Open<RegistrationView>();
    ASSERT_TRUE(Ui().Type(AccountFormView::kNameFieldName, kName));
    ASSERT_TRUE(Ui().Type(AccountFormView::kEmailFieldName, kEmail));
    ASSERT_TRUE(Ui().Type(AccountFormView::kPasswordFieldName, kPassword));
    // Taken before the click, so that the check below can show that a second form was put on top
    // of the first.
    const std::size_t depth = Get<NavigationService>().Depth();
    ASSERT_TRUE(Ui().Click(AccountFormView::kSubmitName));
    Settle<RegistrationPresenter>();
    CloseNotice();
    EXPECT_EQ(Get<NavigationService>().Depth(), depth + 1);
    EXPECT_EQ(Error(), Tr("account.registration.exists"_text));

    ExpectNowhere({std::string(kPassword), code});
}

TEST_F(Accounts, ResetThePasswordWithItsCodeAndSignInWithTheNewOne) {
    // Makes the account and its first password on the backend. Signing out then lets the reset
    // begin as a guest.
    SignIn(std::string(kName), std::string(kEmail));
    SignOut();

    Open<EmailSignInView>();
    ASSERT_TRUE(Ui().Click(EmailSignInView::kResetName));
    WaitFor("PasswordResetView");
    // An address without an account is named in the message, trimmed.
    ASSERT_TRUE(Ui().Type(AccountFormView::kEmailFieldName, "  nobody@example.org "));
    ASSERT_TRUE(Ui().Click(AccountFormView::kSubmitName));
    Settle<PasswordResetPresenter>();
    CloseNotice();
    EXPECT_EQ(Error(), Tr("account.reset.notFound"_text) + " nobody@example.org");

    // Replaces the whole text, so nothing is left of the unknown address.
    TopView<PasswordResetView>()
        .FindElement<ui::TextField>(AccountFormView::kEmailFieldName)
        ->SetValue(std::string(kEmail));
    // The message has gone, and the button with it moved up.
    Frames().RunFrames(2);

    ASSERT_TRUE(Ui().Click(AccountFormView::kSubmitName));
    WaitFor("CodeEntryView");
    // The code is read only after the code screen has opened, as the backend has issued it by
    // then.
    const std::string code = LastCode(kEmail);
    PasteCode(code);
    WaitFor("NewPasswordView");
    ASSERT_TRUE(Ui().Type(AccountFormView::kPasswordFieldName, kNewPassword));
    // Typing only the first five characters shows that the mismatch is reported, and the button
    // disabled, before the form is sent.
    ASSERT_TRUE(Ui().Type(NewPasswordView::kConfirmationName, std::string(kNewPassword).substr(0, 5)));
    EXPECT_EQ(Error(), Tr("account.password.mismatch"_text));
    EXPECT_FALSE(Ui().Find(AccountFormView::kSubmitName)->IsEnabled());
    // Goes to the field that still has the focus and adds the remaining characters to the five,
    // which clears the message.
    Ui().TypeText(std::string(kNewPassword).substr(5));
    EXPECT_EQ(Error(), "");
    ASSERT_TRUE(Ui().Click(AccountFormView::kSubmitName));
    WaitFor("ResetDoneView");
    WaitForBusyOverlay();
    // Setting the new password also signs in, with no form in between.
    EXPECT_TRUE(Get<ISessionState>().IsActive());
    Ui().SaveScreenshot("account/reset-done-light");
    ASSERT_TRUE(Ui().Click(ResetDoneView::kContinueName));
    WaitFor("HomeView");

    SignOut();
    // The password the account had before the reset must no longer work.
    SignInByEmail(kEmail, "correct horse");
    EXPECT_EQ(Error(), Tr("account.signIn.refused"_text));
    SignInByEmail(kEmail, kNewPassword);
    WaitFor("HomeView");
    ExpectNowhere({std::string(kNewPassword), "correct horse", code});
}

// What the browser does with the backend's sign-in page: it posts the form, which redirects to the program's listener.
struct BrowserAccounts : Accounts {
    // Waits for any recorded address and takes the newest. Before a second attempt the list must
    // be cleared, or the earlier address comes back at once.
    std::string AuthorizeUrl() {
        Frames().RunUntil([&] { return !RecordingUrlOpener::opened.empty(); });
        return RecordingUrlOpener::opened.back();
    }
    static std::string QueryValue(std::string_view url, std::string_view key) {
        const std::string marker = fmt::format("{}=", key);
        // The mark before the key and the equals sign after it keep a key from matching part of a
        // longer one: code_challenge does not match code_challenge_method.
        std::size_t at = url.find("?" + marker);
        at = at == std::string_view::npos ? url.find("&" + marker) : at;
        if (at == std::string_view::npos)
            return {};
        // In /p?a=1&state=xy&b=2 the match is at 6 and the marker has 6 characters, so the value
        // starts at 13 and ends before the mark at 15. For the last parameter no further mark is
        // found, and the value runs to the end.
        const std::size_t start = at + marker.size() + 1;
        return text::UnescapeUrl(url.substr(start, url.find('&', start) - start));
    }
    // The state is passed separately from the address, so that a test can send a wrong one while
    // all else stays right.
    WebResponse SendForm(const std::string& url, std::string_view state, std::string_view password) {
        std::string form;
        // QueryValue has decoded the values, so they are escaped again for the form. The backend
        // gets back just what the program put in the address.
        for (const std::string_view key :
             {"response_type", "client_id", "redirect_uri", "code_challenge", "code_challenge_method"})
            form += fmt::format("{}={}&", key, text::EscapeUrlForm(QueryValue(url, key)));
        form += fmt::format("state={}&email={}&password={}&action=allow", text::EscapeUrlForm(state),
                            text::EscapeUrlForm(kEmail), text::EscapeUrlForm(password));
        // The redirect is followed, so the response handed back is that of the program's own
        // listener, and its status tells whether the program took the answer.
        return Await(GetEngine().network.Send({.method = "POST",
                                               .url = Get<BackendAddress>().BuildUrl("/auth/authorize"),
                                               .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
                                               .body = form}));
    }
};

TEST_F(BrowserAccounts, SignsInThroughTheBackendsPageAndRefusesAnotherState) {
    SignIn(std::string(kName), std::string(kEmail));
    SignOut();
    Open<EmailSignInView>();

    // An answer with another state is turned away, and the attempt fails.
    ASSERT_TRUE(Ui().Click(EmailSignInView::kBrowserName));
    Frames().RunFrames(2);
    Ui().SaveScreenshot("account/email-sign-in-browser-waiting-light");
    std::string url = AuthorizeUrl();
    // With S256 the address carries a hash of the verifier and not the verifier itself.
    EXPECT_THAT(url, HasSubstr("code_challenge_method=S256"));
    const std::string firstState = QueryValue(url, "state");
    // Fetches the page as a browser would, to see that the address the program opened leads to a
    // form.
    const WebResponse page = Await(GetEngine().network.Send({.url = url}));
    ASSERT_TRUE(page.Succeeded()) << page.error;
    EXPECT_THAT(page.body, HasSubstr("<form"));
    // The password is right and only the state differs, so the refusal can have no other cause.
    const WebResponse forged = SendForm(url, "forged", "correct horse");
    EXPECT_EQ(forged.status, 400);
    EXPECT_THAT(forged.body, HasSubstr("could not sign you in"));
    // The failed attempt ends on the registration form, which carries the message, and not on the
    // form it started from.
    WaitFor("RegistrationView");
    EXPECT_EQ(Error(), Tr("account.browser.failed"_text));
    EXPECT_FALSE(Get<ISessionState>().IsActive());

    // The right answer signs in, on a state of its own.
    Open<EmailSignInView>();
    // Otherwise AuthorizeUrl would return the first attempt's address, and the states compared
    // below would be equal.
    RecordingUrlOpener::opened.clear();
    ASSERT_TRUE(Ui().Click(EmailSignInView::kBrowserName));
    url = AuthorizeUrl();
    EXPECT_NE(QueryValue(url, "state"), firstState);
    const WebResponse signedIn = SendForm(url, QueryValue(url, "state"), "correct horse");
    EXPECT_TRUE(signedIn.Succeeded()) << signedIn.status;
    EXPECT_THAT(signedIn.body, HasSubstr("Signed in to Soma"));
    WaitFor("HomeView");
    EXPECT_TRUE(Get<ISessionState>().IsActive());
    EXPECT_EQ(Get<ISessionState>().Email(), kEmail);
}

TEST_F(BrowserAccounts, CancellingTheWaitStopsTheListener) {
    Open<EmailSignInView>();
    ASSERT_TRUE(Ui().Click(EmailSignInView::kBrowserName));
    // The listener's own address, read from what the program sent to the browser. It is needed
    // after the wait has been cancelled.
    const std::string redirect = QueryValue(AuthorizeUrl(), "redirect_uri");
    ASSERT_TRUE(Ui().Click(EmailSignInView::kBrowserCancelName));
    // Gives the listener time to close. Cancelling is not a failure, so the form comes back
    // without a message.
    Frames().RunFor(0.5s);
    EXPECT_EQ(TopName(), "EmailSignInView");
    EXPECT_EQ(Error(), "");
    EXPECT_TRUE(Ui().Find(EmailSignInView::kFormName)->IsDisplayed());
    // An answer that comes too late finds nobody listening. A connection error, unlike a refusal
    // with a status, shows that the port is closed.
    const WebResponse late = Await(GetEngine().network.Send({.url = redirect + "?code=x&state=y"}));
    EXPECT_EQ(late.result, WebResult::ConnectionError);
}

TEST_F(Accounts, ALookupThatFailsIsNotAMissingAccount) {
    SignIn(std::string(kName), std::string(kEmail));
    // Fails only the account lookup, and the rest of the backend goes on working.
    Backend().SetFault(backend::BackendFault::Fail, "/accounts/lookup");
    const Task<ResetCodeRequestResult> reset = Get<IPasswordReset>().RequestResetCodeAsync(std::string(kEmail));
    // A failing GET can be repeated before the client gives up, so the wait has a limit of 30
    // seconds.
    Frames().RunUntil([&] { return reset.IsDone(); }, 30s);
    EXPECT_EQ(reset.Result().error, ResetCodeRequestError::LookupFailed);
    // Registration also depends on the lookup and must stop with an error of its own. Reading the
    // failure as a free address would let it go on.
    const Task<RegistrationStartResult> registration =
        Get<ISignInFlow>().StartRegistrationAsync("Grace", "grace@example.org", std::string(kPassword));
    Frames().RunUntil([&] { return registration.IsDone(); }, 30s);
    EXPECT_EQ(registration.Result().error, RegistrationStartError::CodeRequestFailed);
    // With the fault gone, an unknown address is reported as a missing account, which shows that
    // the two cases are told apart.
    Backend().SetFault(backend::BackendFault::None);
    EXPECT_EQ(Await(Get<IPasswordReset>().RequestResetCodeAsync("nobody@example.org")).error,
              ResetCodeRequestError::AccountNotFound);
}

TEST_F(Accounts, AnExpiredAccessTokenIsRenewedAndARefusedRenewalKeepsTheTokens) {
    SignIn(std::string(kName), std::string(kEmail));
    const std::string firstRefresh = Get<IAuthTokenProvider>().RefreshToken();
    // Moves the clock past the access token's life, so the reload must renew it first. The renewal
    // also replaces the refresh token.
    clock.Advance(16min);
    const std::optional<AccountProfile> profile = Await(Get<IBackendApi>().ReloadProfileAsync());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->name, kName);
    EXPECT_NE(Get<IAuthTokenProvider>().RefreshToken(), firstRefresh);

    const std::string kept = Get<IAuthTokenProvider>().RefreshToken();
    // Kept for the search at the end, as the call after the next advance returns no token.
    const std::string access = Await(Get<IAuthTokenProvider>().GetAccessTokenAsync());
    clock.Advance(16min);
    // Only the renewal fails. The caller gets an exception, but the session stays active with the
    // same refresh token, so a later call can try again.
    Backend().SetFault(backend::BackendFault::Fail, "/auth/tokens/refresh");
    EXPECT_THROW(Await(Get<IAuthTokenProvider>().GetAccessTokenAsync()), AuthError);
    EXPECT_TRUE(Get<ISessionState>().IsActive());
    EXPECT_EQ(Get<IAuthTokenProvider>().RefreshToken(), kept);
    ExpectNowhere({kept, firstRefresh, access});
}

TEST_F(Accounts, EveryAccountScreenInBothThemesAndInRussian) {
    struct Shot {
        std::string_view name;
        // Each screen is a type of its own, so the list holds a function that opens it in place of
        // the type.
        std::function<void()> open;
    };
    const std::vector<Shot> shots{
        {"email-sign-in", [&] { Open<EmailSignInView>(); }},    {"registration", [&] { Open<RegistrationView>(); }},
        {"password-reset", [&] { Open<PasswordResetView>(); }}, {"code-entry", [&] { Open<CodeEntryView>(); }},
        {"new-password", [&] { Open<NewPasswordView>(); }},     {"reset-done", [&] { Open<ResetDoneView>(); }},
    };
    // Two languages, two themes and six screens make 24 pictures, named like
    // account/reset-done-dark-ru. Nothing is compared here: the test fails if a screen does not
    // open.
    for (const std::string_view language : {"en", "ru"})
        for (const Theme theme : {Theme::Light, Theme::Dark}) {
            // Language and theme are set before the screens are opened, so each one is built with
            // them.
            Get<ILocalizationService>().SetLanguage(language);
            Get<ThemeService>().SetTheme(theme);
            for (const Shot& shot : shots) {
                shot.open();
                // Half a second lets the screen come to rest before its picture is taken.
                Frames().RunFor(0.5s);
                Ui().SaveScreenshot(
                    fmt::format("account/{}-{}-{}", shot.name, theme == Theme::Dark ? "dark" : "light", language));
            }
        }
}

} // namespace
} // namespace soma
