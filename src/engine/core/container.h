#pragma once

#include "engine/core/signal.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

namespace soma {

class Container;

// Hooks that the container calls on the services it has created.
class IStartable {
public:
    virtual ~IStartable() = default;
    // In Container::Start, in the order of creation; for a service created later, as soon as it exists.
    virtual void Start() = 0;
};

class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};

class IDisposable {
public:
    virtual ~IDisposable() = default;
    // In reverse order of creation, while every service still exists.
    virtual void Dispose() = 0;
};

class ContainerError : public std::logic_error {
public:
    using logic_error::logic_error;
};

template <std::size_t Size>
struct BindingName {
    constexpr BindingName(const char (&literal)[Size]) { std::copy_n(literal, Size, text); }
    char text[Size];
};

// A constructor parameter that asks for the binding of that name.
template <class T, BindingName Name>
struct Named {
    T& value;
};

// A constructor parameter that is resolved when first used, for two services that need each other.
template <class T>
class Lazy {
public:
    explicit Lazy(Container& container) : container(&container) {}

    T& operator*() const;
    T* operator->() const { return &**this; }
    // Null when nothing is bound.
    T* Find() const;

private:
    Container* container;
};

namespace detail {

// Identifies and names a type, which may be incomplete.
struct TypeKey {
    const char* signature;
};

template <class T>
const TypeKey* KeyOf() {
    static constexpr TypeKey key{__PRETTY_FUNCTION__};
    return &key;
}

} // namespace detail

// Creates each service once, when it is first asked for, and passes its constructor what the parameters ask for:
//
//     T&                     the service bound as T; an error if there is none
//     T*                     the same, or null
//     std::vector<T*>        all that are bound as T, in the order of binding
//     Named<T, "name">       the one bound under that name
//     Lazy<T>, Container&    for resolving later
//
// Of several bindings of one type the last answers a single request, so a test can replace a service. Services are
// destroyed in reverse order of creation. Main thread only.
class Container {
    struct Entry;

public:
    // Refines the binding that was just made.
    template <class T>
    class Binding {
    public:
        // The same instance also answers requests for these types.
        template <class... Interfaces>
        Binding& As() {
            (container.Expose(entry, detail::KeyOf<Interfaces>(), &Upcast<Interfaces>), ...);
            return *this;
        }

        // It answers only requests that give this name.
        Binding& WithName(std::string name) {
            entry.name = std::move(name);
            return *this;
        }

        // It is created in Start even if nobody asks for it.
        Binding& Eager() {
            entry.eager = true;
            return *this;
        }

    private:
        friend class Container;

        Binding(Container& container, Entry& entry) : container(container), entry(entry) {}

        template <class Interface>
        static void* Upcast(void* instance) {
            return static_cast<Interface*>(static_cast<T*>(instance));
        }

        Container& container;
        Entry& entry;
    };

    Container();
    ~Container();

    // Binds a class under its own type. The arguments are copied into its first constructor parameters.
    template <class T, class... Args>
    Binding<T> Bind(Args... args) {
        return BindFactory<T>([=](Container& container) { return container.Create<T>(args...); });
    }

    template <class T>
    Binding<T> BindFactory(std::function<std::shared_ptr<T>(Container&)> factory) {
        return Add<T>([this, factory = std::move(factory)] {
            const std::shared_ptr<T> instance = factory(*this);
            created.push_back({instance, HookOf<IStartable>(*instance), HookOf<ITickable>(*instance),
                               HookOf<IDisposable>(*instance)});
            return instance.get();
        });
    }

    // Binds an object that outlives the container. It gets no hooks.
    template <class T>
    Binding<T> BindInstance(T& instance) {
        return Add<T>([&instance] { return &instance; });
    }

    // Binds a copy that the container keeps.
    template <class T>
    Binding<T> BindValue(T value) {
        return BindFactory<T>([kept = std::make_shared<T>(std::move(value))](Container&) { return kept; });
    }

    // Throws a ContainerError that names the types when a binding is missing or services need each other in a cycle.
    template <class T>
    T& Get(std::string_view name = {}) {
        return *static_cast<T*>(Resolve(detail::KeyOf<std::remove_const_t<T>>(), name, true));
    }

    template <class T>
    T* Find(std::string_view name = {}) {
        return static_cast<T*>(Resolve(detail::KeyOf<std::remove_const_t<T>>(), name, false));
    }

    template <class T>
    std::vector<T*> GetAll() {
        std::vector<T*> all;
        for (void* instance : ResolveAll(detail::KeyOf<std::remove_const_t<T>>()))
            all.push_back(static_cast<T*>(instance));
        return all;
    }

    // A new object that the caller owns: the arguments go first, and the remaining parameters are resolved.
    template <class T, class... Args>
    std::shared_ptr<T> Create(Args&&... args);

    // Creates the eager services in the order of binding, then runs the start hooks.
    void Start();
    void Tick();
    // Runs the dispose hooks, once. The destructor does if nobody has.
    void Dispose();

private:
    struct Entry {
        const detail::TypeKey* type;
        std::function<void*()> make;
        std::string name;
        bool eager = false;
        void* instance = nullptr;
    };

    struct Exposure {
        Entry* entry;
        void* (*cast)(void*);
    };

    struct Service {
        std::shared_ptr<void> instance;
        IStartable* startable;
        ITickable* tickable;
        IDisposable* disposable;
    };

    template <class Hook, class T>
    static Hook* HookOf(T& instance) {
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<Hook*>(&instance);
        return nullptr;
    }

    template <class T>
    Binding<T> Add(std::function<void*()> make) {
        entries.push_back(std::make_unique<Entry>(detail::KeyOf<T>(), std::move(make)));
        return Binding<T>(*this, *entries.back()).template As<T>();
    }

    void Expose(Entry& entry, const detail::TypeKey* type, void* (*cast)(void*));
    void* Resolve(const detail::TypeKey* type, std::string_view name, bool required);
    std::vector<void*> ResolveAll(const detail::TypeKey* type);
    void* Instantiate(Entry& entry);
    void RunStartHooks();
    // Notes, for error messages, that this type is being constructed until the claim is dropped.
    Connection BeginConstruction(const detail::TypeKey* type);
    std::string DescribeConstruction() const;

    std::vector<std::unique_ptr<Entry>> entries;
    std::unordered_map<const detail::TypeKey*, std::vector<Exposure>> exposures;
    std::vector<Service> created;
    std::vector<const Entry*> resolving;
    std::vector<const detail::TypeKey*> constructing;
    bool started = false;
};

namespace detail {

template <class T>
inline constexpr bool kIsRequest = false;
template <class T>
inline constexpr bool kIsRequest<std::vector<T*>> = true;
template <class T, BindingName Name>
inline constexpr bool kIsRequest<Named<T, Name>> = true;
template <class T>
inline constexpr bool kIsRequest<Lazy<T>> = true;

// Turns into whatever a constructor parameter of Owner asks for.
template <class Owner, std::size_t Position>
struct Dependency {
    Container& container;

    template <class T, class Bare = std::remove_const_t<T>>
        requires(std::is_class_v<T> && !std::is_same_v<Bare, Owner> && !kIsRequest<Bare>)
    operator T&() const {
        return container.Get<T>();
    }
    template <class T>
        requires std::is_class_v<T>
    operator T*() const {
        return container.Find<T>();
    }
    template <class T>
    operator std::vector<T*>() const {
        return container.GetAll<T>();
    }
    template <class T, BindingName Name>
    operator Named<T, Name>() const {
        return {container.Get<T>(Name.text)};
    }
    template <class T>
    operator Lazy<T>() const {
        return Lazy<T>(container);
    }
};

// Tries ever more resolved parameters until a constructor fits.
template <class T, std::size_t... Positions, class... Args>
std::shared_ptr<T> Construct(Container& container, std::index_sequence<Positions...>, Args&&... args) {
    if constexpr (std::is_constructible_v<T, Args..., Dependency<T, Positions>...>) {
        return std::make_shared<T>(std::forward<Args>(args)..., Dependency<T, Positions>{container}...);
    } else {
        static_assert(sizeof...(Positions) < 48, "The container cannot call any constructor of this class");
        return Construct<T>(container, std::make_index_sequence<sizeof...(Positions) + 1>(),
                            std::forward<Args>(args)...);
    }
}

} // namespace detail

template <class T, class... Args>
std::shared_ptr<T> Container::Create(Args&&... args) {
    static_assert(!std::is_abstract_v<T>, "The class leaves an operation of its interfaces undefined");
    const Connection construction = BeginConstruction(detail::KeyOf<T>());
    return detail::Construct<T>(*this, std::index_sequence<>(), std::forward<Args>(args)...);
}

template <class T>
T& Lazy<T>::operator*() const {
    return container->Get<T>();
}

template <class T>
T* Lazy<T>::Find() const {
    return container->Find<T>();
}

} // namespace soma
