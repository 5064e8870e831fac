/*
 * Shows one dialog whose title, message, icon and alert look follow from its style, with the
 * caller's texts in place of the style's own where they are given. The Show forms set that state
 * and then open the dialog; Refresh reads it and writes it to the elements. A change of language
 * or theme runs Refresh again, so it must give the same dialog however often it is called.
 */
#include "ui/popup_dialog.h"

#include "engine/text/text.h"
#include "engine/ui/label.h"
#include "ui/texts.h"

namespace soma {
namespace {

struct StyleTexts {
    TextKey title;
    TextKey message;
    std::string_view icon;
};

// The rows stand in the order of PopupStyle's values, as TextsOf uses the value as an index: Alert
// is 2 and takes the third row.
constexpr std::array<StyleTexts, 3> kStyles{{
    {"popup.offline.title"_text, "popup.offline.message"_text, "\ue648"},
    {"popup.message.title"_text, "popup.message.message"_text, "\ue88e"},
    {"popup.alert.title"_text, "popup.alert.message"_text, "\ue002"},
}};

const StyleTexts* TextsOf(PopupStyle style) {
    // The unsigned cast turns a negative value into a huge one, so the one comparison below turns
    // away values on both sides of the table.
    const auto index = static_cast<std::size_t>(style);
    return index < kStyles.size() ? &kStyles[index] : nullptr;
}

} // namespace

PopupDialog::PopupDialog(ViewContext context, ThemeService* theme) : ScreenView(std::move(context)), theme(theme) {
    connections += BindClick("popup-close", [this] { Hide(); });
    // Enter and Escape close it as its one button does.
    connections += Root().On<ui::KeyDownEvent>([this](ui::KeyDownEvent& event) {
        if (IsShowing() && (event.key == Key::Escape || event.key == Key::Enter))
            Hide();
    });
    if (Localization())
        connections += Localization()->languageChanged.Connect([this] { Refresh(); });
    if (theme)
        connections += theme->themeChanged.Connect([this](Theme) { Refresh(); });
}

std::string PopupDialog::DefaultTitle(PopupStyle value) const {
    const StyleTexts* texts = TextsOf(value);
    return texts ? Tr(Localization(), texts->title) : std::string();
}

std::string PopupDialog::DefaultMessage(PopupStyle value) const {
    const StyleTexts* texts = TextsOf(value);
    return texts ? Tr(Localization(), texts->message) : std::string();
}

void PopupDialog::Show() {
    // Cleared, so that texts left from an earlier ShowStyled do not come back and Refresh falls to
    // the style's own.
    title.reset();
    message.reset();
    Open();
}

void PopupDialog::Show(PopupStyle value) {
    style = value;
    Show();
}

void PopupDialog::ShowStyled(PopupStyle value, std::string messageText, std::string titleText) {
    style = value;
    // Kept even when blank, and replaced only in Refresh, so a default title follows a later
    // change of language.
    title = std::move(titleText);
    // A blank message keeps the default of the moment, in that moment's language.
    message = text::IsBlank(messageText) ? DefaultMessage(style) : std::move(messageText);
    Open();
}

void PopupDialog::Open() {
    ScreenView::Show();
    // Comes after the base class has shown the view, as Refresh does nothing without a document.
    Refresh();
}

void PopupDialog::Refresh() {
    if (!FindDocument())
        return;
    if (theme)
        theme->ApplyThemeClasses(Root());
    // The class is set both ways, because the same dialog may be an alert now and a plain message
    // next time.
    for (const auto& [lookup, alert] : kAlertMarks)
        if (ui::Element* marked = Root().FindFirst({.className = lookup}))
            marked->SetClass(alert, style == PopupStyle::Alert);
    if (auto* icon = FindElement<ui::Label>("popup-icon"))
        if (const StyleTexts* texts = TextsOf(style))
            icon->SetText(std::string(texts->icon));
    if (auto* label = FindElement<ui::Label>("popup-title"))
        label->SetText(title && !text::IsBlank(*title) ? *title : DefaultTitle(style));
    if (auto* label = FindElement<ui::Label>("popup-message"))
        label->SetText(message && !text::IsBlank(*message) ? *message : DefaultMessage(style));
    if (auto* close = FindElement<ui::Label>("popup-close"))
        close->SetText(Tr(Localization(), "popup.close"_text));
}

} // namespace soma
