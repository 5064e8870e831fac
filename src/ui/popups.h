#pragma once

#include "backend/failure_notifier.h"
#include "engine/core/task.h"

namespace soma {

// The messages, the confirmation and the busy overlay that lie over every screen.
class IPopupService : public IRequestNotices {
public:
    virtual void ShowBusy(std::string text) = 0;
    virtual void HideBusy() = 0;
    virtual void ShowTitledMessage(std::string text, std::string title) = 0;
    // The message stays until HideMessage; the offline pop-up says the backend cannot be reached.
    virtual void HideMessage() = 0;
    // True when the user confirmed; false when the dialog was refused or replaced by another.
    virtual Task<bool> ConfirmAsync(std::string text, std::string title) = 0;
    // Closes an open pop-up: true when there was one.
    virtual bool HandleBack() = 0;
};

// A busy indicator that counts: it is shown by the first Show and hidden by the last Hide, but stays at least 3 s.
class ILoadingScreen {
public:
    virtual ~ILoadingScreen() = default;

    virtual void Show(std::string status) = 0;
    virtual void Hide() = 0;

    // A request that ends when the connection does, once.
    [[nodiscard]] Connection Acquire(std::string status) {
        Show(std::move(status));
        return Connection([this] { Hide(); });
    }
};

} // namespace soma
