/*
 * Checks that signals survive handlers that change or destroy them during a raise, and that
 * handles keep their identity after their target is gone.
 */
#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace soma {
namespace {

TEST(Signal, HandlersMayChangeTheListDuringARaise) {
    Signal<int> signal;
    std::string calls;
    Connection self, later, added;
    // The string is read after the handler has disconnected itself, so the closure must live until
    // the call returns.
    self = signal.Connect([&, mark = std::string("a handler's own captures outlive its connection:")](int) {
        self.Disconnect();
        later.Disconnect();
        added = signal.Connect([&] { calls += "N"; });
        calls += mark.back();
    });
    later = signal.Connect([&] { calls += "L"; });
    const Connection last = signal.Connect([&](int value) { calls += std::to_string(value); });

    signal.Raise(1);
    signal.Raise(2);
    // The first raise gives ":1": the later handler is already disconnected, and the added one
    // waits for the next raise, which gives "2N".
    EXPECT_EQ(calls, ":12N");
}

TEST(Signal, MayBeDestroyedByItsHandlerAndBeforeItsConnections) {
    auto signal = std::make_unique<Signal<>>();
    Connections connections;
    connections += signal->Connect([&] { signal.reset(); });
    connections += signal->Connect([] { FAIL() << "called after the signal was destroyed"; });
    signal->Raise();
    // The connections outlive their signal here, and ending them must not touch it.
    connections.Clear();
}

TEST(Signal, AssigningToAConnectionEndsTheOldOne) {
    Signal<> signal;
    std::string calls;
    Connection connection = signal.Connect([&] { calls += "old"; });
    connection = signal.Connect([&] { calls += "new"; });
    signal.Raise();
    EXPECT_EQ(calls, "new");
}

TEST(Handle, ReadsAsNullButStaysAKeyAfterItsTargetIsGone) {
    auto first = std::make_shared<Object>();
    // A copy of an object is a different target with a handle of its own.
    auto second = std::make_shared<Object>(*first);
    const Handle<Object> one = *first, two = *second;
    const std::unordered_map<Handle<Object>, int> numbers{{one, 1}, {two, 2}};

    first.reset();
    EXPECT_EQ(one, nullptr);
    EXPECT_NE(two, nullptr);
    EXPECT_THROW(one->InstanceId(), NullHandleError);
    second.reset();
    // Both handles now read as null, yet each still finds its own entry.
    EXPECT_EQ(numbers.at(one), 1);
    EXPECT_EQ(numbers.at(two), 2);
}

} // namespace
} // namespace soma
