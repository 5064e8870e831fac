// The walkthrough of a first start on the home screen: a dimmed screen with a spotlight on what to touch, a bubble that
// says why, and a hand that shows it. The home view holds it and tells it what the user chose; it stores when it is
// done. What it schedules on the screen's elements ends with it. Main thread only.
#pragma once

#include "engine/core/signal.h"
#include "engine/ui/element.h"
#include "ui/screen_view.h"

namespace soma {

class HomeView;
class Preferences;
struct HomeRunState;

namespace ui {
class Button;
} // namespace ui

// A step of the walkthrough, by what it points at.
enum class WalkthroughTarget { RegionOptions = 0, LayerCards = 1, OpenButton = 2 };

class HomeWalkthrough {
public:
    static constexpr Seconds kMaskRetry{0.09};
    static constexpr Seconds kPulsePeriod{0.65};

    // The view and the list of its layer cards outlive the walkthrough. Without a record of this run, a walkthrough
    // built again starts from its first step.
    HomeWalkthrough(HomeView& view, Preferences& preferences, HomeRunState* runState,
                    ILocalizationService* localization, const std::vector<Handle<ui::Button>>& layerCards);
    ~HomeWalkthrough();
    HomeWalkthrough(const HomeWalkthrough&) = delete;
    HomeWalkthrough& operator=(const HomeWalkthrough&) = delete;

    // Binds its buttons and shows the step reached in this run, unless it was finished before.
    void Start();
    // Shows the step again, as after a change of language.
    void Refresh();
    // Ends it for good and stores that.
    void Finish();
    // Ends its work on the screen without storing anything.
    void Stop();

    // What the user did, which may let them go on.
    void RegionChosen();
    void LayerCardTouched();

    bool IsActive() const { return walkthroughActive; }
    int Step() const { return walkthroughStep; }
    bool CanAdvance() const;

private:
    // The step's condition is met: it is kept for a screen built again in this run, and Next may go on.
    void MarkStepDone(WalkthroughTarget target, bool& done, bool HomeRunState::* kept);
    void ShowStep();
    void NextStep();
    void UpdateNextButton();
    void UpdateMask();
    void RetryMask();
    void HideMask();
    // The spotlight in the overlay's coordinates. Gives the bubble's top when it had no room beside the spotlight.
    std::optional<float> PlaceBubble(const Rect& overlay, const Rect& spotlightArea);
    ui::Element* TargetElement() const;
    // The part of the element that its scroller shows.
    Rect VisibleBound(const ui::Element& element) const;
    ui::Element* HandTarget() const;
    void AnimateHand(int generation);
    void StopHand();
    void Pulse(int generation);
    void StopPulse();
    void ClearHighlights();

    template <std::derived_from<ui::Element> T = ui::Element>
    T* FindElement(std::string_view name) const;

    HomeView& view;
    Preferences& preferences;
    HomeRunState* runState;
    ILocalizationService* localization;
    const std::vector<Handle<ui::Button>>& layerCards;
    Connections connections;
    ui::ScheduledItems scheduled;

    int walkthroughStep = 0;
    bool walkthroughActive = false;
    bool regionChosen = false;
    bool layerCardTouched = false;
    int pulseGeneration = 0;
    int handGeneration = 0;
    bool handFast = false;
    bool pulseOn = false;
    // Where the spotlight is, in the window.
    Rect spotlight;
};

} // namespace soma
