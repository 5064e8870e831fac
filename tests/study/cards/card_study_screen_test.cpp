// The card-study screen in the whole program: first over stand-ins for the card service and the cards, whose answers
// the test sets, then against the backend in the process, over the test body's spoken names.
#include "backend/backend_endpoints.h"
#include "engine/io/files.h"
#include "engine/ui/drop_down.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_field.h"
#include "study/cards/card_study_presenter.h"
#include "tests/support/program/whole_program.h"
#include "tests/support/screens/screen_stack.h"
#include "ui/busy_overlay.h"
#include "ui/navigation_service.h"
#include "ui/theme_service.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// Answers every action with the status it stands for, unless told to fail.
class FakeCards final : public Object, public ICardStudyService {
public:
    // The flag is looked at on each request, so a test can take the service down and bring it back
    // while the screen is open.
    Task<ApiResult<CardServiceStatus>> GetStatusAsync(CancellationToken) override {
        if (!serviceUp)
            co_return ApiFailure{"down", 503, ApiErrorKind::HttpStatus};
        co_return ApiResult<CardServiceStatus>(
            CardServiceStatus{.available = true, .accountReady = true, .speechReady = true, .canSubmit = true}, 200);
    }
    // Hands out what the test put into saved, whatever language or account is asked for. The
    // actions below do not add to it, so a reload brings back the test's own list.
    Task<ApiResult<CardProgressList>> GetProgressAsync(std::string, std::string, CancellationToken) override {
        if (!serviceUp)
            co_return ApiFailure{"down", 503, ApiErrorKind::HttpStatus};
        co_return ApiResult<CardProgressList>(CardProgressList{.cards = saved}, 200);
    }
    Task<ApiResult<CardProgressReply>> MarkLearnedAsync(StudyCard card, CancellationToken) override {
        return Reply(std::move(card), "Learned");
    }
    Task<ApiResult<CardProgressReply>> MarkNotLearnedAsync(StudyCard card, CancellationToken) override {
        return Reply(std::move(card), "Pending");
    }
    Task<ApiResult<CardProgressReply>> SendCardActionAsync(StudyCard card, CancellationToken) override {
        return Reply(std::move(card), "SetAside");
    }
    // Answers with an empty status, the form in which a reply says nothing about the card's
    // learning state.
    Task<ApiResult<CardProgressReply>> SubmitAsync(StudyCard card, std::string, std::string, std::string,
                                                   CancellationToken) override {
        return Reply(std::move(card), "");
    }
    // A null clip means there is no recording to play.
    Task<ClipHandle> LoadAudioClipAsync(std::string, CancellationToken) override { co_return nullptr; }
    Task<ApiResult<std::string>> DownloadStudyFileAsync(std::string, CancellationToken) override {
        co_return ApiFailure{"not here", 404, ApiErrorKind::HttpStatus};
    }

    bool serviceUp = true;
    std::vector<CardProgress> saved;

private:
    // A coroutine, so card and status are taken by value: they live in its frame and do not depend
    // on the caller's objects. It does not look at serviceUp, so actions succeed even while status
    // and progress fail.
    Task<ApiResult<CardProgressReply>> Reply(StudyCard card, std::string status) {
        co_return ApiResult<CardProgressReply>(
            CardProgressReply{.progress = CardProgress{.cardId = card.id, .status = std::move(status)}}, 200);
    }
};

// Eight cards, c1 to c8, with the saved statuses; or a failure when told so.
class FakeSource final : public Object, public IStudyCardSource {
public:
    Task<std::vector<StudyCard>> BuildCardsAsync(std::string language, std::vector<CardProgress> progress,
                                                 CancellationToken) override {
        // Thrown inside the coroutine, so the failure reaches the caller when the task is awaited.
        if (fail)
            throw std::runtime_error("the catalogue is gone");
        std::vector<StudyCard> cards;
        for (int number = 1; number <= 8; ++number)
            cards.push_back({.id = fmt::format("c{}", number),
                             .language = language,
                             .title = fmt::format("Card {}", number),
                             .text = "text"});
        // Lays the saved statuses over the cards by id. An entry with an empty status is passed
        // over and the card keeps the one it was made with; an unknown id changes nothing.
        for (const CardProgress& entry : progress)
            for (StudyCard& card : cards)
                if (card.id == entry.cardId && !entry.status.empty())
                    card.status = entry.status;
        co_return cards;
    }

    bool fail = false;
};

// No card has a recording of its own.
class NoClips final : public Object, public IAssetLoader {
public:
    Task<ClipPointer> LoadAsync(std::string, CancellationToken) override { co_return nullptr; }
};

// Drives the whole program up to the card screen and offers the steps a student takes. Each step
// ends in Settle, so a test can read the screen straight after it.
struct CardScreen : Test, WholeProgram {
    explicit CardScreen(WholeProgramOptions options) : WholeProgram(std::move(options)) {
        // Nothing can be asked of the screens before the launch is done. The interface language is
        // then fixed, because several tests compare English messages word for word.
        Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
        Get<ILocalizationService>().SetLanguage("en");
    }

    void Open() {
        Get<INavigationService>().Open<CardStudyView>();
        Settle();
    }
    // Until the load or the operation is done and the busy overlay has gone.
    void Settle() {
        // The name is checked first because Presenter() casts the top screen's presenter and
        // throws when another screen is on top. The overlay may have no request left and still be
        // waiting to hide, so both are asked.
        Frames().RunUntil([&] {
            const auto& busy = Get<BusyOverlay>();
            return TopScreenName(Get<NavigationService>()) == "CardStudyView" && !Presenter().Pending().IsRunning() &&
                   busy.RequestCount() == 0 && !busy.IsHidingLater();
        });
        Frames().RunFor(0.3s);
    }
    CardStudyPresenter& Presenter() {
        return dynamic_cast<CardStudyPresenter&>(Get<NavigationService>().Top()->Presenter());
    }
    CardStudyView& View() { return dynamic_cast<CardStudyView&>(Get<NavigationService>().Top()->View()); }
    std::string Text(std::string_view name) { return dynamic_cast<ui::Label&>(*Ui().Find(name)).Text(); }
    // Sets the index on the control itself, then waits, since a new choice may filter the cards or
    // load them again.
    void Choose(std::string_view dropDown, int index) {
        dynamic_cast<ui::DropDown&>(*Ui().Find(dropDown)).SetIndex(index);
        Settle();
    }
    // Scrolled into view first, as a person would.
    void Press(std::string_view button) {
        // Every scroll view among the ancestors is moved, so a button inside nested ones comes
        // into view too. The assertion ends this helper, not the test that called it.
        ui::Element* element = Ui().Find(button);
        ASSERT_NE(element, nullptr) << button;
        for (ui::Element* up = element->Parent(); up; up = up->Parent())
            if (auto* scroll = dynamic_cast<ui::ScrollView*>(up))
                scroll->ScrollTo(*element);
        Frames().RunFor(0.3s);
        EXPECT_TRUE(Ui().Click(button)) << button;
        Settle();
    }
    // Another language first when it is the one shown, so that the cards load again.
    void ChooseLanguage(std::string_view code) {
        if (Presenter().Language() == code)
            Choose(CardStudyView::kLanguageName, code == kContentLanguages[0] ? 1 : 0);
        // kContentLanguages[0] stands at index 0 of the drop-down; any other code takes index 1.
        Choose(CardStudyView::kLanguageName, code == kContentLanguages[0] ? 0 : 1);
    }
    // Empty when no card is shown, so a comparison fails cleanly; an index outside the list throws
    // from at().
    std::string CurrentId() {
        const auto& shown = Presenter().ShownCards();
        return shown.empty() ? std::string() : shown.at(static_cast<std::size_t>(Presenter().CurrentIndex())).id;
    }
};

struct StandInCards : CardScreen {
    // The first two are bound under their own type as well, so that a test can reach them through
    // Get and set their answers. No test has anything to set on NoClips, so its interface is
    // enough.
    StandInCards()
        : CardScreen({.install = [](Container& container) {
              container.Bind<FakeCards>().As<FakeCards, ICardStudyService>();
              container.Bind<FakeSource>().As<FakeSource, IStudyCardSource>();
              container.Bind<NoClips>().As<IAssetLoader>();
          }}) {}
};

TEST_F(StandInCards, TheLanguagesAreNamedInTheirOwnWordsAndChosenByCode) {
    Open();
    const auto& languages = dynamic_cast<ui::DropDown&>(*Ui().Find(CardStudyView::kLanguageName));
    EXPECT_THAT(languages.Choices(), ElementsAre("Русский", "English"));
    // The starting language is not assumed. The loop then chooses both entries, so at least one
    // choice is a real change.
    EXPECT_EQ(languages.Index(), Presenter().Language() == "ru" ? 0 : 1);
    for (const auto& [index, code] : {std::pair{0, "ru"}, {1, "en"}}) {
        Choose(CardStudyView::kLanguageName, index);
        EXPECT_EQ(Presenter().Language(), code);
    }
}

TEST_F(StandInCards, MarkingAndSettingAsideMoveTheSelectionAsTheFiltersSay) {
    // Set before Open, because the progress is read when the cards load.
    Get<FakeCards>().saved = {{.cardId = "c1", .status = "Learned"}, {.cardId = "c3", .status = ""}};
    Open();
    // The learned card is not shown; a blank saved status leaves a card New.
    ASSERT_THAT(Presenter().ShownCards(), SizeIs(7));
    // c1 is filtered out, so index 1 is c3, the card with the blank saved status.
    EXPECT_EQ(Presenter().ShownCards()[1].status, "New");
    // 1 of 8 is 12.5 percent, rounded to the even 12.
    EXPECT_THAT(Text(CardStudyView::kSummaryName), StartsWith("Learned 1 of 8 (12 %)"));

    // The current card is c2, the first shown. Marked as learned it leaves the list, and c3 moves
    // up to index 0.
    Press(CardStudyView::kLearnedName);
    EXPECT_EQ(CurrentId(), "c3") << "the card that took its place";
    EXPECT_THAT(Text(CardStudyView::kSummaryName), StartsWith("Learned 2 of 8 (25 %)"));
    // Six cards, c3 to c8, are left, so index 5 is the last. Once c8 is learned that index is past
    // the end, and the selection falls back to c7.
    Choose(CardStudyView::kCardListName, 5);
    ASSERT_EQ(CurrentId(), "c8");
    Press(CardStudyView::kLearnedName);
    EXPECT_EQ(CurrentId(), "c7") << "the new last card";

    // With every status shown, a learned card stays and the selection moves on, but not past the end.
    Choose(CardStudyView::kStatusName, 5);
    EXPECT_EQ(CurrentId(), "c3") << "a filter change goes to the first card that is not learned";
    // c3 keeps its place under this filter, so the selection has to step on to c4 by itself.
    Press(CardStudyView::kLearnedName);
    EXPECT_EQ(CurrentId(), "c4");
    // Index 7 is c8, learned a moment ago. It becomes Pending, and being the last card it stays
    // selected.
    Choose(CardStudyView::kCardListName, 7);
    Press(CardStudyView::kNotLearnedName);
    EXPECT_EQ(CurrentId(), "c8");
    EXPECT_EQ(Presenter().ShownCards().back().status, "Pending");

    // Setting aside does not filter again.
    Choose(CardStudyView::kStatusName, 0);
    // Back on the first filter, c1, c2 and c3 are learned and hidden; c4 to c8 remain, c8 among
    // them because it is Pending.
    ASSERT_EQ(CurrentId(), "c4");
    Press(CardStudyView::kSetAsideName);
    EXPECT_EQ(CurrentId(), "c4");
    // The not-learned filter would refuse SetAside, so the card is still here just because the
    // list was not filtered anew.
    EXPECT_EQ(Presenter().ShownCards()[0].status, "SetAside");
    EXPECT_EQ(Text(CardStudyView::kMessageName), "The card is set aside.");

    // Without a recording the message says so, and nothing covers it.
    Press("card-play");
    EXPECT_EQ(Text(CardStudyView::kMessageName), "This card has no recording.");
    Press("card-next");
    Press("card-next");
    // Two steps on from the first of c4 to c8. The card set aside still counts among the five.
    EXPECT_EQ(Text(CardStudyView::kPositionName), "3 / 5");
}

TEST_F(StandInCards, AFailedProgressShowsEveryCardNewAndAFailedBuildKeepsTheCards) {
    Get<FakeCards>().serviceUp = false;
    // A learned card is saved although the service is down: with eight cards shown instead of
    // seven, its status was not applied.
    Get<FakeCards>().saved = {{.cardId = "c1", .status = "Learned"}};
    Open();
    EXPECT_THAT(Presenter().ShownCards(), SizeIs(8));
    EXPECT_FALSE(Presenter().CanSubmit());
    EXPECT_FALSE(Ui().Find(CardStudyView::kSubmitName)->IsEnabled());
    EXPECT_EQ(Text(CardStudyView::kServiceName), Tr(Get<ILocalizationService>(), "cards.service.unavailable"_text));

    Get<FakeCards>().serviceUp = true;
    Get<FakeSource>().fail = true;
    // Picks whichever language is not shown, so that the cards load again and the build fails.
    Choose(CardStudyView::kLanguageName, Presenter().Language() == "en" ? 0 : 1);
    EXPECT_EQ(Text(CardStudyView::kMessageName), Tr(Get<ILocalizationService>(), "cards.loadFailed"_text));
    // These are the cards of the first load, kept because the new build gave none.
    EXPECT_THAT(Presenter().ShownCards(), SizeIs(8));

    // An empty category shows them all again.
    Get<FakeSource>().fail = false;
    // The cards carry no category tags, so a chosen category matches none of them.
    Choose(CardStudyView::kCategoryName, 3);
    EXPECT_THAT(Presenter().ShownCards(), IsEmpty());
    EXPECT_TRUE(Ui().Find(CardStudyView::kDetailName)->HasClass(CardStudyView::kEmptyClass));
    Choose(CardStudyView::kCategoryName, 0);
    // Clearing the category filters the kept cards and does not load them. A fresh load would
    // apply the saved status of c1 and show seven.
    EXPECT_THAT(Presenter().ShownCards(), SizeIs(8));
}

TEST_F(StandInCards, TheStressMarkGoesBehindTheCaretOnce) {
    Open();
    auto& input = dynamic_cast<ui::TextField&>(*Ui().Find(CardStudyView::kInputName));
    input.SetValueWithoutNotify("humerus");
    // The caret stands between "hu" and "merus", without a selection. The first press puts the
    // combining accent behind the "u"; the second finds it there and adds nothing.
    input.Select(2, 2);
    Press("card-insert");
    Press("card-insert");
    EXPECT_EQ(input.Value(), "hu\u0301merus");
    // With no letter before the caret the mark is still put in, alone.
    input.SetValueWithoutNotify("");
    input.Select(0, 0);
    Press("card-insert");
    EXPECT_EQ(input.Value(), "\u0301");
}

struct CardsOnTheBackend : CardScreen {
    CardsOnTheBackend() : CardScreen({.testBody = true, .speech = true}) {}

    // Registers in two steps: the first request makes the backend send a code, the second repeats
    // the request with that code. Sign-in works after that, and its tokens go to the provider the
    // program asks. The open screen is not reloaded here; the caller does that.
    void SignIn(const std::string& email) {
        IBackendEndpoints& endpoints = Get<IBackendEndpoints>();
        AccountRegistrationRequest registration{"Ada", email, "correct horse"};
        ASSERT_TRUE(Await(endpoints.PostRegistrationAsync(registration)).IsSuccess());
        registration.code = LastCode(email);
        ASSERT_TRUE(Await(endpoints.PostRegistrationAsync(registration)).IsSuccess());
        const auto tokens = Await(endpoints.EmailSignInAsync({email, "correct horse"}));
        ASSERT_TRUE(tokens.IsSuccess()) << tokens.error;
        Get<IAuthTokenProvider>().SetTokens(*tokens.value);
    }
    void SaveScreens(std::string_view name) {
        for (const auto& [theme, tone] : {std::pair{Theme::Light, "light"}, {Theme::Dark, "dark"}}) {
            Get<ThemeService>().SetTheme(theme);
            Frames().RunFor(0.3s);
            Ui().SaveScreenshot(fmt::format("study/cards-{}-{}", name, tone));
        }
        // Leaves the light theme behind, so the steps after a screenshot do not depend on it.
        Get<ThemeService>().SetTheme(Theme::Light);
    }
};

TEST_F(CardsOnTheBackend, ASignedInStudentLearnsACardSpeaksATextAndDownloadsTheFile) {
    Open();
    EXPECT_EQ(Text(CardStudyView::kMessageName), Tr(Get<ILocalizationService>(), "cards.loadFailed"_text))
        << "signed out";
    const ui::Element* choice = Ui().Find(SignInChoiceView::kRootName);
    ASSERT_NE(choice, nullptr);
    EXPECT_FALSE(choice->HasClass(CardStudyView::kEmptyClass)) << "a guest is shown the way in";
    SaveScreens("signed-out");
    for (const auto& [button, screen] : {std::pair{SignInChoiceView::kRegistrationButtonName, "RegistrationView"},
                                         {SignInChoiceView::kEmailButtonName, "EmailSignInView"}}) {
        // Clicked directly and not through Press, which would wait for the card screen to be on
        // top while the button leads away from it.
        EXPECT_TRUE(Ui().Click(button)) << button;
        Frames().RunUntil([&] { return TopScreenName(Get<NavigationService>()) == screen; });
        Get<INavigationService>().GoBack();
        Settle();
    }

    SignIn("ada@example.com");
    ChooseLanguage("ru");
    EXPECT_TRUE(Ui().Find(SignInChoiceView::kRootName)->HasClass(CardStudyView::kEmptyClass)) << "signed in";
    // A copy, so the checks below do not depend on the list the presenter goes on changing.
    const std::vector<StudyCard> cards = Presenter().ShownCards();
    ASSERT_THAT(cards, Not(IsEmpty()));
    // A card's id joins the structure, the kind of card and the language. Both sides have a name
    // card, but the "about" card exists for the right side alone.
    EXPECT_THAT(cards, Contains(Field(&StudyCard::id, "Musculus biceps brachii (r)_name_ru")));
    EXPECT_THAT(cards, Contains(Field(&StudyCard::id, "Musculus biceps brachii (r)_about_ru")));
    EXPECT_THAT(cards, Contains(Field(&StudyCard::id, "Musculus biceps brachii (l)_name_ru")));
    EXPECT_THAT(cards, Not(Contains(Field(&StudyCard::id, "Musculus biceps brachii (l)_about_ru"))))
        << "the left side shares the right side's sentence";
    Choose(CardStudyView::kGroupName, 3);
    for (const StudyCard& card : Presenter().ShownCards())
        EXPECT_THAT(card.groupTags, HasSubstr("muscle")) << card.id;
    SaveScreens("muscles");

    Press("card-play");
    // Both levels are checked: that a clip is reported at all, and that it is not null.
    ASSERT_TRUE(View().PlayingClip() && *View().PlayingClip());
    // Holding the pointer keeps the first clip alive, so the later comparison cannot meet a new
    // clip at the same address.
    const std::shared_ptr<const AudioClip> builtIn = *View().PlayingClip();
    EXPECT_EQ(Text(CardStudyView::kMessageName), Tr(Get<ILocalizationService>(), "cards.builtInAudio"_text));

    const std::string learned = CurrentId();
    const std::size_t count = Presenter().ShownCards().size();
    Press(CardStudyView::kLearnedName);
    // The learned card drops out of the list, which shows just the cards not yet learned.
    EXPECT_THAT(Presenter().ShownCards(), SizeIs(count - 1));
    EXPECT_NE(CurrentId(), learned);

    ASSERT_TRUE(Presenter().CanSubmit());
    // Remembered before sending, to show that a submission does not move the selection.
    const std::string spoken = CurrentId();
    dynamic_cast<ui::TextField&>(*Ui().Find(CardStudyView::kInputName)).SetValue("двугла́вая мышца");
    Press(CardStudyView::kSubmitName);
    // A reference into the presenter's list, read before the next action can change that list.
    const StudyCard& submitted = Presenter().ShownCards().at(static_cast<std::size_t>(Presenter().CurrentIndex()));
    EXPECT_EQ(submitted.id, spoken);
    EXPECT_EQ(submitted.submittedText, "двугла́вая мышца");
    EXPECT_THAT(submitted.audioAddress, StartsWith("/cards/clips/"));
    ASSERT_TRUE(View().PlayingClip() && *View().PlayingClip());
    EXPECT_NE(*View().PlayingClip(), builtIn) << "the spoken clip";
    EXPECT_EQ(Text(CardStudyView::kMessageName), Tr(Get<ILocalizationService>(), "cards.serviceAudio"_text));
    SaveScreens("spoken");

    Press(CardStudyView::kDownloadName);
    const std::filesystem::path folder = GetEngine().data.path / CardStudyClient::kDownloadFolder;
    ASSERT_TRUE(std::filesystem::exists(folder));
    // Takes the first entry of the folder, which must not be empty: the iterator is read without a
    // check.
    const auto file = std::filesystem::directory_iterator(folder)->path();
    EXPECT_THAT(Text(CardStudyView::kMessageName), HasSubstr(file.string()));
    // An unreadable file turns into an empty text and fails the match. The row has to begin with
    // the id of the card learned above and carry its status; the text sent for speech has to be in
    // the same file.
    EXPECT_THAT(files::Read(file).value_or(""),
                AllOf(HasSubstr(learned + ",Musculus"), HasSubstr(",Learned,"), HasSubstr("двугла́вая мышца")));

    // Reopened, the progress comes back from the backend.
    EXPECT_TRUE(Ui().Click("card-back"));
    // Waits until the screen is really gone, so that Open builds a new one and the status can come
    // from the backend alone.
    Frames().RunUntil([&] { return TopScreenName(Get<NavigationService>()) != "CardStudyView"; });
    Open();
    ChooseLanguage("ru");
    // Index 1 shows the learned cards, and exactly the one marked above must be there.
    Choose(CardStudyView::kStatusName, 1);
    EXPECT_THAT(Presenter().ShownCards(), ElementsAre(Field(&StudyCard::id, learned)));

    // The upright size brings the other layout; the frames after it let the screen rearrange
    // itself before the picture is taken.
    GetEngine().window.Resize({360, 640});
    Frames().RunFor(0.5s);
    Settle();
    SaveScreens("portrait");
}

} // namespace
} // namespace soma
