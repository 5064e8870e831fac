#include "ui/popup_dialog.h"

#include "engine/text/text.h"
#include "engine/ui/label.h"

namespace soma {
namespace {

struct StyleTexts {
    std::string_view titleKey;
    std::string_view messageKey;
    std::string_view icon;
    // Used when the string table has nothing, as before the tables are read.
    std::string_view english[2];
    std::string_view russian[2];
};

constexpr std::array<StyleTexts, 3> kStyles{{
    {"popup.offline.title",
     "popup.offline.message",
     "\ue648",
     {"No connection", "Soma cannot reach its server. Check your internet connection; we keep trying."},
     {"Нет соединения", "Soma не может связаться с сервером. Проверьте подключение к интернету; мы пробуем снова."}},
    {"popup.message.title",
     "popup.message.message",
     "\ue88e",
     {"Message", "Something needs your attention."},
     {"Сообщение", "Обратите внимание."}},
    {"popup.alert.title",
     "popup.alert.message",
     "\ue002",
     {"Attention", "Something went wrong."},
     {"Внимание", "Что-то пошло не так."}},
}};

constexpr std::string_view kCloseKey = "popup.close";
constexpr std::string_view kFallbackLanguage = "ru";

const StyleTexts* TextsOf(PopupStyle style) {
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

std::string PopupDialog::TextOr(std::string_view key, std::string_view englishFallback,
                                std::string_view russianFallback) const {
    ILocalizationService* localization = Localization();
    const std::string_view fallback =
        localization && localization->CurrentLanguage() == kFallbackLanguage ? russianFallback : englishFallback;
    return UiTextLocalizer::GetLocalizedText(localization, key, fallback);
}

std::string PopupDialog::DefaultTitle(PopupStyle value) const {
    const StyleTexts* texts = TextsOf(value);
    return texts ? TextOr(texts->titleKey, texts->english[0], texts->russian[0]) : std::string();
}

std::string PopupDialog::DefaultMessage(PopupStyle value) const {
    const StyleTexts* texts = TextsOf(value);
    return texts ? TextOr(texts->messageKey, texts->english[1], texts->russian[1]) : std::string();
}

void PopupDialog::Show() {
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
    title = std::move(titleText);
    // A blank message keeps the default of the moment, in that moment's language.
    message = text::IsBlank(messageText) ? DefaultMessage(style) : std::move(messageText);
    Open();
}

void PopupDialog::Open() {
    ScreenView::Show();
    Refresh();
}

void PopupDialog::Refresh() {
    if (!FindDocument())
        return;
    if (theme)
        theme->ApplyThemeClasses(Root());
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
        close->SetText(TextOr(kCloseKey, "OK", "Понятно"));
}

} // namespace soma
