// The whole viewer over a small arm, as its installers bind it, with the screen's services on top and a reporter and
// a log that keep what they are given.
#pragma once

#include "content/catalogues/structure_catalog.h"
#include "content/labels/label_catalog.h"
#include "content/model/model_loader.h"
#include "model/model_installer.h"
#include "services/analytics/silent_event_reporter.h"
#include "services/analytics/usage_time_tracker.h"
#include "services/localization/localization_service.h"
#include "tests/support/ball.h"
#include "tests/support/services/table_texts.h"
#include "tests/viewer/model_services.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/screen/viewer_screen_installer.h"
#include "viewer/viewer_context.h"
#include "viewer/viewer_installer.h"

#include <fmt/format.h>

namespace soma::screen_test {

// Lines of all levels are kept in the order they come, and the source location is dropped.
struct RecordingLog final : ILogService {
    void Log(LogLevel level, std::string_view message, std::source_location) override {
        // The text is copied into a string here, because the view may point to memory that the
        // caller frees after the call.
        lines.emplace_back(level, message);
    }
    // One and the same line must have exactly this level and contain the part, in matching case.
    // An empty part is found in any line of the level.
    bool Has(LogLevel level, std::string_view part) const {
        return std::ranges::any_of(lines, [&](const auto& line) {
            return line.first == level && line.second.find(part) != std::string::npos;
        });
    }
    std::vector<std::pair<LogLevel, std::string>> lines;
};

// Keeps the tools' reports as "tool structure", and counts the usage timers with the real tracker.
struct RecordingReporter final : SilentEventReporter {
    explicit RecordingReporter(UsageTimeTracker& tracker) : tracker(tracker) {}

    // The separating space is written even without a detail: "hide" with an empty detail is kept
    // as "hide " and has to be compared with that space.
    void ReportAction(std::string_view action, std::string_view detail) override {
        actions.push_back(fmt::format("{} {}", action, detail));
    }
    void SetTimer(UsageTimer timer, bool on) override { tracker.SetTimer(timer, on); }
    void ReportSessionEnded(const SessionTotals& totals) override { sessions.push_back(totals); }

    // Held by reference, so the tracker has to outlive the reporter; the container supplies both.
    UsageTimeTracker& tracker;
    std::vector<std::string> actions;
    std::vector<SessionTotals> sessions;
};

struct NoLabels final : ILabelCatalog {
    std::vector<LabelEntry> EntriesFor(std::string_view) const override { return {}; }
};

// The constructor does the whole setup in a fixed order: write the package, bind the services,
// start them, load the model. A test body therefore begins with the arm already loaded.
struct ScreenServicesFixture : EngineFixture {
    // The centres of the three balls, shared with the tests so that they can aim at a structure.
    // The nearest two, humerus and radius, are about 0.41 apart, so balls of 0.1 and 0.08 do not
    // touch.
    static constexpr Vec3 kHumerus{0, 0.9f, 0};
    static constexpr Vec3 kRadius{0.1f, 0.5f, 0};
    static constexpr Vec3 kScapula{0.4f, 1.3f, 0};

    ScreenServicesFixture() {
        // These names are repeated in the catalogue's JSON below and are what Part looks up, so a
        // change to one has to be made in all of them.
        const PackageWriter::Part parts[] = {{{"Humerus (r)", Ball(kHumerus, 0.1f, 6)}, {"bone_arm_right"}},
                                             {{"Radius (r)", Ball(kRadius, 0.08f, 6)}, {"bone_arm_right"}},
                                             {{"Scapula (r)", Ball(kScapula, 0.1f, 6)}, {"bone_arm_right"}}};
        writer.AddModel("arm.glb", parts);
        writer.WriteCatalogue();

        Container& services = engine.services;
        // Bound under its own type as well as the interface, so that the fixture can fetch the
        // recorder while the viewer asks for an ILogService. The reporter is bound the same way.
        services.Bind<RecordingLog>().As<RecordingLog, ILogService>();
        // The settings and the resources are members of the fixture. They are declared further
        // down, yet already built, since members are initialised before the constructor's body
        // runs.
        services.BindInstance<IUserSettings>(settings);
        services.Bind<TableTexts>().As<ILocalizationService>();
        services.Bind<UsageTimeTracker>().Eager();
        services.Bind<RecordingReporter>().As<RecordingReporter, IEventReporter>();
        services
            .BindValue(StructureCatalog(R"json({"entries": [{"name": "Humerus (r)"}, {"name": "Radius (r)"},
                                                   {"name": "Scapula (r)"}]})json",
                                        R"json({"entries": [{"name": "Humerus (r)", "categories": "bone"},
                                                   {"name": "Radius (r)", "categories": "bone"},
                                                   {"name": "Scapula (r)", "categories": "bone"}]})json",
                                        ""))
            .As<IStructureCatalog>();
        BindModelLoading(services);
        services.Bind<NoLabels>().As<ILabelCatalog>();
        services.BindValue(PartRelationTable("")).As<IRelationService>();
        services.Bind<NoLinkedModels>().As<IPartContentOpener>();
        services.BindInstance(resources);
        InstallViewer(services);
        InstallModelTools(services);
        InstallViewerScreenServices(services);
        // Comes after the last binding and before the first Get.
        services.Start();

        // The load is awaited, and then frames run for two seconds so that the viewer can take up
        // the model before a test touches it.
        Await(services.Get<IModelLoader>().LoadAsync({.key = "bone_arm(r)"}, {}));
        RunFor(2s);
        viewerContext = &services.Get<IViewerContext>();
        recordingLog = &services.Get<RecordingLog>();
        recordingReporter = &services.Get<RecordingReporter>();
    }

    const IViewerContext& Viewer() const { return *viewerContext; }
    // Returns a changeable reference from a const method, so that a test can clear what the setup
    // recorded before its own step. Reporter does the same.
    RecordingLog& Log() const { return *recordingLog; }
    RecordingReporter& Reporter() const { return *recordingReporter; }

    SceneObject& Part(std::string_view name) {
        SceneObject* part = Viewer().Model().Scene().Root()->FindChild(name);
        EXPECT_NE(part, nullptr) << name;
        return *part;
    }
    // Goes straight to the selection controller, so no click has to hit the structure.
    void Select(std::string_view name) { Viewer().Selection().Controller().SelectPart(&Part(name)); }

    MemorySettings settings;
    Resources resources{{SourceFolder() / "assets"}};
    // This pointer and the two after it are null until the constructor's last statements, so the
    // accessors above must not be used during the setup.
    const IViewerContext* viewerContext = nullptr;
    RecordingLog* recordingLog = nullptr;
    RecordingReporter* recordingReporter = nullptr;
};

} // namespace soma::screen_test
