// Scheduled steps carry the generation they were made in, so a later step makes them do nothing; they are held by the
// walkthrough, so none outlives it.
#include "home/home_walkthrough.h"

#include "engine/io/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "home/home_view.h"
#include "ui/texts.h"

#include <algorithm>
#include <cmath>

namespace soma {
namespace {

// The target decides which element is lit and what Next waits for. The texts are keys, looked up
// each time ShowStep runs, which is how Refresh brings in another language.
struct WalkthroughStepTexts {
    WalkthroughTarget target;
    TextKey title;
    TextKey body;
};

// The index is the step number. MarkStepDone compares that number with the enum's value, so the
// order here must match the values of WalkthroughTarget.
constexpr std::array<WalkthroughStepTexts, 3> kSteps{{
    {WalkthroughTarget::RegionOptions, "home.walkthrough.regions.title"_text, "home.walkthrough.regions.body"_text},
    {WalkthroughTarget::LayerCards, "home.walkthrough.systems.title"_text, "home.walkthrough.systems.body"_text},
    {WalkthroughTarget::OpenButton, "home.walkthrough.open.title"_text, "home.walkthrough.open.body"_text},
}};

constexpr std::string_view kOverlayName = "walkthrough";
constexpr std::string_view kBubbleName = "walkthrough-bubble";
constexpr std::string_view kCounterName = "walkthrough-counter";
constexpr std::string_view kTitleName = "walkthrough-title";
constexpr std::string_view kBodyName = "walkthrough-body";
constexpr std::string_view kSkipName = "walkthrough-skip";
constexpr std::string_view kNextName = "walkthrough-next";
constexpr std::string_view kSpotlightName = "walkthrough-spotlight";
constexpr std::string_view kRingName = "walkthrough-ring";
// The spread of the ring's shadow, which shades the spotlight's corners: its radius stays within it.
constexpr float kRingShade = 48;
constexpr std::string_view kHandName = "walkthrough-hand";
// UpdateMask addresses these by index: 0 top, 1 left, 2 right, 3 bottom. A change of order must be
// made there too.
constexpr std::array<std::string_view, 4> kMaskNames{"walkthrough-mask-top", "walkthrough-mask-left",
                                                     "walkthrough-mask-right", "walkthrough-mask-bottom"};

// Every element a step can light. StopPulse and ClearHighlights go through them all, since the
// step may have moved on since a class was set.
constexpr std::array<std::string_view, 3> kTargetNames{HomeView::kRegionOptionsName, HomeView::kLayerCardsName,
                                                       HomeView::kOpenButtonName};
constexpr std::string_view kStepClass = "walkthrough-step";
// The scroller whose content the steps point into.
constexpr std::string_view kScrollName = "home-scroll";
// One class for each step, by the same index as kSteps.
constexpr std::array<std::string_view, 3> kStepVariantClasses{"step-regions", "step-systems", "step-open"};
constexpr std::string_view kHighlightClass = "walkthrough-target";
constexpr std::string_view kPulseClass = "walkthrough-pulse";
constexpr std::string_view kHandPressedClass = "pressed";
constexpr std::string_view kHandMirroredClass = "mirrored";
constexpr std::string_view kHandOpenStepClass = "at-open";

// Where the hand points: these first, then what the step falls back on.
constexpr std::string_view kRegionHandTarget = "region-trunk";
constexpr std::string_view kRegionHandFallback = "region-leftArm";
constexpr std::string_view kCardHandTarget = "card-muscles";

// The bubble's size as PlaceBubble assumes it until the layout gives a finite size above zero.
constexpr float kDefaultBubbleHeight = 172;
constexpr float kDefaultBubbleWidth = 400;
constexpr float kBubbleGap = 16;
// At the foot of the window the bubble keeps clear of the open button and the tabs.
constexpr float kFootRoom = 160;
constexpr float kHandSize = 54;
// From the top of the hand's box down to its fingertip, and a little into the target.
constexpr float kFingertipReach = 14;

// The part of a rectangle inside another; of no size when they do not meet.
Rect Intersect(const Rect& a, const Rect& b) {
    // The later start and the earlier end on each axis. {0, 0, 100, 50} and {80, 20, 100, 100}
    // give left 80, top 20, right 100 and bottom 50, so {80, 20, 20, 30}. Apart, right - left is
    // negative and becomes 0, which Usable then turns down.
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

// Guards the arithmetic on bounds: a NaN passes through std::clamp unchanged and would end up in a
// style.
bool Usable(const Rect& rect) {
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height) &&
           rect.width > 0 && rect.height > 0;
}

std::string Pixels(float value) {
    return fmt::format("{}px", value);
}

// Takes null, so that a lookup can be passed in directly. A part half a pixel thin or less is
// hidden rather than drawn as a sliver, as happens to the left band when the spotlight reaches the
// overlay's left edge.
void PlaceMaskPart(ui::Element* element, float x, float y, float width, float height) {
    if (!element)
        return;
    if (width <= 0.5f || height <= 0.5f) {
        element->SetDisplayed(false);
        return;
    }
    element->SetDisplayed(true);
    element->SetInlineStyle("left", Pixels(x));
    element->SetInlineStyle("top", Pixels(y));
    element->SetInlineStyle("width", Pixels(width));
    element->SetInlineStyle("height", Pixels(height));
}

// How far the spotlight reaches beyond its target on each side, in pixels. UpdateMask adds the
// same margin to the ring's corner radius.
float MarginOf(WalkthroughTarget target) {
    switch (target) {
    case WalkthroughTarget::RegionOptions:
        return 10;
    case WalkthroughTarget::LayerCards:
        return 8;
    case WalkthroughTarget::OpenButton:
        return 6;
    }
    return 8;
}

} // namespace

// Touches no element yet; that begins with Start. The run state may be null, and each use of it
// checks for that.
HomeWalkthrough::HomeWalkthrough(HomeView& view, Preferences& preferences, HomeRunState* runState,
                                 ILocalizationService* localization, const std::vector<Handle<ui::Button>>& layerCards)
    : view(view), preferences(preferences), runState(runState), localization(localization), layerCards(layerCards) {}

// Stop looks its elements up through the view, so the view must still answer lookups at this
// point.
HomeWalkthrough::~HomeWalkthrough() {
    Stop();
}

template <std::derived_from<ui::Element> T>
T* HomeWalkthrough::FindElement(std::string_view name) const {
    return view.FindElement<T>(name);
}

// Without an overlay nothing is bound and the walkthrough stays inactive. The buttons are bound
// even when it was finished before; their handlers then do nothing, because both check that it is
// active.
void HomeWalkthrough::Start() {
    ui::Element* overlay = FindElement(kOverlayName);
    if (!overlay)
        return;
    connections += view.BindClick(kSkipName, [this] {
        if (walkthroughActive)
            Finish();
    });
    connections += view.BindClick(kNextName, [this] { NextStep(); });
    if (preferences.GetInt(HomeView::kWalkthroughDonePreference) != 1) {
        walkthroughActive = true;
        // A screen built again in this run goes on at the step the user had reached.
        regionChosen = runState && runState->regionChosen;
        layerCardTouched = runState && runState->layerCardTouched;
        // The flags and the step are set before ShowStep, which reads them to enable Next. The
        // clamp brings a kept step past the end back to the last one: 3 becomes 2.
        walkthroughStep = runState ? std::clamp(runState->walkthroughStep, 0, static_cast<int>(kSteps.size()) - 1) : 0;
        overlay->SetDisplayed(true);
        ShowStep();
    } else {
        overlay->SetDisplayed(false);
        StopPulse();
        StopHand();
        ClearHighlights();
        HideMask();
    }
}

// Puts the whole screen into the state of the current step, whatever was shown before, so it
// serves a new step and a repeat alike. It first undoes the classes and loops of the earlier step,
// then starts its own.
void HomeWalkthrough::ShowStep() {
    if (!walkthroughActive || walkthroughStep < 0 || walkthroughStep >= static_cast<int>(kSteps.size()))
        return;
    const WalkthroughStepTexts& step = kSteps[walkthroughStep];
    if (auto* counter = FindElement<ui::Label>(kCounterName))
        counter->SetText(fmt::format(fmt::runtime(Tr(localization, "home.walkthrough.counter"_text)),
                                     walkthroughStep + 1, kSteps.size()));
    if (auto* title = FindElement<ui::Label>(kTitleName))
        title->SetText(Tr(localization, step.title));
    if (auto* body = FindElement<ui::Label>(kBodyName))
        body->SetText(Tr(localization, step.body));
    const bool lastStep = walkthroughStep + 1 == static_cast<int>(kSteps.size());
    // On the last step Finish does what Skip would: only one way out is offered.
    if (auto* skip = FindElement<ui::Label>(kSkipName)) {
        skip->SetText(Tr(localization, "home.walkthrough.skip"_text));
        skip->SetDisplayed(!lastStep);
    }
    if (auto* next = FindElement<ui::Label>(kNextName))
        next->SetText(lastStep ? Tr(localization, "home.walkthrough.finish"_text)
                               : Tr(localization, "home.walkthrough.next"_text));

    if (ui::Element* overlay = FindElement(kOverlayName)) {
        for (const std::string_view variant : kStepVariantClasses)
            overlay->RemoveClass(variant);
        // The earlier variant is not remembered, so all of them have been taken off before this
        // step's class goes on.
        overlay->AddClass(kStepClass);
        overlay->AddClass(kStepVariantClasses[walkthroughStep]);
    }

    ClearHighlights();
    if (ui::Element* target = TargetElement())
        target->AddClass(kHighlightClass);
    // The step's target is brought to the top of the view first.
    ui::Element* target = TargetElement();
    if (auto* scroll = FindElement<ui::ScrollView>(kScrollName); scroll && target && scroll->Contains(*target)) {
        const Rect shown = scroll->WorldBound();
        // Both bounds are in the window's coordinates, so their difference is the distance to
        // scroll on top of the present offset. With offset 0, the scroller at 100 and the target
        // at 500, the new offset is 384, which leaves the target 16 below the scroller's top. A
        // target outside the scroller is not scrolled to.
        const Rect bound = target->WorldBound();
        if (Usable(shown) && Usable(bound))
            scroll->SetScrollOffset({0, std::max(0.0f, scroll->ScrollOffset().y + bound.y - shown.y - kBubbleGap)});
    }
    UpdateNextButton();
    StopPulse();
    // StopPulse has already made the old loop stale; the new number belongs to the loop started
    // here. On steps other than the open button Pulse returns at once.
    Pulse(++pulseGeneration);
    // Must come before AnimateHand, which aims at the part of the target inside the spotlight set
    // here.
    UpdateMask();
    StopHand();
    if (FindElement(kHandName)) {
        handFast = false;
        AnimateHand(++handGeneration);
    }
    // Once more when the step's texts have been laid out.
    if (ui::Element* overlay = FindElement(kOverlayName))
        scheduled += overlay->Schedule([this] { UpdateMask(); });
}

void HomeWalkthrough::Refresh() {
    if (walkthroughActive)
        ShowStep();
}

void HomeWalkthrough::RegionChosen() {
    MarkStepDone(WalkthroughTarget::RegionOptions, regionChosen, &HomeRunState::regionChosen);
}

void HomeWalkthrough::LayerCardTouched() {
    MarkStepDone(WalkthroughTarget::LayerCards, layerCardTouched, &HomeRunState::layerCardTouched);
}

// Counts only during the step it belongs to: a layer card touched while the regions are asked for
// changes nothing, and must be touched again in its own step. The flag enables Next but does not
// move on by itself.
void HomeWalkthrough::MarkStepDone(WalkthroughTarget target, bool& done, bool HomeRunState::* kept) {
    if (!walkthroughActive || walkthroughStep != static_cast<int>(target))
        return;
    done = true;
    if (runState)
        runState->*kept = true;
    UpdateNextButton();
}

// Next is held back until the user has done what the step asks. NextStep checks this again, so the
// rule does not rest on the button being disabled.
bool HomeWalkthrough::CanAdvance() const {
    if (walkthroughStep < 0 || walkthroughStep >= static_cast<int>(kSteps.size()))
        return true;
    switch (kSteps[walkthroughStep].target) {
    case WalkthroughTarget::RegionOptions:
        return regionChosen;
    case WalkthroughTarget::LayerCards:
        // Touching is not enough: a card touched and then deselected leaves nothing selected, and
        // Next waits until a card is selected again. UpdateNextButton has to run for the button to
        // show it.
        return layerCardTouched && view.HasSelectedLayerCard();
    case WalkthroughTarget::OpenButton:
        return true;
    }
    return true;
}

void HomeWalkthrough::UpdateNextButton() {
    if (ui::Element* next = FindElement(kNextName))
        next->SetEnabled(CanAdvance());
}

// The new step is kept in the run state before it is shown, so a screen built again resumes there.
// From the last step the number goes from 2 to 3, which is past the end and leads to Finish.
void HomeWalkthrough::NextStep() {
    if (!walkthroughActive || !CanAdvance())
        return;
    ++walkthroughStep;
    if (runState)
        runState->walkthroughStep = walkthroughStep;
    if (walkthroughStep >= static_cast<int>(kSteps.size()))
        Finish();
    else
        ShowStep();
}

// Leaves the preference and the run state as they are, so a walkthrough built later in this run
// can go on from the kept step. It may be called when nothing is running.
void HomeWalkthrough::Stop() {
    walkthroughActive = false;
    StopPulse();
    StopHand();
    ClearHighlights();
    HideMask();
    regionChosen = false;
    // The generations raised above already turn queued callbacks into no-ops; this also drops the
    // callbacks that carry no generation, such as those for the mask.
    scheduled.CancelAll();
}

// Reached from Skip and from Next on the last step. Both store the same result, so a later Start
// only hides the overlay.
void HomeWalkthrough::Finish() {
    walkthroughActive = false;
    if (ui::Element* overlay = FindElement(kOverlayName)) {
        overlay->SetDisplayed(false);
        overlay->RemoveClass(kStepClass);
        for (const std::string_view variant : kStepVariantClasses)
            overlay->RemoveClass(variant);
    }
    Stop();
    // Stop does not touch the run's record, so it is cleared here. Every field but choicesMade
    // goes back to its default.
    if (runState)
        *runState = {.choicesMade = runState->choicesMade};
    preferences.SetInt(HomeView::kWalkthroughDonePreference, 1);
    preferences.Save();
}

// The element that is lit, or null when the view has none by that name. The clamp keeps the index
// valid even when the step stands at 3, as NextStep leaves it on finishing.
ui::Element* HomeWalkthrough::TargetElement() const {
    switch (kSteps[std::clamp(walkthroughStep, 0, 2)].target) {
    case WalkthroughTarget::RegionOptions:
        return FindElement(HomeView::kRegionOptionsName);
    case WalkthroughTarget::LayerCards:
        return FindElement(HomeView::kLayerCardsName);
    case WalkthroughTarget::OpenButton:
        return FindElement(HomeView::kOpenButtonName);
    }
    return nullptr;
}

// The hand points at one concrete choice where it can, not at the whole group. Each case tries its
// preferred element, then a substitute, and last the group that TargetElement gives.
ui::Element* HomeWalkthrough::HandTarget() const {
    switch (kSteps[std::clamp(walkthroughStep, 0, 2)].target) {
    case WalkthroughTarget::RegionOptions:
        if (ui::Element* option = FindElement(kRegionHandTarget))
            return option;
        if (ui::Element* option = FindElement(kRegionHandFallback))
            return option;
        return FindElement(HomeView::kRegionOptionsName);
    case WalkthroughTarget::LayerCards:
        if (ui::Element* card = FindElement(kCardHandTarget))
            return card;
        // A handle may be empty and a card may be disabled; either is passed over, so the hand
        // does not invite a touch on a card that cannot be chosen.
        for (const Handle<ui::Button>& card : layerCards)
            if (card && card->IsEnabledSelf())
                return card.Get();
        return FindElement(HomeView::kLayerCardsName);
    case WalkthroughTarget::OpenButton:
        return FindElement(HomeView::kOpenButtonName);
    }
    return nullptr;
}

// Cuts the spotlight out of the dimmed screen and places the bubble beside it. Sizes are worked
// out in the overlay's coordinates by taking off its origin. It can be called at any time: when
// inactive it hides the mask, and while the target has no usable bound it hides it and tries
// again.
void HomeWalkthrough::UpdateMask() {
    ui::Element* overlay = FindElement(kOverlayName);
    if (!walkthroughActive || !overlay) {
        HideMask();
        return;
    }
    ui::Element* target = TargetElement();
    const Rect a = overlay->WorldBound();
    const Rect t = target ? VisibleBound(*target) : Rect{};
    if (!target || !Usable(a) || !Usable(t)) {
        HideMask();
        RetryMask();
        return;
    }
    const float margin = MarginOf(kSteps[walkthroughStep].target);
    // The clamps keep the spotlight within the overlay. In an overlay of 400 by 800 at the origin,
    // a target at (20, 100) of 360 by 200 with margin 10 gives left 10, top 90, right 390 and
    // bottom 310, so 380 by 220.
    const float left = std::clamp(t.x - a.x - margin, 0.0f, a.width);
    const float top = std::clamp(t.y - a.y - margin, 0.0f, a.height);
    const float right = std::clamp(t.x + t.width - a.x + margin, 0.0f, a.width);
    float bottom = std::clamp(t.y + t.height - a.y + margin, 0.0f, a.height);
    const float width = std::max(0.0f, right - left);
    float height = std::max(0.0f, bottom - top);
    if (!(width > 1 && height > 1)) {
        HideMask();
        RetryMask();
        return;
    }
    // Where the bubble has no room beside the spotlight, the spotlight ends above it.
    if (const std::optional<float> bubbleTop = PlaceBubble(a, {left, top, width, height});
        bubbleTop && *bubbleTop - kBubbleGap - top > 1)
        bottom = std::min(bottom, *bubbleTop - kBubbleGap);
    // Worked out again because the bubble may have raised the bottom. In a window 800 high, with a
    // bubble 172 high at the foot, its top is at 468; a spotlight from 60 to 660 then ends at 452
    // and is 392 high.
    height = bottom - top;
    // Kept in the window's coordinates, as AnimateHand compares it with world bounds.
    spotlight = {a.x + left, a.y + top, width, height};
    // The top and bottom bands span the full width and the side bands only the spotlight's height,
    // so the four and the spotlight fill the overlay without overlapping.
    PlaceMaskPart(FindElement(kMaskNames[0]), 0, 0, a.width, top);
    PlaceMaskPart(FindElement(kMaskNames[1]), 0, top, left, height);
    PlaceMaskPart(FindElement(kMaskNames[2]), right, top, a.width - right, height);
    PlaceMaskPart(FindElement(kMaskNames[3]), 0, bottom, a.width, a.height - bottom);
    PlaceMaskPart(FindElement(kSpotlightName), left, top, width, height);
    // Round about the target as its own corners are, by the margin further out; no rounder than the ring's shade.
    if (ui::Element* ring = FindElement(kRingName)) {
        const float radius = std::min({target->Style().borderRadius.topLeft + margin, kRingShade, height / 2});
        ring->SetInlineStyle("border-radius", Pixels(std::max(0.0f, radius)));
    }
}

// Parts scrolled out of sight are cut off, so neither the spotlight nor the hand lands on them. A
// target scrolled out entirely gives a size of zero, which callers treat as not ready. Elements
// outside the scroller keep their whole bound.
Rect HomeWalkthrough::VisibleBound(const ui::Element& element) const {
    const ui::Element* scroll = FindElement(kScrollName);
    if (scroll && scroll->Contains(element))
        return Intersect(element.WorldBound(), scroll->WorldBound());
    return element.WorldBound();
}

void HomeWalkthrough::RetryMask() {
    ui::Element* overlay = FindElement(kOverlayName);
    if (!walkthroughActive || !overlay)
        return;
    scheduled += overlay->Schedule([this] { UpdateMask(); }, kMaskRetry);
}

void HomeWalkthrough::HideMask() {
    for (const std::string_view name : kMaskNames)
        if (ui::Element* band = FindElement(name))
            band->SetDisplayed(false);
    if (ui::Element* spotlight = FindElement(kSpotlightName))
        spotlight->SetDisplayed(false);
}

// An empty result means that the bubble sits beside the spotlight, or that there is no bubble; the
// spotlight then keeps its full height. A value is the top of a bubble put at the foot, where the
// two could overlap.
std::optional<float> HomeWalkthrough::PlaceBubble(const Rect& overlayBound, const Rect& spotlightArea) {
    ui::Element* bubble = FindElement(kBubbleName);
    if (!bubble)
        return std::nullopt;
    // Beside the spotlight, never over it: below when there is room, else above, else at the foot of the window.
    const Rect laidOut = bubble->LayoutRect();
    const float width = std::isfinite(laidOut.width) && laidOut.width > 0 ? laidOut.width : kDefaultBubbleWidth;
    const float height = std::isfinite(laidOut.height) && laidOut.height > 0 ? laidOut.height : kDefaultBubbleHeight;
    // With the spotlight from 90 to 310, a bubble 172 high and a window of 800, below is 326; 326
    // + 172 + 16 is 514, so it fits there.
    const float below = spotlightArea.y + spotlightArea.height + kBubbleGap;
    const float above = spotlightArea.y - kBubbleGap - height;
    float top = std::max(kBubbleGap, overlayBound.height - height - kFootRoom);
    std::optional<float> atFoot = top;
    if (below + height + kBubbleGap <= overlayBound.height) {
        top = below;
        atFoot.reset();
    } else if (above >= kBubbleGap) {
        top = above;
        atFoot.reset();
    }
    const float centre = spotlightArea.x + spotlightArea.width / 2;
    // Centred on the spotlight but at least the gap away from the sides. The inner max keeps the
    // upper limit from falling under the lower one, which std::clamp requires: a bubble of 400 in
    // a window of 400 would give -16, and is set at 16.
    const float left =
        std::clamp(centre - width / 2, kBubbleGap, std::max(kBubbleGap, overlayBound.width - width - kBubbleGap));
    bubble->SetInlineStyle("left", Pixels(left));
    bubble->SetInlineStyle("top", Pixels(top));
    return atFoot;
}

// One round of the hand: come in, press, let go, then call this again with the same generation.
// Each round measures the target afresh, so the hand follows a changed layout. A raised
// generation, the end of the walkthrough or a missing element ends the loop.
void HomeWalkthrough::AnimateHand(int generation) {
    ui::Element* hand = FindElement(kHandName);
    ui::Element* overlay = FindElement(kOverlayName);
    if (!walkthroughActive || generation != handGeneration || !hand || !overlay)
        return;
    ui::Element* target = HandTarget();
    // A card outside the spotlight gives way to the first one that can be chosen.
    if (target && kSteps[walkthroughStep].target == WalkthroughTarget::LayerCards &&
        !Usable(Intersect(VisibleBound(*target), spotlight)))
        for (const Handle<ui::Button>& card : layerCards)
            if (card && card->IsEnabledSelf()) {
                target = card.Get();
                break;
            }
    // Below, the target is cut down to what lies in the spotlight, or to its visible part alone
    // while there is no spotlight. If nothing is left the hand is hidden and the round is tried
    // again.
    const Rect a = overlay->WorldBound();
    const Rect b =
        target ? Intersect(VisibleBound(*target), Usable(spotlight) ? spotlight : VisibleBound(*target)) : Rect{};
    if (!target || !Usable(a) || !Usable(b)) {
        hand->SetDisplayed(false);
        // Not laid out yet: try again shortly.
        scheduled += hand->Schedule([this, generation] { AnimateHand(generation); }, kMaskRetry);
        return;
    }
    // The hand points near the target's outer end, 8 percent of its width in from the edge but
    // between 10 and 20 pixels: a width of 200 gives 16.
    const float inset = std::clamp(0.08f * b.width, 10.0f, 20.0f);
    // A target centred in the right half of the overlay is approached from the right, others from
    // the left with the hand mirrored. In an overlay 1000 wide at the origin, a target from 600 to
    // 800 puts the fingertip at 784, the box at 757 and the start at 867.
    const bool right = b.x + b.width / 2 >= a.x + a.width / 2;
    const float m = right ? b.x + b.width - a.x - inset : b.x - a.x + inset;
    // The fingertip touches the target's lower edge, so that the hand lies below it and leaves its words to be read.
    float y = b.y - a.y + b.height - kFingertipReach;
    // The glyph's fingertip is at the middle of its box.
    float x = m - kHandSize / 2;
    float startX = right ? x + 110 : x - 110;
    float startY = y - 10;
    // The furthest the box can go and still lie within the overlay; not below 0, so that the
    // clamps stay valid in a window smaller than the hand.
    const float maxX = std::max(0.0f, a.width - kHandSize);
    const float maxY = std::max(0.0f, a.height - kHandSize);
    startX = std::clamp(startX, 0.0f, maxX);
    x = std::clamp(x, 0.0f, maxX);
    startY = std::clamp(startY, 0.0f, maxY);
    y = std::clamp(y, 0.0f, maxY);
    if (std::abs(startX - x) < 40)
        startX = std::clamp(right ? x + 40 : x - 40, 0.0f, maxX);

    hand->SetDisplayed(true);
    hand->RemoveClass(kHandPressedClass);
    hand->SetClass(kHandOpenStepClass, kSteps[walkthroughStep].target == WalkthroughTarget::OpenButton);
    hand->SetClass(kHandMirroredClass, !right);

    // The queued phases hold a handle and test it before use, instead of relying on the element
    // still being there.
    Handle<ui::Element> handle(*hand);
    // Wraps an action in the checks that must hold when it runs, not when it is queued: still
    // active, same generation, hand still there. Everything scheduled for the hand's phases goes
    // through it.
    const auto phase = [this, generation, handle](std::function<void(ui::Element&)> action) {
        return [this, generation, handle, action = std::move(action)] {
            if (walkthroughActive && generation == handGeneration && handle)
                action(*handle);
        };
    };
    const auto moveTo = [x, y](ui::Element& element) {
        element.SetInlineStyle("left", Pixels(x));
        element.SetInlineStyle("top", Pixels(y));
        element.SetOpacity(0.9f);
    };
    const auto press = [this](ui::Element& element) {
        // Once the hand has pressed, later rounds of this step skip the approach and only tap.
        handFast = true;
        element.AddClass(kHandPressedClass);
    };
    const auto release = [](ui::Element& element) { element.RemoveClass(kHandPressedClass); };
    const auto restart = [this, generation](ui::Element&) { AnimateHand(generation); };
    if (handFast) {
        moveTo(*hand);
        scheduled += hand->Schedule(phase(press), Seconds(0.24));
        scheduled += hand->Schedule(phase(release), Seconds(0.82));
        scheduled += hand->Schedule(phase(restart), Seconds(1.5));
    } else {
        // The first round begins faint at the start point and moves after 0.12 seconds. All phases
        // are queued together, so their delays must stay in this order. The press lasts 0.58
        // seconds in both kinds of round: 1.12 to 1.7 here, 0.24 to 0.82 above.
        hand->SetInlineStyle("left", Pixels(startX));
        hand->SetInlineStyle("top", Pixels(startY));
        hand->SetOpacity(0.25f);
        scheduled += hand->Schedule(phase(moveTo), Seconds(0.12));
        scheduled += hand->Schedule(phase(press), Seconds(1.12));
        scheduled += hand->Schedule(phase(release), Seconds(1.7));
        scheduled += hand->Schedule(phase(restart), Seconds(2.55));
    }
}

void HomeWalkthrough::StopHand() {
    // Makes phases that are already queued do nothing. Resetting handFast lets the next step show
    // the full approach again.
    ++handGeneration;
    handFast = false;
    if (ui::Element* hand = FindElement(kHandName)) {
        hand->RemoveClass(kHandPressedClass);
        hand->RemoveClass(kHandOpenStepClass);
        hand->SetDisplayed(false);
    }
}

// Turns the pulse class on and off every 0.65 seconds, so a full cycle takes 1.3. Only the open
// button pulses.
void HomeWalkthrough::Pulse(int generation) {
    if (!walkthroughActive || generation != pulseGeneration || walkthroughStep < 0 ||
        walkthroughStep >= static_cast<int>(kSteps.size()) ||
        kSteps[walkthroughStep].target != WalkthroughTarget::OpenButton)
        return;
    // Measures again with every beat, so the spotlight follows the button if it moves during the
    // last step.
    UpdateMask();
    ui::Element* target = TargetElement();
    // The loop also ends when the highlight has been taken off, as nothing is scheduled after this
    // return.
    if (!target || !target->HasClass(kHighlightClass))
        return;
    pulseOn = !pulseOn;
    target->SetClass(kPulseClass, pulseOn);
    scheduled += target->Schedule([this, generation] { Pulse(generation); }, kPulsePeriod);
}

void HomeWalkthrough::StopPulse() {
    ++pulseGeneration;
    pulseOn = false;
    for (const std::string_view name : kTargetNames)
        if (ui::Element* target = FindElement(name))
            target->RemoveClass(kPulseClass);
}

// Takes the pulse class off as well, so a target does not stay lit halfway through a beat.
void HomeWalkthrough::ClearHighlights() {
    for (const std::string_view name : kTargetNames)
        if (ui::Element* target = FindElement(name)) {
            target->RemoveClass(kHighlightClass);
            target->RemoveClass(kPulseClass);
        }
}

} // namespace soma
