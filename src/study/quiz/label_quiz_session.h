// The label quiz: asks for the landmarks that the label catalogue holds for the quiz parts, one pin at a time.
#pragma once

#include "content/catalogues/content_tables.h"
#include "study/quiz/quiz_session.h"

#include <optional>

namespace soma {

class ILocalizationService;
class ILogService;
class IViewerContext;
class Random;

// One question: a label entry of a part. The part may be gone by the time it is asked.
struct QuizItem {
    Handle<SceneObject> part;
    LabelEntry entry;

    std::string PartName() const;
    const std::string& Key() const { return entry.label; }
    // Part name, '|', key: what a narrowing object's parent and name are matched against.
    std::string ItemKey() const;
    std::string QuestionId() const;
};

// For each question the pin of the label is shown alone, the camera flies to it, and the answer is the label's name.
// From Start to End it owns the display mode, the label state and the pins' activity. Main thread only.
class LabelQuizSession final : public IQuizSession, public IQuizModeAware, public IQuizFocusCheck {
public:
    // Where the label names are looked up first.
    static constexpr std::string_view kLabelTable = "labels";
    static constexpr float kFlightSeconds = 0.4f;

    // The items are the labelled entries of `itemSource`, kept to `narrowing` (objects whose parent and name give the
    // item key) when it is given, each item key once, ordered by `questionOrder` when given and then by the entries'
    // numbers, part names and keys.
    LabelQuizSession(std::span<SceneObject* const> itemSource, std::optional<std::vector<SceneObject*>> narrowing,
                     std::vector<SceneObject*> quizParts, ILocalizationService& localization,
                     const IViewerContext& viewer, std::string mode, ILogService& log,
                     std::optional<std::vector<std::string>> questionOrder, Random& random);

    QuizKind Kind() const override { return QuizKind::Labels; }
    int QuestionNumber() const override { return index + 1; }
    int QuestionCount() const override { return static_cast<int>(items.size()); }
    bool HasNext() const override { return index + 1 < QuestionCount(); }
    const std::vector<std::string>& AllAnswerNames() const override { return answerNames; }
    const std::vector<std::string>& QuestionIds() const override { return questionIds; }

    bool Start() override;
    void Next() override { Advance(true); }
    bool Resume(int answeredCount, int correctCount) override;
    bool CheckAnswer(std::string_view answer) override;
    void End() override;
    QuizScore GetScore() const override { return {correctCount, QuestionCount()}; }
    const QuizQuestion& CurrentQuestion() const override { return question; }

    void SetMode(std::string mode) override;
    bool IsTargetShown() override;

    const std::vector<QuizItem>& Items() const { return items; }

private:
    std::string AnswerNameOf(const QuizItem& item) const;
    void RebuildAnswerNames();
    QuizQuestion BuildQuestion(const QuizItem& item, SceneObject* target) const;
    SceneObject* FindLabelObject(const QuizItem& item) const;
    SceneObject* ResolveTarget(const QuizItem& item);
    void ShowPartLabels();
    void HideGroupObjects();
    std::vector<SceneObject*> ItemParts() const;
    bool Advance(bool flyCamera);

    ILogService& log;
    std::vector<QuizItem> items;
    std::vector<Handle<SceneObject>> quizParts;
    ILocalizationService& localization;
    const IViewerContext& viewer;
    Random& random;
    std::string mode;
    int index = -1;
    int correctCount = 0;
    bool savedLabelsShown = true;
    bool savedLabelsEnabled = true;
    bool started = false;
    std::vector<std::string> answerNames;
    QuizQuestion question;
    std::vector<std::string> questionIds;
};

} // namespace soma
