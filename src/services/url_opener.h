#pragma once

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "services/log/log_service.h"

#include <string>
#include <vector>

namespace soma {

class Device;

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;

    // Opens an http, https or mailto address in the user's own program. Addresses come from the backend, so any other
    // kind is refused with a warning. An empty one is ignored.
    virtual void OpenUrl(const std::string& url) = 0;

    // On the main thread, with the address, when the desktop had no program to open it; the screen that asked says so.
    Signal<const std::string&> openFailed;
};

class UrlOpener final : public Object, public IUrlOpener {
public:
    UrlOpener(Device& device, ILogService& log) : device(device), log(log) {}

    void OpenUrl(const std::string& url) override;

private:
    Task<> OpenAsync(std::string url);

    Device& device;
    ILogService& log;
    std::vector<Task<>> opening;
};

// The action of a button that always leads to one address.
class FixedLinkButton {
public:
    FixedLinkButton(std::string url, IUrlOpener& opener) : url(std::move(url)), opener(opener) {}

    void OpenFixedLink() const { opener.OpenUrl(url); }

private:
    std::string url;
    IUrlOpener& opener;
};

} // namespace soma
