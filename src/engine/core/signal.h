#pragma once

#include "engine/core/console.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace soma {

// A subscription, or any other claim, that ends when this object is destroyed or assigned to.
class [[nodiscard]] Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept : disconnect(std::exchange(other.disconnect, nullptr)) {}
    Connection& operator=(Connection other) noexcept {
        std::swap(disconnect, other.disconnect);
        return *this;
    }
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (disconnect)
            std::exchange(disconnect, nullptr)();
    }

    // Leaves the handler connected for as long as its signal lives. It must capture nothing that dies sooner.
    void Detach() { disconnect = nullptr; }

    // Whether this object still holds its claim.
    explicit operator bool() const { return disconnect != nullptr; }

private:
    std::function<void()> disconnect;
};

// The subscriptions of one listener. Declare it last, so that it disconnects before the other fields go.
class Connections {
public:
    void operator+=(Connection connection) { held.push_back(std::move(connection)); }
    void Clear() { std::exchange(held, {}); }
    bool IsEmpty() const { return held.empty(); }

private:
    std::vector<Connection> held;
};

// An event of the main thread. Handlers run in the order of connection. During a raise they may connect (and are
// first called by the next raise), disconnect (and are not called again), raise again, or destroy the signal.
template <class... Args>
class Signal {
public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() { DisconnectAll(); }

    // The handler takes the signal's arguments, or none.
    template <class Handler>
    Connection Connect(Handler handler) {
        auto slot = std::make_shared<Slot>();
        slot->signal = this;
        if constexpr (std::is_invocable_v<Handler&, Args...>)
            slot->call = std::move(handler);
        else
            slot->call = [handler = std::move(handler)](Args...) mutable { handler(); };
        slots.push_back(slot);
        return Connection([weak = std::weak_ptr(slot)] {
            if (const auto slot = weak.lock(); slot && slot->signal)
                std::erase(std::exchange(slot->signal, nullptr)->slots, slot);
        });
    }

    // What a handler throws reaches the caller, and the remaining handlers are not called.
    void Raise(Args... args) const {
        for (const auto& slot : Slots(slots))
            if (slot->signal)
                slot->call(args...);
    }

    // Calls every handler, and logs what any of them throws.
    void RaiseAndLogFailures(Args... args) const {
        for (const auto& slot : Slots(slots))
            if (slot->signal)
                CallAndLogFailure([&] { slot->call(args...); });
    }

    bool HasHandlers() const { return !slots.empty(); }

    void DisconnectAll() {
        const Slots removed = std::exchange(slots, {});
        for (const auto& slot : removed)
            slot->signal = nullptr;
    }

private:
    struct Slot {
        std::function<void(Args...)> call;
        Signal* signal = nullptr;
    };
    using Slots = std::vector<std::shared_ptr<Slot>>;

    Slots slots;
};

} // namespace soma
