// The presenter half of a screen: made by the container with its services and its view, told by the navigation when
// its screen is shown or covered, and disposed once when the screen is closed. Main thread only.
#pragma once

#include "engine/core/object.h"
#include "engine/core/task.h"
#include "services/log/log_service.h"
#include "ui/navigation.h"
#include "ui/texts.h"

#include <functional>

namespace soma {

class ScreenPresenter : public Object {
public:
    ScreenPresenter(INavigationService& navigation, ILogService& log) : navigation(navigation), log(log) {}
    ~ScreenPresenter() override = default;
    ScreenPresenter(const ScreenPresenter&) = delete;

    // Its screen became the visible top: on opening, on going back and after a rebuild for a new layout.
    virtual void OnNavigatedTo(const ScreenArgs& args) = 0;
    // Its screen was covered or is about to close; it may come twice in a row.
    virtual void OnNavigatedFrom() = 0;
    // Runs OnDispose the first time only.
    void Dispose();
    bool IsDisposed() const { return disposed; }

    // Awaits the operation: a cancellation ends it quietly, any other failure is logged with the presenter's and the
    // operation's names. The task never fails.
    Task<> RunGuardedAsync(std::function<Task<>()> operation, std::string operationName);

    // The back control of every screen: back when there is somewhere to go, and otherwise the home screen, so that no
    // screen leaves an empty window.
    void GoBackOrHome();

protected:
    // Releases what the constructor took: the view's signals, pending work.
    virtual void OnDispose() {}
    // For messages; the class name unless a subclass says better.
    virtual std::string_view PresenterName() const;

    INavigationService& navigation;
    ILogService& log;

private:
    bool disposed = false;
};

} // namespace soma
