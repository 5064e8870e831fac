/*
 * Passes the clicks on two named buttons on as signals, and writes texts and visibility to
 * elements that it looks up by name at each call. An element that is not found is passed over, so
 * callers need no check of their own.
 */
#include "news/announcement/announcement_view.h"

#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace soma {

AnnouncementPopupView::AnnouncementPopupView(ViewContext context) : ScreenView(std::move(context)) {
    connections += BindClick(kActionName, [this] { actionRequested.Raise(); });
    connections += BindClick(kCloseName, [this] { closeRequested.Raise(); });
}

AnnouncementPopupView::~AnnouncementPopupView() = default;

void AnnouncementPopupView::Destroy() {
    // The click handlers hold `this`, so they are let go before the base class takes its part
    // down.
    connections.Clear();
    ScreenView::Destroy();
}

void AnnouncementPopupView::SetTexts(std::string_view title, std::string_view text) {
    if (auto* label = FindElement<ui::Label>(kTitleName))
        label->SetText(std::string(title));
    if (auto* label = FindElement<ui::Label>(kTextName))
        label->SetText(std::string(text));
}

void AnnouncementPopupView::SetAction(std::string_view caption) {
    if (auto* button = FindElement<ui::Button>(kActionName)) {
        button->SetText(std::string(caption));
        // An empty caption hides the button, and a later one brings it back.
        button->SetDisplayed(!caption.empty());
    }
}

void AnnouncementPopupView::SetCloseVisible(bool visible) {
    if (ui::Element* close = FindElement(kCloseName))
        close->SetDisplayed(visible);
}

} // namespace soma
