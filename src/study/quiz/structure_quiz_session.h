// The structure quiz: asks for whole parts, each shown apart from the rest and framed by the camera.
#pragma once

#include "study/quiz/quiz_session.h"

namespace soma {

class ILocalizationService;
class IStructureCatalog;
class IViewerContext;
class Physics;
class Random;

// Whether a part of these categories is shown through the display mode rather than by highlighting: every category
// but the thin structures, which need the rest of the body around them.
bool PrefersIsolation(std::string_view categories);

// From Start to End it owns the parts it hid, the display mode or the highlight, and, while highlighting, picking.
// Main thread only.
class StructureQuizSession final : public IQuizSession, public IQuizModeAware {
public:
    // The categories whose parts are highlighted in place, by the start of their first category.
    static constexpr std::array<std::string_view, 4> kHighlightedCategories{"nerve", "artery", "vein", "lymph"};
    // Stays in view whatever the quiz is about.
    static constexpr std::string_view kBackdropCategory = "bone";
    // How many of the nearest parts the next question is drawn from.
    static constexpr int kNearestCount = 3;
    // The share of a target that must be in sight from where the camera frames it. Less, and the camera turns to the
    // side that shows most of it; still less there, and the parts in front of it are set apart for that question:
    // through the display mode like the rest of the model, or else hidden.
    static constexpr float kShownShare = 0.5f;

    // The parts in their given order with `keepOrder`, else in the order of QuizTargetSequence. The rays that tell
    // whether a target is in sight are cast in `physics`.
    StructureQuizSession(std::span<SceneObject* const> parts, std::vector<SceneObject*> contextParts,
                         ILocalizationService& localization, const IStructureCatalog& structures,
                         const IViewerContext& viewer, const Physics& physics, std::string mode, bool keepOrder,
                         Random& random);

    QuizKind Kind() const override { return QuizKind::Structures; }
    int QuestionNumber() const override { return index + 1; }
    int QuestionCount() const override { return static_cast<int>(parts.size()); }
    bool HasNext() const override { return index + 1 < QuestionCount(); }
    // Each name a part is known by (a display name may list several, separated by commas), once ignoring case,
    // sorted ignoring case.
    const std::vector<std::string>& AllAnswerNames() const override { return answerNames; }
    const std::vector<std::string>& QuestionIds() const override { return questionIds; }

    bool Start() override;
    void Next() override;
    bool Resume(int answeredCount, int correctCount) override;
    // The correct name, or an offered name that is the correct one or one of the names it lists.
    bool CheckAnswer(std::string_view answer) override;
    void End() override;
    QuizScore GetScore() const override { return {correctCount, QuestionCount()}; }
    const QuizQuestion& CurrentQuestion() const override { return question; }

    void SetMode(std::string mode) override;

    const std::vector<Handle<SceneObject>>& Parts() const { return parts; }
    bool UsesDisplayMode() const { return displayMode; }
    // The parts set apart because they stood in front of the current question's target.
    const std::vector<Handle<SceneObject>>& ClearedParts() const { return cleared; }

private:
    std::string AnswerNameOf(const SceneObject* part) const;
    void RebuildAnswerNames();
    QuizQuestion BuildQuestion(SceneObject* target) const;
    void IsolateCategoryGroup();
    void RestoreHiddenParts();
    void ShowQuizParts();
    // Turns the camera, and sets apart what hides the target, when too little of it would show.
    void ClearTheView(SceneObject& target);
    void RestoreClearedParts();

    std::vector<Handle<SceneObject>> parts;
    std::vector<Handle<SceneObject>> contextParts;
    ILocalizationService& localization;
    const IStructureCatalog& structures;
    const IViewerContext& viewer;
    const Physics& physics;
    Random& random;
    bool displayMode = true;
    bool started = false;
    std::vector<Handle<SceneObject>> hiddenParts;
    std::vector<Handle<SceneObject>> cleared;
    // Whether the cleared parts are hidden by the session, rather than set apart by the display mode.
    bool clearedByHiding = false;
    std::string mode;
    int index = -1;
    int correctCount = 0;
    std::vector<std::string> answerNames;
    QuizQuestion question;
    std::vector<std::string> questionIds;
};

} // namespace soma
