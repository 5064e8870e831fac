#pragma once

#include "engine/core/clock.h"
#include "engine/core/signal.h"

#include <atomic>
#include <exception>
#include <initializer_list>
#include <string_view>

namespace soma {

// Ends a task that was cancelled. It is never logged as a failure, and it stands outside the std::exception family,
// so that no catch of failures swallows it: only a catch of OperationCancelled or of everything (`...`) sees it, and
// such a catch rethrows it unless it means to end the cancelled work quietly.
class OperationCancelled final {
public:
    static constexpr std::string_view kMessage = "The operation was cancelled";
};

// Whether the exception is a cancellation; false for none.
bool IsCancellation(const std::exception_ptr& error);

// Tells work that its result is no longer wanted. A default token is never cancelled. Workers may poll a token;
// everything else about cancellation happens on the main thread.
class CancellationToken {
public:
    CancellationToken() = default;

    bool IsCancelled() const { return state && state->cancelled; }
    void ThrowIfCancelled() const {
        if (IsCancelled())
            throw OperationCancelled();
    }

    // Calls the handler inside Cancel, or at once when that has already happened.
    Connection OnCancel(std::function<void()> handler) const;

private:
    friend class CancellationSource;

    struct State {
        std::atomic<bool> cancelled = false;
        Signal<> handlers;
    };

    std::shared_ptr<State> state;
};

// Cancels the tokens it hands out. Destroying it does not cancel them.
class CancellationSource {
public:
    CancellationSource();

    // A source that is also cancelled with any of the tokens, for as long as it lives.
    static CancellationSource Linked(std::initializer_list<CancellationToken> tokens);

    CancellationToken Token() const { return token; }
    bool IsCancelled() const { return token.IsCancelled(); }

    void Cancel();
    void CancelAfter(Seconds delay);

    // Cancels the tokens handed out so far and gives a fresh one: for work of which only the latest run counts.
    CancellationToken Renew();

private:
    std::function<void()> Canceller() const;

    CancellationToken token;
    Connections links;
    Connection timer;
};

} // namespace soma
