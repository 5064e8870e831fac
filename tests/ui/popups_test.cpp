// The message dialog, the confirmation and the busy overlay as the pop-up service shows them, worked by clicks; and
// their pictures in both themes at scale 1 and 2, left under build/screens/.
#include "engine/ui/label.h"
#include "tests/ui/screens_fixture.h"

namespace soma {
namespace {

using namespace testing;

// Drives the pop-up service by clicks, keys and direct calls and reads the result from the labels
// on screen. Each step shows something, settles, then checks texts, activity or the answer a
// confirmation's task holds. PopupLooks reuses the same helpers to go through the pop-ups once per
// theme and scale and to save a picture of each.
struct PopupScreens : ScreensFixture {
    std::string Text(std::string_view element) {
        // A missing element and one that is no label both give an empty string, so a failed lookup
        // shows up as a text mismatch instead of a null access.
        const auto* label = driver.Find(element) ? dynamic_cast<ui::Label*>(driver.Find(element)) : nullptr;
        return label ? label->Text() : std::string();
    }
    ui::Element& Card() { return *Popups().MessageDialog()->FindElement("popup-card"); }
};

TEST_F(PopupScreens, TheOfflinePopupStaysUntilHiddenAndBackClosesItOnce) {
    Popups().ShowOfflinePopup();
    Settle();
    EXPECT_EQ(Text("popup-title"), "No connection");
    EXPECT_THAT(Text("popup-message"), HasSubstr("cannot reach its server"));
    EXPECT_FALSE(Card().HasClass("popup-card-alert"));
    // The first back closes the pop-up and reports that it was used; the second finds nothing to
    // close and returns false, which leaves the action to others.
    EXPECT_TRUE(Popups().HandleBack());
    EXPECT_FALSE(Popups().HandleBack());

    // Closed by its button or a key, it leaves the back action to the screens.
    for (const bool byKey : {false, true}) {
        Popups().ShowOfflinePopup();
        Settle();
        if (byKey)
            driver.Press(Key::Escape);
        else
            ASSERT_TRUE(driver.Click("popup-close"));
        Settle();
        EXPECT_FALSE(Popups().MessageDialog()->IsActive());
        EXPECT_FALSE(Popups().HandleBack());
    }
}

TEST_F(PopupScreens, MessagesFallBackToTheirStylesTextsAndAlertsAreMarked) {
    // A message of blanks counts as none, so both texts come from the plain message style.
    Popups().ShowMessage("  ");
    Settle();
    EXPECT_EQ(Text("popup-title"), "Message");
    EXPECT_EQ(Text("popup-message"), "Something needs your attention.");

    // Texts are stored under language and key, here "en" and "popup.alert.title". The empty title
    // below falls back to this entry, while the given message is kept.
    localization.texts["en:popup.alert.title"] = "Heads up";
    Popups().ShowTitledMessage("The file is damaged.", "");
    Settle();
    EXPECT_EQ(Text("popup-title"), "Heads up");
    EXPECT_EQ(Text("popup-message"), "The file is damaged.");
    EXPECT_TRUE(Card().HasClass("popup-card-alert"));

    // The style's own texts follow the language; a message given or stored stays.
    Popups().ShowOfflinePopup();
    // The pop-up is neither shown again nor settled between the changes, so its open labels must
    // take the new language at once.
    localization.SetLanguage("de");
    EXPECT_EQ(Text("popup-title"), "Keine Verbindung");
    localization.SetLanguage("ru");
    EXPECT_EQ(Text("popup-title"), "Нет соединения");
}

TEST_F(PopupScreens, AConfirmationAnswersOnceAndAReplacedOneAnswersNo) {
    const Task<bool> first = Popups().ConfirmAsync("Reset your progress?", "Reset");
    Settle();
    EXPECT_EQ(Text("confirm-question"), "Reset your progress?");
    EXPECT_EQ(Text("confirm-title"), "Reset");

    // Asking again closes the first question within this call: its task is done before any frame
    // runs, with false as the answer.
    const Task<bool> second = Popups().ConfirmAsync("", "");
    ASSERT_TRUE(first.IsDone());
    EXPECT_FALSE(first.Result()) << "nobody waits for ever for a question that is gone";
    Settle();
    EXPECT_EQ(Text("confirm-question"), "Do you want to go on?");
    // Only the second task is still open, so the click on yes must reach it and not the replaced
    // first one.
    ASSERT_TRUE(driver.Click("confirm-yes"));
    ASSERT_TRUE(second.IsDone());
    EXPECT_TRUE(second.Result());

    const Task<bool> third = Popups().ConfirmAsync("Delete the note?", "");
    Settle();
    ASSERT_TRUE(driver.Click("confirm-no"));
    EXPECT_FALSE(third.Result());
    const Task<bool> fourth = Popups().ConfirmAsync("Leave the quiz?", "");
    Settle();
    // Escape counts as no, just like the button in the step before.
    driver.Press(Key::Escape);
    ASSERT_TRUE(fourth.IsDone());
    EXPECT_FALSE(fourth.Result());
    EXPECT_FALSE(Popups().HandleBack()) << "back never answers a question";
}

TEST_F(PopupScreens, TheBusyOverlayShowsNoneOfItsTextAndTurnsOnRealTime) {
    Popups().ShowBusy("launch.loading");
    Settle();
    RandomEntryWidget& busy = *Popups().BusyWidget();
    EXPECT_THAT(busy.Root().FindAll<ui::Label>(), Each(Property(&ui::Label::Text, Not(HasSubstr("launch.loading")))));
    const float before = busy.RingOneAngle();
    // At time scale 0 the engine's scaled time stands still. A ring that still turns about 110
    // degrees in half a second, or 220 a second, must run on real time.
    loop.SetTimeScale(0);
    RunFor(0.5s);
    EXPECT_NEAR(busy.RingOneAngle() - before, 110, 3);
    EXPECT_GT(busy.RingTwoAngle(), -360);
    loop.SetTimeScale(1);
    Popups().HideBusy();
    Settle();
    EXPECT_FALSE(busy.IsActive());
}

struct Look {
    std::string_view theme;
    float scale;
};

struct PopupLooks : PopupScreens, WithParamInterface<Look> {};

TEST_P(PopupLooks, LookFinishedAndFit) {
    const auto [theme, scale] = GetParam();
    window.scale = scale;
    // The window grows with the scale, 1280 by 800 at 1 and 2560 by 1600 at 2, so both pictures
    // have the same room for their layout.
    window.size = glm::ivec2(glm::vec2(1280, 800) * scale);
    settings.Set(&UserSettingsData::theme, theme == "dark" ? Theme::Dark : Theme::Light);
    // The theme is set through the settings, so this makes sure it has reached the theme service
    // before a picture is taken.
    ASSERT_EQ(Get<ThemeService>().Current(), settings.Values().theme);
    const auto shoot = [&](std::string_view what) {
        Settle();
        // Labels of every visible document are checked, not only the newest pop-up's. Hidden
        // labels are passed over, and a shown one that had to be cut short fails with its text.
        for (ui::Document* document : ui.Documents())
            if (document->IsVisible())
                for (ui::Label* label : document->Root().FindAll<ui::Label>())
                    EXPECT_FALSE(label->IsDisplayed() && label->IsEllipsized()) << label->Text();
        driver.SaveScreenshot(fmt::format("framework-{}-{}-{}x", what, theme, scale));
    };
    Popups().ShowBusy("");
    shoot("busy");
    // The busy overlay is still up here, so this picture holds both; they are hidden together
    // before the alert.
    Popups().ShowOfflinePopup();
    shoot("offline");
    Popups().HideMessage();
    Popups().HideBusy();
    Popups().ShowTitledMessage("The lesson could not be saved. Try again when you are online.", "Not saved");
    shoot("alert");
    Popups().HideMessage();
    // Nobody answers this question, so its task must still be open after the picture.
    const Task<bool> answer = Popups().ConfirmAsync("Your quiz results on this device will be cleared.", "");
    shoot("confirm");
    EXPECT_FALSE(answer.IsDone());
}

// The names come out as light_1x or dark_2x. GoogleTest takes only letters, digits and underscores
// here, so a scale of 1.5 would need another format because of its dot.
INSTANTIATE_TEST_SUITE_P(Looks, PopupLooks,
                         Values(Look{"light", 1}, Look{"dark", 1}, Look{"light", 2}, Look{"dark", 2}),
                         [](const auto& info) { return fmt::format("{}_{}x", info.param.theme, info.param.scale); });

} // namespace
} // namespace soma
