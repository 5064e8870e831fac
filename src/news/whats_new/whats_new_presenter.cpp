/*
 * Loads the configured slides, steps through them and moves on to the registration or the home
 * screen. OnNavigatedTo starts LoadSlidesAsync, which shows the first slide and then starts two
 * background tasks, one for the other slides' pictures and one for the stories' pictures. Paging
 * past the last slide, the close control, having nothing to show and a failed load all end in
 * Close. The `loading` source ties the slide loads to the current opening, and `loadingOwed`
 * remembers whether the start-up overlay must still be hidden.
 */
#include "news/whats_new/whats_new_presenter.h"

#include "engine/core/waits.h"
#include "engine/text/text.h"
#include "services/remote_config/remote_news.h"

namespace soma {

class HomeView;
class RegistrationView;

namespace {

constexpr std::string_view kOperationName = "the slides' load";

} // namespace

WhatsNewPresenter::WhatsNewPresenter(WhatsNewView& view, INavigationService& navigation, ILogService& log,
                                     IRemoteConfigService& config, ITextureLoader& textures,
                                     ILocalizationService& localization, ILoadingScreen& loadingScreen,
                                     Preferences& preferences, PrefsFlags& flags, const ScreenRegistry& screens,
                                     const Device& device, IRemoteUrlCollector* collector)
    : ScreenPresenterOf(navigation, log),
      view(view),
      config(config),
      textures(textures),
      localization(localization),
      loadingScreen(loadingScreen),
      preferences(preferences),
      flags(flags),
      screens(screens),
      device(device),
      collector(collector) {
    connections += view.nextRequested.Connect([this] { Next(); });
    connections += view.previousRequested.Connect([this] { Previous(); });
    connections += view.closeRequested.Connect([this] { Close(); });
}

void WhatsNewPresenter::OnNavigatedTo(const WhatsNewArgs& args) {
    // Stops the load of an earlier opening, so that it cannot draw over this one.
    loading.Cancel();
    // A second opening keeps what the first still owes.
    loadingOwed = loadingOwed || args.openedByLaunch;
    loading = CancellationSource();
    load = RunGuardedAsync(
        [this, token = loading.Token()]() -> Task<> {
            try {
                co_await LoadSlidesAsync(token);
            } catch (const std::exception& error) {
                // The overlay that the launch left up is owed on every way out, a failure among them.
                log.Error("The slides could not be shown: {}", error.what());
                // A cancelled load means that the screen was left, closed or opened again, so it
                // must not navigate as well.
                if (!token.IsCancelled())
                    Close();
            }
        },
        std::string(kOperationName));
}

void WhatsNewPresenter::OnNavigatedFrom() {
    loading.Cancel();
    HideLoadingIfOwed();
    view.Hide();
}

void WhatsNewPresenter::OnDispose() {
    loading.Cancel();
    HideLoadingIfOwed();
    connections.Clear();
}

bool WhatsNewPresenter::WasShown(const Preferences& preferences) {
    return preferences.GetInt(kWhatsNewShownPreference) == 1;
}

// Saved at once rather than left for a later save, so that the mark does not depend on how the
// program ends.
void WhatsNewPresenter::MarkShown(Preferences& preferences) {
    preferences.SetInt(kWhatsNewShownPreference, 1);
    preferences.Save();
}

// Gives the slides in the configuration's order, leaving out disabled ones and those without
// usable texts in either language. The result may be empty, which the caller must handle.
std::vector<ResolvedSlide> WhatsNewPresenter::BuildSlides(const WhatsNewSection& section, std::string_view language) {
    std::vector<ResolvedSlide> slides;
    const bool primary = IsPrimaryNewsLanguage(language);
    const auto usable = [](const SlideText& texts) {
        return !text::IsBlank(texts.title) && !text::IsBlank(texts.text);
    };
    for (const WhatsNewSlide& entry : section.slides) {
        if (!entry.enabled)
            continue;
        const SlideText* texts = primary ? &entry.russian : &entry.english;
        // The languages are swapped as a whole: a slide with a title but a blank text in the
        // wanted language takes both from the other one, so the two are never mixed.
        if (!usable(*texts))
            texts = primary ? &entry.english : &entry.russian;
        if (!usable(*texts))
            continue;
        ResolvedSlide slide{.id = entry.id, .title = texts->title, .text = texts->text};
        // The picture given with the chosen texts comes before the entry's own. If no allowed
        // reference remains, the illustration class is used, so a slide has a picture address or a
        // class, not both.
        slide.imageUrl = AllowedImageReference(text::TrimOr(texts->imageUrl, text::Trim(entry.imageUrl)));
        if (slide.imageUrl.empty())
            slide.imageClass = NormalizeIllustrationClass(entry.imageClassName);
        slide.highlighted = text::EqualsIgnoreCase(text::Trim(entry.layout), kHighlightLayout);
        slides.push_back(std::move(slide));
    }
    return slides;
}

// A null picture is valid and leaves the slide with its illustration class, if it has one.
WhatsNewSlideModel WhatsNewPresenter::ModelOf(const ResolvedSlide& slide, TexturePointer picture) {
    return {.title = slide.title,
            .text = slide.text,
            .picture = picture,
            .imageClass = picture ? std::string() : slide.imageClass,
            .highlighted = slide.highlighted};
}

Task<> WhatsNewPresenter::LoadSlidesAsync(CancellationToken token) {
    // Whatever it decides, it navigates only after the opening has returned.
    co_await NextFrame(token);
    current = 0;
    const WhatsNewSection section = config.GetSection();
    if (WasShown(preferences) || !section.enabled || section.slides.empty())
        co_return Close();
    const std::string language = ResolveNewsLanguage(localization.CurrentLanguage(), device.Language());
    view.SetButtonTexts(Tr(localization, "news.whatsNew.previous"_text), Tr(localization, "news.whatsNew.next"_text));
    std::vector<ResolvedSlide> slides = BuildSlides(section, language);
    if (slides.empty())
        co_return Close();
    std::vector<WhatsNewSlideModel> models;
    // Every slide gets a model at once, without its picture, so that indices in the view match
    // those in `slides` and pictures can be put in later by index.
    for (const ResolvedSlide& slide : slides)
        models.push_back(ModelOf(slide, nullptr));
    // Only the first picture is waited for; the others would delay the first slide.
    if (!slides.front().imageUrl.empty())
        models.front() =
            ModelOf(slides.front(), co_await LoadPictureAsync(slides.front().id, slides.front().imageUrl, token));
    // The screen may have been left during the wait, and showing the view now would bring it back.
    if (token.IsCancelled())
        co_return;
    view.SetSlides(std::move(models));
    view.Show();
    view.ShowSlide(current);
    // Comes after the slide is drawn, so the overlay does not uncover an empty screen.
    HideLoadingIfOwed();
    // Takes no token, so cancelling `loading` in Close does not reach it.
    prefetch =
        RunGuardedAsync([this, language] { return PrefetchStoryPicturesAsync(language); }, "the stories' pictures");
    if (slides.size() > 1)
        remaining = RunGuardedAsync([this, slides, token] { return LoadRemainingAsync(slides, token); },
                                    "the slides' pictures");
}

// The id and address are taken by value, so the coroutine owns them across its wait. A picture
// that cannot be had is logged and returned as null, so one missing picture does not stop the
// slides.
Task<TexturePointer> WhatsNewPresenter::LoadPictureAsync(std::string id, std::string url, CancellationToken token) {
    TexturePointer picture = co_await textures.LoadAsync(url, token);
    if (!picture)
        log.Warning("The picture of the slide '{}' could not be had from {}", id, url);
    co_return picture;
}

Task<> WhatsNewPresenter::LoadRemainingAsync(std::vector<ResolvedSlide> slides, CancellationToken token) {
    std::vector<std::pair<int, Task<TexturePointer>>> loads;
    // Starts at 1 because LoadSlidesAsync has already dealt with slide 0. The tasks are all
    // created before the first is awaited.
    for (int index = 1; index < static_cast<int>(slides.size()); ++index)
        if (!slides[index].imageUrl.empty())
            loads.emplace_back(index, LoadPictureAsync(slides[index].id, slides[index].imageUrl, token));
    // Pictures are put in by slide order, so a slow one holds back those after it. A failed one
    // leaves the slide's present model standing.
    for (auto& [index, picture] : loads) {
        TexturePointer loaded = co_await picture;
        if (token.IsCancelled())
            co_return;
        if (loaded)
            view.ReplaceSlide(index, ModelOf(slides[index], loaded));
    }
}

Task<> WhatsNewPresenter::PrefetchStoryPicturesAsync(std::string language) {
    if (!collector || !config.GetBool(kStoriesFlag, true))
        co_return;
    AnnouncementList stories = config.GetAnnouncements();
    if (flags.IsFlagSet(stories.items))
        co_await collector->CollectAndPrefetch(std::move(stories), std::move(language), {});
}

void WhatsNewPresenter::Next() {
    // With three slides, next on the last raises `current` from 2 to 3, which equals the count and
    // closes the screen.
    if (++current >= view.SlideCount())
        return Close();
    view.ShowSlide(current);
}

void WhatsNewPresenter::Previous() {
    current = std::max(current - 1, 0);
    view.ShowSlide(current);
}

void WhatsNewPresenter::HideLoadingIfOwed() {
    // The flag is cleared as it is read, so the several ways out can all call this and the overlay
    // is hidden once.
    if (std::exchange(loadingOwed, false))
        loadingScreen.Hide();
}

// Records the slides as seen on each way here, including a disabled section, an empty one and a
// failed load. The load is cancelled before navigating, so no late picture is drawn.
void WhatsNewPresenter::Close() {
    HideLoadingIfOwed();
    loading.Cancel();
    MarkShown(preferences);
    // The registration comes after the slides; a program without its screen goes home.
    const bool hasRegistration = std::ranges::any_of(screens.All(), [](const ScreenDescriptor& screen) {
        return screen.View() == ScreenKey::Of<RegistrationView>();
    });
    if (hasRegistration)
        navigation.OpenAsRoot<RegistrationView>();
    else
        navigation.OpenAsRoot<HomeView>();
}

} // namespace soma
