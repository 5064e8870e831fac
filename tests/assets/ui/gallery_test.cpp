// The shared style sheets, worked through every control of the gallery in both themes, in English and in Russian, at
// scale 1 and 2. The screenshots it leaves under build/screens/ are the ones to look at after changing a sheet.
#include "engine/io/files.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/drop_down.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_field.h"
#include "engine/ui/toggle.h"
#include "tests/support/ui/ui_harness.h"

#include <nlohmann/json.hpp>

namespace soma::ui {
namespace {

struct Look {
    std::string_view theme;
    std::string_view language;
    float scale;

    std::string Name(std::string_view state) const {
        return fmt::format("gallery-{}-{}-{}x{}", theme, language, scale, state);
    }
};

std::string ReadTest(std::string_view file) {
    return files::Read(SourceFolder() / "tests/assets/ui" / file).value();
}

// The gallery in the language, with the link in the theme's accent: markup carries its colours, so a view that
// writes rich text picks them by theme.
std::string GalleryDocument(const Look& look) {
    std::string xml = ReadTest("gallery.xml");
    const auto replaceAll = [&](std::string_view from, std::string_view to) {
        for (std::size_t at = xml.find(from); at != std::string::npos; at = xml.find(from, at + to.size()))
            xml.replace(at, from.size(), to);
    };
    const nlohmann::ordered_json russian = nlohmann::ordered_json::parse(ReadTest("gallery.ru.json"));
    if (look.language == "ru")
        for (const auto& [english, translated] : russian.items())
            replaceAll(fmt::format("\"{}\"", english), fmt::format("\"{}\"", translated.get<std::string>()));
    if (look.theme == "dark")
        replaceAll("#0059D6", "#5C9DFF");
    return xml;
}

struct Gallery : testing::TestWithParam<Look>, UiHarness {
    Gallery() {
        const Look& look = GetParam();
        window.scale = look.scale;
        window.size = glm::ivec2(glm::vec2(1280, 800) * look.scale);
        Write("ui/gallery.xml", GalleryDocument(look));
        Write("ui/gallery.css", ReadTest("gallery.css"));
        document = &ui.Open("ui/gallery.xml");
        document->Root().AddClass(fmt::format("theme-{}", look.theme));
        Frame();
    }

    // What a person would take for a fault of layout: a text cut short, or a text outside the box it belongs to. Layout
    // rounds to whole pixels, which may move an edge by one.
    void ExpectEverythingFits() {
        for (Label* label : document->Root().FindAll<Label>()) {
            if (!label->IsDisplayed() || label->Text().empty())
                continue;
            EXPECT_FALSE(label->IsEllipsized()) << "\"" << label->Text() << "\" is cut short";
            const Element* parent = label->Parent();
            if (!parent)
                continue;
            const Rect own = label->WorldBound(), outer = parent->WorldBound();
            EXPECT_GE(own.x, outer.x - 1) << label->Text();
            EXPECT_LE(own.Max().x, outer.Max().x + 1) << label->Text();
            EXPECT_LE(own.Max().x, 1280.5f) << label->Text();
        }
    }

    // Each text is drawn where its label lies: inside the label's box the picture has ink that stands out.
    void ExpectTextInItsPlace() {
        const Image picture = Picture();
        const float scale = GetParam().scale;
        for (Label* label : document->Root().FindAll<Label>()) {
            if (!label->IsDisplayed() || text::IsBlank(label->Text()) || !label->Children().empty())
                continue;
            const Rect box = label->WorldBound();
            std::array<int, 3> least{255, 255, 255}, most{0, 0, 0};
            for (int y = static_cast<int>(box.y * scale); y < static_cast<int>(box.Max().y * scale); ++y)
                for (int x = static_cast<int>(box.x * scale); x < static_cast<int>(box.Max().x * scale); ++x) {
                    const Pixel pixel =
                        picture.At(std::clamp(x, 0, picture.width - 1), std::clamp(y, 0, picture.height - 1));
                    const std::array<int, 3> channels{pixel.r, pixel.g, pixel.b};
                    for (std::size_t channel = 0; channel < 3; ++channel) {
                        least[channel] = std::min(least[channel], channels[channel]);
                        most[channel] = std::max(most[channel], channels[channel]);
                    }
                }
            int spread = 0;
            for (std::size_t channel = 0; channel < 3; ++channel)
                spread = std::max(spread, most[channel] - least[channel]);
            EXPECT_GT(spread, 40) << "\"" << label->Text() << "\" shows no ink in its box";
        }
    }

    Document* document = nullptr;
};

TEST_P(Gallery, WorksAndFitsInEveryLook) {
    const Look& look = GetParam();
    ExpectEverythingFits();
    // The theme's tokens reach the page.
    const Pixel background = Picture().At(static_cast<int>(640 * look.scale), static_cast<int>(4 * look.scale));
    const Pixel expected = look.theme == "dark" ? Pixel{0x11, 0x11, 0x11, 255} : Pixel{0xF2, 0xF4, 0xF7, 255};
    EXPECT_EQ(background, expected);
    ExpectTextInItsPlace();

    // The states of the controls, worked as a person would.
    auto& sounds = *document->Root().Find<Toggle>("sounds");
    ASSERT_TRUE(driver.Click("sounds"));
    EXPECT_TRUE(sounds.Value());
    auto& opacity = *document->Root().Find<Slider>("opacity");
    ASSERT_TRUE(driver.Drag("opacity", {60, 0}));
    EXPECT_GT(opacity.Value(), 0.4f);
    ASSERT_TRUE(driver.Type("email", look.language == "ru" ? "студент@пример.рф" : "student@example.com"));
    EXPECT_EQ(document->Root().Find<TextField>("email")->Value().empty(), false);
    ASSERT_TRUE(driver.Hover("primary"));
    driver.Frames(20); // The hover's transition runs its course.
    ExpectEverythingFits();

    // The tooltip of the icon at the window's edge stays inside the window, over the page.
    ASSERT_TRUE(driver.Hover("settings"));
    driver.Frames(45);
    const auto tooltips = ui.Documents().back()->Root().FindAll<Tooltip>();
    ASSERT_EQ(tooltips.size(), 1u);
    const Rect tip = tooltips[0]->WorldBound();
    EXPECT_GE(tip.x, 0);
    EXPECT_LE(tip.Max().x, 1280);
    EXPECT_FALSE(tooltips[0]->IsEllipsized());
    driver.SaveScreenshot(look.Name(""));

    // The drop-down's menu, over the page, and a choice in it.
    ASSERT_TRUE(driver.Click("language"));
    driver.Frames(10);
    const auto items = ui.Documents().back()->Root().FindAll<Button>({.className = "dropdown-item"});
    ASSERT_EQ(items.size(), 2u);
    ExpectEverythingFits();
    driver.SaveScreenshot(look.Name("-menu"));
    ASSERT_TRUE(driver.Click(*items[1]));
    driver.Frames(2);
    EXPECT_EQ(document->Root().Find<DropDown>("language")->Index(), 1);

    // A dialog over everything, closed by its button.
    Element& dialog = *document->Root().Find("dialog");
    const Connection closing = document->Root().Find("cancel")->OnClick([&] { dialog.SetDisplayed(false); });
    dialog.SetDisplayed(true);
    driver.Frames(2);
    const Element& primary = *document->Root().Find("primary");
    EXPECT_NE(ui.ElementAt(primary.WorldBound().Center() * look.scale), &primary) << "the scrim covers the page";
    ASSERT_TRUE(driver.Hover("confirm"));
    driver.Frames(20);
    ExpectEverythingFits();
    driver.SaveScreenshot(look.Name("-dialog"));
    ASSERT_TRUE(driver.Click("cancel"));
    driver.Frames(2);
    EXPECT_FALSE(dialog.IsDisplayed());

    Element& sheet = *document->Root().Find("sheet");
    sheet.SetDisplayed(true);
    driver.Frames(2);
    ExpectEverythingFits();
    driver.SaveScreenshot(look.Name("-sheet"));
}

TEST(Theme, BackgroundImagesComeFromTheResources) {
    UiHarness harness;
    Image picture(4, 4, {255, 255, 255, 255});
    harness.Write("ui/white.png", EncodePng(picture));
    harness.Write("ui/cover.xml", R"(<Document><Style src="ui/theme/tokens.css"/><Style src="ui/theme/controls.css"/>
        <Container class="card" style="width: 200px; height: 100px; background-image: url(ui/white.png);
                   background-size: fill; image-tint: #006BFF"/></Document>)");
    harness.ui.Open("ui/cover.xml");
    harness.Frame();
    EXPECT_EQ(harness.Picture(kBlack).At(100, 50), (Pixel{0x00, 0x6B, 0xFF, 255})) << "tinted by the style";
}

std::vector<Look> EveryLook() {
    std::vector<Look> looks;
    for (const std::string_view theme : {"light", "dark"})
        for (const std::string_view language : {"en", "ru"})
            for (const float scale : {1.0f, 2.0f})
                looks.push_back({theme, language, scale});
    return looks;
}

INSTANTIATE_TEST_SUITE_P(Looks, Gallery, testing::ValuesIn(EveryLook()), [](const auto& info) {
    return fmt::format("{}_{}_{}x", info.param.theme, info.param.language, info.param.scale);
});

} // namespace
} // namespace soma::ui
