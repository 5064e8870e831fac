// The card-study screen: the cards of one content language, narrowed by a group, a category and a study status, one at
// a time, with their clips, the user's progress on each kept by the backend, the texts that the backend speaks for a
// card, and the study file. Every backend operation runs under one cancellation source, which a new load replaces.
// Main thread only.
#pragma once

#include "backend/card_study_client.h"
#include "backend/session_state.h"
#include "content/audio/clip_loader.h"
#include "services/settings/user_settings.h"
#include "study/cards/card_study_view.h"
#include "study/cards/study_card_source.h"
#include "ui/popups.h"
#include "ui/screen_presenter.h"

namespace soma {

struct FilterOption {
    std::string_view value;
    TextKey label;
};

namespace card_filters {

// The groups match the layer codes of a card, the categories its regions.
extern const std::array<FilterOption, 8> kGroups;
extern const std::array<FilterOption, 6> kCategories;
extern const std::array<FilterOption, 6> kStatuses;

// A comma-separated list of tags as a set: blank pieces left out, the others trimmed.
std::vector<std::string> ParseTags(std::string_view tags);
// Each is true for a blank value and for All.
bool MatchesGroup(const StudyCard& card, std::string_view value);
bool MatchesCategory(const StudyCard& card, std::string_view value);
bool MatchesStatus(const StudyCard& card, std::string_view value);

// What is learned of the narrowed cards, as the summary shows it: "12" for 1 of 8, halves going to the even neighbour;
// a dash for none.
std::string PercentText(int learned, int total);
// The index after the card with that id changed its status and the list was filtered again: the card now at the old
// place, one further while that is still the changed card, the last one at the end.
int SelectAfterUpdate(std::span<const StudyCard> shown, std::string_view id, int oldIndex);
// The first card that is not learned; 0 when every card is.
int FirstOpenIndex(std::span<const StudyCard> shown);

} // namespace card_filters

class CardStudyPresenter final : public ScreenPresenterOf<> {
public:
    // The name of the busy work of a load; the other operations are named by their buttons.
    static constexpr std::string_view kLoadName = "card-load";

    CardStudyPresenter(CardStudyView& view, INavigationService& navigation, ILogService& log, IUserSettings& settings,
                       ICardStudyService& service, IStudyCardSource& source, IAssetLoader& clips,
                       ILocalizationService& localization, ILoadingScreen* busy, const ISessionState* session);

    void OnNavigatedTo() override;
    void OnNavigatedFrom() override;

    const std::vector<StudyCard>& ShownCards() const { return shownCards; }
    int CurrentIndex() const { return currentIndex; }
    bool CanSubmit() const { return canSubmit; }
    const std::string& Language() const { return language; }
    // The load or operation under way; done when none is.
    const Task<>& Pending() const { return pending; }

    static std::string_view NormalizeLanguage(std::string_view code) {
        return CardStudyClient::NormalizeLanguage(code);
    }

protected:
    void OnDispose() override;

private:
    void ReloadCards();
    void CancelPending();
    CancellationToken Token() const { return work ? work->Token() : CancellationToken(); }
    void Run(Task<> task);
    Task<> RunSafely(Task<> task);

    Task<> LoadCardsAsync(CancellationToken token);
    Task<> LoadServiceStatusAsync(CancellationToken token);
    Task<> SubmitAsync(CancellationToken token);
    Task<> SetLearnedAsync(bool learned, CancellationToken token);
    Task<> CardActionAsync(CancellationToken token);
    Task<> DownloadAsync(CancellationToken token);
    Task<> PlayCardAudioAsync(StudyCard card, CancellationToken token);

    template <std::size_t N>
    void ChooseFilter(const std::array<FilterOption, N>& table, std::string& value, int index);
    void ApplyFilters();
    StudyCard* CurrentCard();
    void Refresh();
    void Move(int index);
    std::string SummaryText() const;
    std::string CardLabel(const StudyCard& card) const;
    std::string ServiceStatusText(const CardServiceStatus& status) const;
    std::string Format(TextKey key, std::string_view argument) const;
    Connection Busy(std::string_view name);
    template <std::size_t N>
    std::vector<std::string> Labels(const std::array<FilterOption, N>& table) const;

    CardStudyView& view;
    IUserSettings& settings;
    ICardStudyService& service;
    IStudyCardSource& source;
    IAssetLoader& clips;
    ILocalizationService& localization;
    ILoadingScreen* busy;
    const ISessionState* session;

    std::vector<StudyCard> allCards;
    std::vector<StudyCard> narrowedCards;
    std::vector<StudyCard> shownCards;
    std::unique_ptr<CancellationSource> work;
    std::string language{kContentLanguages[0]};
    std::string group{cards::kAll};
    std::string category{cards::kAll};
    std::string status{cards::kNotLearned};
    int currentIndex = 0;
    bool canSubmit = true;
    Task<> pending;
    Connections connections;
};

} // namespace soma
