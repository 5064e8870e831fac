// The stories screen: it turns the usable stories of the remote configuration into slides in the news language, loads
// their pictures, shows them from the start index, marks each one seen as it is shown, tells the backend's content
// feed what the user did with them, carries out their actions, and records the version whose stories were finished
// when they end. It takes a StoriesArgs. Main thread only.
#pragma once

#include "backend/backend_api.h"
#include "engine/io/device.h"
#include "news/stories/stories_view.h"
#include "services/remote_config/remote_config_service.h"
#include "services/settings/prefs_flags.h"
#include "services/settings/start_content_key.h"
#include "services/url_opener.h"
#include "ui/screen_presenter.h"
#include "ui/screen_registry.h"
#include "ui/stories_args.h"

namespace soma {

class StoriesPresenter final : public ScreenPresenterOf<StoriesArgs> {
public:
    static constexpr std::string_view kShownEvent = "shown";
    static constexpr std::string_view kActionEvent = "action";
    static constexpr std::string_view kCompletedEvent = "completed";
    static constexpr std::string_view kClosedEvent = "closed";
    // The one action that needs no entry of the configuration's table: the terms of use.
    static constexpr std::string_view kTermsAction = "terms";

    StoriesPresenter(StoriesView& view, INavigationService& navigation, IUrlOpener& urlOpener, IEventReporter& reporter,
                     IBackendApi& backend, IRemoteConfigService& config, IContentFeedApi& feed,
                     ITextureLoader& textures, ILocalizationService& localization, ILogService& log, PrefsFlags& flags,
                     const ScreenRegistry& screens, const Device& device, const BackendAddress& address,
                     const StartContentKeyStore& startKeys);

    void OnNavigatedTo(const StoriesArgs& args) override;
    void OnNavigatedFrom() override;

    // The trimmed id, or "story<position + 1>" when it is blank; seen flags use the same.
    static std::string StoryIdOf(const Announcement& card, std::size_t sourceIndex);
    // The first screen with a presenter whose name or view type is the name, ignoring case; nothing for an overlay.
    static const ScreenDescriptor* TryFindScreen(const ScreenRegistry& screens, std::string_view name);

protected:
    void OnDispose() override;

private:
    struct BuiltStory {
        StorySlide slide;
        Announcement card;
        std::size_t sourceIndex = 0;
    };
    struct StoryRef {
        Announcement card;
        std::size_t sourceIndex = 0;
    };

    Task<> LoadStoriesAsync(CancellationToken token, bool newShowing);
    Task<std::optional<BuiltStory>> BuildSlideAsync(Announcement card, std::size_t sourceIndex, std::string language,
                                                    CancellationToken token);
    Task<TexturePointer> LoadPictureAsync(std::string reference, std::string storyId, CancellationToken token);
    void CancelLoad();
    void MarkCurrentShown();
    void SendStoryEvent(const Announcement& card, std::size_t sourceIndex, std::string_view kind);
    Task<> SendStoryEventAsync(StoryEventRecord record);
    void SendEventForAllStories(std::string_view kind);
    void RecordStoriesFinished();
    Task<> ReportVersionAsync();
    void ExitStories();
    void OnNext();
    void OnPrevious();
    void OnClose();
    void OnAction(const std::string& key);
    bool TryHandleConfiguredAction(std::string_view key);
    std::string ResolveLanguage() const;

    StoriesView& view;
    IUrlOpener& urlOpener;
    IEventReporter& reporter;
    IBackendApi& backend;
    IRemoteConfigService& config;
    IContentFeedApi& feed;
    ITextureLoader& textures;
    ILocalizationService& localization;
    PrefsFlags& flags;
    const ScreenRegistry& screens;
    const Device& device;
    const BackendAddress& address;
    const StartContentKeyStore& startKeys;

    std::vector<StoryRef> built;
    int current = 0;
    AnnouncementList section;
    CancellationSource loading;
    Task<> load;
    std::vector<Task<>> sends;
    Connections connections;
};

} // namespace soma
