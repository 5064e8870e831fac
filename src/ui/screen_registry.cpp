/*
 * Checks and stores the descriptors that screens are built from, and derives document paths from
 * them. A descriptor enters through Add, which keeps view keys and names unique; Find hands out a
 * reference into the table, and the descriptor then runs its stored factories. The path functions
 * only compose strings and do not look whether a document exists.
 */
#include "ui/screen_registry.h"

#include "engine/text/text.h"

namespace soma {

ScreenDescriptor::ScreenDescriptor(std::string name, std::optional<ScreenKey> view, ViewFactory makeView,
                                   PresenterFactory makePresenter, std::string portraitPath,
                                   std::optional<std::string> landscapePath, int flags)
    : name(std::move(name)),
      view(view),
      makeView(std::move(makeView)),
      makePresenter(std::move(makePresenter)),
      portraitPath(std::move(portraitPath)),
      landscapePath(std::move(landscapePath)),
      flags(flags) {
    // Read through this->, because the parameter of the same name has already been moved from.
    if (text::IsBlank(this->name))
        throw std::invalid_argument("A screen descriptor needs a name");
}

std::shared_ptr<ScreenView> ScreenDescriptor::MakeView(Container& container, ViewContext context) const {
    if (!makeView)
        throw ScreenNotFound(fmt::format("{} has no view", name));
    return makeView(container, std::move(context));
}

std::shared_ptr<ScreenPresenter> ScreenDescriptor::MakePresenter(Container& container, ScreenView& view) const {
    if (!makePresenter)
        throw ScreenNotFound(fmt::format("{} has no presenter", name));
    return makePresenter(container, view);
}

ScreenDescriptor ScreenRegistry::DescribeName(std::string name) {
    // Both copies are taken before the name is moved away. The entry has no view key, so Find
    // never returns it, and no factories, so MakeView and MakePresenter throw for it.
    std::string path = name;
    std::optional<std::string> landscape = name;
    return {std::move(name), std::nullopt, nullptr, nullptr, std::move(path), std::move(landscape), kNameOnly};
}

void ScreenRegistry::Add(ScreenDescriptor descriptor) {
    // Reserved names have no view key, so the key test is skipped for them and several can
    // coexist; the name test still applies to every entry.
    for (const ScreenDescriptor& entry : entries)
        if ((descriptor.View() && entry.View() == descriptor.View()) || entry.Name() == descriptor.Name())
            throw std::invalid_argument(fmt::format("{} is registered twice", descriptor.Name()));
    // Growing the vector may move its elements: a reference obtained from Find must not be held
    // across a later Add.
    entries.push_back(std::move(descriptor));
}

const ScreenDescriptor& ScreenRegistry::Find(ScreenKey view) const {
    for (const ScreenDescriptor& entry : entries)
        if (entry.View() == view)
            return entry;
    throw ScreenNotFound(fmt::format("No screen is registered for {}", view.Name()));
}

std::optional<std::string> ScreenRegistry::BuildAssetPath(std::string_view prefix, std::string_view path,
                                                          std::string_view extension) {
    // Without this a blank path would yield a file such as "ui/.xml".
    if (text::IsBlank(path))
        return std::nullopt;
    return fmt::format("{}/{}.{}", prefix, path, extension);
}

std::optional<std::string> ScreenRegistry::PortraitDocumentPath(const ScreenDescriptor& descriptor) {
    return BuildAssetPath(kPortraitFolder, descriptor.PortraitPath(), kDocumentExtension);
}

std::optional<std::string> ScreenRegistry::LandscapeDocumentPath(const ScreenDescriptor& descriptor) {
    if (!descriptor.LandscapePath())
        return std::nullopt;
    return BuildAssetPath(kLandscapeFolder, *descriptor.LandscapePath(), kDocumentExtension);
}

std::string ScreenRegistry::TouchDocumentPath(std::string_view documentPath) {
    const std::size_t dot = documentPath.rfind('.');
    const std::size_t slash = documentPath.rfind('/');
    // A dot counts as the start of an extension only in the last path segment. In "ui/a.b/c" the
    // dot is at 4 and the last slash at 6, so the suffix goes to the very end: "ui/a.b/c_touch".
    const std::size_t end =
        dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ? documentPath.size() : dot;
    return fmt::format("{}{}{}", documentPath.substr(0, end), kTouchSuffix, documentPath.substr(end));
}

} // namespace soma
