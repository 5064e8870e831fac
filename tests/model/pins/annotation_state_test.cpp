/*
 * Writes each event of an AnnotationState into one list of strings, so that the tests check which
 * events came and in what order. The state joins the part on show, the pin filter, the visited
 * pins and the visibility of the labels, and one call can affect several of these. Much of what is
 * tested is silence: a call that is refused or changes nothing must add no line.
 */
#include "model/pins/annotation_state.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

struct Annotations : EngineFixture {
    Annotations() {
        watching += state.labelShown.Connect([&](SceneObject* part, const std::vector<LabelEntry>& entries) {
            events.push_back(fmt::format("shown {} {}", part->Name(), entries.size()));
        });
        watching += state.pinFocused.Connect([&](const std::string& name) { events.push_back("focus " + name); });
        watching += state.singlePinShown.Connect([&](const std::string& name) { events.push_back("only " + name); });
        watching += state.pinSetShown.Connect(
            [&](std::span<const std::string> names) { events.push_back(fmt::format("set {}", names.size())); });
        watching += state.pinVisited.Connect([&](const std::string& name) { events.push_back("visited " + name); });
        watching +=
            state.labelsShownChanged.Connect([&](bool shown) { events.push_back(shown ? "pins on" : "pins off"); });
        watching += state.labelsCleared.Connect([&] { events.push_back("cleared"); });
    }

    AnnotationState state;
    SceneObject& part = engine.scene.Create("Humerus (r)");
    std::vector<LabelEntry> entries{{.label = "Caput humeri", .partName = "Humerus (r)"}};
    std::vector<std::string> events;
    // Declared last and so disconnected first, before the list the callbacks write to is
    // destroyed.
    Connections watching;
};

TEST_F(Annotations, ShowTheLabelsOfAPartUnlessDisabledOrFiltered) {
    EXPECT_TRUE(state.LabelsShown());
    EXPECT_TRUE(state.LabelsEnabled());
    EXPECT_EQ(state.CurrentPartName(), "");

    state.SetLabelsEnabled(false);
    // Refused outright while labels are disabled: the current name stays empty and the request is
    // not kept for later.
    state.ShowLabel("Humerus (r)", &part, entries);
    EXPECT_EQ(state.CurrentPartName(), "");
    state.SetLabelsEnabled(true);
    state.ShowLabel("Humerus (r)", &part, entries);
    // Without a part and entries the name still changes, but no event is raised, so the expected
    // list has no line for the scapula.
    state.ShowLabel("Scapula", nullptr, {});
    EXPECT_EQ(state.CurrentPartName(), "Scapula");
    EXPECT_EQ(state.CurrentPart(), nullptr);

    state.ShowOnlyPin("Caput humeri");
    state.ShowLabel("Humerus (r)", &part, entries);
    // While the filter is on, a new label does not replace the current one.
    EXPECT_EQ(state.CurrentPartName(), "Scapula");
    // Lifts the filter and reports the pins as on, although nothing here had switched them off.
    state.ShowAllPins();
    state.ShowLabel("Humerus (r)", &part, entries);
    EXPECT_THAT(events, ElementsAre("shown Humerus (r) 1", "only Caput humeri", "pins on", "shown Humerus (r) 1"));
}

TEST_F(Annotations, RaiseOnlyWhatChangedAndForgetVisitsWithTheirPart) {
    // The labels are shown already, and the calls below get empty names or an empty list, so none
    // of the five may raise an event.
    state.SetLabelsShown(true);
    state.ShowOnlyPin("");
    state.ShowOnlyPins({});
    state.FocusPin("");
    state.MarkPinVisited("");
    EXPECT_THAT(events, IsEmpty());

    state.ShowLabel("Humerus (r)", &part, entries);
    state.MarkPinVisited("Caput humeri");
    // A second visit to the same pin is silent. Clearing the labels forgets the visits, so the
    // third call is reported again.
    state.MarkPinVisited("Caput humeri");
    state.ClearLabels();
    state.MarkPinVisited("Caput humeri");
    const std::string names[] = {"a", "b"};
    state.ShowOnlyPins(names);
    EXPECT_TRUE(state.FilterActive());
    state.SetLabelsShown(false);
    // Hiding the pins does not end the filter; clearing the labels does.
    EXPECT_TRUE(state.FilterActive());
    state.SetLabelsShown(false);
    // Focus is reported even while the pins are hidden.
    state.FocusPin("a");
    state.ClearLabels();
    EXPECT_FALSE(state.FilterActive());
    // Clearing resets the filter but not the visibility, which stays off until it is set again.
    EXPECT_FALSE(state.LabelsShown());
    EXPECT_THAT(events, ElementsAre("shown Humerus (r) 1", "visited Caput humeri", "cleared", "visited Caput humeri",
                                    "set 2", "pins off", "focus a", "cleared"));
}

} // namespace
} // namespace soma
