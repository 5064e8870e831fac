// The message dialog over every screen, in one of three styles: the offline notice, a plain message, and an alert
// with a title. A blank title or message shows the style's own text in the current language.
#pragma once

#include "ui/screen_view.h"
#include "ui/theme_service.h"

namespace soma {

enum class PopupStyle { Offline = 0, Message = 1, Alert = 2 };

class PopupDialog final : public ScreenView {
public:
    // The elements whose look changes for an alert, each found by the first class and given the second.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kAlertMarks{{
        {"popup-card", "popup-card-alert"},
        {"popup-icon", "popup-icon-alert"},
    }};

    PopupDialog(ViewContext context, ThemeService* theme);

    // The IOverlayView form: the style it has, with its own texts.
    void Show() override;
    void Show(PopupStyle value);
    void ShowStyled(PopupStyle value, std::string message, std::string title);
    // Puts the texts, the marks and the theme in place again.
    void Refresh();

    PopupStyle Style() const { return style; }
    // The style's own texts, in the current language; empty for a style outside the three.
    std::string DefaultTitle(PopupStyle value) const;
    std::string DefaultMessage(PopupStyle value) const;

private:
    void Open();

    ThemeService* theme;
    PopupStyle style = PopupStyle::Offline;
    std::optional<std::string> title;
    std::optional<std::string> message;
    Connections connections;
};

} // namespace soma
