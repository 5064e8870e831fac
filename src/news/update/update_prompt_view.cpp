/*
 * Turns the clicks on the two buttons into signals and draws the state that the presenter sets:
 * progress, error line and the update button's availability. Elements are looked up by name at
 * each call, and one that the layout lacks is skipped.
 */
#include "news/update/update_prompt_view.h"

#include "engine/ui/label.h"

#include <fmt/format.h>

namespace soma {

UpdatePromptView::UpdatePromptView(ViewContext context) : ScreenView(std::move(context)) {
    connections += BindClick(kUpdateName, [this] { updateRequested.Raise(); });
    connections += BindClick(kLaterName, [this] { laterRequested.Raise(); });
    ShowError("");
    // The bar stays hidden until the first SetProgress call displays it.
    if (ui::Element* bar = FindElement(kProgressName))
        bar->SetDisplayed(false);
}

UpdatePromptView::~UpdatePromptView() = default;

// The click connections go before the base class tears the screen down.
void UpdatePromptView::Destroy() {
    connections.Clear();
    ScreenView::Destroy();
}

void UpdatePromptView::SetProgress(float value) {
    // The clamped value is stored even without a bar, so Progress() agrees with what would be
    // drawn: 0.25 gives a width of 25%, and 1.5 is held at 100%.
    progress = std::clamp(value, 0.0f, 1.0f);
    if (ui::Element* bar = FindElement(kProgressName))
        bar->SetDisplayed(true);
    if (ui::Element* fill = FindElement(kFillName))
        fill->SetInlineStyle("width", fmt::format("{}%", progress * 100));
}

void UpdatePromptView::ShowError(std::string_view text) {
    auto* label = FindElement<ui::Label>(kErrorName);
    if (!label)
        return;
    label->SetText(std::string(text));
    label->SetClass(kErrorClass, !text.empty());
    label->SetDisplayed(!text.empty());
}

void UpdatePromptView::SetDownloading(bool downloading) {
    if (ui::Element* button = FindElement(kUpdateName))
        button->SetEnabled(!downloading);
}

} // namespace soma
