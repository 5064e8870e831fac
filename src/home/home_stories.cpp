/*
 * Turns the announcements of the remote configuration into the cards of the home strip and fills
 * in their pictures as they load. Refresh rebuilds the whole strip and also runs at each
 * configuration update; the constructor doesn't fill the strip itself. Each rebuild has its own
 * cancellation source, so that a picture asked for by an earlier list can't land on a new card
 * with the same index.
 */
#include "home/home_stories.h"

#include "engine/text/text.h"
#include "services/remote_config/remote_news.h"
#include "ui/stories_args.h"

namespace soma {

HomeStories::HomeStories(StoryStrip& strip, INavigationService& navigation, IRemoteConfigService& config,
                         PrefsFlags& flags, ITextureLoader& textures, ILocalizationService& localization,
                         const Device& device)
    : strip(strip),
      navigation(navigation),
      config(config),
      flags(flags),
      textures(textures),
      localization(localization),
      device(device) {
    connections += strip.storyChosen.Connect(
        [this](int index) { this->navigation.Open<StoriesView>(StoriesArgs{.startIndex = index}); });
    connections += config.updated.Connect([this] { Refresh(); });
}

HomeStories::~HomeStories() {
    loading.Cancel();
}

void HomeStories::Refresh() {
    loading.Cancel();
    loading = CancellationSource();
    // Finished loads are dropped; cancelled ones still winding down stay until a later refresh
    // finds them done.
    std::erase_if(pictures, [](const Task<>& task) { return task.IsDone(); });
    if (!config.GetBool(kStoriesFlag, true))
        return strip.SetCards({});
    const std::string language = ResolveNewsLanguage(localization.CurrentLanguage(), device.Language());
    // The stories screen shows the enabled stories with texts, in this order; so does the strip.
    const AnnouncementList stories = config.GetAnnouncements();
    std::vector<StoryStripCard> cards;
    std::vector<std::pair<int, std::string>> downloads;
    for (std::size_t index = 0; index < stories.items.size(); ++index) {
        const Announcement& story = stories.items[index];
        const AnnouncementText* texts = story.enabled ? PickTexts(story, language) : nullptr;
        if (!texts)
            continue;
        // Seen is asked with the place in the full list, while a card's index counts only shown
        // stories: with story 1 of 0, 1, 2 disabled, story 2 is asked with 2 and becomes card 1.
        StoryStripCard card{.title = std::string(text::Trim(texts->title)), .seen = flags.IsItemSeen(story, index)};
        const std::string reference = AllowedImageReference(text::TrimOr(texts->imageUrl, text::Trim(story.imageUrl)));
        if (!reference.empty())
            card.picture = textures.TryGetCached(reference);
        if (!card.picture)
            card.imageClass = NormalizeIllustrationClass(story.imageClassName);
        if (!reference.empty() && !card.picture)
            downloads.emplace_back(static_cast<int>(cards.size()), reference);
        cards.push_back(std::move(card));
    }
    // The cards go in before the loads start, because SetPicture addresses a card by its index.
    strip.SetCards(std::move(cards));
    for (auto& [index, reference] : downloads)
        pictures.push_back(LoadPictureAsync(index, reference, loading.Token()));
}

// The reference and the token are taken by value, since the caller's loop variables are gone when
// the coroutine resumes.
Task<> HomeStories::LoadPictureAsync(int index, std::string reference, CancellationToken token) {
    try {
        TexturePointer picture = co_await textures.LoadAsync(reference, token);
        if (!token.IsCancelled() && picture)
            strip.SetPicture(index, picture);
    } catch (const OperationCancelled&) {
    }
}

} // namespace soma
