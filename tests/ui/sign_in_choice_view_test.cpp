// The sign-in choice: each button opens its screen, once however often the choice is bound, and a missing button
// costs nothing.
#include "services/analytics/silent_event_reporter.h"
#include "tests/support/ui/ui_harness.h"
#include "ui/navigation.h"
#include "ui/sign_in_choice_view.h"

#include <gmock/gmock.h>

namespace soma {

// Clicks through a SignInChoiceView in a small document and compares what a fake navigation and a
// fake reporter were told. Open writes the document and sets root, which Click searches, so a test
// calls Open first and binds the choice to what it returns. The two screen classes are declared in
// soma itself: inside the unnamed namespace they would be different types, and their keys would
// not stand for the screens that the choice opens.
class EmailSignInView;
class RegistrationView;

namespace {

using namespace testing;

// Only Open is recorded. A screen opened by name or as root would leave no entry, and the test
// would fail for want of it.
struct OpenedScreens final : INavigationService {
    bool CanGoBack() const override { return false; }
    void Open(ScreenKey screen, ScreenArgs) override { opened.emplace_back(screen.Name()); }
    void OpenByName(std::string_view, ScreenArgs) override {}
    void OpenAsRoot(ScreenKey, ScreenArgs) override {}
    void GoBack() override {}
    std::vector<std::string> opened;
};

struct ClickReports final : SilentEventReporter {
    void ReportClick(std::string_view element) override { clicks.emplace_back(element); }
    std::vector<std::string> clicks;
};

struct SignInChoice : Test, ui::UiHarness {
    ui::Element& Open(std::string_view buttons) {
        Write("ui/test/choice.xml", fmt::format(R"(<Document>
    <Container name="sign-in-choice">{}</Container>
    <Button name="sign-in-choice-register" text="outside the choice"/>
</Document>)",
                                                buttons));
        ui::Document& document = ui.Open("ui/test/choice.xml");
        Frame();
        // The constant has to equal the container's name in the document above, as the result is
        // dereferenced on the next line.
        root = document.Root().FindFirst({.name = SignInChoiceView::kRootName});
        return *root;
    }
    // The button of that name inside the choice, not the one of the same name outside it.
    bool Click(std::string_view name) {
        // A button that is missing gives false without a click, so ASSERT_TRUE on the result also
        // proves that the button exists.
        ui::Element* button = root->Find(name);
        return button && driver.Click(*button);
    }

    // Null until Open has run, so Click must not come before it.
    ui::Element* root = nullptr;
    OpenedScreens navigation;
    ClickReports reports;
    SignInChoiceView choice{&navigation, &reports};
};

TEST_F(SignInChoice, EachButtonOpensItsScreenOnceHoweverOftenItIsBound) {
    ui::Element& root = Open(R"(<Button name="sign-in-choice-email"/><Button name="sign-in-choice-register"/>)");
    choice.Bind(root);
    // If the second call added handlers to the first ones, the two clicks below would leave four
    // entries instead of two.
    choice.Bind(root);
    ASSERT_TRUE(Click(SignInChoiceView::kEmailButtonName));
    ASSERT_TRUE(Click(SignInChoiceView::kRegistrationButtonName));
    EXPECT_THAT(navigation.opened,
                ElementsAre(ScreenKey::Of<EmailSignInView>().Name(), ScreenKey::Of<RegistrationView>().Name()));
    EXPECT_THAT(reports.clicks, ElementsAre("sign-in-choice-email", "sign-in-choice-register"));

    choice.Unbind();
    // The result is left unchecked, since what matters is that no third entry appears.
    Click(SignInChoiceView::kEmailButtonName);
    EXPECT_THAT(navigation.opened, SizeIs(2)) << "unbound";
}

TEST_F(SignInChoice, AMissingButtonDoesNothingAndTheOtherStillWorks) {
    choice.Bind(Open(R"(<Button name="sign-in-choice-register"/>)"));
    ASSERT_TRUE(Click(SignInChoiceView::kRegistrationButtonName));
    EXPECT_THAT(navigation.opened, ElementsAre(ScreenKey::Of<RegistrationView>().Name()));
}

} // namespace
} // namespace soma
