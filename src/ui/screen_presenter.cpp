/*
 * Holds what presenters of different screens share: one-time disposal, a readable class name for
 * log lines, a guard around asynchronous work and the back control. RunGuardedAsync and
 * LogWrongRecord both ask the virtual PresenterName, so a subclass that overrides it changes their
 * messages too.
 */
#include "ui/screen_presenter.h"

#include "engine/core/cancellation.h"

#include <cxxabi.h>

#include <typeindex>

namespace soma {

class HomeView;

void ScreenPresenter::Dispose() {
    // The flag is set before OnDispose runs, so a nested Dispose from inside it returns at once.
    if (std::exchange(disposed, true))
        return;
    OnDispose();
}

std::string_view ScreenPresenter::PresenterName() const {
    // Cached by dynamic type, so a class is demangled once per thread. Map nodes do not move, so
    // the returned view stays valid until the thread ends.
    thread_local std::map<std::type_index, std::string> names;
    const std::type_index type = typeid(*this);
    auto found = names.find(type);
    if (found == names.end()) {
        int status = 0;
        const std::unique_ptr<char, decltype(&std::free)> demangled(
            abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
        std::string name = status == 0 && demangled ? demangled.get() : type.name();
        // The search runs backwards from the first '<', so "a::B<c::D>" becomes "B<c::D>" and not
        // "D>".
        if (const std::size_t colon = name.rfind("::", name.find('<')); colon != name.npos)
            name.erase(0, colon + 2);
        found = names.emplace(type, std::move(name)).first;
    }
    return found->second;
}

Task<> ScreenPresenter::RunGuardedAsync(std::function<Task<>()> operation, std::string operationName) {
    try {
        // The callable is a by-value parameter kept in the coroutine's frame, so a lambda's
        // captures outlive each suspension.
        co_await operation();
    } catch (const OperationCancelled&) {
    } catch (const std::exception& error) {
        log.Error("{}: {} failed: {}", PresenterName(), operationName, error.what());
    } catch (...) {
        log.Error("{}: {} failed", PresenterName(), operationName);
    }
}

void ScreenPresenter::LogWrongRecord(const ScreenArgs& args, std::string_view expected) const {
    log.Error("{} was opened with {} where it takes {}; it opens with its defaults", PresenterName(), args.TypeName(),
              expected);
}

void ScreenPresenter::GoBackOrHome() {
    if (navigation.CanGoBack())
        navigation.GoBack();
    else
        navigation.OpenAsRoot<HomeView>();
}

} // namespace soma
