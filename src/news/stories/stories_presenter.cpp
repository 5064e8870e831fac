/*
 * Turns the announcement cards of the remote config into slides, steps through them and records
 * what was shown, done and finished. Opening starts a load that builds the enabled cards side by
 * side and then hands the slides to the view; built keeps the matching cards in the same order, so
 * that current finds the card behind the slide on show. From then on the view's signals drive the
 * handlers. The methods here record the stories as finished before they call ExitStories. Event
 * sends run apart from the load and are not cancelled with it.
 */
#include "news/stories/stories_presenter.h"

#include "engine/core/waits.h"
#include "engine/text/text.h"
#include "services/app_constants.h"
#include "services/remote_config/remote_news.h"
#include "ui/content_loading_args.h"

#include <fmt/format.h>

namespace soma {

class HomeView;
class ViewerView;
class ContentLoadingView;

namespace {

constexpr std::string_view kLinkKind = "link";
constexpr std::string_view kScreenKind = "screen";
// The tips teach the gestures on the model, so that they open over the viewer rather than over the screen that the
// stories leave.
constexpr std::string_view kTipsScreen = "TipsPanelView";
constexpr std::string_view kTermsPath = "/terms";
constexpr std::string_view kOperationName = "the stories' load";

} // namespace

StoriesPresenter::StoriesPresenter(StoriesView& view, INavigationService& navigation, IUrlOpener& urlOpener,
                                   IEventReporter& reporter, IBackendApi& backend, IRemoteConfigService& config,
                                   IContentFeedApi& feed, ITextureLoader& textures, ILocalizationService& localization,
                                   ILogService& log, PrefsFlags& flags, const ScreenRegistry& screens,
                                   const Device& device, const BackendAddress& address,
                                   const StartContentKeyStore& startKeys)
    : ScreenPresenterOf(navigation, log),
      view(view),
      urlOpener(urlOpener),
      reporter(reporter),
      backend(backend),
      config(config),
      feed(feed),
      textures(textures),
      localization(localization),
      flags(flags),
      screens(screens),
      device(device),
      address(address),
      startKeys(startKeys) {
    connections += view.nextRequested.Connect([this] { OnNext(); });
    connections += view.previousRequested.Connect([this] { OnPrevious(); });
    connections += view.closeRequested.Connect([this] { OnClose(); });
    connections += view.actionRequested.Connect([this](const std::string& key) { OnAction(key); });
}

void StoriesPresenter::OnNavigatedTo(const StoriesArgs& args) {
    // An earlier load may still be waiting for pictures; once cancelled, it cannot put its slides
    // over those of this opening.
    CancelLoad();
    // A screen built again for another window shape starts over, but that is no new showing to report.
    const bool rebuilt = navigation.IsRebuilding();
    current = std::max(args.startIndex, 0);
    section = config.GetAnnouncements();
    loading = CancellationSource();
    load = RunGuardedAsync([this, token = loading.Token(), rebuilt] { return LoadStoriesAsync(token, !rebuilt); },
                           std::string(kOperationName));
}

void StoriesPresenter::OnNavigatedFrom() {
    CancelLoad();
    view.Hide();
}

void StoriesPresenter::OnDispose() {
    CancelLoad();
    connections.Clear();
}

void StoriesPresenter::CancelLoad() {
    loading.Cancel();
}

std::string StoriesPresenter::ResolveLanguage() const {
    return ResolveNewsLanguage(localization.CurrentLanguage(), device.Language());
}

// A card without an id is named after its place in the whole section, counted from 1: at index 1
// it becomes "story2", even if the card before it is disabled and not shown.
std::string StoriesPresenter::StoryIdOf(const Announcement& card, std::size_t sourceIndex) {
    return text::TrimOr(card.id, fmt::format("story{}", sourceIndex + 1));
}

Task<> StoriesPresenter::LoadStoriesAsync(CancellationToken token, bool newShowing) {
    // Whatever it decides, it navigates only after the opening has returned.
    co_await NextFrame(token);
    const std::string language = ResolveLanguage();
    // Every build starts before any is awaited, so one slow picture holds up no other; they are taken in the order
    // of the section, whichever picture comes first.
    std::vector<Task<std::optional<BuiltStory>>> builds;
    for (std::size_t index = 0; index < section.items.size(); ++index)
        if (section.items[index].enabled)
            builds.push_back(BuildSlideAsync(section.items[index], index, language, token));
    std::vector<StorySlide> slides;
    std::vector<StoryRef> stories;
    for (Task<std::optional<BuiltStory>>& build : builds)
        if (std::optional<BuiltStory> story = co_await build) {
            slides.push_back(std::move(story->slide));
            stories.push_back({std::move(story->card), story->sourceIndex});
        }
    // Nothing has reached built or the view before this check, so a load cancelled by
    // OnNavigatedFrom does not show the view again after it was hidden.
    if (token.IsCancelled())
        co_return;
    built = std::move(stories);
    view.SetStories(std::move(slides));
    // With nothing to show, the whole section is marked as seen, disabled cards and those without
    // texts included, and the stories end as finished. No shown or completed event is sent, as
    // there is no story to send it for.
    if (view.StoryCount() == 0) {
        for (std::size_t index = 0; index < section.items.size(); ++index)
            flags.MarkItemSeen(section.items[index], index);
        RecordStoriesFinished();
        ExitStories();
        co_return;
    }
    // A start index of 5 with three stories becomes 2; the count is not zero here, so the result
    // does not fall below 0.
    current = std::min(current, view.StoryCount() - 1);
    view.Show();
    view.ShowStory(current);
    if (newShowing)
        MarkCurrentShown();
}

// The card is taken by value because section can be replaced by the next opening while the picture
// still loads. No result means that the card has no texts to show, and the caller then leaves it
// out.
Task<std::optional<StoriesPresenter::BuiltStory>> StoriesPresenter::BuildSlideAsync(Announcement card,
                                                                                    std::size_t sourceIndex,
                                                                                    std::string language,
                                                                                    CancellationToken token) {
    const AnnouncementText* texts = PickTexts(card, language);
    if (!texts)
        co_return std::nullopt;
    StorySlide slide{.title = texts->title, .text = texts->text};
    // The picture named with the texts goes before the card's own, and only the one chosen is
    // checked: if it comes out empty, the illustration class is used instead and nothing is
    // loaded.
    const std::string picture = AllowedImageReference(text::TrimOr(texts->imageUrl, text::Trim(card.imageUrl)));
    if (picture.empty())
        slide.imageClass = NormalizeIllustrationClass(card.imageClassName);
    slide.action = std::string(text::Trim(card.action));
    slide.buttonText = std::string(text::Trim(texts->buttonText));
    if (!slide.action.empty() && slide.buttonText.empty())
        slide.buttonText = Tr(localization, "news.stories.defaultAction"_text);
    slide.subtitle = text::IsBlank(texts->subtitle)
                         ? fmt::format("{} {}", Tr(localization, "news.stories.versionPrefix"_text), kAppVersion)
                         : texts->subtitle;
    slide.highlighted = text::EqualsIgnoreCase(text::Trim(card.layout), kHighlightLayout);
    slide.dismissible = card.dismissible || slide.action.empty();
    if (!picture.empty())
        slide.picture = co_await LoadPictureAsync(picture, StoryIdOf(card, sourceIndex), token);
    co_return BuiltStory{std::move(slide), std::move(card), sourceIndex};
}

// A failure and an empty result both end as a null picture with a warning. An exception let
// through would come out at the co_await in LoadStoriesAsync and cost all the stories for the sake
// of one picture.
Task<TexturePointer> StoriesPresenter::LoadPictureAsync(std::string reference, std::string storyId,
                                                        CancellationToken token) {
    if (TexturePointer cached = textures.TryGetCached(reference))
        co_return cached;
    try {
        TexturePointer picture = co_await textures.LoadAsync(reference, token);
        if (!picture)
            log.Warning("The picture of the story '{}' could not be had from {}", storyId, reference);
        co_return picture;
    } catch (const std::exception& error) {
        log.Warning("The picture of the story '{}' failed: {}", storyId, error.what());
        co_return nullptr;
    }
}

// Runs for each story the user comes to, so going back to one sends its shown event again. While
// built is still empty it does nothing.
void StoriesPresenter::MarkCurrentShown() {
    if (current < 0 || current >= static_cast<int>(built.size()))
        return;
    const StoryRef& story = built[current];
    flags.MarkItemSeen(story.card, story.sourceIndex);
    SendStoryEvent(story.card, story.sourceIndex, kShownEvent);
}

void StoriesPresenter::SendStoryEvent(const Announcement& card, std::size_t sourceIndex, std::string_view kind) {
    StoryEventRecord record{
        .storyId = StoryIdOf(card, sourceIndex),
        .version = std::max(card.version, 1),
        .deviceId = device.Id(),
        .platform = std::string(kPlatformName),
        .appVersion = std::string(kAppVersion),
        .eventKind = std::string(kind),
    };
    std::erase_if(sends, [](const Task<>& task) { return task.IsDone(); });
    sends.push_back(SendStoryEventAsync(std::move(record)));
}

Task<> StoriesPresenter::SendStoryEventAsync(StoryEventRecord record) {
    // The send does not get the load's token, so leaving the stories does not cancel it.
    const ApiResult<StatusResponse> result = co_await feed.SendStoryEventAsync(record, {});
    if (!result.IsSuccess())
        log.Warning("The story event '{}' of '{}' was not taken: {}", record.eventKind, record.storyId, result.error);
}

// One event goes out per id and version, whatever the case of the id: cards "Tips" with version 0
// and "tips" with version 1 share a key, since a version below 1 counts as 1.
void StoriesPresenter::SendEventForAllStories(std::string_view kind) {
    std::vector<std::string> sent;
    for (const StoryRef& story : built) {
        std::string key = text::FoldCase(
            fmt::format("{}#{}", StoryIdOf(story.card, story.sourceIndex), std::max(story.card.version, 1)));
        if (std::ranges::find(sent, key) != sent.end())
            continue;
        sent.push_back(std::move(key));
        SendStoryEvent(story.card, story.sourceIndex, kind);
    }
}

// The number is stored without waiting for the backend, so this device keeps it even if the report
// is not taken.
void StoriesPresenter::RecordStoriesFinished() {
    std::erase_if(sends, [](const Task<>& task) { return task.IsDone(); });
    sends.push_back(ReportVersionAsync());
    flags.SetStoredNumber(AppVersionNumber());
    log.Info("The stories of this version were finished");
}

Task<> StoriesPresenter::ReportVersionAsync() {
    if (!co_await backend.ReportAppVersionAsync(AppVersionNumber()))
        log.Info("The backend did not take the version whose stories were finished");
}

void StoriesPresenter::ExitStories() {
    if (navigation.CanGoBack())
        return navigation.GoBack();
    log.Warning("The stories had nothing to go back to, and open the home screen");
    navigation.Open<HomeView>();
}

void StoriesPresenter::OnNext() {
    if (current + 1 < view.StoryCount()) {
        view.ShowStory(++current);
        MarkCurrentShown();
        return;
    }
    // Going past the last story is the only end that sends the completed event and calls
    // ReportStoriesFinished.
    SendEventForAllStories(kCompletedEvent);
    RecordStoriesFinished();
    ExitStories();
    reporter.ReportStoriesFinished();
}

void StoriesPresenter::OnPrevious() {
    if (current > 0) {
        view.ShowStory(--current);
        MarkCurrentShown();
    } else {
        // The first story starts again, as it was shown already.
        view.ShowStory(0);
    }
}

void StoriesPresenter::OnClose() {
    // Closing counts for all the built stories: those not reached yet are marked as seen and get
    // the closed event too.
    SendEventForAllStories(kClosedEvent);
    for (const StoryRef& story : built)
        flags.MarkItemSeen(story.card, story.sourceIndex);
    RecordStoriesFinished();
    ExitStories();
}

void StoriesPresenter::OnAction(const std::string& key) {
    if (key.empty())
        return;
    if (current >= 0 && current < static_cast<int>(built.size()))
        SendStoryEvent(built[current].card, built[current].sourceIndex, kActionEvent);
    // A configured action comes first, so the remote config can give the terms key another
    // meaning.
    if (TryHandleConfiguredAction(key))
        return;
    if (key == kTermsAction) {
        reporter.ReportStoryAction();
        urlOpener.OpenUrl(address.BuildUrl(kTermsPath));
        return;
    }
    log.Warning("A story asks for the unknown action '{}'", key);
}

// True means that the key is configured, not that the action worked: an unusable entry is logged
// and still returns true, which keeps OnAction from trying the built-in terms action.
bool StoriesPresenter::TryHandleConfiguredAction(std::string_view key) {
    const std::optional<RemoteAction> action = config.TryGetAction(key);
    if (!action)
        return false;
    if (text::EqualsIgnoreCase(action->kind, kLinkKind)) {
        const std::string url = text::TrimOr(action->url, config.GetString(text::Trim(action->urlKey)));
        if (url.empty()) {
            log.Warning("The story action '{}' names no address", key);
            return true;
        }
        reporter.ReportStoryAction();
        // The opener takes web and mail addresses only, as one argument.
        urlOpener.OpenUrl(url);
        return true;
    }
    if (text::EqualsIgnoreCase(action->kind, kScreenKind)) {
        const std::string_view name = text::Trim(action->screen);
        if (name.empty()) {
            log.Warning("The story action '{}' names no screen", key);
            return true;
        }
        // The screen is looked up before anything is recorded or left, so an unknown name keeps
        // the user in the stories.
        const ScreenDescriptor* screen = TryFindScreen(screens, name);
        if (!screen) {
            log.Warning("A story action names the unknown screen '{}'", name);
            return true;
        }
        reporter.ReportStoryAction();
        RecordStoriesFinished();
        const std::string screenName = screen->Name();
        // Leaving first puts the new screen on top of what lay under the stories, so going back
        // from it does not lead into them again.
        ExitStories();
        if (screenName == kTipsScreen) {
            // Under them the model loads, and the loading goes back to them once it is there.
            navigation.Open<ViewerView>();
            navigation.OpenByName(screenName);
            navigation.Open<ContentLoadingView>(ContentLoadingArgs{
                .key = startKeys.GetStartContentKey(), .returnAfterLoad = true, .resetViewAfterLoad = true});
            return true;
        }
        navigation.OpenByName(screenName);
        return true;
    }
    log.Warning("A story action is of the unknown kind '{}'", action->kind);
    return true;
}

// A descriptor matches by its own name or by its view's, ignoring case, and the first match wins.
// Entries without a presenter or a view are passed over, which also keeps a null View() from being
// used.
const ScreenDescriptor* StoriesPresenter::TryFindScreen(const ScreenRegistry& screens, std::string_view name) {
    for (const ScreenDescriptor& descriptor : screens.All())
        if (descriptor.HasPresenter() && descriptor.View() &&
            (text::EqualsIgnoreCase(descriptor.Name(), name) ||
             text::EqualsIgnoreCase(descriptor.View()->Name(), name)))
            return &descriptor;
    return nullptr;
}

} // namespace soma
