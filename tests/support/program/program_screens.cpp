/*
 * Gives a test program's options, whose install step replaces the screen registry with a copy
 * lacking the viewer when the test asks for that.
 */
#include "tests/support/program/program_screens.h"

#include "app/installers.h"
#include "ui/screen_registry.h"

namespace soma {

class ViewerView;

ProgramScreens::ProgramScreens() {
    // The flag is static, so a value left by an earlier test is reset here.
    withViewer = true;
}

WholeProgramOptions ProgramScreens::Options() const {
    return {.install =
                [](Container& container) {
                    // Read at each install, not when the options are made, so a test can change
                    // the flag and restart the program. When set, the registry already bound
                    // stays.
                    if (withViewer)
                        return;
                    const ScreenRegistry full = MakeScreenRegistry();
                    ScreenRegistry registry;
                    for (const ScreenDescriptor& descriptor : full.All())
                        if (descriptor.View() != ScreenKey::Of<ViewerView>())
                            registry.Add(descriptor);
                    container.BindValue(std::move(registry));
                },
            .resourceFolders = {resources.Path()}};
}

} // namespace soma
