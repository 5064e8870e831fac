#pragma once

#include "app/installers.h"
#include "engine/core/container.h"
#include "engine/io/device.h"
#include "engine/io/files.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "engine/net/web_request.h"
#include "tests/support/folders.h"
#include "tests/support/frames.h"

namespace soma {

struct FakeDevice : Device {
    explicit FakeDevice(std::filesystem::path dataFolder) : Device(std::move(dataFolder)) {}

    std::string Language() const override { return language; }
    std::string Id() const override { return id; }
    Task<bool> OpenUrlAsync(std::string url) override { return Opened(this, std::move(url)); }
    static Task<bool> Opened(FakeDevice* device, std::string url) {
        device->opened.push_back(std::move(url));
        co_return device->opens;
    }

    std::string language = "en";
    std::string id = "first device";
    std::vector<std::string> opened;
    // What the desktop's opener says.
    bool opens = true;
};

// The services as the program binds them, over a temporary data folder and without a window.
struct ServicesFixture : testing::Test, TestLoop {
    ServicesFixture() { Restart(); }
    ~ServicesFixture() override { loop.AbandonWork(); }

    // Drops the services without a quit notice, and makes them again from what is on disk.
    void Restart() {
        // As a quit does: what still waits is dropped before the services it refers to.
        loop.AbandonWork();
        container.reset();
        preferences.emplace(data.path / "preferences.json");
        container.emplace();
        const auto bind = [this](auto&... parts) { (container->BindInstance(parts), ...); };
        bind(loop, network, data, resources, *preferences, static_cast<Device&>(device));
        InstallCoreServices(*container);
        InstallDataServices(*container);
        InstallCatalogues(*container);
        container->Start();
    }

    template <class T>
    T& Get() {
        return container->Get<T>();
    }

    void AddResource(std::string_view path, std::string_view text) {
        files::Replace(folder / "resources" / path, text);
    }
    std::string ReadData(std::string_view path) { return files::Read(data.path / path).value_or(""); }

    TemporaryFolder folder;
    DataFolder data{folder / "data"};
    Resources resources{{folder / "resources", SourceFolder() / "assets"}};
    FakeDevice device{data.path};
    Network network{loop};
    std::optional<Preferences> preferences;
    std::optional<Container> container;
};

} // namespace soma
