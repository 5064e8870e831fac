#include "engine/core/waits.h"

namespace soma {

namespace {

// Waits for the first call of the function that it hands to `subscribe`.
Task<> WaitForCall(std::function<Connection(std::function<void()>)> subscribe, CancellationToken token) {
    token.ThrowIfCancelled();
    const TaskCompletionSource<> called;
    const Connection subscription = subscribe([called] { called.SetResult(); });
    const Connection cancellation = token.OnCancel([called] { called.SetCancelled(); });
    co_await called.GetTask();
}

} // namespace

Task<> Delay(Seconds delay, CancellationToken token) {
    return WaitForCall([delay](auto resume) { return MainLoop::Current().After(delay, resume); }, std::move(token));
}

Task<> NextFrame(CancellationToken token) {
    // A wait that begins while input is handled would otherwise end with the timers of the same frame.
    const std::uint64_t frame = MainLoop::Current().Time().frameCount;
    while (MainLoop::Current().Time().frameCount == frame)
        co_await Delay(0s, token);
}

Task<> EndOfFrame(CancellationToken token) {
    const auto subscribe = [](auto resume) { return MainLoop::Current().On(FramePhase::EndOfFrame, resume); };
    return WaitForCall(subscribe, std::move(token));
}

Task<> WaitUntil(std::function<bool()> condition, CancellationToken token) {
    while (!condition())
        co_await NextFrame(token);
}

ProgressCallback PostedProgress(const Object& owner, ProgressCallback handler) {
    return [&loop = MainLoop::Current(), owner = Handle(owner), handler = std::move(handler)](float progress) {
        loop.Post([=] {
            if (owner)
                handler(progress);
        });
    };
}

} // namespace soma
