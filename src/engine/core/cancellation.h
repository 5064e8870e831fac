#pragma once

#include "engine/core/clock.h"
#include "engine/core/signal.h"

#include <atomic>
#include <initializer_list>

namespace soma {

// Ends a task that was cancelled. It is never logged as a failure.
class OperationCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was cancelled"; }
};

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
