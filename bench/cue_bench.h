// A lesson's cues on the whole scanned body, fired as the narration reaches them: the cue_ms of soma-bench --summary,
// and a benchmark for a profiler.
#pragma once

#include "bench/program_stand.h"
#include "content/library/content_catalogue.h"

namespace soma {

// The lesson that the cues are timed on: a link to each of some structures of the model, made when the model is there.
// Bound in place of the library's items, which it passes on.
struct BenchLesson final : IContentItemSource {
    static constexpr std::string_view kId = "bench-lesson";

    const ContentItem* GetItem(std::string_view id) const override;
    const std::vector<ContentItem>& Items() const override { return items; }

    std::vector<ContentItem> items;
    // The library's own items, which its rows open.
    const IContentItemSource* library = nullptr;
};

struct PlayedCues {
    // From the narration's position reaching each cue to the end of the frame that drew its structure shown.
    std::vector<Seconds> delays;
    // The main thread's processor time in the same span.
    std::vector<Seconds> processor;
    // What the lesson engine itself did as the position reached the cue, before the frame: the cue's run up to its
    // structure shown, selected and framed.
    std::vector<Seconds> own;
    // The frames each took, the one that drew its structure included.
    std::vector<std::size_t> frames;
    // The triangles given to the driver for the picture that drew it.
    std::vector<std::size_t> triangles;
    // Where the time of the slowest went, frame step by frame step.
    std::string slowest;
};

// A lesson of a link to each of the first parts of the model, a second apart, played cue by cue with the camera come
// to rest before each. The viewer must be open on the model.
PlayedCues PlayCues(ProgramStand& stand, int count);

} // namespace soma
