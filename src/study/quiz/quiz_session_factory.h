// Turns a quiz request into a running label or structure quiz.
#pragma once

#include "study/quiz/quiz_session.h"

#include <memory>

namespace soma {

class ILocalizationService;
class ILogService;
class IPartInfoProvider;
class IStructureCatalog;
class IViewerContext;
class Physics;
class Random;

class IQuizSessionFactory {
public:
    virtual ~IQuizSessionFactory() = default;

    // A label quiz when the request's parts have labels, else a structure quiz over a group of parts; null when no
    // question can be asked, after a warning that says why. The caller owns the session and ends it.
    virtual std::unique_ptr<IQuizSession> CreateSession(const QuizRequest& request) = 0;
};

class QuizSessionFactory final : public IQuizSessionFactory {
public:
    QuizSessionFactory(ILocalizationService& localization, const IStructureCatalog& structures,
                       IPartInfoProvider& parts, const IViewerContext& viewer, const Physics& physics, ILogService& log,
                       Random& random)
        : localization(localization),
          structures(structures),
          parts(parts),
          viewer(viewer),
          physics(physics),
          log(log),
          random(random) {}

    std::unique_ptr<IQuizSession> CreateSession(const QuizRequest& request) override;

    // The saved ids as objects in id order: near the quiz parts first, then among all parts, then the whole scene. A
    // group id whose parent matches nowhere takes the first object of its name.
    std::vector<SceneObject*> ResolveOrderedTargets(std::span<const std::string> ids,
                                                    std::span<SceneObject* const> quizParts) const;

private:
    std::unique_ptr<IQuizSession> LabelQuiz(std::vector<SceneObject*> itemSource,
                                            std::optional<std::vector<SceneObject*>> narrowing,
                                            std::vector<SceneObject*> quizParts, std::string mode,
                                            std::optional<std::vector<std::string>> order) const;
    std::unique_ptr<IQuizSession> StructureQuiz(std::vector<SceneObject*> quizTargets,
                                                std::vector<SceneObject*> contextParts, std::string mode,
                                                bool keepOrder) const;
    std::vector<SceneObject*> PartsWithLabels(std::span<SceneObject* const> parts) const;

    ILocalizationService& localization;
    const IStructureCatalog& structures;
    IPartInfoProvider& parts;
    const IViewerContext& viewer;
    const Physics& physics;
    ILogService& log;
    Random& random;
};

} // namespace soma
