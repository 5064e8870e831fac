/*
 * Draws the tips card in one of two states, a lesson page with its progress bar or the finished
 * page, and passes button clicks on as signals. SetPage only chooses the page and ShowPage draws
 * it, but ShowPage does nothing while finished is set, so ResetFinished has to come first when
 * leaving the finished page. Progress is drawn separately, by ShowProgress at the start of a
 * lesson and SetProgress after that. A language change redraws whichever state is current.
 */
#include "news/tips/tips_panel_view.h"

#include "engine/ui/button.h"
#include "engine/ui/label.h"

#include <fmt/format.h>

#include <cmath>

namespace soma {

TipsPanelView::TipsPanelView(ViewContext context, const ITouchDevice* touch)
    : ScreenView(std::move(context)), touch(touch) {
    connections += BindClick(kCloseName, [this] { closeRequested.Raise(); });
    connections += BindClick(kFinishName, [this] { finishRequested.Raise(); });
    connections += BindClick(kPreviousName, [this] { previousRequested.Raise(); });
    connections += BindClick(kNextName, [this] { nextRequested.Raise(); });
    // Localization may be absent; the texts are then drawn without following language changes.
    if (Localization())
        connections += Localization()->languageChanged.Connect([this] { Relocalize(); });
    ResetFinished();
    ShowPage();
}

TipsPanelView::~TipsPanelView() = default;

void TipsPanelView::Destroy() {
    connections.Clear();
    ScreenView::Destroy();
}

// Stores the number without drawing it: 5 becomes 2, the last of the three pages.
void TipsPanelView::SetPage(int index) {
    page = std::clamp(index, 0, kTipsPageCount - 1);
}

void TipsPanelView::ShowPage() {
    if (finished)
        return;
    if (page < 0 || page >= kTipsPageCount)
        page = 0;
    const TipsPage& shown = kTipsPages[page];
    // The pattern is a translated text known only at run time, hence fmt::runtime. Pages count
    // from zero, so page 0 passes 1 and 3.
    if (auto* counter = FindElement<ui::Label>(kCounterName))
        counter->SetText(
            fmt::format(fmt::runtime(Tr(Localization(), "news.tips.counter"_text)), page + 1, kTipsPageCount));
    if (auto* title = FindElement<ui::Label>(kTitleName))
        title->SetText(Tr(Localization(), shown.title));
    // Without a touch device object the desktop text is used.
    if (auto* body = FindElement<ui::Label>(kBodyName))
        body->SetText(Tr(Localization(), touch && touch->UseTouchTuning() ? shown.touchText : shown.desktopText));
    SetProgressVisible(true);
    if (ui::Element* finish = FindElement(kFinishName))
        finish->SetDisplayed(false);
}

void TipsPanelView::ShowProgress() {
    SetProgressVisible(true);
    if (ui::Element* fill = FindElement(kFillName))
        fill->SetInlineStyle("width", "0%");
    progressText = Tr(Localization(), "news.tips.progressStart"_text);
    if (auto* label = FindElement<ui::Label>(kProgressLabelName))
        label->SetText(progressText);
}

// The bar keeps the exact share while the label gets a whole percent: 0.125 gives a width of 12.5%
// and the number 12, and 0.375 gives 37.5% and 38.
void TipsPanelView::SetProgress(float value) {
    const float share = std::clamp(value, 0.0f, 1.0f);
    if (ui::Element* fill = FindElement(kFillName))
        fill->SetInlineStyle("width", fmt::format("{}%", share * 100));
    // Halves go to the even neighbour, as the default rounding of the floating-point environment does.
    const long percent = std::lrint(share * 100);
    progressText = fmt::format(fmt::runtime(Tr(Localization(), "news.tips.progress"_text)), percent);
    if (auto* label = FindElement<ui::Label>(kProgressLabelName))
        label->SetText(progressText);
}

void TipsPanelView::HideProgress() {
    SetProgressVisible(false);
}

void TipsPanelView::SetProgressVisible(bool visible) {
    if (ui::Element* container = Root().FindFirst({.className = kProgressClass}))
        container->SetDisplayed(visible);
    for (std::string_view name : {kTrackName, kProgressLabelName})
        if (ui::Element* element = FindElement(name))
            element->SetDisplayed(visible);
}

// Clears the state and hides the finish button, but leaves the finished texts standing until
// ShowPage replaces them.
void TipsPanelView::ResetFinished() {
    finished = false;
    Root().RemoveClass(kFinishedClass);
    if (ui::Element* finish = FindElement(kFinishName))
        finish->SetDisplayed(false);
}

// Writes the same fixed state each time, so Relocalize can call it again just to renew the texts.
void TipsPanelView::ShowFinished() {
    finished = true;
    HideProgress();
    if (ui::Element* fill = FindElement(kFillName))
        fill->SetInlineStyle("width", "100%");
    Root().AddClass(kFinishedClass);
    if (auto* title = FindElement<ui::Label>(kTitleName))
        title->SetText(Tr(Localization(), "news.tips.finished.title"_text));
    if (auto* body = FindElement<ui::Label>(kBodyName))
        body->SetText(Tr(Localization(), "news.tips.finished.text"_text));
    if (auto* counter = FindElement<ui::Label>(kCounterName))
        counter->SetText("");
    if (ui::Element* finish = FindElement(kFinishName))
        finish->SetDisplayed(true);
}

void TipsPanelView::Relocalize() {
    if (finished)
        ShowFinished();
    else
        ShowPage();
}

} // namespace soma
