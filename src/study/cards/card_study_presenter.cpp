/*
 * Runs the card-study screen: it loads cards with the account's progress, filters them, and sends
 * the user's answers and marks to the card service. The view's signals start coroutines through
 * Run, which catches their failures. The cards live in three lists of copies: all, those that pass
 * group and category, and those that also pass the status. The current index refers to the last
 * list, so it must be set anew after each filtering and before Refresh. Leaving the screen cancels
 * the load's token source.
 */
#include "study/cards/card_study_presenter.h"

#include "engine/text/text.h"

#include <cmath>

namespace soma {

// A declaration is enough, as the type serves as a template argument for navigation.
class ProfileMenuView;

namespace card_filters {

// The view reports a choice by its index, so the order here is the order of the labels. Entry 0 is
// also the fallback for an unknown value or index.
const std::array<FilterOption, 8> kGroups{{
    {cards::kAll, "cards.group.all"_text},
    {"bone", "cards.group.bone"_text},
    {"joint", "cards.group.joint"_text},
    {"muscle", "cards.group.muscle"_text},
    {"nerves", "cards.group.nerve"_text},
    {"landmarks", "cards.group.landmark"_text},
    {"vessels", "cards.group.vessel"_text},
    {"organ", "cards.group.organ"_text},
}};

const std::array<FilterOption, 6> kCategories{{
    {cards::kAll, "cards.category.all"_text},
    {"head", "cards.category.head"_text},
    {"neck", "cards.category.neck"_text},
    {"trunk", "cards.category.trunk"_text},
    {"arm", "cards.category.arm"_text},
    {"leg", "cards.category.leg"_text},
}};

// Here the fallback at entry 0 is the cards not yet learned, not all cards.
const std::array<FilterOption, 6> kStatuses{{
    {cards::kNotLearned, "cards.filter.notLearned"_text},
    {cards::kLearned, "cards.filter.learned"_text},
    {cards::kSetAside, "cards.filter.setAside"_text},
    {cards::kPending, "cards.filter.pending"_text},
    {cards::kNew, "cards.filter.new"_text},
    {cards::kAll, "cards.filter.all"_text},
}};

namespace {

bool IsUnrestricted(std::string_view value) {
    return text::IsBlank(value) || value == cards::kAll;
}

bool HasTag(std::span<const std::string> tags, std::string_view tag) {
    return std::ranges::any_of(tags, [tag](const std::string& each) { return text::EqualsIgnoreCase(each, tag); });
}

// How each group reads a card's layer codes. The muscles of every depth share their prefix.
struct GroupRule {
    std::string_view value;
    std::initializer_list<std::string_view> tags;
    std::string_view prefix;
};

// A group can cover several layer codes: "vessels" takes a card tagged "artery" or "vein". The
// prefix lets "muscle" take "muscle1" to "muscle3" as well as the plain code.
const GroupRule kGroupRules[] = {
    {"bone", {"bone", "cartilage"}, {}},
    {"joint", {"joint"}, {}},
    {"muscle", {"fascia"}, "muscle"},
    {"nerves", {"nerve"}, {}},
    {"landmarks", {"landmark"}, {}},
    {"vessels", {"artery", "vein"}, {}},
    {"organ", {"organ", "digestive", "respiratory", "urinary", "genital", "endocrine", "heart"}, {}},
};

} // namespace

// Drops repeats without regard to case and keeps the first spelling: "Bone, bone, joint" gives
// "Bone" and "joint".
std::vector<std::string> ParseTags(std::string_view tags) {
    std::vector<std::string> parsed;
    for (std::string& tag : text::SplitTrimmed(tags, ','))
        if (!HasTag(parsed, tag))
            parsed.push_back(std::move(tag));
    return parsed;
}

bool MatchesGroup(const StudyCard& card, std::string_view value) {
    if (IsUnrestricted(value))
        return true;
    const std::vector<std::string> tags = ParseTags(card.groupTags);
    for (const GroupRule& rule : kGroupRules) {
        if (rule.value != value)
            continue;
        const bool prefixed = !rule.prefix.empty() && std::ranges::any_of(tags, [&](const std::string& tag) {
            return text::StartsWithIgnoreCase(tag, rule.prefix);
        });
        // The first rule with this value decides, so a card that fails it is not tried against the
        // plain tag below.
        return prefixed || std::ranges::any_of(rule.tags, [&](std::string_view tag) { return HasTag(tags, tag); });
    }
    // A value without a rule is taken as a tag itself.
    return HasTag(tags, value);
}

bool MatchesCategory(const StudyCard& card, std::string_view value) {
    return IsUnrestricted(value) || HasTag(ParseTags(card.categoryTags), value);
}

bool MatchesStatus(const StudyCard& card, std::string_view value) {
    if (IsUnrestricted(value))
        return true;
    // This filter value joins two statuses. Cards that are set aside belong to neither, so they
    // stay out.
    if (value == cards::kNotLearned)
        return text::EqualsIgnoreCase(card.status, cards::kNew) || text::EqualsIgnoreCase(card.status, cards::kPending);
    return text::EqualsIgnoreCase(card.status, value);
}

std::string PercentText(int learned, int total) {
    // An empty selection has no percentage, and the early return also avoids a division by zero.
    if (total <= 0)
        return "–";
    // In single precision, the half going to the even neighbour: 12.5 gives 12 and 37.5 gives 38.
    const float percent = static_cast<float>(learned) * 100.0f / static_cast<float>(total);
    return std::to_string(static_cast<long>(std::nearbyint(percent)));
}

// Picks the card to show after the one with this id was updated. If it was at 2 and has left the
// list, the next card has moved to 2 and is taken. If it is still at 2 of 5 cards, the search goes
// on to 3. It does not wrap round: when the updated card is the last and still there, it stays
// selected.
int SelectAfterUpdate(std::span<const StudyCard> shown, std::string_view id, int oldIndex) {
    const int count = static_cast<int>(shown.size());
    if (count == 0)
        return 0;
    const int start = oldIndex < 0 ? 0 : std::min(oldIndex, count - 1);
    for (int step = 0; step < count; ++step) {
        const int at = std::min(start + step, count - 1);
        if (!text::EqualsIgnoreCase(shown[at].id, id))
            return at;
    }
    return start;
}

// Gives 0 both when every card is learned and when there are none, so the caller must still check
// that the index is valid. A card that is set aside counts as open.
int FirstOpenIndex(std::span<const StudyCard> shown) {
    const auto open = std::ranges::find_if(shown, [](const StudyCard& card) { return card.status != cards::kLearned; });
    return open == shown.end() ? 0 : static_cast<int>(open - shown.begin());
}

} // namespace card_filters

namespace {

int CountByStatus(std::span<const StudyCard> cards, std::string_view status) {
    return static_cast<int>(std::ranges::count_if(
        cards, [&](const StudyCard& card) { return text::EqualsIgnoreCase(card.status, status); }));
}

void ApplyProgress(StudyCard& card, const CardProgress& progress) {
    // A blank status in the reply leaves the card's own status alone, while the other fields are
    // overwritten as they come.
    if (!text::IsBlank(progress.status))
        card.status = progress.status;
    card.submittedText = progress.submittedText;
    card.audioAddress = progress.audioAddress;
    card.optionB = progress.rate;
    card.optionC = progress.voice;
    card.extra = progress.extra;
}

template <std::size_t N>
int PositionOf(const std::array<FilterOption, N>& table, std::string_view value) {
    const auto found = std::ranges::find(table, value, &FilterOption::value);
    // A value missing from the table selects entry 0, in line with ChooseFilter.
    return found == table.end() ? 0 : static_cast<int>(found - table.begin());
}

} // namespace

CardStudyPresenter::CardStudyPresenter(CardStudyView& view, INavigationService& navigation, ILogService& log,
                                       IUserSettings& settings, ICardStudyService& service, IStudyCardSource& source,
                                       IAssetLoader& clips, ILocalizationService& localization, ILoadingScreen* busy,
                                       const ISessionState* session)
    : ScreenPresenterOf(navigation, log),
      view(view),
      settings(settings),
      service(service),
      source(source),
      clips(clips),
      localization(localization),
      busy(busy),
      session(session) {
    // Progress and card texts are asked for by language, so a new language needs a full reload and
    // not just a redraw.
    connections += view.languageChosen.Connect([this](std::string code) {
        language = NormalizeLanguage(code);
        ReloadCards();
    });
    connections +=
        view.groupFilterChanged.Connect([this](int index) { ChooseFilter(card_filters::kGroups, group, index); });
    connections += view.categoryFilterChanged.Connect(
        [this](int index) { ChooseFilter(card_filters::kCategories, category, index); });
    connections +=
        view.statusFilterChanged.Connect([this](int index) { ChooseFilter(card_filters::kStatuses, status, index); });
    connections += view.cardChosen.Connect([this](int index) {
        if (index >= 0 && index < static_cast<int>(shownCards.size()))
            Move(index);
    });
    // Inside these handlers the constructor's parameters hide the members of the same name and are
    // not captured, hence `this->`.
    connections += view.backClicked.Connect([this] {
        if (this->navigation.CanGoBack())
            this->navigation.GoBack();
        else
            this->navigation.Open<ProfileMenuView>();
    });
    // Previous and next stop at the ends of the list. On an empty list the clamped index would be
    // invalid, so nothing happens.
    connections += view.previousClicked.Connect([this] {
        if (!shownCards.empty())
            Move(std::max(0, currentIndex - 1));
    });
    connections += view.nextClicked.Connect([this] {
        if (!shownCards.empty())
            Move(std::min(static_cast<int>(shownCards.size()) - 1, currentIndex + 1));
    });
    connections += view.playClicked.Connect([this] {
        if (const StudyCard* card = CurrentCard())
            Run(PlayCardAudioAsync(*card, Token()));
    });
    connections += view.pauseClicked.Connect([this] { this->view.TogglePause(); });
    connections += view.stopClicked.Connect([this] { this->view.StopAudio(); });
    connections += view.insertClicked.Connect([this] { this->view.InsertText(); });
    connections += view.submitClicked.Connect([this] { Run(SubmitAsync(Token())); });
    connections += view.cardActionClicked.Connect([this] { Run(CardActionAsync(Token())); });
    connections += view.markLearnedClicked.Connect([this] { Run(SetLearnedAsync(true, Token())); });
    connections += view.markNotLearnedClicked.Connect([this] { Run(SetLearnedAsync(false, Token())); });
    connections += view.downloadClicked.Connect([this] { Run(DownloadAsync(Token())); });
}

void CardStudyPresenter::OnNavigatedTo() {
    language = NormalizeLanguage(settings.Values().contentLanguage);
    // Submitting stays off until LoadServiceStatusAsync has heard from the service, even if it was
    // on during the last visit.
    canSubmit = false;
    view.Show();
    view.SetLanguageChoice(language);
    // The filter values outlive a visit, so the view is told their positions and not reset to the
    // first entries.
    view.SetGroupOptions(Labels(card_filters::kGroups), PositionOf(card_filters::kGroups, group));
    view.SetCategoryOptions(Labels(card_filters::kCategories), PositionOf(card_filters::kCategories, category));
    view.SetStatusOptions(Labels(card_filters::kStatuses), PositionOf(card_filters::kStatuses, status));
    view.SetSubmitStatus(Tr(localization, "cards.service.checking"_text), false);
    ReloadCards();
}

void CardStudyPresenter::OnNavigatedFrom() {
    CancelPending();
    view.Hide();
}

void CardStudyPresenter::OnDispose() {
    // Cancelling comes before the handlers are disconnected, so a running load is told to stop
    // here too.
    CancelPending();
    connections.Clear();
}

template <std::size_t N>
std::vector<std::string> CardStudyPresenter::Labels(const std::array<FilterOption, N>& table) const {
    std::vector<std::string> labels;
    for (const FilterOption& option : table)
        labels.push_back(Tr(localization, option.label));
    return labels;
}

void CardStudyPresenter::ReloadCards() {
    // The card service keeps each account's progress: a guest is shown the way in.
    view.SetSignInOffered(session && !session->IsActive());
    // The earlier load is cancelled before the new one gets its own source. Otherwise a slow reply
    // in the old language could replace the cards of the new one.
    CancelPending();
    work = std::make_unique<CancellationSource>();
    Run(LoadCardsAsync(work->Token()));
}

void CardStudyPresenter::CancelPending() {
    // The source is taken out of `work` before Cancel runs, so a call made during the cancellation
    // finds nothing to cancel again.
    if (const std::unique_ptr<CancellationSource> taken = std::exchange(work, nullptr))
        taken->Cancel();
}

void CardStudyPresenter::Run(Task<> task) {
    // There is one slot for the running operation: a new task takes the place of the one before
    // it.
    pending = RunSafely(std::move(task));
}

// Cancellation is a normal end and passes in silence; its handler must stand before the general
// one. Other exceptions are logged and shown as a general message, so they do not leave the
// coroutine.
Task<> CardStudyPresenter::RunSafely(Task<> task) {
    try {
        co_await task;
    } catch (const OperationCancelled&) {
    } catch (const std::exception& error) {
        log.Error("A card-study operation failed: {}", error.what());
        view.SetMessage(Tr(localization, "cards.operationFailed"_text));
    }
}

// Marks the view as busy and, if there is a loading screen, acquires it under this name. The
// caller keeps the result for as long as it works; its function undoes both.
Connection CardStudyPresenter::Busy(std::string_view name) {
    view.SetBusy(true);
    Connection token = busy ? busy->Acquire(std::string(name)) : Connection();
    return Connection([this, token = std::make_shared<Connection>(std::move(token))]() mutable {
        view.SetBusy(false);
        *token = Connection();
    });
}

Task<> CardStudyPresenter::LoadCardsAsync(CancellationToken token) {
    const Connection working = Busy(kLoadName);
    try {
        // Failed progress does not stop the load: the list stays empty, a warning is logged, and
        // the cards are built without progress.
        ApiResult<CardProgressList> reply = co_await service.GetProgressAsync(language, {}, token);
        std::vector<CardProgress> progress;
        if (reply.IsSuccess() && reply.value)
            progress = std::move(reply.value->cards);
        else
            log.Warning("The card progress did not load: {}", reply.error);
        // Checked after the wait, so that a load that was cancelled meanwhile does not go on to
        // change the screen.
        token.ThrowIfCancelled();
        co_await LoadServiceStatusAsync(token);
        // Built first and swapped in after, so that a failed build leaves the cards as they were.
        std::vector<StudyCard> built = co_await source.BuildCardsAsync(language, std::move(progress), token);
        // Nothing is awaited after this check, so cards, filters and selection change together.
        token.ThrowIfCancelled();
        allCards = std::move(built);
        ApplyFilters();
        // Must follow ApplyFilters, because the index counts within the freshly filtered list.
        currentIndex = card_filters::FirstOpenIndex(shownCards);
        Refresh();
    } catch (const std::exception& error) {
        log.Error("The cards did not load: {}", error.what());
        view.SetMessage(Tr(localization, "cards.loadFailed"_text));
    }
}

Task<> CardStudyPresenter::LoadServiceStatusAsync(CancellationToken token) {
    const ApiResult<CardServiceStatus> reply = co_await service.GetStatusAsync(token);
    token.ThrowIfCancelled();
    if (reply.IsSuccess() && reply.value) {
        canSubmit = reply.value->canSubmit;
        view.SetOptionDefaults(reply.value->defaultRate, reply.value->defaultVoice);
        view.SetSubmitStatus(ServiceStatusText(*reply.value), canSubmit);
    } else {
        // Without a status the presenter assumes that submitting is closed. SubmitAsync tests this
        // flag itself and does not rely on the view's button.
        canSubmit = false;
        view.SetSubmitStatus(Tr(localization, "cards.service.unavailable"_text), false);
        log.Warning("The card service's status did not load: {}", reply.error);
    }
}

// The order matters: the first obstacle found is the one reported, so a closed service hides a
// missing account.
std::string CardStudyPresenter::ServiceStatusText(const CardServiceStatus& state) const {
    if (!state.available)
        return Tr(localization, "cards.service.closed"_text);
    if (!state.accountReady)
        return Tr(localization, "cards.service.noAccount"_text);
    if (state.speechExpected && !state.speechReady)
        return Tr(localization, "cards.service.noSpeech"_text);
    if (state.voiceChosen && state.speechReady)
        return Format("cards.service.voice"_text, state.defaultVoice);
    // Speech is neither ready nor expected at this point, since the tests above have returned in
    // the other cases. A chosen voice is therefore reported as silent.
    if (state.voiceChosen)
        return Format("cards.service.voiceSilent"_text, state.defaultVoice);
    if (state.speechReady)
        return Tr(localization, "cards.service.defaultVoice"_text);
    return Tr(localization, "cards.service.none"_text);
}

std::string CardStudyPresenter::Format(TextKey key, std::string_view argument) const {
    // The format string is a translation, so it is checked at run time. A placeholder that does
    // not fit throws here and not at compile time.
    return fmt::format(fmt::runtime(Tr(localization, key)), argument);
}

// `value` is the member behind the filter, so the choice is stored before the lists are rebuilt.
// An index outside the table falls back to entry 0.
template <std::size_t N>
void CardStudyPresenter::ChooseFilter(const std::array<FilterOption, N>& table, std::string& value, int index) {
    if (index < 0 || index >= static_cast<int>(N))
        index = 0;
    value = table[static_cast<std::size_t>(index)].value;
    // The selection is about to jump to another card, so the clip of the old one must not play on.
    view.StopAudio();
    ApplyFilters();
    currentIndex = card_filters::FirstOpenIndex(shownCards);
    Refresh();
}

// Filters in two steps because the summary counts the cards before the status filter. With 8 arm
// cards, 2 of them learned, the "learned" filter shows 2 cards while the summary still says 2 of
// 8. The lists hold copies, and pointers into them are invalid after this call.
void CardStudyPresenter::ApplyFilters() {
    narrowedCards.clear();
    shownCards.clear();
    for (const StudyCard& card : allCards)
        if (card_filters::MatchesGroup(card, group) && card_filters::MatchesCategory(card, category))
            narrowedCards.push_back(card);
    for (const StudyCard& card : narrowedCards)
        if (card_filters::MatchesStatus(card, status))
            shownCards.push_back(card);
}

// Null on an empty list, where the index is 0 but no card exists. The pointer leads into
// shownCards, so it must not be kept across a wait or a new filtering.
StudyCard* CardStudyPresenter::CurrentCard() {
    if (currentIndex < 0 || currentIndex >= static_cast<int>(shownCards.size()))
        return nullptr;
    return &shownCards[static_cast<std::size_t>(currentIndex)];
}

// Does not check the index; the handlers that call it have already brought it into range.
void CardStudyPresenter::Move(int index) {
    currentIndex = index;
    view.StopAudio();
    Refresh();
}

void CardStudyPresenter::Refresh() {
    std::vector<std::string> labels;
    for (const StudyCard& card : shownCards)
        labels.push_back(CardLabel(card));
    view.SetCardList(std::move(labels), currentIndex);
    // With no card shown the view gets a null pointer and a count of 0.
    view.ShowCard(CurrentCard(), currentIndex, static_cast<int>(shownCards.size()));
    view.SetSummary(SummaryText());
}

// The circle stands for a new card and for any status without a sign of its own.
std::string CardStudyPresenter::CardLabel(const StudyCard& card) const {
    const std::string_view marker = card.status == cards::kLearned    ? "✓"
                                    : card.status == cards::kSetAside ? "–"
                                    : card.status == cards::kPending  ? "•"
                                                                      : "○";
    return fmt::format("{}  {}", marker, card.title);
}

// The counts come from the cards before the status filter; the last argument alone is the number
// shown. The translated text depends on the order of these arguments, so a change here must be
// made in each translation too.
std::string CardStudyPresenter::SummaryText() const {
    const int total = static_cast<int>(narrowedCards.size());
    const int learned = CountByStatus(narrowedCards, cards::kLearned);
    const int fresh = CountByStatus(narrowedCards, cards::kNew);
    const int pendingCount = CountByStatus(narrowedCards, cards::kPending);
    const int setAside = CountByStatus(narrowedCards, cards::kSetAside);
    return fmt::format(fmt::runtime(Tr(localization, "cards.summary"_text)), learned, total,
                       card_filters::PercentText(learned, total), fresh + pendingCount, fresh, pendingCount, setAside,
                       shownCards.size());
}

Task<> CardStudyPresenter::SubmitAsync(CancellationToken token) {
    const StudyCard* current = CurrentCard();
    if (!current)
        co_return;
    if (!canSubmit) {
        view.SetMessage(Tr(localization, "cards.notAvailable"_text));
        co_return;
    }
    // The text is read before the wait, so typing during the request does not alter what is sent.
    const std::string input = view.InputText();
    if (text::IsBlank(input)) {
        view.SetMessage(Tr(localization, "cards.emptyInput"_text));
        co_return;
    }
    // A copy, because the lists can be rebuilt while the service answers.
    const StudyCard card = *current;
    const Connection working = Busy(CardStudyView::kSubmitName);
    const ApiResult<CardProgressReply> reply =
        co_await service.SubmitAsync(card, input, view.RateText(), view.VoiceText(), token);
    token.ThrowIfCancelled();
    // The first pointer may be stale after the wait, and the user may have moved on. The card is
    // looked up again and compared by id before it is changed.
    StudyCard* updated = CurrentCard();
    if (reply.IsSuccess() && reply.value && reply.value->progress && updated && updated->id == card.id) {
        ApplyProgress(*updated, *reply.value->progress);
        for (StudyCard& each : allCards)
            if (each.id == card.id)
                ApplyProgress(each, *reply.value->progress);
        Refresh();
        co_await PlayCardAudioAsync(*updated, token);
    } else if (!reply.IsSuccess() || !reply.value || !reply.value->progress) {
        view.SetMessage(Format("cards.submitFailed"_text, reply.error));
    }
}

Task<> CardStudyPresenter::SetLearnedAsync(bool learned, CancellationToken token) {
    const StudyCard* current = CurrentCard();
    if (!current)
        co_return;
    // Remembered because the updated card may drop out of the filtered list. With "not learned"
    // chosen and card 2 of 5 marked learned, 4 cards remain and index 2 holds the next one.
    const int oldIndex = currentIndex;
    const StudyCard card = *current;
    const Connection working = Busy(learned ? CardStudyView::kLearnedName : CardStudyView::kNotLearnedName);
    const ApiResult<CardProgressReply> reply =
        co_await (learned ? service.MarkLearnedAsync(card, token) : service.MarkNotLearnedAsync(card, token));
    token.ThrowIfCancelled();
    if (reply.IsSuccess() && reply.value && reply.value->progress) {
        // Changing the full list is enough here, since ApplyFilters copies the other two from it.
        for (StudyCard& each : allCards)
            if (each.id == card.id)
                ApplyProgress(each, *reply.value->progress);
        ApplyFilters();
        currentIndex = card_filters::SelectAfterUpdate(shownCards, card.id, oldIndex);
        Refresh();
    } else {
        view.SetMessage(Format("cards.statusFailed"_text, reply.error));
    }
}

Task<> CardStudyPresenter::CardActionAsync(CancellationToken token) {
    const StudyCard* current = CurrentCard();
    if (!current)
        co_return;
    // The id in this copy finds the card again after the wait, whatever is selected by then.
    const StudyCard card = *current;
    const Connection working = Busy(CardStudyView::kSetAsideName);
    const ApiResult<CardProgressReply> reply = co_await service.SendCardActionAsync(card, token);
    token.ThrowIfCancelled();
    if (reply.IsSuccess() && reply.value && reply.value->progress) {
        // The lists are not filtered again: the card stays in view until the next filtering.
        for (std::vector<StudyCard>* list : {&allCards, &narrowedCards, &shownCards})
            for (StudyCard& each : *list)
                if (each.id == card.id)
                    ApplyProgress(each, *reply.value->progress);
        view.StopAudio();
        // The marker and the counts come from the lists just changed, so the redraw must follow
        // the updates.
        Refresh();
        view.SetMessage(Tr(localization, "cards.actionDone"_text));
    } else {
        view.SetMessage(Format("cards.actionFailed"_text, reply.error));
    }
}

// Works without a selected card, as the request names just the language. The value of a successful
// reply becomes part of the message.
Task<> CardStudyPresenter::DownloadAsync(CancellationToken token) {
    const Connection working = Busy(CardStudyView::kDownloadName);
    const ApiResult<std::string> reply = co_await service.DownloadStudyFileAsync(language, token);
    if (reply.IsSuccess() && reply.value)
        view.SetMessage(Format("cards.downloadDone"_text, *reply.value));
    else
        view.SetMessage(Format("cards.downloadFailed"_text, reply.error));
}

// Takes the card by value: the caller's card sits in a list that can be rebuilt while the clip
// loads.
Task<> CardStudyPresenter::PlayCardAudioAsync(StudyCard card, CancellationToken token) {
    view.SetBusy(true);
    // Ends the busy state on every way out, including an exception.
    const Connection idle([this] { view.SetBusy(false); });
    try {
        ClipHandle clip;
        if (!text::IsBlank(card.audioAddress))
            clip = co_await service.LoadAudioClipAsync(card.audioAddress, token);
        // The built-in clip, filed under the card's id, is tried when the card has no address or
        // the service returned no clip. If the service call throws, this step is skipped.
        if (!clip)
            clip = co_await clips.LoadAsync(card.id, token);
        token.ThrowIfCancelled();
        // Must be read before the next line moves the handle away.
        const bool found = clip != nullptr;
        view.PlayClip(std::move(clip));
        // Without a clip the view's no-audio message stays.
        if (found)
            view.SetMessage(Tr(localization, text::IsBlank(card.audioAddress) ? "cards.builtInAudio"_text
                                                                              : "cards.serviceAudio"_text));
    } catch (const std::exception& error) {
        // The failure ends here, so a submission that was already applied to the card stays
        // applied even if its clip does not play.
        log.Warning("The clip of card {} did not play: {}", card.id, error.what());
        view.SetMessage(Tr(localization, "cards.audioFailed"_text));
    }
}

} // namespace soma
