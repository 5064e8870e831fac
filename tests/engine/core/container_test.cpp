/*
 * Checks how a container builds objects from their constructor parameters, runs their lifecycle
 * hooks and reports bindings it cannot satisfy. Rules write each event of their lives into a
 * shared journal, so that one string shows the order of creation, hooks, disposal and destruction.
 * Small types that need each other provide the cycles.
 */
#include "engine/core/container.h"

namespace soma {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

struct Journal {
    std::string text;
};

struct IRule {
    virtual ~IRule() = default;
    virtual char Mark() const = 0;
};

// IRule is not the first base, so a wrong cast would show.
struct Rule : IStartable, ITickable, IDisposable, IRule {
    Rule(char mark, Journal& journal) : mark(mark), journal(journal) { Note('+'); }
    ~Rule() override { Note('-'); }
    char Mark() const override { return mark; }
    void Start() override { Note('s'); }
    void Tick() override { Note('t'); }
    void Dispose() override { Note('d'); }
    // Each entry is the event, the mark and a space: creating rule a adds "+a ".
    void Note(char event) { journal.text += {event, mark, ' '}; }

    char mark;
    Journal& journal;
};

// Declared but never defined, so an optional pointer parameter has to work with an incomplete
// type.
struct Unbound;

struct Client {
    Client(const IRule& last, std::vector<IRule*> all, Named<IRule, "spare"> spare, Unbound* optional)
        : optional(optional) {
        marks = {last.Mark(), spare.value.Mark()};
        for (const IRule* rule : all)
            marks += rule->Mark();
    }

    std::string marks;
    Unbound* optional;
};

struct Egg;
struct Hen {
    explicit Hen(Egg&) {}
};
struct Egg {
    explicit Egg(Hen&) {}
};

struct Key;
struct Lock {
    // Lazy puts off resolving the key until it is used, which is what lets Lock and Key refer to
    // each other.
    explicit Lock(Lazy<Key> key) : key(key) {}
    Lazy<Key> key;
};
struct Key {
    explicit Key(Lock& lock) : lock(lock) {}
    Lock& lock;
};

TEST(Container, ResolvesEveryKindOfParameterToSingleInstances) {
    Container container;
    container.BindValue(Journal());
    container.Bind<Rule>('a').As<IRule>();
    container.Bind<Rule>('b').As<IRule>();
    container.Bind<Rule>('x').As<IRule>().WithName("spare");

    const auto client = container.Create<Client>();
    // The single reference gets the last unnamed binding, b; the named one gets x; the vector
    // holds a and b but not the named rule.
    EXPECT_EQ(client->marks, "bxab");
    EXPECT_EQ(client->optional, nullptr);
    EXPECT_EQ(&container.Get<IRule>(), &container.Get<Rule>());
    // Rule b comes first because the first parameter asks for it. Each mark appears once, so the
    // later lookups created nothing.
    EXPECT_EQ(container.Get<Journal>().text, "+b +a +x ");
}

TEST(Container, RunsHooksInOrderAndTearsDownInReverse) {
    Journal journal;
    {
        Container container;
        container.BindInstance(journal);
        container.Bind<Rule>('a').Eager();
        container.Bind<Rule>('n').WithName("never asked for");
        container.Bind<Rule>('b').Eager();
        container.Bind<Rule>('c').WithName("late");
        container.Start();
        container.Tick();
        container.Get<Rule>("late");
    }
    // Both eager rules are created before either starts. Rule n is never created, and c, asked for
    // after the start, is started at once. Everything is disposed of before anything is destroyed.
    EXPECT_EQ(journal.text, "+a +b sa sb ta tb +c sc dc db da -c -b -a ");
}

TEST(Container, NamesTheTypesOfAMissingBindingOrACycle) {
    Container container;
    container.Bind<Hen>();
    const auto getHen = [&] { container.Get<Hen>(); };
    EXPECT_THAT(getHen, ThrowsMessage<ContainerError>(HasSubstr("Nothing is bound: Hen -> Egg")));
    container.Bind<Egg>();
    EXPECT_THAT(getHen, ThrowsMessage<ContainerError>(HasSubstr("each other: Hen -> Egg -> Hen")));

    container.Bind<Lock>();
    container.Bind<Key>();
    Lock& lock = container.Get<Lock>();
    // Using the lazy key creates it now, with the one existing lock.
    EXPECT_EQ(&lock.key->lock, &lock);
}

} // namespace
} // namespace soma
