/*
 * Writes a page for the viewer into a temporary resource folder and registers it with a presenter
 * that records its openings. The page is written on construction, before a program made from the
 * options can look for it.
 */
#include "tests/support/program/stand_in_screens.h"

#include "app/installers.h"
#include "engine/io/files.h"
#include "ui/screen_registry.h"

namespace soma {

StandInScreens::StandInScreens() {
    for (const std::string_view name : {"viewer"})
        files::Replace(resources / fmt::format("ui/stand_in/{}.xml", name),
                       fmt::format(R"(<Document><Style src="ui/theme/tokens.css"/>
    <Container style="flex-grow: 1; padding: 24px; background-color: var(--background);">
        <Label name="title" text="{}"/></Container></Document>)",
                                   name));
    // The record is static and shared by all instances, so openings from an earlier test would
    // otherwise be counted in this one.
    StandInPresenter<ViewerView>::opened.clear();
    withViewer = true;
}

WholeProgramOptions StandInScreens::Options() const {
    return {.install =
                [](Container& container) {
                    ScreenRegistry registry = MakeScreenRegistry();
                    // Checked at each install, so a changed flag takes effect on the next restart;
                    // when unset, the program's own registry is bound as it is.
                    if (withViewer)
                        registry.Add(ScreenRegistry::DescribeScreen<ViewerView, StandInPresenter<ViewerView>>(
                            "stand_in/viewer"));
                    container.BindValue(std::move(registry));
                },
            .resourceFolders = {resources.Path()}};
}

} // namespace soma
