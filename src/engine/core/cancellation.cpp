#include "engine/core/cancellation.h"

#include "engine/core/main_loop.h"

namespace soma {

bool IsCancellation(const std::exception_ptr& error) {
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const OperationCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

Connection CancellationToken::OnCancel(std::function<void()> handler) const {
    if (IsCancelled())
        handler();
    else if (state)
        return state->handlers.Connect(std::move(handler));
    return {};
}

CancellationSource::CancellationSource() {
    token.state = std::make_shared<CancellationToken::State>();
}

CancellationSource CancellationSource::Linked(std::initializer_list<CancellationToken> tokens) {
    CancellationSource source;
    for (const CancellationToken& token : tokens)
        source.links += token.OnCancel(source.Canceller());
    return source;
}

void CancellationSource::Cancel() {
    Canceller()();
}

void CancellationSource::CancelAfter(Seconds delay) {
    timer = MainLoop::Current().After(delay, Canceller());
}

CancellationToken CancellationSource::Renew() {
    // The new token is in place before the old handlers run, because they may start or cancel work themselves.
    CancellationSource previous = std::exchange(*this, {});
    CancellationToken fresh = token;
    previous.Cancel();
    return fresh;
}

// Holds the state itself, since a handler may destroy the source.
std::function<void()> CancellationSource::Canceller() const {
    return [state = token.state] {
        if (state->cancelled.exchange(true))
            return;
        state->handlers.RaiseAndLogFailures();
        state->handlers.DisconnectAll();
    };
}

} // namespace soma
