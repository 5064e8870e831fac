// The quiz screen's view, laid over the 3D model: the question counter and the time, four answers to choose from or a
// field to type one with suggestions below it, the result of a typed answer, the next and finish buttons, and a menu
// with the name and answer modes. It measures the strip of the screen its panel covers so that the camera can leave it
// out, and gives the camera a plain background while the quiz is shown. It raises what the user does and decides
// nothing. Main thread only; the screen's handle owns it.
#pragma once

#include "engine/core/color.h"
#include "engine/ui/element.h"
#include "ui/keyboard_avoider.h"
#include "ui/screen_view.h"

namespace soma {

class Camera;
class MainLoop;
class Preferences;
class Scene;
class ThemeService;

namespace ui {
class Button;
class Label;
class TextField;
} // namespace ui

class QuizView final : public ScreenView {
public:
    static constexpr int kOptionCount = 4;
    static constexpr std::string_view kRootClass = "quiz-root";
    static constexpr std::string_view kContainerClass = "quiz-container";
    static constexpr std::string_view kActiveClass = "quiz-active";
    static constexpr std::string_view kPanelClass = "quiz-panel";
    static constexpr std::string_view kPanelExtraClass = "quiz-dock";
    static constexpr std::string_view kFinishName = "quiz-finish";
    static constexpr std::string_view kFinishFallbackName = "quiz-close";
    static constexpr std::string_view kPopupButtonName = "quiz-menu";
    static constexpr std::string_view kPopupName = "quiz-popup";
    static constexpr std::string_view kTimerName = "quiz-timer";
    static constexpr std::string_view kCounterName = "quiz-counter";
    static constexpr std::string_view kLanguageModeName = "quiz-mode-language";
    static constexpr std::string_view kObjectModeName = "quiz-mode-object";
    static constexpr std::string_view kChoiceModeName = "quiz-answer-choice";
    static constexpr std::string_view kTypedModeName = "quiz-answer-typed";
    static constexpr std::string_view kHintName = "quiz-hint";
    static constexpr std::string_view kChoicesName = "quiz-choices";
    static constexpr std::string_view kTypedName = "quiz-typed";
    static constexpr std::string_view kOptionPrefix = "quiz-option-";
    static constexpr std::string_view kAnswerFieldName = "quiz-answer";
    static constexpr std::string_view kPlaceholderName = "quiz-answer-placeholder";
    static constexpr std::string_view kSuggestionHeaderName = "quiz-suggestion-header";
    static constexpr std::string_view kAnswerListName = "quiz-suggestions";
    static constexpr std::string_view kNextName = "quiz-next";
    static constexpr std::string_view kMarkerClass = "option-marker";
    static constexpr std::string_view kOptionLabelClass = "option-label";
    static constexpr std::string_view kSelectedClass = "selected";
    static constexpr std::string_view kRightClass = "right";
    static constexpr std::string_view kWrongClass = "wrong";
    static constexpr std::string_view kOpenClass = "open";
    static constexpr std::string_view kModeActiveClass = "active";
    static constexpr std::string_view kListItemClass = "suggestion";
    static constexpr std::string_view kResultModeClass = "result-mode";
    static constexpr std::string_view kResultRowClass = "result-row";
    // The document's templates of the list's rows.
    static constexpr std::string_view kSuggestionTemplate = "suggestion";
    static constexpr std::string_view kSuggestionTextName = "suggestion-text";
    static constexpr std::string_view kRightResultTemplate = "result-right";
    static constexpr std::string_view kWrongResultTemplate = "result-wrong";
    static constexpr std::string_view kResultLabelName = "result-label";
    // Set once the menu was opened: the hint is not shown again.
    static constexpr std::string_view kHintPreference = "quiz.hintDismissed";
    static constexpr int kSuggestionLimit = 3;
    static constexpr Seconds kCounterInterval{0.25};
    // Of the screen that the panel may keep from the model: its width in landscape, its height upright.
    static constexpr float kLandscapeShare = 0.48f;
    static constexpr float kPortraitShare = 0.72f;
    static constexpr float kSideGap = 44;
    // The token of the sheets that the camera clears to while the quiz shows.
    static constexpr std::string_view kBackdropProperty = "--quiz-backdrop";

    QuizView(ViewContext context, const MainLoop& loop, Scene& scene, Preferences& preferences, ThemeService* theme,
             const IOnScreenKeyboard* keyboard);
    ~QuizView() override;
    void Destroy() override;

    // Finds the elements and hooks their events; once.
    void BindElements();
    // Shows the screen at once, the camera's background plain; hiding stops the counter and gives the camera its own
    // background back.
    void ShowQuiz();
    void HideQuiz();

    // Counts up from these seconds, on the engine's clock.
    void StartElapsedCounter(int seconds);
    int ElapsedSeconds() const;
    void SetTotalText(std::string text) { totalText = std::move(text); }
    void SetCounterText(std::string_view number);

    void SetNameModeState(bool objectNames);
    void SetAnswerModeState(bool typed);

    // The buttons past the options' count are hidden; all are enabled and unmarked.
    void ShowOptions(std::span<const std::string> options);
    void SetOptionsEnabled(bool enabled);
    // The answer the option offers, as it was given: a label's text may be rewritten when the language changes.
    // Empty for a missing option.
    std::string GetOptionText(int index) const;
    // The option of the correct text is marked right; the chosen one, if another, wrong.
    void MarkOptions(int chosen, std::string_view correct);

    void SetNextVisible(bool visible);
    void SetChoiceContainerVisible(bool visible);
    void SetTypedContainerVisible(bool visible);
    void SetAnswerFieldEnabled(bool enabled);
    void FocusAnswerFieldLater();
    void ResetTypedInput();
    // The field's own value when none is given.
    void UpdatePlaceholder(std::optional<std::string_view> text);
    void SetListVisible(bool show, bool withHeader);
    // At most three, every match of the typed text marked; none while the field is blank.
    void ShowSuggestions(std::span<const std::string> items);
    // The chosen text marked right or wrong, and the correct one below a wrong answer.
    void ShowTypedResult(std::string_view chosen, bool right, std::string_view correct);

    // The strip of the screen, in pixels, that the panel keeps from the model: its right edge in landscape, how far up
    // it reaches upright. 0 while the quiz is hidden.
    float GetPanelInset() const;
    bool IsLandscape() const;
    // Raises layoutChanged now and after the next layout.
    void NotifyLayoutChanged();

    // Splits the text into plain and marked runs around every match of the query, ignoring case.
    struct TextRun {
        std::string text;
        bool highlighted = false;
        bool operator==(const TextRun&) const = default;
    };
    static std::vector<TextRun> HighlightRuns(std::string_view text, std::string_view query);
    // The text as rich text with every match of the query in bold and in the colour, "#RRGGBB" or empty for the text's
    // own: one line, measured as it is drawn, which an ellipsis ends where the row is too narrow.
    static std::string SuggestionMarkup(std::string_view text, std::string_view query, std::string_view matchColour);
    static float PanelRightInset(Rect root, Rect panel, glm::vec2 screen);
    static float PanelBottomInset(Rect root, Rect panel, glm::vec2 screen);

    Signal<> objectNameModeRequested;
    Signal<> languageModeRequested;
    Signal<> answerModeToggleRequested;
    Signal<> finishRequested;
    Signal<> nextRequested;
    Signal<> layoutChanged;
    Signal<int> choiceSelected;
    Signal<const std::string&> typedTextChanged;
    Signal<const std::string&> typedAnswerChosen;

private:
    void PrepareElements();
    void BindOptions();
    void BindButtons();
    void BindAnswerField();
    void FollowLayoutAndTheme();
    void SelectOption(int index);
    void TogglePopup();
    bool IsPopupOpen() const;
    void DismissHint(bool store);
    void PlacePopup();
    void ApplyCameraBackground();
    void PaintBackdrop();
    void RestoreCamera();
    void UpdateTimer();
    glm::vec2 ScreenSize() const;
    ui::Element* Element(std::string_view elementName) const { return FindElement(elementName); }

    const MainLoop& loop;
    Scene& scene;
    Preferences& preferences;
    ThemeService* theme;
    const IOnScreenKeyboard* keyboard;
    bool bound = false;
    std::optional<KeyboardAvoider> avoider;
    std::array<Handle<ui::Button>, kOptionCount> optionButtons;
    std::array<Handle<ui::Element>, kOptionCount> optionMarkers;
    std::array<Handle<ui::Label>, kOptionCount> optionLabels;
    std::array<std::string, kOptionCount> optionTexts;
    std::string totalText;
    // The counter.
    ui::ScheduledItem ticking;
    Seconds startTime{};
    int baseSeconds = 0;
    // The camera's own background while the quiz shows another.
    Handle<Camera> savedCamera;
    Color savedBackground{};
    bool cameraSaved = false;
    Connections connections;
    Connections suggestionClicks;
    Connection themeFollowing;
};

} // namespace soma
