// The focus helper over the real selection and framing of a loaded arm.
#include "content/audio/layer_content_loader.h"
#include "content/audio/part_audio_player.h"
#include "tests/viewer/screen/screen_services_fixture.h"
#include "viewer/screen/part_focus_helper.h"

#include <gmock/gmock.h>

namespace soma::screen_test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Only stops are counted, as the one call these tests check; the rest do nothing.
struct CountingAudio final : IPartAudioPlayer {
    Task<> ToggleKindAsync(PartAudioKinds) override { return CompletedTask(); }
    void Play(SceneObject&) override {}
    void Play(SceneObject&, PartAudioKinds) override {}
    void Stop() override { ++stops; }
    bool IsKindEnabled(PartAudioKinds) const override { return false; }
    int stops = 0;
};

struct RecordingContentLoader final : ILayerContentLoader {
    void PublishAudioKinds() override {}
    void TogglePrimaryAudio() override {}
    void ToggleSecondaryAudio() override {}
    void LoadForScene() override {}
    // A null part is written as "null", so a call without a part would still show in the list.
    void LoadForPart(SceneObject* part) override { parts.push_back(part ? part->Name() : "null"); }
    void CancelAll() override {}
    std::vector<std::string> parts;
};

struct PartFocusHelperTest : ScreenServicesFixture {
    PartFocusHelperTest() {
        found = helper.partFound.Connect([this](SceneObject* part) { seen.push_back(part ? part->Name() : "none"); });
    }

    CountingAudio audio;
    RecordingContentLoader loader;
    // Built after the audio and the loader, which it is given on construction.
    PartFocusHelper helper{Viewer(), audio, loader};
    std::vector<std::string> seen;
    // Declared after the list its handler writes to, so it is destroyed first.
    Connection found;
};

TEST_F(PartFocusHelperTest, SelectionChangesAreForwardedOnceWhileAttached) {
    // Detached before anything is selected, so the test does not depend on whether a new helper
    // starts out attached.
    helper.DetachSelectionEvents();
    Select("Humerus (r)");
    EXPECT_THAT(seen, IsEmpty());

    helper.AttachSelectionEvents();
    // The second attach must not subscribe again, or "Radius (r)" would appear twice in both
    // lists.
    helper.AttachSelectionEvents();
    Select("Radius (r)");
    EXPECT_THAT(seen, ElementsAre("Radius (r)"));
    EXPECT_THAT(loader.parts, ElementsAre("Radius (r)"));

    // Clearing stops the spoken name and is forwarded as none.
    Viewer().Selection().Controller().ClearSelection();
    EXPECT_THAT(seen, ElementsAre("Radius (r)", "none"));
    // One stop in all, so selecting the radius did not stop the audio; only the clearing did.
    EXPECT_EQ(audio.stops, 1);

    // A single detach is enough, even after two attaches.
    helper.DetachSelectionEvents();
    Select("Scapula (r)");
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(PartFocusHelperTest, AStructureIsFoundByItsNameInAnyCaseAndFramedOnlyWhenAsked) {
    helper.AttachSelectionEvents();
    const Vec3 before = Viewer().Camera().Controller().CameraPosition();
    EXPECT_TRUE(helper.FocusPartByName("radius (R)", false));
    // Gives a camera movement time to show, so that an unwanted framing would fail the exact
    // comparison of positions below.
    RunFor(2s);
    EXPECT_THAT(Viewer().Selection().Controller().Selected(), ElementsAre(&Part("Radius (r)")));
    EXPECT_THAT(seen, ElementsAre("Radius (r)"));
    EXPECT_EQ(Viewer().Camera().Controller().CameraPosition(), before);

    EXPECT_TRUE(helper.FocusPartByName("SCAPULA (r)", true));
    RunFor(2s);
    EXPECT_LT(glm::distance(Viewer().Camera().Controller().Target(), kScapula), 0.05f);

    // An empty name, a structure the arm does not have, and a name without its side: "Scapula"
    // does not stand for "Scapula (r)", as the whole name must match.
    for (const std::string_view name : {"", "Femur (r)", "Scapula"})
        EXPECT_FALSE(helper.FocusPartByName(name, true)) << name;
    // A failed search leaves the earlier selection in place instead of clearing it.
    EXPECT_THAT(Viewer().Selection().Controller().Selected(), ElementsAre(&Part("Scapula (r)")));
}

} // namespace
} // namespace soma::screen_test
