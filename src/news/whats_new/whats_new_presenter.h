// The what's-new screen: once per installation, the slides of the remote configuration in the news language, the
// first picture loaded before the first slide shows and the others after. Leaving the slides records that they were
// seen and opens the registration. Opened by the launch, it hides the start-up overlay once its first slide stands,
// or on whatever way it ends before. It takes a WhatsNewArgs. Main thread only.
#pragma once

#include "engine/io/device.h"
#include "engine/io/preferences.h"
#include "news/whats_new/whats_new_args.h"
#include "news/whats_new/whats_new_view.h"
#include "services/remote_config/remote_config_service.h"
#include "services/remote_config/whats_new.h"
#include "services/settings/prefs_flags.h"
#include "ui/popups.h"
#include "ui/screen_presenter.h"
#include "ui/screen_registry.h"

namespace soma {

// One slide in the news language.
struct ResolvedSlide {
    std::string id;
    std::string title;
    std::string text;
    std::string imageUrl;
    std::string imageClass;
    bool highlighted = false;
};

class WhatsNewPresenter final : public ScreenPresenterOf<WhatsNewArgs> {
public:
    WhatsNewPresenter(WhatsNewView& view, INavigationService& navigation, ILogService& log,
                      IRemoteConfigService& config, ITextureLoader& textures, ILocalizationService& localization,
                      ILoadingScreen& loadingScreen, Preferences& preferences, PrefsFlags& flags,
                      const ScreenRegistry& screens, const Device& device, IRemoteUrlCollector* collector);

    void OnNavigatedTo(const WhatsNewArgs& args) override;
    void OnNavigatedFrom() override;

    static std::vector<ResolvedSlide> BuildSlides(const WhatsNewSection& section, std::string_view language);
    static bool WasShown(const Preferences& preferences);
    static void MarkShown(Preferences& preferences);

protected:
    void OnDispose() override;

private:
    Task<> LoadSlidesAsync(CancellationToken token);
    Task<TexturePointer> LoadPictureAsync(std::string id, std::string url, CancellationToken token);
    Task<> LoadRemainingAsync(std::vector<ResolvedSlide> slides, CancellationToken token);
    Task<> PrefetchStoryPicturesAsync(std::string language);
    static WhatsNewSlideModel ModelOf(const ResolvedSlide& slide, TexturePointer picture);
    void Next();
    void Previous();
    void Close();
    void HideLoadingIfOwed();

    WhatsNewView& view;
    IRemoteConfigService& config;
    ITextureLoader& textures;
    ILocalizationService& localization;
    ILoadingScreen& loadingScreen;
    Preferences& preferences;
    PrefsFlags& flags;
    const ScreenRegistry& screens;
    const Device& device;
    IRemoteUrlCollector* collector;

    CancellationSource loading;
    Task<> load;
    Task<> remaining;
    Task<> prefetch;
    int current = 0;
    bool loadingOwed = false;
    Connections connections;
};

} // namespace soma
