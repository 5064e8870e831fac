/*
 * Answers requests for a type and name by finding an entry, creating its instance on demand and
 * running the hooks of what was created. Resolve and ResolveAll go through Instantiate to the
 * entry's make function, and the constructor it calls may ask for more services and so come back
 * here. Two stacks follow that nesting: one detects cycles, the other words the error messages. A
 * service joins the created list after those its constructor asked for, which gives the hooks
 * their order.
 */
#include "engine/core/container.h"

namespace soma {

namespace {

// Cuts the type out of a signature that ends in "[T = soma::Name]".
std::string_view NameOf(const detail::TypeKey* type) {
    // A signature ending in "[T = soma::Clock]" gives "Clock". The scopes are tried from the
    // outside in, so a type in an unnamed namespace inside soma loses both.
    std::string_view name = type->signature;
    name.remove_prefix(name.find("T = ") + 4);
    name.remove_suffix(1);
    for (const std::string_view scope : {"soma::", "(anonymous namespace)::"})
        if (name.starts_with(scope))
            name.remove_prefix(scope.size());
    return name;
}

} // namespace

Container::Container() {
    BindInstance(*this);
}

Container::~Container() {
    Dispose();
    while (!created.empty()) {
        // The service leaves the list before its destructor runs, so the list is in order if that
        // destructor reaches the container.
        const Service last = std::move(created.back());
        created.pop_back();
    }
}

void Container::Start() {
    for (std::size_t index = 0; index < entries.size(); ++index)
        if (entries[index]->eager)
            Instantiate(*entries[index]);
    // Set after the eager services exist: until then Instantiate holds back the start hooks, so a
    // Start hook finds them all created.
    started = true;
    RunStartHooks();
}

// Hooks may create more services, hence the indices.
void Container::Tick() {
    for (std::size_t index = 0; index < created.size(); ++index)
        if (ITickable* service = created[index].tickable)
            CallAndLogFailure([service] { service->Tick(); });
}

void Container::Dispose() {
    started = false;
    for (std::size_t index = created.size(); index-- > 0;) {
        // Both hooks are cleared before the call, so a later Tick skips the service and a second
        // Dispose does not repeat the hook.
        created[index].tickable = nullptr;
        if (IDisposable* service = std::exchange(created[index].disposable, nullptr))
            CallAndLogFailure([service] { service->Dispose(); });
    }
}

void Container::RunStartHooks() {
    // A Start hook may create a service and so enter this function again through Instantiate.
    // Clearing the pointer first keeps the nested run from starting the same service twice. An
    // exception from a hook goes to the caller.
    for (std::size_t index = 0; index < created.size(); ++index)
        if (IStartable* service = std::exchange(created[index].startable, nullptr))
            service->Start();
}

void Container::Expose(Entry& entry, const detail::TypeKey* type, void* (*cast)(void*)) {
    // Instances are stored as void*, so the cast is kept beside the entry: an interface may lie at
    // another address than the object itself.
    exposures[type].push_back({&entry, cast});
}

void* Container::Resolve(const detail::TypeKey* type, std::string_view name, bool required) {
    const std::vector<Exposure>& candidates = exposures[type];
    // Searching backwards finds the latest binding. An empty name matches just the unnamed ones.
    const auto found = std::find_if(candidates.rbegin(), candidates.rend(),
                                    [name](const Exposure& exposure) { return exposure.entry->name == name; });
    if (found != candidates.rend()) {
        // Copied because a constructor may bind more services, which can move the elements of this
        // vector.
        const Exposure exposure = *found;
        return exposure.cast(Instantiate(*exposure.entry));
    }
    if (!required)
        return nullptr;
    const std::string named = name.empty() ? "" : fmt::format(" named '{}'", name);
    // If A is being constructed and B is missing, the message reads "Nothing is bound: A -> B".
    throw ContainerError(fmt::format("Nothing is bound: {}{}{}", DescribeConstruction(), NameOf(type), named));
}

std::vector<void*> Container::ResolveAll(const detail::TypeKey* type) {
    std::vector<void*> all;
    // Walks a copy for the same reason as in Resolve. Named bindings are left out, and a type
    // without bindings gives an empty list.
    for (const Exposure& exposure : std::vector(exposures[type]))
        if (exposure.entry->name.empty())
            all.push_back(exposure.cast(Instantiate(*exposure.entry)));
    return all;
}

void* Container::Instantiate(Entry& entry) {
    if (entry.instance)
        return entry.instance;
    // An entry still on the stack is in the middle of its own make call, so asking for it again is
    // a cycle.
    if (std::ranges::find(resolving, &entry) != resolving.end())
        throw ContainerError(fmt::format("Services need each other: {}{}", DescribeConstruction(), NameOf(entry.type)));

    resolving.push_back(&entry);
    Connection resolution([this] { resolving.pop_back(); });
    entry.instance = entry.make();
    // Takes the entry off the stack now, since the check below needs it gone. If make throws, the
    // Connection does it instead, and the instance stays null, so a later request tries again.
    resolution.Disconnect();

    // Waits for the outermost request, so that no Start hook runs while a service that led to this
    // one is still under construction.
    if (started && resolving.empty())
        RunStartHooks();
    return entry.instance;
}

Connection Container::BeginConstruction(const detail::TypeKey* type) {
    constructing.push_back(type);
    return Connection([this] { constructing.pop_back(); });
}

std::string Container::DescribeConstruction() const {
    std::string path;
    for (const detail::TypeKey* type : constructing)
        path += fmt::format("{} -> ", NameOf(type));
    return path;
}

} // namespace soma
