// The presenter half of a screen: made by the container with its services and its view, told by the navigation when
// its screen is shown or covered, and disposed once when the screen is closed. A screen's presenter derives from
// ScreenPresenterOf<its argument record>, which reads the record in one place. Main thread only.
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

    // Its screen became the visible top: on opening, on going back and after a rebuild for a new layout, each time
    // with the record that the screen was opened with.
    virtual void NavigatedTo(const ScreenArgs& args) = 0;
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

    // Logs a record that is not the one the screen takes: a fault of the caller.
    void LogWrongRecord(const ScreenArgs& args, std::string_view expected) const;

private:
    bool disposed = false;
};

// A screen that takes the argument record Record, or none for void. A screen opened without a record gets a
// default-made one; one opened with a record of another type logs the fault and opens with the default, so that a
// wrong record is never read by a guess.
template <class Record = void>
class ScreenPresenterOf : public ScreenPresenter {
public:
    using ScreenPresenter::ScreenPresenter;

    void NavigatedTo(const ScreenArgs& args) final {
        if (const Record* record = args.Get<Record>())
            return OnNavigatedTo(*record);
        if (!args.IsEmpty())
            LogWrongRecord(args, detail::SimpleTypeName<Record>());
        OnNavigatedTo(Record{});
    }

protected:
    virtual void OnNavigatedTo(const Record& args) = 0;
};

template <>
class ScreenPresenterOf<void> : public ScreenPresenter {
public:
    using ScreenPresenter::ScreenPresenter;

    void NavigatedTo(const ScreenArgs& args) final {
        if (!args.IsEmpty())
            LogWrongRecord(args, "no record");
        OnNavigatedTo();
    }

protected:
    virtual void OnNavigatedTo() = 0;
};

} // namespace soma
