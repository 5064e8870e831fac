/*
 * Turns the home view's signals into navigation, and remembers just enough between signals to
 * finish a choice that takes two steps. A model key goes through SelectModelKey, which either
 * opens it at once or sets aside the key and its saved record and shows a prompt; the answer then
 * ends in OpenModelContent by way of RestoreSavedView or DiscardSavedView. The quiz card works
 * alike: RefreshQuizCard notes the run it shows, and ContinueQuiz looks that run up again. Search
 * results take their own path to the loading screen, without the prompt and without changing the
 * stored start key.
 */
#include "home/home_presenter.h"

#include "engine/text/text.h"
#include "services/localization/localization_service.h"
#include "services/records/current_model_key.h"
#include "services/settings/start_content_key.h"
#include "study/quiz/quiz_config_manager.h"
#include "study/statistics/quiz_progress_card.h"
#include "ui/content_loading_args.h"
#include "ui/info_page_args.h"
#include "ui/quiz_args.h"
#include "ui/texts.h"
#include "ui/window_controls.h"
#include "viewer/screen/viewer_entry_args.h"

#include <algorithm>

namespace soma {

class ContentLoadingView;
class ItemListView;
class ProfileMenuView;
class QuizView;
class ItemBrowserView;
class SearchView;

namespace {

constexpr std::string_view kMissingKeyMessage = "Home: no model key to open";

// The regions under which saved views are kept, tested in this order.
constexpr std::array<std::string_view, 5> kRegionTokens{"head", "arm", "leg", "trunk", "body"};

} // namespace

// The services passed as pointers may be null, and each use checks for that. The handlers capture
// this alone, and the parameters hide the members of the same name, so the lambdas must write
// this-> to reach the members.
HomePresenter::HomePresenter(HomeView& view, INavigationService& navigation, ILogService& log,
                             ILocalizationService& localization, StartContentKeyStore& startKeys,
                             HomeSearchSource& search, ICurrentModelKey* currentKey, ILayerVisibilityStore* savedViews,
                             WindowControls* windowControls, IQuizConfigManager* quizRuns, IRemoteConfigService* config,
                             PrefsFlags* flags, ITextureLoader* textures, const Device* device)
    : ScreenPresenterOf(navigation, log),
      view(view),
      localization(localization),
      startKeys(startKeys),
      currentKey(currentKey),
      savedViews(savedViews),
      windowControls(windowControls),
      quizRuns(quizRuns),
      search(search) {
    connections += view.profileRequested.Connect([this] { this->navigation.Open<ProfileMenuView>(); });
    // The key of the current model wins when it is not empty; otherwise the stored start key is
    // taken. If that is empty too, SelectModelKey logs a warning and nothing opens.
    connections += view.modelRequested.Connect([this] {
        const std::string key = this->currentKey && !this->currentKey->Key().empty()
                                    ? this->currentKey->Key()
                                    : this->startKeys.GetStartContentKey();
        SelectModelKey(key);
    });
    connections += view.itemListRequested.Connect([this] { this->navigation.Open<ItemListView>(); });
    connections += view.browserRequested.Connect([this] { this->navigation.Open<ItemBrowserView>(); });
    connections += view.searchScreenRequested.Connect([this] { this->navigation.Open<SearchView>(); });
    connections += view.searchTextChanged.Connect([this](const std::string& query) { Search(query); });
    connections += view.searchResultChosen.Connect([this](const std::string& key) { OpenSearchResult(key); });
    connections += view.modelKeyChosen.Connect([this](const std::string& key) { SelectModelKey(key); });
    connections += view.savedViewRestoreChosen.Connect([this] { RestoreSavedView(); });
    connections += view.savedViewDiscardChosen.Connect([this] { DiscardSavedView(); });
    connections += view.quizContinueRequested.Connect([this] { ContinueQuiz(); });
    connections += view.infoRequested.Connect(
        [this] { this->navigation.Open<InfoPageView>(InfoPageArgs{.page = InfoPage::Sources}); });
    // The stories need all four of these services. Without one of them the pointer stays null,
    // which is why OnNavigatedTo and OnDispose test it.
    if (config && flags && textures && device)
        stories = std::make_shared<HomeStories>(view.Stories(), navigation, *config, *flags, *textures, localization,
                                                *device);
    // The card holds text already put into the old language, so it has to be built again. A hidden
    // card is left alone.
    connections += localization.languageChanged.Connect([this] {
        if (this->view.IsQuizCardShown())
            RefreshQuizCard();
    });
    // Without window controls this button and the two below do nothing.
    connections += view.quitRequested.Connect([this] {
        if (this->windowControls)
            this->windowControls->QuitApplication();
    });
    connections += view.minimizeRequested.Connect([this] {
        if (this->windowControls)
            this->windowControls->MinimizeWindow();
    });
    connections += view.fullscreenToggleRequested.Connect([this] {
        if (this->windowControls)
            this->windowControls->ToggleFullscreen();
    });
}

void HomePresenter::OnNavigatedTo() {
    view.Show();
    view.ResetSearch();
    // The runs may have changed while another screen was open, so the card is built anew on each
    // arrival.
    RefreshQuizCard();
    if (stories)
        stories->Refresh();
}

void HomePresenter::RefreshQuizCard() {
    const std::optional<QuizProgress> latest = quizRuns ? quizRuns->GetLatestProgress() : std::nullopt;
    if (!latest) {
        // The id is cleared together with the card, so that it does not go on naming a run that is
        // no longer shown.
        quizCardRun.clear();
        view.HideQuizCard();
        return;
    }
    const QuizProgressCard card = QuizProgressCard::From(*latest, &localization);
    // The id is kept so that ContinueQuiz resumes the run on the card, even if another has become
    // the latest since.
    quizCardRun = card.progressId;
    view.ShowQuizCard(card.title, card.fraction,
                      fmt::format("{} \u00b7 {} \u00b7 {}", card.progressText, card.pointsText, card.timeText));
}

void HomePresenter::ContinueQuiz() {
    const std::optional<QuizProgress> run = quizRuns ? quizRuns->TryGetProgress(quizCardRun) : std::nullopt;
    // The run can disappear after the card was drawn. Refreshing then shows the latest remaining
    // run or hides the card.
    if (!run) {
        log.Warning("Home: the quiz run '{}' to continue is gone", quizCardRun);
        RefreshQuizCard();
        return;
    }
    // A scope that needs a model but has a blank content id goes straight to the quiz, since there
    // is no key to load. Either way the run's id travels along, through the loading screen's next
    // step or directly.
    const QuizScope& scope = run->config.scope;
    if (scope.needsModel && !text::IsBlank(scope.contentId))
        navigation.Open<ContentLoadingView>(ContentLoadingArgs{
            .key = scope.contentId, .next = QuizArgs{.resumeProgressId = run->id}, .resetViewAfterLoad = true});
    else
        navigation.Open<QuizView>(QuizArgs{.resumeProgressId = run->id});
}

void HomePresenter::OnNavigatedFrom() {
    view.Hide();
}

void HomePresenter::OnDispose() {
    if (stories)
        stories->Stop();
    // The handlers hold a bare this, so they must be disconnected before the presenter goes away.
    connections.Clear();
}

std::string HomePresenter::CardTextKey(std::string_view interest) {
    return fmt::format("home.card.{}", interest);
}

std::string HomePresenter::RegionTextKey(std::string_view region) {
    return fmt::format("home.region.{}", region);
}

void HomePresenter::SelectModelKey(const std::string& key) {
    if (key.empty()) {
        log.Warning(kMissingKeyMessage);
        return;
    }
    // The normalized key drops layers and sides: "bone_arm(r)" and "bone_arm(l)" both become
    // "arm". One stored record can therefore stand for several models, and the full key is
    // compared below, ignoring case, before the view is offered. A record that hides nothing is
    // not worth a prompt.
    const std::string normalized = NormalizeModelKey(key);
    if (normalized.empty() || !savedViews)
        return OpenModelContent(key);
    std::optional<LayerVisibilityRecord> record = savedViews->Load(normalized);
    if (!record || record->hiddenIds.empty() || !text::EqualsIgnoreCase(record->modelKey, key))
        return OpenModelContent(key);
    // Both values wait here for the answer to the prompt, because the view's restore and discard
    // signals carry no key.
    selectedModelKey = key;
    pendingSavedView = std::move(record);
    view.ShowSavedViewPrompt();
}

void HomePresenter::RestoreSavedView() {
    view.HideSavedViewPrompt();
    std::string key = selectedModelKey;
    if (pendingSavedView) {
        if (!pendingSavedView->modelKey.empty())
            key = pendingSavedView->modelKey;
        // The record is handed to the store before the navigation starts, so it is already there
        // for whatever the opening sets off.
        if (savedViews)
            savedViews->SetPending(pendingSavedView);
    }
    OpenModelContent(key);
    pendingSavedView.reset();
}

void HomePresenter::DiscardSavedView() {
    view.HideSavedViewPrompt();
    // The record's own key is preferred for the deletion. If it is blank, the selected key is
    // normalized, which gives the same key that SelectModelKey loaded the record with. The model
    // opens whether or not anything was deleted.
    if (savedViews) {
        if (pendingSavedView && !text::IsBlank(pendingSavedView->layerSetKey))
            savedViews->Delete(pendingSavedView->layerSetKey);
        else if (!text::IsBlank(selectedModelKey))
            savedViews->Delete(NormalizeModelKey(selectedModelKey));
    }
    OpenModelContent(selectedModelKey);
    pendingSavedView.reset();
}

void HomePresenter::OpenModelContent(const std::string& key) {
    // Checked here as well, since callers can reach this method without passing through
    // SelectModelKey.
    if (key.empty()) {
        log.Warning(kMissingKeyMessage);
        return;
    }
    startKeys.SetStartContentKey(key);
    navigation.Open<ContentLoadingView>(ContentLoadingArgs{.key = key, .resetViewAfterLoad = true});
}

std::string HomePresenter::ToCanonicalRegionToken(std::string_view part) {
    // The region is the last token of a part: "bone_cartilage_arm(r)" names the arm.
    std::string token = text::ToLower(text::Trim(part));
    if (const std::size_t separator = token.rfind(kKeySeparator); separator != std::string::npos)
        token.erase(0, separator + 1);
    // A token needs just to contain a region's name, which lets "arm(r)" match "arm" despite its
    // side mark. The first region in the list's order wins, so reordering the list can change the
    // result for a token that contains two.
    for (const std::string_view region : kRegionTokens)
        if (text::Contains(token, region))
            return std::string(region);
    return {};
}

std::string HomePresenter::NormalizeModelKey(std::string_view key) {
    if (text::IsBlank(key))
        return {};
    std::vector<std::string> tokens;
    // For example, "bone_leg(r)+muscle_arm(l)+bone_arm(r)" yields leg, arm and arm again; the
    // repeat is dropped and sorting gives "arm+leg". Parts that name no region are skipped.
    for (const std::string& part : text::Split(key, kKeyJoin)) {
        std::string token = ToCanonicalRegionToken(part);
        if (!token.empty() && std::ranges::find(tokens, token) == tokens.end())
            tokens.push_back(std::move(token));
    }
    // Sorting makes the result independent of the order in which the parts were written.
    std::ranges::sort(tokens);
    return text::Join(tokens, std::string(1, kKeyJoin));
}

void HomePresenter::Search(const std::string& query) {
    // An empty query clears the list without calling search.Get(), so it does not cause the search
    // data to be loaded.
    if (query.empty())
        return view.ShowSearchResults({});
    // The side words follow the interface's language, whatever the query's.
    const SearchLabels labels{
        .group = Tr(localization, "home.search.group"_text),
        .rightSide = Tr(localization, "home.search.right"_text),
        .leftSide = Tr(localization, "home.search.left"_text),
    };
    std::vector<SearchResultRow> rows = search.Get().Search(query, labels);
    // The search fills in the group, the title and the payload; the summary of the model is added
    // here, where the localization is at hand.
    for (SearchResultRow& row : rows)
        if (const std::optional<SearchResult> result = HomeSearch::ParseResultKey(row.payload))
            row.subtitle = DescribeModel(result->modelKey);
    view.ShowSearchResults(rows);
}

// The last token gives the kind and the side, and the tokens before it are tried as layer codes.
// With "bone_cartilage_arm(r)", "arm(r)" is the last token, while "bone" and "cartilage" are
// looked up as layers.
std::string HomePresenter::DescribeModel(std::string_view modelKey) const {
    const std::vector<std::string> tokens = text::Split(modelKey, kKeySeparator);
    if (tokens.size() < 2)
        return {};
    const std::string& last = tokens.back();
    const std::optional<ModelKind> kind = TryParseKind(NormalizeKindToken(last));
    if (!kind)
        return {};
    std::vector<std::string> parts;
    for (std::size_t index = 0; index + 1 < tokens.size(); ++index) {
        const std::optional<LayerCode> layer = TryParseLayerCode(tokens[index]);
        const auto interest = std::ranges::find_if(Interests(), [&](const Interest& each) {
            return layer && std::ranges::find(each.layers, *layer) != each.layers.end();
        });
        // A token that is no layer code, or whose layer belongs to no interest, is left out of the
        // summary without making it fail. Several layers of one interest give its name once.
        if (interest == Interests().end())
            continue;
        std::string name = Tr(localization, TextKey::Made(CardTextKey(interest->key)));
        if (std::ranges::find(parts, name) == parts.end())
            parts.push_back(std::move(name));
    }
    const std::optional<Side> side = SideOf(last);
    // The first selection that fits is taken, so a selection without a side would hide a sided one
    // of the same kind listed after it.
    const auto region = std::ranges::find_if(RegionSelections(), [&](const RegionSelection& each) {
        return each.kind == *kind && (!each.side || each.side == side);
    });
    // The kind's own token is the fallback. It stays when no selection fits, and also when a sided
    // kind matched a selection without a side, as happens for a key that names no side.
    std::string_view regionKey = KindToken(*kind);
    if (region != RegionSelections().end() && (region->side || !IsSidedKind(*kind)))
        regionKey = region->key;
    parts.push_back(Tr(localization, TextKey::Made(RegionTextKey(regionKey))));
    return text::Join(parts, " · ");
}

void HomePresenter::OpenSearchResult(const std::string& resultKey) {
    const std::optional<SearchResult> result = HomeSearch::ParseResultKey(resultKey);
    // A key that cannot be parsed, or that has no model, is ignored without a warning.
    if (!result || result->modelKey.empty())
        return;
    // The structure goes with the load, so that the viewer can show it once the model is there.
    navigation.Open<ContentLoadingView>(ContentLoadingArgs{.key = result->modelKey,
                                                           .next = ViewerEntryArgs{.focusName = result->structureName},
                                                           .resetViewAfterLoad = true});
}

} // namespace soma
