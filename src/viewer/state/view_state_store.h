// Keeps what the user was looking at across restarts of the viewer on its own: model, camera pose and selection.
#pragma once

#include "engine/core/container.h"
#include "engine/io/preferences.h"
#include "services/log/log_service.h"
#include "viewer/viewer_context.h"

namespace soma {

// The stored record. Members missing from a stored text keep these defaults; the version is not checked.
struct ViewStateRecord {
    int version = 1;
    std::string modelKey;
    Float3 position;
    Float4 rotation;
    // The camera's orbit target.
    Float3 pivot;
    bool hasCamera = false;
    // The selected structure's name, or the object name of the selected group object.
    std::string partName;
    // For a group object: the name of the nearest ancestor that is not one.
    std::string groupName;
    bool isGroup = false;
    // When it was written, in 100 ns since the start of the year 1 in UTC.
    std::int64_t savedAtTicks = 0;

    SOMA_JSON(version, modelKey, position, rotation, pivot, hasCamera, partName, groupName, isGroup, savedAtTicks)
};

class IViewStateStore {
public:
    virtual ~IViewStateStore() = default;

    // Nothing when no usable record is stored.
    virtual std::optional<ViewStateRecord> TryLoad() = 0;
    // Selects again, then puts the camera back, so the stored pose wins over a move the selection caused.
    virtual void Apply(const ViewStateRecord& record) = 0;
    // Writes only when the state differs from what was last written or read.
    virtual void Save() = 0;
};

// Saves every 2 s of unscaled time, at once on a change of selection and when the program loses focus. Main thread.
class ViewStateStore final : public IViewStateStore, public IStartable, public ITickable, public IDisposable {
public:
    static constexpr std::string_view kPreferenceKey = "viewer.state";
    static constexpr Seconds kSaveInterval{2};
    static constexpr std::string_view kLoadFailed = "The stored view could not be read: ";
    static constexpr std::string_view kApplyFailed = "The stored view could not be restored: ";
    static constexpr std::string_view kSaveFailed = "The view could not be stored: ";

    ViewStateStore(IViewerContext& viewer, ILogService& log, Preferences& preferences, MainLoop& loop, Scene& scene)
        : viewer(viewer), log(log), preferences(preferences), loop(loop), scene(scene) {}

    std::optional<ViewStateRecord> TryLoad() override;
    void Apply(const ViewStateRecord& record) override;
    void Save() override;

    void Start() override;
    void Tick() override;
    void Dispose() override { connections.Clear(); }

    // The record's ticks for a moment.
    static std::int64_t TicksOf(UtcTime time);

private:
    void CaptureSelection(ViewStateRecord& record) const;
    void RestoreSelection(const ViewStateRecord& record);
    SceneObject* FindPart(std::string_view name) const;
    SceneObject* FindGroupObject(std::string_view name) const;
    double Now() const { return loop.Time().unscaledTime; }

    IViewerContext& viewer;
    ILogService& log;
    Preferences& preferences;
    MainLoop& loop;
    Scene& scene;
    double nextSaveTime = 0;
    bool applying = false;
    // Without the time stamp, so that an unchanged state compares equal.
    std::string lastSavedJson;
    Connections connections;
};

} // namespace soma
