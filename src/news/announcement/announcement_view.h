// The announcement pop-up's view: a card with a title, a text, an action button and a close button, over the screen
// beneath it. It raises its two buttons; its presenter decides. Main thread only; the screen's handle owns it.
#pragma once

#include "ui/screen_view.h"

namespace soma {

class AnnouncementPopupView final : public ScreenView {
public:
    static constexpr std::string_view kTitleName = "announcement-title";
    static constexpr std::string_view kTextName = "announcement-text";
    static constexpr std::string_view kActionName = "announcement-action";
    static constexpr std::string_view kCloseName = "announcement-close";

    explicit AnnouncementPopupView(ViewContext context);
    ~AnnouncementPopupView() override;
    void Destroy() override;

    void SetTexts(std::string_view title, std::string_view text);
    // Hidden for an empty caption.
    void SetAction(std::string_view caption);
    void SetCloseVisible(bool visible);

    Signal<> actionRequested;
    Signal<> closeRequested;

private:
    Connections connections;
};

} // namespace soma
