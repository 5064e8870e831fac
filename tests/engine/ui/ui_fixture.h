#pragma once

#include "tests/support/ui/ui_harness.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

namespace soma::ui {

// A harness whose documents come from text the test writes.
struct UiTest : testing::Test, UiHarness {
    // Opens the markup, wrapped in <Document>, with the sheet, and runs a frame.
    Document& Show(std::string_view xml, std::string_view css = "", int sortOrder = 0) {
        const std::string name = fmt::format("ui/test{}", ++opened);
        Write(name + ".css", css);
        Write(name + ".xml", fmt::format("<Document><Style src=\"{}.css\"/>{}</Document>", name, xml));
        Document& document = ui.Open(name + ".xml", sortOrder);
        Frame();
        return document;
    }

    template <class T = Element>
    T& Get(std::string_view name) {
        for (Document* document : ui.Documents())
            if (T* found = document->Root().Find<T>(name))
                return *found;
        throw std::runtime_error(fmt::format("No element {}", name));
    }

    int opened = 0;
};

} // namespace soma::ui
