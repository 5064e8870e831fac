/*
 * Turns a quiz request into a label or a structure session, or into null when there is nothing to
 * ask. The chosen parts are first reduced to the living, distinct ones; a request that narrows
 * them is then settled by its saved ids or extra objects. Without narrowing, any label on the
 * chosen parts leads to a label quiz, and otherwise the first part's category group makes a
 * structure quiz. The order of these checks decides the kind of quiz, so moving one changes what a
 * request yields. Each null is preceded by a warning in the log that gives the reason.
 */
#include "study/quiz/quiz_session_factory.h"

#include "engine/physics/colliders.h"
#include "engine/text/regex.h"
#include "services/log/log_service.h"
#include "study/quiz/label_quiz_session.h"
#include "study/quiz/part_info_provider.h"
#include "study/quiz/quiz_choices.h"
#include "study/quiz/scene_object_ids.h"
#include "study/quiz/structure_quiz_session.h"
#include "viewer/selection/selection_set.h"
#include "viewer/viewer_context.h"

namespace soma {
namespace {

// A category list to the group its first category belongs to: the three depths of muscle are one group.
const Regex& GroupKeyPattern() {
    // Cuts the digits that end the first category and everything from its comma on: "muscle2, arm"
    // becomes "muscle". With singleLine the dot also crosses line breaks, so a list over several
    // lines is cut as a whole.
    static const Regex pattern(R"(\d*\s*(,.*)?$)", {.singleLine = true});
    return pattern;
}

// One enabled collider anywhere below the part is enough, even on an inactive child; a part
// without colliders gives false.
bool HasEnabledCollider(SceneObject& part) {
    return std::ranges::any_of(part.GetComponentsInChildren<Collider>(Inactive::Include),
                               [](const Collider* collider) { return collider->IsEnabled(); });
}

std::size_t SizeOf(const auto& optionalList) {
    return optionalList ? optionalList->size() : 0;
}

} // namespace

// Labels are looked up by the part's name; the parts found keep the order they were chosen in.
std::vector<SceneObject*> QuizSessionFactory::PartsWithLabels(std::span<SceneObject* const> quizParts) const {
    std::vector<SceneObject*> labelled;
    for (SceneObject* part : quizParts)
        if (!viewer.Annotations().Labels().EntriesFor(part->Name()).empty())
            AppendDistinctObjects(labelled, std::span(&part, 1));
    return labelled;
}

std::unique_ptr<IQuizSession> QuizSessionFactory::LabelQuiz(std::vector<SceneObject*> itemSource,
                                                            std::optional<std::vector<SceneObject*>> narrowing,
                                                            std::vector<SceneObject*> quizParts, std::string mode,
                                                            std::optional<std::vector<std::string>> order) const {
    return std::make_unique<LabelQuizSession>(itemSource, std::move(narrowing), std::move(quizParts), localization,
                                              viewer, std::move(mode), log, std::move(order), random);
}

std::unique_ptr<IQuizSession> QuizSessionFactory::StructureQuiz(std::vector<SceneObject*> quizTargets,
                                                                std::vector<SceneObject*> contextParts,
                                                                std::string mode, bool keepOrder) const {
    return std::make_unique<StructureQuizSession>(quizTargets, std::move(contextParts), localization, structures,
                                                  viewer, physics, std::move(mode), keepOrder, random);
}

std::unique_ptr<IQuizSession> QuizSessionFactory::CreateSession(const QuizRequest& request) {
    std::vector<SceneObject*> quizParts = LiveDistinct(request.targets);
    // An extra list that is present but empty still counts as narrowing. Such a request must not
    // fall through to a quiz of everything chosen.
    const bool narrowed = request.extraTargets || SizeOf(request.orderedIds) > 0;
    std::optional<std::vector<SceneObject*>> narrowing;
    // Stays absent without an extra list; a list whose objects are all gone becomes an empty one.
    // Both let the ordered ids step in below.
    if (request.extraTargets)
        narrowing = LiveDistinct(*request.extraTargets);
    log.Info(
        "A quiz of {} parts, narrowed {}, by {} objects of which {} live, in the order of {} ids, named in mode {}",
        quizParts.size(), narrowed, SizeOf(request.extraTargets), SizeOf(narrowing), SizeOf(request.orderedIds),
        request.mode);

    if (narrowed) {
        const std::vector<std::string> orderedIds = request.orderedIds.value_or(std::vector<std::string>());
        const bool allGroupIds = std::ranges::all_of(
            orderedIds, [](const std::string& id) { return std::string_view(id).starts_with(kGroupIdPrefix); });
        // A label quiz in saved order passes the ids on as text, without looking up their objects
        // first, and leaves any extra list aside. The check for an empty list is needed because
        // all_of is true for no ids at all. If no chosen part has labels, the request goes on to
        // the lookup below.
        if (request.keepOrder && !orderedIds.empty() && allGroupIds) {
            if (std::vector<SceneObject*> labelled = PartsWithLabels(quizParts); !labelled.empty()) {
                log.Info("A label quiz in the saved order over {} labelled parts and {} ids", labelled.size(),
                         orderedIds.size());
                return LabelQuiz(std::move(labelled), std::nullopt, quizParts, request.mode, orderedIds);
            }
        }
        // Living extra objects take precedence; the ids are looked up only when there are none.
        if ((!narrowing || narrowing->empty()) && !orderedIds.empty()) {
            narrowing = ResolveOrderedTargets(orderedIds, quizParts);
            log.Info("{} of {} ordered ids were found", narrowing->size(), orderedIds.size());
        }
        if (!narrowing || narrowing->empty()) {
            log.Warning("No quiz: none of the objects that narrow it can be found");
            return nullptr;
        }
        // The list cannot be empty here, so all_of really tests something. A single object that is
        // not a group object makes it a structure quiz.
        if (std::ranges::all_of(*narrowing, [](const SceneObject* object) { return IsGroupObject(*object); })) {
            log.Info("A label quiz narrowed to {} labels", narrowing->size());
            std::optional<std::vector<std::string>> order;
            if (request.keepOrder)
                order = orderedIds;
            return LabelQuiz(quizParts, std::move(narrowing), quizParts, request.mode, std::move(order));
        }
        log.Info("A structure quiz of {} parts", narrowing->size());
        // The session gets no ids, just the flag: the order to keep is that of the list itself,
        // which follows the ids when they were resolved above.
        return StructureQuiz(std::move(*narrowing), std::move(quizParts), request.mode, request.keepOrder);
    }

    std::size_t entries = 0;
    std::vector<SceneObject*> labelled;
    for (SceneObject* part : quizParts)
        if (const std::size_t count = viewer.Annotations().Labels().EntriesFor(part->Name()).size(); count > 0) {
            // Only whether the sum is above zero matters for the choice; the figure itself goes to
            // the log.
            entries += count;
            labelled.push_back(part);
        }
    // One labelled part among three is enough for a label quiz. The other two are not in the first
    // list but still go along among the quiz parts.
    if (entries > 0) {
        log.Info("A label quiz of {} labels on {} parts", entries, quizParts.size());
        return LabelQuiz(std::move(labelled), std::nullopt, quizParts, request.mode, std::nullopt);
    }
    if (quizParts.empty()) {
        log.Warning("No quiz: nothing was chosen to ask about");
        return nullptr;
    }
    // The first chosen part alone sets the group; parts of other groups chosen with it do not
    // widen it. The check for an empty list above is what allows front here.
    const StructureRecord* record = parts.GetInfo(quizParts.front());
    if (!record || text::IsBlank(record->categories)) {
        log.Warning("No quiz: {} has no categories to find its group by", quizParts.front()->Name());
        return nullptr;
    }
    const std::string groupKey = GroupKeyPattern().Replace(record->categories, "");
    std::vector<SceneObject*> group;
    for (SceneObject* part : LiveDistinct(parts.AllParts())) {
        const StructureRecord* info = parts.GetInfo(part);
        // Compared as a prefix, so the key "muscle" takes in "muscle1, arm" and "muscle3, leg"
        // alike. The chosen parts get no exception: one that is hidden or has no enabled collider
        // is left out too.
        if (part->IsActiveInHierarchy() && HasEnabledCollider(*part) && info &&
            std::string_view(info->categories).starts_with(groupKey))
            group.push_back(part);
    }
    if (group.empty()) {
        log.Warning("No quiz: no part of the group {} is shown", groupKey);
        return nullptr;
    }
    log.Info("A structure quiz of the group {} with {} parts", groupKey, group.size());
    // AllParts promises no order, so there is none to keep.
    return StructureQuiz(std::move(group), std::move(quizParts), request.mode, false);
}

std::vector<SceneObject*> QuizSessionFactory::ResolveOrderedTargets(std::span<const std::string> ids,
                                                                    std::span<SceneObject* const> quizParts) const {
    std::vector<SceneObject*> pool;
    // The subtrees bring in inactive objects, which the two scene-wide lists below do not offer,
    // so a target hidden under a chosen part can still be found.
    for (SceneObject* part : quizParts)
        if (part)
            AppendDistinctObjects(pool, part->Subtree(Inactive::Include));
    AppendDistinctObjects(pool, parts.AllParts());
    AppendDistinctObjects(pool, parts.SceneObjects());
    std::vector<SceneObject*> found;
    int unresolved = 0;
    // The result follows the order of the ids but can be shorter. Of five ids, one blank, one
    // unknown and two for the same object, two objects are found and one id counts as not found.
    for (const std::string& id : ids) {
        if (text::IsBlank(id))
            continue;
        if (SceneObject* object = MatchObjectId(id, pool, ParentFallback::FirstOfName).object)
            AppendDistinctObjects(found, std::span(&object, 1));
        else
            ++unresolved;
    }
    log.Info("{} ids against {} objects gave {}, {} not found", ids.size(), pool.size(), found.size(), unresolved);
    return found;
}

} // namespace soma
