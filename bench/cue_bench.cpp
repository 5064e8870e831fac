/*
 * Plays a made-up lesson against the open viewer and times each cue from the narration's position
 * to the frame that drew it. PlayCues writes the lesson from the names of the model's parts, puts
 * it into the bound BenchLesson, loads it by id and moves the position on by a second per cue.
 * Frames run between the cues so that one cue's camera move does not run into the next one's
 * figures.
 */
#include "bench/cue_bench.h"

#include "content/model/model_scene.h"
#include "lessons/lesson_scene.h"
#include "lessons/lesson_text_parser.h"

namespace soma {

namespace {

constexpr Seconds kCueLimit = 30s;
// The camera turns to each structure; the next cue comes once it rests and the still picture has been drawn.
constexpr Seconds kRest = 1s;

} // namespace

const ContentItem* BenchLesson::GetItem(std::string_view id) const {
    // The bench's own id never reaches the library: before PlayCues has filled the items it gives
    // null.
    if (text::EqualsIgnoreCase(id, kId))
        return items.empty() ? nullptr : &items.front();
    return library ? library->GetItem(id) : nullptr;
}

PlayedCues PlayCues(ProgramStand& stand, int count) {
    ContentItem item{.id = std::string(BenchLesson::kId), .title = "Bench"};
    std::vector<std::string> names;
    for (const SceneObject* part : stand.Get<IModelScene>().ChildObjects())
        if (part->IsActiveSelf() && std::ssize(names) < count)
            names.push_back(part->Name());
    if (std::ssize(names) < count)
        throw std::runtime_error("the model has too few parts for the cues");
    CueTimes times;
    for (std::size_t index = 0; index < names.size(); ++index) {
        // The angle brackets let a link's target hold spaces, as in [Left femur](<Left femur>).
        item.body += fmt::format("[{0}](<{0}>) ", names[index]);
        // In milliseconds, matching the Seconds(cue + 1) below: the first cue is at 1000, the
        // ninth at 9000.
        times[stand.Get<ILessonTextParser>().ToLinkId(names[index])] = 1000.0 * static_cast<double>(index + 1);
    }
    stand.Get<BenchLesson>().items = {item};
    ILessonSceneController& lessons = stand.Get<ILessonSceneController>();
    int shown = 0;
    const Connection counting = lessons.cueShown.Connect([&](const std::optional<std::string>&) { ++shown; });
    lessons.Load(BenchLesson::kId);
    lessons.RegisterCueTable(BenchLesson::kId, times);
    stand.FramesFor(kRest);
    stand.WatchFrames();
    PlayedCues played;
    Seconds slowest{};
    for (int cue = 0; cue < count; ++cue) {
        const DrawStatistics& drawing = stand.GetEngine().compositor.Statistics();
        const std::uint64_t drawn = drawing.scenesDrawn;
        const auto start = std::chrono::steady_clock::now();
        const Seconds processor = ThreadProcessorTime();
        lessons.UpdatePosition(Seconds(cue + 1));
        played.own.push_back(std::chrono::steady_clock::now() - start);
        // Both conditions are needed: the signal alone can come before any picture of the
        // structure, and a new picture alone can be of the scene before the cue.
        const std::vector<Seconds> frames =
            stand.FramesUntil([&] { return shown > cue && drawing.scenesDrawn > drawn; }, kCueLimit,
                              fmt::format("the cue of {}", names[static_cast<std::size_t>(cue)]));
        // To the end of the frame's work, not of its wait for the next one.
        played.delays.push_back(stand.LastFrameEnd() - start);
        played.processor.push_back(ThreadProcessorTime() - processor);
        played.frames.push_back(frames.size());
        played.triangles.push_back(drawing.triangles);
        if (played.delays.back() >= slowest) {
            slowest = played.delays.back();
            // Described before the resting frames below, which overwrite the stamps of the last
            // frame.
            played.slowest = stand.DescribeLastFrame();
        }
        stand.FramesFor(kRest);
    }
    lessons.Reset();
    stand.FramesFor(kRest / 2);
    return played;
}

} // namespace soma
