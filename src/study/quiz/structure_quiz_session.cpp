/*
 * Runs a quiz over whole parts: the constructor fixes the order, the ids and one way of showing
 * targets, Start hides unrelated categories, and Next shows and frames one target and builds its
 * question. The scene is changed at two levels: hidden categories last until End, while parts
 * cleared from in front of a target last for one question. Resume belongs after Start, since it
 * moves to a question but doesn't set up the scene or mark the quiz as started. Parts are held
 * through handles and looked up at each use, so a part that has gone is passed over.
 */
#include "study/quiz/structure_quiz_session.h"

#include "content/model/part_info.h"
#include "services/localization/localization_service.h"
#include "study/quiz/answer_names.h"
#include "study/quiz/quiz_choices.h"
#include "study/quiz/quiz_target_sequence.h"
#include "study/quiz/scene_object_ids.h"
#include "study/quiz/target_sight.h"
#include "viewer/viewer_context.h"

namespace soma {
namespace {

// Without a comma the search gives npos, and the whole text is taken. "Artery, Heart" gives
// "artery".
std::string FirstCategory(std::string_view categories) {
    return text::ToLower(text::Trim(categories.substr(0, categories.find(','))));
}

std::string FirstCategoryOf(const SceneObject* part) {
    const PartInfo* info = part ? part->GetComponent<PartInfo>() : nullptr;
    return info ? FirstCategory(info->Categories()) : std::string();
}

std::vector<SceneObject*> Live(std::span<const Handle<SceneObject>> handles) {
    return LiveDistinct(handles);
}

} // namespace

bool PrefersIsolation(std::string_view categories) {
    if (categories.empty())
        return true;
    // Only the first category decides: "Nerve, Head" is highlighted, while "Muscle, Nerve" is
    // isolated. The prefix test also accepts longer forms such as "nerves".
    const std::string first = FirstCategory(categories);
    return std::ranges::none_of(StructureQuizSession::kHighlightedCategories,
                                [&](std::string_view prefix) { return first.starts_with(prefix); });
}

StructureQuizSession::StructureQuizSession(std::span<SceneObject* const> given, std::vector<SceneObject*> context,
                                           ILocalizationService& localization, const IStructureCatalog& structures,
                                           const IViewerContext& viewer, const Physics& physics, std::string mode,
                                           bool keepOrder, Random& random)
    : localization(localization),
      structures(structures),
      viewer(viewer),
      physics(physics),
      random(random),
      mode(std::move(mode)) {
    // Either way the list holds live parts once each. Parts and question ids are then filled in
    // step, so one index serves both.
    const std::vector<SceneObject*> ordered =
        keepOrder ? LiveDistinct(given) : QuizTargetSequence(given, StructurePosition, kNearestCount, random);
    for (SceneObject* part : ordered) {
        parts.emplace_back(part);
        questionIds.push_back(EncodeObjectId(part));
    }
    for (SceneObject* part : context)
        contextParts.emplace_back(part);
    // The first part in the final order decides how every question is shown; the choice isn't made
    // again for later parts.
    const PartInfo* first = ordered.empty() ? nullptr : ordered.front()->GetComponent<PartInfo>();
    displayMode = PrefersIsolation(first ? first->Categories() : std::string_view());
    RebuildAnswerNames();
}

std::string StructureQuizSession::AnswerNameOf(const SceneObject* part) const {
    if (!part)
        return {};
    // Falls through to the object's own name when the catalog has no record or the localised name
    // is blank.
    if (mode != kObjectNameMode)
        if (const StructureRecord* record = structures.Find(part->Name()))
            if (const std::string& name = localization.GetLocalizedName(record->names); !text::IsBlank(name))
                return name;
    return part->Name();
}

void StructureQuizSession::RebuildAnswerNames() {
    std::vector<std::string> names;
    // A name such as "Calf, Calf muscle" adds two entries here, while BuildQuestion offers it as
    // one option.
    for (const Handle<SceneObject>& part : parts)
        for (std::string& name : text::SplitTrimmed(AnswerNameOf(part.Get()), ','))
            names.push_back(std::move(name));
    answerNames = DistinctIgnoringCase(names);
    std::ranges::stable_sort(answerNames, [](const std::string& left, const std::string& right) {
        return text::CompareIgnoreCase(left, right) < 0;
    });
}

QuizQuestion StructureQuizSession::BuildQuestion(SceneObject* target) const {
    std::string correct = AnswerNameOf(target);
    std::vector<std::string> others;
    for (const Handle<SceneObject>& part : parts)
        if (part.Get() != target)
            others.push_back(AnswerNameOf(part.Get()));
    // Two parts of one name (the two sides of a muscle, say) must not offer the answer twice.
    std::vector<std::string> distractors = DistinctIgnoringCase(others);
    std::erase_if(distractors, [&](const std::string& name) { return text::EqualsIgnoreCase(name, correct); });
    return {.number = index + 1,
            .total = QuestionCount(),
            .target = target,
            .options = ChooseOptions(std::move(distractors), correct, random),
            .correct = correct};
}

void StructureQuizSession::IsolateCategoryGroup() {
    // The first categories of the quiz parts are kept along with the backdrop. In a quiz on
    // muscles, bones and muscles stay and a nerve is hidden. Parts without a category stay too.
    std::vector<std::string> kept{std::string(kBackdropCategory)};
    for (const Handle<SceneObject>& part : parts)
        if (std::string category = FirstCategoryOf(part.Get()); !category.empty())
            kept.push_back(std::move(category));
    hiddenParts.clear();
    for (PartInfo* info : viewer.Model().Scene().Root()
                              ? viewer.Model().Scene().Root()->GetComponentsInChildren<PartInfo>()
                              : std::vector<PartInfo*>()) {
        SceneObject& object = info->Owner();
        const std::string category = FirstCategoryOf(&object);
        if (category.empty() ||
            std::ranges::any_of(kept, [&](const std::string& each) { return text::EqualsIgnoreCase(each, category); }))
            continue;
        object.SetActive(false);
        hiddenParts.emplace_back(object);
    }
}

void StructureQuizSession::RestoreHiddenParts() {
    for (const Handle<SceneObject>& part : hiddenParts)
        if (SceneObject* live = part.Get())
            live->SetActive(true);
    hiddenParts.clear();
}

void StructureQuizSession::ShowQuizParts() {
    for (SceneObject* part : Live(parts))
        part->SetActive(true);
}

bool StructureQuizSession::Start() {
    if (parts.empty())
        return false;
    started = true;
    // Quiz parts are activated first; the isolation that follows spares their categories, so it
    // doesn't hide them again.
    ShowQuizParts();
    IsolateCategoryGroup();
    viewer.Selection().Controller().ClearSelection();
    // Picking is switched off only while highlighting, and End switches it on again under the same
    // condition.
    if (!displayMode)
        viewer.Selection().PickingSwitch().SetEnabled(false);
    Next();
    return true;
}

void StructureQuizSession::Next() {
    // At the last question the call changes nothing: with five questions, index 4 stays.
    if (index + 1 >= QuestionCount())
        return;
    ++index;
    // Must come before ClearTheView, which overwrites the list of cleared parts; parts hidden for
    // the previous question would otherwise stay hidden.
    RestoreClearedParts();
    SceneObject* target = parts[static_cast<std::size_t>(index)].Get();
    if (target) {
        if (displayMode) {
            viewer.Tools().DisplayModes().Exit();
            viewer.Tools().DisplayModes().Apply(std::span(&target, 1));
        } else {
            IPartHighlighter& highlighter = viewer.Focus().Highlighter();
            highlighter.ClearHighlight();
            highlighter.Highlight(target);
            highlighter.DimAllExcept(std::span(&target, 1));
        }
        // Framing comes first because ClearTheView measures direction and distance from the
        // camera's goal position.
        viewer.Focus().Framing().Frame(std::span(&target, 1));
        ClearTheView(*target);
    }
    // Built even when the target has gone, so the numbering still moves on.
    question = BuildQuestion(target);
}

// The display mode keeps the bones as a backdrop, and the highlight keeps the whole body: either may hide a deep
// structure from the side the camera frames it from. A question must show what it asks about: the camera turns to the
// side from which most of it is seen, and when it is still hidden there, what covers it is set apart as the rest of the
// model is, for that question alone.
void StructureQuizSession::ClearTheView(SceneObject& target) {
    const SceneObject* root = viewer.Model().Scene().Root();
    const std::optional<Bounds> bounds = FramingService::RendererBounds(target);
    if (!root || !bounds)
        return;
    ICameraController& camera = viewer.Camera().Controller();
    const Vec3 centre = bounds->Center();
    // The goal is used rather than the current position, so the test is about where the camera is
    // heading. At almost no distance there is no usable direction to look from.
    const float distance = glm::length(camera.GoalPosition() - centre);
    if (distance <= 1e-4f)
        return;

    std::optional<TargetSight> best;
    Vec3 bestDirection{};
    const std::vector<Vec3> directions = ViewDirections(camera.GoalPosition() - centre);
    for (const Vec3 direction : directions) {
        TargetSight sight = LookAt(physics, target, *root, centre + direction * distance);
        // Only a strictly larger share replaces the best, so ties keep the earlier direction. The
        // search stops at the first side that reaches the share: with 0.3 then 0.6 it ends at the
        // second. With 0.2, 0.4 and 0.3 it tries them all and keeps 0.4.
        if (!best || sight.SeenShare() > best->SeenShare()) {
            best = std::move(sight);
            bestDirection = direction;
        }
        if (best->SeenShare() >= kShownShare)
            break;
    }
    // The first direction stands for the view already framed, so the camera moves only if another
    // side won. It keeps its distance and turns about the target's centre.
    if (bestDirection != directions.front()) {
        const Vec3 eye = centre + bestDirection * distance;
        viewer.Focus().Framing().SetView(
            {.position = eye, .rotation = LookRotation(centre - eye), .pivot = centre, .keepClear = bounds});
    }

    std::vector<SceneObject*> covering = best->PartsToClear(kShownShare);
    if (covering.empty())
        return;
    SceneObject* const targets[] = {&target};
    if (displayMode) {
        // The mode applied in Next is left and entered again, this time with the covering parts
        // passed along.
        viewer.Tools().DisplayModes().Exit();
        viewer.Tools().DisplayModes().Apply(targets, covering);
    } else {
        for (SceneObject* part : covering)
            part->SetActive(false);
    }
    // Records who must undo the clearing: RestoreClearedParts reactivates parts only if they were
    // deactivated here, while leaving the display mode deals with the others.
    clearedByHiding = !displayMode;
    cleared.assign(covering.begin(), covering.end());
}

void StructureQuizSession::RestoreClearedParts() {
    if (clearedByHiding)
        for (const Handle<SceneObject>& part : cleared)
            if (SceneObject* live = part.Get())
                live->SetActive(true);
    cleared.clear();
    clearedByHiding = false;
}

bool StructureQuizSession::Resume(int answeredCount, int correct) {
    // Clamped before the early returns, so the score is set even when the call fails.
    correctCount = std::clamp(correct, 0, QuestionCount());
    if (parts.empty())
        return false;
    // With nothing answered, the current question stays as it is.
    if (answeredCount <= 0)
        return true;
    if (answeredCount >= QuestionCount())
        return false;
    // Next steps forward by one, so the index is set one short: after 3 answers of 10 it goes to
    // 2, and Next shows index 3, the fourth question.
    index = answeredCount - 1;
    Next();
    return true;
}

// Each right call adds to the score, so it should be called once per question. It doesn't move on
// to the next one.
bool StructureQuizSession::CheckAnswer(std::string_view answer) {
    const bool right = IsRightAnswer(answer, question.correct, answerNames);
    if (right)
        ++correctCount;
    return right;
}

void StructureQuizSession::End() {
    // A second End, or one without a Start, does nothing, so it can't switch picking on or leave a
    // display mode that this session doesn't hold.
    if (!std::exchange(started, false))
        return;
    RestoreClearedParts();
    if (displayMode) {
        viewer.Tools().DisplayModes().Exit();
    } else {
        viewer.Focus().Highlighter().ClearHighlight();
        viewer.Selection().PickingSwitch().SetEnabled(true);
    }
    RestoreHiddenParts();
    ShowQuizParts();
}

void StructureQuizSession::SetMode(std::string next) {
    if (next == mode)
        return;
    mode = std::move(next);
    RebuildAnswerNames();
    // The same target gets newly drawn options in the new naming, and the index and score stay.
    // Before the first question there is nothing to rebuild.
    if (index >= 0 && index < QuestionCount())
        question = BuildQuestion(parts[static_cast<std::size_t>(index)].Get());
}

} // namespace soma
