/*
 * Binds each lesson service's concrete class to the interface it is asked for by, so a constructor
 * taking ILessonSceneController, for one, gets the class named here.
 */
#include "lessons/lessons_installer.h"

#include "engine/core/container.h"
#include "lessons/audio_player_service.h"
#include "lessons/lesson_scene_controller.h"

namespace soma {

void InstallLessons(Container& container) {
    container.Bind<LessonTextParser>().As<ILessonTextParser>();
    container.Bind<PartGroupResolver>().As<IPartGroupResolver>();
    container.Bind<StructureFocusService>().As<IStructureFocusService>();
    container.Bind<LessonSceneController>().As<ILessonSceneController>();
    container.Bind<AudioPlayerService>().As<IAudioPlayer>();
}

} // namespace soma
