// The presenter of the home screen: it opens the other screens, opens the composed model (offering first to restore
// the view that was saved for it), runs the search and handles the window buttons. Main thread only; made by the
// container whenever the home screen is built.
#pragma once

#include "home/home_search.h"
#include "home/home_stories.h"
#include "home/home_view.h"
#include "ui/screen_presenter.h"
#include "viewer/screen/layer_visibility_store.h"

namespace soma {

class ICurrentModelKey;
class IQuizConfigManager;
class ILocalizationService;
class StartContentKeyStore;
class WindowControls;

class HomePresenter final : public ScreenPresenterOf<> {
public:
    HomePresenter(HomeView& view, INavigationService& navigation, ILogService& log, ILocalizationService& localization,
                  StartContentKeyStore& startKeys, HomeSearchSource& search, ICurrentModelKey* currentKey,
                  ILayerVisibilityStore* savedViews, WindowControls* windowControls, IQuizConfigManager* quizRuns,
                  IRemoteConfigService* config, PrefsFlags* flags, ITextureLoader* textures, const Device* device);

    void OnNavigatedTo() override;
    void OnNavigatedFrom() override;

    // Offers the saved view of that model when there is one, and otherwise opens it.
    void SelectModelKey(const std::string& key);
    // Remembers the key as the one to open next time, and opens it.
    void OpenModelContent(const std::string& key);
    void Search(const std::string& query);
    void OpenSearchResult(const std::string& resultKey);

    // The region tokens of a model key, each once, sorted and joined by '+': the form under which a saved view is kept.
    // Empty when no part names a region.
    static std::string NormalizeModelKey(std::string_view key);
    // The region that a part of a key names, or empty.
    static std::string ToCanonicalRegionToken(std::string_view part);

    // What a model holds, in the interface's language: "Bones · Right leg". Empty for a key of another form.
    std::string DescribeModel(std::string_view modelKey) const;

    // Shows the quiz run saved last, or no card when there is none.
    void RefreshQuizCard();
    // Reopens that run: its model first, when it needs one.
    void ContinueQuiz();

    // The keys of the texts that name a system's card and a region in the summary of a model.
    static std::string CardTextKey(std::string_view interest);
    static std::string RegionTextKey(std::string_view region);

    const std::string& SelectedModelKey() const { return selectedModelKey; }
    const std::optional<LayerVisibilityRecord>& PendingSavedView() const { return pendingSavedView; }

protected:
    void OnDispose() override;

private:
    void RestoreSavedView();
    void DiscardSavedView();

    HomeView& view;
    ILocalizationService& localization;
    StartContentKeyStore& startKeys;
    ICurrentModelKey* currentKey;
    ILayerVisibilityStore* savedViews;
    WindowControls* windowControls;
    IQuizConfigManager* quizRuns;
    std::string quizCardRun;
    HomeSearchSource& search;
    std::string selectedModelKey;
    std::optional<LayerVisibilityRecord> pendingSavedView;
    // With the remote configuration and the pictures, the stories' strip.
    std::shared_ptr<HomeStories> stories;
    Connections connections;
};

} // namespace soma
