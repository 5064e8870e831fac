// The composer: which regions and which body systems the model holds, kept in the preferences, and the key it makes.
#include "engine/io/preferences.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/image_element.h"
#include "engine/ui/ui_system.h"
#include "home/home_view.h"

#include <algorithm>
#include <ranges>

namespace soma {
namespace {

constexpr std::string_view kRegionOptionClass = "region-option";
constexpr std::string_view kLayerCardClass = "layer-card";
// Pictures of the body that the content tool drew; each takes the place of the glyph beside it.
constexpr std::string_view kPictureClass = "home-picture";
constexpr std::string_view kHasPictureClass = "has-picture";
constexpr std::string_view kHintShownClass = "shown";
constexpr std::string_view kSummaryName = "region-summary";
// Reported in place of the open button's name when a click is refused because no body system is
// chosen.
constexpr std::string_view kRefusedOpenClick = "open-model-refused";
constexpr std::string_view kSummarySeparator = " · ";

// A first start shows the right arm's bones.
constexpr std::string_view kDefaultRegion = "rightArm";
constexpr std::string_view kDefaultCard = "bones";
// What older versions stored for a first start, moved to the default once.
constexpr std::string_view kFormerDefaultRegion = "leftArm";

// The layers that have no content yet.
constexpr std::array<std::string_view, 3> kDisabledCards{"skin", "lymph", "fascia"};

// The regions as the summary names them: a pair chosen whole by its common name ("Arms"), else each by its own.
struct RegionGroup {
    // Names the group when all its regions are chosen; for a group of one region it is simply that
    // region's name.
    TextKey bothKey;
    // A group of one region leaves the second place empty, and the summary passes over empty
    // places.
    std::array<std::string_view, 2> regions;
};

// The summary follows this order, whatever the order in which the regions were switched on.
constexpr std::array<RegionGroup, 4> kRegionGroups{{
    {"home.region.head"_text, {"head", ""}},
    {"home.region.arm"_text, {"rightArm", "leftArm"}},
    {"home.region.trunk"_text, {"trunk", ""}},
    {"home.region.leg"_text, {"rightLeg", "leftLeg"}},
}};

constexpr TextKey kNoRegionKey = "home.summary.none"_text;

// With the prefix "region-", the name "region-rightArm" gives "rightArm"; a name without the
// prefix comes back whole. The result is a view into the name, so a caller that keeps the key has
// to copy it.
std::string_view KeyOf(const ui::Element& element, std::string_view prefix) {
    std::string_view name = element.Name();
    if (name.starts_with(prefix))
        name.remove_prefix(prefix.size());
    return name;
}

bool IsDisabledCard(std::string_view key) {
    return std::ranges::find(kDisabledCards, key) != kDisabledCards.end();
}

// Empty parts are dropped, so an empty text gives an empty list and not one blank key. The
// fallback to the default card in RestoreSelections relies on that.
std::vector<std::string> SplitList(std::string_view list) {
    std::vector<std::string> parts;
    for (std::string& part : text::SplitTrimmed(list, ','))
        if (!part.empty())
            parts.push_back(std::move(part));
    return parts;
}

bool Holds(const std::vector<std::string>& list, std::string_view key) {
    return std::ranges::find(list, key) != list.end();
}

} // namespace

void HomeView::BindComposer() {
    for (ui::ImageElement* picture : Root().FindAll<ui::ImageElement>({.className = kPictureClass})) {
        // The image is loaded here to learn whether it exists. If it doesn't, the picture is
        // hidden and its holder goes without the class.
        const bool drawn = GetDocument().System().LoadImage(picture->Source()) != nullptr;
        picture->SetDisplayed(drawn);
        if (ui::Element* holder = picture->Parent())
            holder->SetClass(kHasPictureClass, drawn);
    }
    for (ui::Button* option : Root().FindAll<ui::Button>({.className = kRegionOptionClass})) {
        regionOptions.emplace_back(*option);
        // The handle is tested at the click, so that an option that has gone by then is not
        // touched.
        connections += option->OnClick([this, handle = Handle<ui::Button>(*option)] {
            if (handle)
                OnRegionClicked(*handle);
        });
    }
    // Without the container there are no cards to choose from, and the open button stays unbound
    // too.
    ui::Element* container = FindElement(kLayerCardsName);
    if (!container)
        return;
    for (ui::Button* card : container->FindAll<ui::Button>({.className = kLayerCardClass})) {
        layerCards.emplace_back(*card);
        const bool disabled = IsDisabledCard(KeyOf(*card, kCardPrefix));
        card->SetEnabled(!disabled);
        card->SetClass(kDisabledCardClass, disabled);
        connections += card->OnClick([this, handle = Handle<ui::Button>(*card)] {
            if (handle)
                OnLayerCardClicked(*handle);
        });
    }
    if (ui::Element* open = FindElement(kOpenButtonName))
        connections += open->OnClick([this] { OnOpenModelClicked(); });
}

// Sets the chosen regions, the preferred one and the marks on options and cards. The regions are
// also kept in a list of their own, for their order, while the chosen cards exist only as marks on
// the buttons.
void HomeView::RestoreSelections() {
    // Until the walkthrough has been finished the stored choice is not the user's own, unless they made it in this run.
    const bool useStored =
        (preferences.GetInt(kWalkthroughDonePreference) != 0 || (runState && runState->choicesMade)) &&
        preferences.HasKey(kSelectionListPreference);
    selectedRegions.clear();
    std::vector<std::string> cards;
    if (useStored) {
        // Repeated regions are dropped and the first place counts: "trunk,head,trunk" gives trunk,
        // head.
        for (std::string& region : SplitList(preferences.GetString(kSelectionListPreference)))
            if (!Holds(selectedRegions, region))
                selectedRegions.push_back(std::move(region));
        preferredRegion = preferences.GetString(kPreferredSelectionPreference);
        cards = SplitList(preferences.GetString(kInterestListPreference));
        // Once only, so that a user who chooses the left arm alone keeps it.
        if (preferences.GetInt(kRegionsMigratedPreference) == 0) {
            // Only a list of exactly the former default is moved. "leftArm" with no preferred
            // region, or with itself preferred, becomes "rightArm" in both places; "leftArm,head"
            // stays as it is, and so does "leftArm" with another region preferred.
            if (selectedRegions == std::vector<std::string>{std::string(kFormerDefaultRegion)} &&
                (preferredRegion.empty() || preferredRegion == kFormerDefaultRegion)) {
                selectedRegions = {std::string(kDefaultRegion)};
                preferredRegion = kDefaultRegion;
                preferences.SetString(kSelectionListPreference, kDefaultRegion);
                preferences.SetString(kPreferredSelectionPreference, kDefaultRegion);
            }
            // Set whether or not anything was moved, so that the check above runs once for these
            // preferences.
            preferences.SetInt(kRegionsMigratedPreference, 1);
            preferences.Save();
        }
    } else {
        selectedRegions = {std::string(kDefaultRegion)};
        preferredRegion = kDefaultRegion;
    }
    // Covers a first start and also a stored list without cards: a user who switched every card
    // off finds the default one marked when the screen is built again. The regions have no such
    // fallback and can come back empty.
    if (cards.empty())
        cards = {std::string(kDefaultCard)};

    for (const Handle<ui::Button>& option : regionOptions)
        if (option)
            option->SetClass(kSelectedClass, Holds(selectedRegions, KeyOf(*option, kRegionPrefix)));
    // A disabled card stays unmarked even if the stored list names it, which keeps it out of
    // SelectedCards.
    for (const Handle<ui::Button>& card : layerCards)
        if (card)
            card->SetClass(kSelectedClass, Holds(cards, KeyOf(*card, kCardPrefix)) && card->IsEnabledSelf());
    // Has to follow the marking of the cards, since SaveSelections reads them from their marks.
    if (!useStored)
        SaveSelections();
}

void HomeView::SaveSelections() {
    preferences.SetString(kSelectionListPreference, text::Join(selectedRegions, ","));
    preferences.SetString(kPreferredSelectionPreference, preferredRegion);
    preferences.SetString(kInterestListPreference, text::Join(SelectedCards(), ","));
    // What this version writes needs no moving later.
    preferences.SetInt(kRegionsMigratedPreference, 1);
    preferences.Save();
}

// The keys come in the order in which the cards were bound, not in the order of the clicks as with
// selectedRegions.
std::vector<std::string> HomeView::SelectedCards() const {
    std::vector<std::string> cards;
    for (const Handle<ui::Button>& card : layerCards)
        if (card && card->HasClass(kSelectedClass))
            cards.emplace_back(KeyOf(*card, kCardPrefix));
    return cards;
}

void HomeView::OnRegionClicked(ui::Button& option) {
    const std::string key(KeyOf(option, kRegionPrefix));
    const bool wasSelected = option.HasClass(kSelectedClass);
    option.SetClass(kSelectedClass, !wasSelected);
    if (wasSelected) {
        std::erase(selectedRegions, key);
    } else {
        // The newest region goes to the end and becomes the preferred one: rightLeg switched on
        // after rightArm gives "rightArm,rightLeg" with rightLeg preferred.
        selectedRegions.push_back(key);
        preferredRegion = key;
    }
    if (Reporter())
        Reporter()->ReportClick(option.Name());
    // Lets RestoreSelections use the stored choice if the screen is rebuilt in this run before the
    // walkthrough is done.
    if (runState)
        runState->choicesMade = true;
    SaveSelections();
    UpdateRegionSummary();
    walkthrough.RegionChosen();
}

void HomeView::OnLayerCardClicked(ui::Button& card) {
    // Checked by key as well as through the enabled state set in BindComposer, so a click that
    // still arrives here changes nothing.
    if (IsDisabledCard(KeyOf(card, kCardPrefix)))
        return;
    card.SetClass(kSelectedClass, !card.HasClass(kSelectedClass));
    if (Reporter())
        Reporter()->ReportClick(card.Name());
    if (runState)
        runState->choicesMade = true;
    SaveSelections();
    // Any chosen card answers the hint. Switching the last card off doesn't bring it up; that
    // waits for a click on the open button.
    if (HasSelectedLayerCard())
        HideChooseLayerHint();
    walkthrough.LayerCardTouched();
}

// An empty result makes OnOpenModelClicked stop before it reports the click or raises its signal.
std::optional<std::string> HomeView::BuildModelKey() const {
    return startKeys.ComposeStartContentKey();
}

// A click without a chosen card is reported under its own name, shows the hint and leaves the
// walkthrough running. Otherwise an active walkthrough is finished first, before the key is
// composed, and so ends even if no key comes out.
void HomeView::OnOpenModelClicked() {
    if (!HasSelectedLayerCard()) {
        if (Reporter())
            Reporter()->ReportClick(kRefusedOpenClick);
        ShowChooseLayerHint();
        return;
    }
    if (walkthrough.IsActive())
        walkthrough.Finish();
    const std::optional<std::string> key = BuildModelKey();
    if (!key)
        return;
    LogInfo("Home: regions {} (preferred {}), systems {}: {}", text::Join(selectedRegions, ","), preferredRegion,
            text::Join(SelectedCards(), ","), *key);
    if (Reporter())
        Reporter()->ReportClick(kOpenButtonName);
    modelKeyChosen.Raise(*key);
}

// With rightArm, leftArm and rightLeg chosen, the arms give one common name and the leg its own,
// so two names are joined. A group with nothing chosen adds none.
void HomeView::UpdateRegionSummary() {
    std::vector<std::string> names;
    for (const RegionGroup& group : kRegionGroups) {
        const auto chosen = [&](std::string_view region) { return !region.empty() && Holds(selectedRegions, region); };
        if (std::ranges::all_of(group.regions,
                                [&](std::string_view region) { return region.empty() || chosen(region); }))
            names.push_back(Tr(Localization(), group.bothKey));
        else
            for (const std::string_view region : group.regions | std::views::filter(chosen))
                names.push_back(Tr(Localization(), TextKey::Made(fmt::format("home.region.{}", region))));
    }
    if (names.empty())
        names.push_back(Tr(Localization(), kNoRegionKey));
    if (auto* summary = FindElement<ui::Label>(kSummaryName))
        summary->SetText(text::Join(names, kSummarySeparator));
}

// The class comes off at once and goes on again in a scheduled step, so that a hint already on
// screen starts over.
void HomeView::ShowChooseLayerHint() {
    ui::Element* hint = FindElement(kChooseLayerHintName);
    if (!hint)
        return;
    // Each show or hide takes a new number, and a scheduled step acts only while its number is the
    // latest. If one click takes 2 and the next takes 3, the end of the first click's six seconds
    // finds 3 and leaves the hint up for the second's full time.
    const int token = ++hintToken;
    hint->SetDisplayed(true);
    hint->RemoveClass(kHintShownClass);
    Handle<ui::Element> handle(*hint);
    ScheduleOn(*hint, [this, handle, token] {
        if (handle && token == hintToken)
            handle->AddClass(kHintShownClass);
    });
    ScheduleOn(
        *hint,
        [this, token] {
            if (token == hintToken)
                HideChooseLayerHint();
        },
        kHintDuration);
}

void HomeView::HideChooseLayerHint() {
    ui::Element* hint = FindElement(kChooseLayerHintName);
    if (!hint)
        return;
    // The element stays displayed until the fade-out time has passed. Showing the hint again
    // within that time raises the number, which keeps this step from hiding the new hint.
    const int token = ++hintToken;
    hint->RemoveClass(kHintShownClass);
    Handle<ui::Element> handle(*hint);
    ScheduleOn(
        *hint,
        [this, handle, token] {
            if (handle && token == hintToken)
                handle->SetDisplayed(false);
        },
        kHintFadeOut);
}

bool HomeView::IsChooseLayerHintShown() const {
    const ui::Element* hint = FindElement(kChooseLayerHintName);
    // Both are needed: during the fade-out the element is still displayed but has lost the class,
    // and the hint already counts as gone.
    return hint && hint->IsDisplayed() && hint->HasClass(kHintShownClass);
}

} // namespace soma
