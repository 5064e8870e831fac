/*
 * Registers the study services in the container, each concrete type under the interface that its
 * users ask for. Code that depends on these interfaces can resolve them only after InstallStudy
 * has run on the same container.
 */
#include "study/study_installer.h"

#include "engine/core/container.h"
#include "study/cards/study_card_source.h"
#include "study/quiz/part_info_provider.h"
#include "study/quiz/quiz_config_manager.h"
#include "study/quiz/quiz_session_factory.h"
#include "study/quiz/scene_object_ids.h"
#include "study/quiz/score_feedback_phrases.h"

namespace soma {

void InstallStudy(Container& container) {
    // One binding serves both interfaces, unfinished runs and finished results.
    container.Bind<QuizRecordsStore>().As<IQuizProgressStore, IQuizResultHistory>();
    container.Bind<QuizConfigManager>().As<IQuizConfigManager>();
    container.Bind<ScenePartInfo>().As<IPartInfoProvider>();
    container.Bind<SceneObjectIds>().As<ISceneObjectIds>();
    container.Bind<QuizSessionFactory>().As<IQuizSessionFactory>();
    container.Bind<ScoreFeedbackPhrases>().As<IScoreFeedbackPhrases>();
    container.Bind<StudyCardSource>().As<IStudyCardSource>();
}

} // namespace soma
