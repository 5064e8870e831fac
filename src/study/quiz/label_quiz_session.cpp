/*
 * Runs a quiz over label pins. The constructor gathers, filters and sorts the items once, and the
 * index then walks through them. Start saves the label state and takes over the display, Advance
 * moves to the next item whose pin can be found, and End puts the label state back. Pins are
 * looked up by name each time instead of being kept, because showing labels can replace them. The
 * answer names and the current question depend on the mode, so a mode change rebuilds both.
 */
#include "study/quiz/label_quiz_session.h"

#include "services/localization/localization_service.h"
#include "services/vocabulary/content_keys.h"
#include "study/quiz/answer_names.h"
#include "study/quiz/quiz_choices.h"
#include "study/quiz/scene_object_ids.h"
#include "viewer/selection/selection_set.h"
#include "viewer/viewer_context.h"

#include <climits>
#include <map>
#include <set>

namespace soma {
namespace {

// Pins sit directly under their part; the objects inside a pin carry the tag too and follow the pin.
bool IsPinOf(const SceneObject& object) {
    const SceneObject* parent = object.Parent();
    // Only the topmost group object of a nested chain counts, so hiding it leaves the activity
    // flags of the objects inside it alone.
    return IsGroupObject(object) && !(parent && IsGroupObject(*parent));
}

} // namespace

std::string QuizItem::PartName() const {
    // The live name wins; the entry's own part name serves once the part is gone.
    const SceneObject* live = part.Get();
    return live ? live->Name() : entry.partName;
}

std::string QuizItem::ItemKey() const {
    return PartName() + "|" + Key();
}

std::string QuizItem::QuestionId() const {
    return GroupObjectId(PartName(), Key());
}

LabelQuizSession::LabelQuizSession(std::span<SceneObject* const> itemSource,
                                   std::optional<std::vector<SceneObject*>> narrowing, std::vector<SceneObject*> parts,
                                   ILocalizationService& localization, const IViewerContext& viewer, std::string mode,
                                   ILogService& log, std::optional<std::vector<std::string>> questionOrder,
                                   Random& random)
    : log(log), localization(localization), viewer(viewer), random(random), mode(std::move(mode)) {
    for (SceneObject* part : LiveDistinct(parts))
        quizParts.emplace_back(part);

    // An absent narrowing keeps every item, while a given but empty one keeps none, hence the
    // optional set.
    std::optional<std::set<std::string, std::less<>>> narrowingKeys;
    if (narrowing) {
        narrowingKeys.emplace();
        for (SceneObject* object : LiveDistinct(*narrowing)) {
            const SceneObject* parent = object->Parent();
            std::string key = (parent ? parent->Name() : std::string()) + "|" + object->Name();
            if (!text::IsBlank(key))
                narrowingKeys->insert(std::move(key));
        }
    }

    std::set<std::string, std::less<>> seenKeys;
    for (SceneObject* part : LiveDistinct(itemSource))
        for (LabelEntry& entry : viewer.Annotations().Labels().EntriesFor(part->Name())) {
            if (text::IsBlank(entry.label))
                continue;
            QuizItem item{.part = part, .entry = std::move(entry)};
            const std::string key = item.ItemKey();
            // The narrowing is tested first, so only kept items enter the seen keys. The first of
            // several items with one key wins.
            if ((narrowingKeys && !narrowingKeys->contains(key)) || !seenKeys.insert(key).second)
                continue;
            items.push_back(std::move(item));
        }

    std::map<std::string, int, std::less<>> positions;
    if (questionOrder)
        for (std::size_t at = 0; at < questionOrder->size(); ++at)
            if (std::string key = StripIdPrefix((*questionOrder)[at]); !text::IsBlank(key))
                positions.try_emplace(std::move(key), static_cast<int>(at));
    const auto positionOf = [&](const QuizItem& item) {
        const auto found = positions.find(item.ItemKey());
        // Items that the order does not list go behind all listed ones. With an order of only C,
        // and A numbered 2 and B numbered 1, the quiz asks C, B, A.
        return found != positions.end() ? found->second : INT_MAX;
    };
    std::ranges::stable_sort(items, [&](const QuizItem& left, const QuizItem& right) {
        return std::make_tuple(positionOf(left), left.entry.number, left.PartName(), left.Key()) <
               std::make_tuple(positionOf(right), right.entry.number, right.PartName(), right.Key());
    });
    if (items.empty() && narrowingKeys)
        log.Warning("No label of the quiz parts is left among the {} objects that narrow the quiz",
                    narrowingKeys->size());

    // Taken after the sort, so that each id has the same index as its item.
    for (const QuizItem& item : items)
        questionIds.push_back(item.QuestionId());
    RebuildAnswerNames();
}

std::string LabelQuizSession::AnswerNameOf(const QuizItem& item) const {
    if (mode == kObjectNameMode)
        return item.Key();
    const std::string partName = item.PartName();
    // An item without a part name is looked up by its bare key.
    const std::string labelKey = partName.empty() ? item.Key() : LandmarkRecordName(partName, item.Key());
    return localization.GetText(labelKey, kLabelTable);
}

void LabelQuizSession::RebuildAnswerNames() {
    std::vector<std::string> names;
    for (const QuizItem& item : items)
        names.push_back(AnswerNameOf(item));
    // Several items may share an answer name, so this list can be shorter than the list of items.
    answerNames = DistinctIgnoringCase(names);
}

QuizQuestion LabelQuizSession::BuildQuestion(const QuizItem& item, SceneObject* target) const {
    std::string correct = AnswerNameOf(item);
    std::vector<std::string> others;
    for (const QuizItem& other : items)
        if (&other != &item)
            others.push_back(AnswerNameOf(other));
    std::vector<std::string> distractors = DistinctIgnoringCase(others);
    // Another item can have the same answer name as this one; left in, it would stand among the
    // wrong options. If the others are "Crest", "crest" and "Notch" and the correct name is
    // "CREST", only "Notch" remains.
    std::erase_if(distractors, [&](const std::string& name) { return text::EqualsIgnoreCase(name, correct); });
    // The number comes from the current index, so the index must already stand on this item.
    return {.number = index + 1,
            .total = QuestionCount(),
            .target = target,
            .options = ChooseOptions(std::move(distractors), correct, random),
            .correct = correct};
}

SceneObject* LabelQuizSession::FindLabelObject(const QuizItem& item) const {
    SceneObject* part = item.part.Get();
    if (!part)
        return nullptr;
    // The newest of several: pins that were cleared this frame stay in the scene until its end, before their
    // successors.
    SceneObject* found = nullptr;
    for (SceneObject* object : part->Subtree(Inactive::Include))
        if (IsGroupObject(*object) && object->Name() == item.Key())
            found = object;
    return found;
}

SceneObject* LabelQuizSession::ResolveTarget(const QuizItem& item) {
    SceneObject* target = FindLabelObject(item);
    if (!target) {
        // The pin may not have been made yet or may have been cleared, so all labels are shown
        // anew, hidden again and searched once more before giving up.
        ShowPartLabels();
        HideGroupObjects();
        target = FindLabelObject(item);
        if (!target)
            return nullptr;
    }
    if (SceneObject* parent = target->Parent())
        parent->SetActive(true);
    target->SetActive(true);
    viewer.Annotations().LabelState().ShowOnlyPin(item.Key());
    // Looked up again in case the label state has replaced the pin; otherwise the one already
    // found is returned.
    SceneObject* again = FindLabelObject(item);
    return again ? again : target;
}

std::vector<SceneObject*> LabelQuizSession::ItemParts() const {
    std::vector<SceneObject*> parts;
    // Items share parts, so each live part is listed once; parts that are gone are skipped.
    for (const QuizItem& item : items)
        if (SceneObject* part = item.part.Get())
            AppendDistinctObjects(parts, std::span(&part, 1));
    return parts;
}

void LabelQuizSession::ShowPartLabels() {
    IAnnotationState& labels = viewer.Annotations().LabelState();
    // Clearing first keeps the pins from piling up. The old ones can still be in the scene for the
    // rest of the frame, which is why FindLabelObject takes the last match.
    labels.ClearLabels();
    for (SceneObject* part : ItemParts())
        labels.ShowLabel(part->Name(), part, viewer.Annotations().Labels().EntriesFor(part->Name()));
}

void LabelQuizSession::HideGroupObjects() {
    viewer.Annotations().LabelState().SetLabelsShown(false);
    for (SceneObject* part : ItemParts())
        for (SceneObject* object : part->Subtree(Inactive::Include))
            if (IsPinOf(*object))
                object->SetActive(false);
}

bool LabelQuizSession::Start() {
    // Without items nothing has been changed yet, so there is nothing for End to restore.
    if (items.empty()) {
        log.Info("The label quiz has no items");
        return false;
    }
    IAnnotationState& labels = viewer.Annotations().LabelState();
    // Both flags are read before the quiz changes them; read later, they would make End restore
    // the quiz's own state.
    savedLabelsShown = labels.LabelsShown();
    savedLabelsEnabled = labels.LabelsEnabled();
    labels.SetLabelsEnabled(true);
    started = true;
    std::vector<SceneObject*> parts = LiveDistinct(quizParts);
    viewer.Tools().DisplayModes().Exit();
    viewer.Tools().DisplayModes().Apply(parts);
    ShowPartLabels();
    HideGroupObjects();
    // This can be false when no pin is found. The quiz still counts as started then, so End must
    // run to restore the labels.
    return Advance(false);
}

bool LabelQuizSession::Advance(bool flyCamera) {
    while (true) {
        if (index + 1 >= QuestionCount()) {
            log.Info("The label quiz has no question after {}", index + 1);
            return false;
        }
        // Hides the previous question's pin before the next one is shown.
        HideGroupObjects();
        // A skipped item keeps its number: if the second of five has no pin, the quiz goes from
        // question 1 to question 3 of 5.
        ++index;
        const QuizItem& item = items[static_cast<std::size_t>(index)];
        if (SceneObject* target = ResolveTarget(item)) {
            question = BuildQuestion(item, target);
            if (flyCamera)
                IsTargetShown();
            return true;
        }
        log.Warning("The pin of the label {} of {} cannot be found; its question is left out", item.Key(),
                    item.PartName());
    }
}

// More than a test: it shows the pin again if needed, updates the question's target and flies the
// camera there.
bool LabelQuizSession::IsTargetShown() {
    if (index < 0 || index >= QuestionCount())
        return false;
    const QuizItem& item = items[static_cast<std::size_t>(index)];
    SceneObject* target = ResolveTarget(item);
    if (!target) {
        log.Warning("The pin of the label {} of {} cannot be found", item.Key(), item.PartName());
        return false;
    }
    if (target != question.target.Get()) {
        // Only the target is swapped, because building the question again would choose its options
        // anew and could change them in front of the learner.
        if (!question.options.empty())
            question.target = target;
        else
            question = BuildQuestion(item, target);
    }
    viewer.Camera().Controller().FlyTo(target, kFlightSeconds);
    return true;
}

bool LabelQuizSession::Resume(int answeredCount, int correct) {
    correctCount = std::clamp(correct, 0, QuestionCount());
    if (items.empty())
        return false;
    // Nothing has been answered, so the current question stays.
    if (answeredCount < 1)
        return true;
    if (answeredCount >= QuestionCount())
        return false;
    // Advance steps on by one: with 3 of 10 answered the index is set to 2, and the quiz goes on
    // at index 3, question 4.
    index = answeredCount - 1;
    return Advance(false);
}

bool LabelQuizSession::CheckAnswer(std::string_view answer) {
    const bool right = IsRightAnswer(answer, question.correct, answerNames);
    // Each right call adds a point, so a question's answer should be checked once.
    if (right)
        ++correctCount;
    return right;
}

void LabelQuizSession::End() {
    // Clearing the flag here makes a second End, or one without a Start, do nothing.
    if (!std::exchange(started, false))
        return;
    viewer.Tools().DisplayModes().Exit();
    IAnnotationState& labels = viewer.Annotations().LabelState();
    if (savedLabelsShown) {
        labels.ShowAllPins();
    } else {
        labels.SetLabelsShown(false);
        for (SceneObject* part : ItemParts())
            for (SceneObject* object : part->Subtree(Inactive::Include))
                if (IsPinOf(*object))
                    object->SetActive(false);
    }
    labels.SetLabelsEnabled(savedLabelsEnabled);
}

void LabelQuizSession::SetMode(std::string next) {
    log.Info("The label quiz names its answers in mode {} instead of {}", next, mode);
    if (next == mode)
        return;
    // AnswerNameOf reads the mode, so it must be set before the names and the question are
    // rebuilt.
    mode = std::move(next);
    RebuildAnswerNames();
    if (index >= 0 && index < QuestionCount())
        if (SceneObject* target = FindLabelObject(items[static_cast<std::size_t>(index)]))
            question = BuildQuestion(items[static_cast<std::size_t>(index)], target);
}

} // namespace soma
