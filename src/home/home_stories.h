// What the home screen shows of the news: the strip of the usable stories, each opening the stories at its own place,
// and the link to the page of sources and licences. It is the home presenter's part for them. Main thread only.
#pragma once

#include "engine/io/device.h"
#include "home/story_strip.h"
#include "services/remote_config/remote_config_service.h"
#include "services/settings/prefs_flags.h"
#include "ui/navigation.h"

namespace soma {

class HomeStories final : public Object {
public:
    HomeStories(StoryStrip& strip, INavigationService& navigation, IRemoteConfigService& config, PrefsFlags& flags,
                ITextureLoader& textures, ILocalizationService& localization, const Device& device);
    ~HomeStories() override;

    // From the remote configuration as it is now: the cards are the stories' own list, in its order, so that the
    // index of a card is the place of its story on the stories screen.
    void Refresh();
    // Before the strip goes: no picture arrives any more.
    void Stop() { loading.Cancel(); }

private:
    Task<> LoadPictureAsync(int index, std::string reference, CancellationToken token);

    StoryStrip& strip;
    INavigationService& navigation;
    IRemoteConfigService& config;
    PrefsFlags& flags;
    ITextureLoader& textures;
    ILocalizationService& localization;
    const Device& device;
    CancellationSource loading;
    std::vector<Task<>> pictures;
    Connections connections;
};

} // namespace soma
