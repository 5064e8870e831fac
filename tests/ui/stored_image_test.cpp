// The stored picture: the part of it that fits the element's shape, read from whatever path the preferences hold,
// and the failures that leave the element as it was.
#include "engine/io/files.h"
#include "engine/io/preferences.h"
#include "services/log/log_service.h"
#include "tests/support/ui/ui_harness.h"
#include "ui/stored_image.h"

#include <gtest/gtest.h>

namespace soma {
namespace {

using namespace testing;

// Checks StoredImage first as plain crop arithmetic, then along the whole path from file to
// element. Store writes a file and puts its path in the preferences under the image's key, Load
// awaits the loading and runs a frame, and the test then reads the element's picture. Pictures
// made by Rows carry their coordinates in their colours, so one pixel tells where the cut was
// made. The log keeps warnings, which separates a quiet miss from a reported failure.
struct WarningLog final : ILogService {
    void Log(LogLevel level, std::string_view text, std::source_location) override {
        // Other levels are dropped, so an empty list says nothing about errors or information
        // logged.
        if (level == LogLevel::Warning)
            warnings.emplace_back(text);
    }
    std::vector<std::string> warnings;
};

// A part is left, top, width, height. A 200 by 100 box on a 400 by 400 picture keeps the full
// width and 400 / 2 = 200 rows, starting at (400 - 200) / 2 = 100. Only the box's shape counts, so
// 50 by 50 takes the whole of a 10 by 10 picture. NaN has a case of its own because every ordered
// comparison with it is false, and a test for "zero or less" alone would let it pass.
TEST(StoredImageCrop, CutsTheMiddleToTheBoxsShapeAndNothingForABoxOfNoArea) {
    const struct {
        float boxWidth, boxHeight;
        int width, height;
        std::optional<ImagePart> part;
    } cases[] = {
        {200, 100, 400, 400, ImagePart{0, 100, 400, 200}},
        {100, 200, 400, 400, ImagePart{100, 0, 200, 400}},
        {64, 64, 300, 100, ImagePart{100, 0, 100, 100}},
        {50, 50, 10, 10, ImagePart{0, 0, 10, 10}},
        // A very thin box still leaves a pixel.
        {1000, 1, 3, 3, ImagePart{0, 1, 3, 1}},
        {0, 100, 400, 400, std::nullopt},
        {100, 0, 400, 400, std::nullopt},
        {0, 0, 400, 400, std::nullopt},
        {-5, 10, 400, 400, std::nullopt},
        {std::numeric_limits<float>::quiet_NaN(), 10, 400, 400, std::nullopt},
        {100, 100, 0, 400, std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(StoredImage::CenterCrop(each.boxWidth, each.boxHeight, each.width, each.height), each.part)
            << each.boxWidth << "x" << each.boxHeight << " of " << each.width << "x" << each.height;
}

struct StoredImages : Test, ui::UiHarness {
    StoredImages() {
        Write("ui/test/stored_image.xml", R"(<Document>
    <Image name="wide" style="width: 200px; height: 100px;"/>
    <Image name="hidden" style="width: 50px; height: 100px; display: none;"/>
</Document>)");
        document = &ui.Open("ui/test/stored_image.xml");
        Frame();
    }
    // The body runs before the members are destroyed, so the loop's work is abandoned while the
    // image, the preferences and the log still exist.
    ~StoredImages() { loop.AbandonWork(); }

    ui::ImageElement& Named(std::string_view name) { return *document->Root().Find<ui::ImageElement>(name); }
    // A picture whose rows are numbered by their green channel.
    static Image Rows(int width, int height) {
        // Coordinates are narrowed to eight bits and would repeat from 256 on, so pictures made
        // here should stay within 256 pixels a side.
        Image picture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.At(x, y) = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255};
        return picture;
    }
    void Store(const std::filesystem::path& file, std::string_view bytes) {
        // The path may lie in folders that do not exist yet, as in the test with special
        // characters.
        std::filesystem::create_directories(file.parent_path());
        files::Replace(file, bytes);
        preferences.SetString(image.Key(), file.string());
    }
    bool Load(std::string_view name) {
        // The result is taken before the frame runs, and true does not mean that a picture is
        // showing: the hidden element gets true and still has none.
        const bool loaded = Await(image.LoadAsync(Named(name)));
        Frame();
        return loaded;
    }

    ui::Document* document = nullptr;
    Preferences preferences{folder / "preferences.json"};
    WarningLog log;
    // Declared after the preferences and the log that it is built with, so it is destroyed before
    // them.
    StoredImage image{preferences, log};
};

TEST_F(StoredImages, ShowTheMiddleOfTheFileWhateverCharactersItsPathHolds) {
    // Characters that an address would read as its own: the path is read as a path.
    const auto file = folder / "my pictures #1" / "50% ?done" / "avatar.png";
    Store(file, EncodePng(Rows(200, 200)));
    EXPECT_TRUE(Load("wide"));
    const Image* shown = Named("wide").Picture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width, 200);
    EXPECT_EQ(shown->height, 100);
    // The box is twice as wide as high, so 100 of the 200 rows remain, from (200 - 100) / 2 = 50.
    // Shown row 0 is therefore row 50 of the file, and shown row 99 is row 149.
    EXPECT_EQ(shown->At(0, 0).g, 50) << "the top quarter is cut off";
    EXPECT_EQ(shown->At(199, 99).g, 149);
    EXPECT_EQ(shown->At(199, 99).r, 199);
    EXPECT_EQ(Named("wide").Fit(), ui::ImageFit::Contain);
    EXPECT_THAT(log.warnings, IsEmpty());
}

TEST_F(StoredImages, WaitForABoxOfSomeSizeBeforeCutting) {
    Store(folder / "tall.png", EncodePng(Rows(100, 100)));
    EXPECT_TRUE(Load("hidden"));
    EXPECT_EQ(Named("hidden").Picture(), nullptr) << "a box of no size gives no shape";
    Named("hidden").SetDisplayed(true);
    Frame();
    const Image* shown = Named("hidden").Picture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width, 50);
    EXPECT_EQ(shown->height, 100);
    // The box is 50 by 100, so 50 of the 100 columns remain, from (100 - 50) / 2 = 25.
    EXPECT_EQ(shown->At(0, 0).r, 25);
}

TEST_F(StoredImages, LeaveTheElementAsItWasWhenThereIsNothingToShow) {
    const auto former = std::make_shared<const Image>(Rows(4, 2));
    Named("wide").SetImage(former);

    // Nothing stored, and a file that was deleted: no failure at all.
    EXPECT_FALSE(Load("wide"));
    Store(folder / "gone.png", EncodePng(Rows(10, 10)));
    // The preference still holds the path, so this is a stored choice without its file, unlike the
    // first load, which finds nothing stored.
    std::filesystem::remove(folder / "gone.png");
    EXPECT_FALSE(Load("wide"));
    EXPECT_THAT(log.warnings, IsEmpty());

    // A file that is no picture: one warning.
    Store(folder / "notes.png", "not a picture");
    EXPECT_FALSE(Load("wide"));
    EXPECT_THAT(log.warnings, ElementsAre(HasSubstr("notes.png")));
    // The same address, not just an equal picture: the element was never given another.
    EXPECT_EQ(Named("wide").Picture(), former.get());
}

TEST_F(StoredImages, ShowNothingOfALoadThatANewerPictureOvertook) {
    Store(folder / "old.png", EncodePng(Rows(40, 40)));
    // Kept without being awaited, so that Show below comes before its result is taken.
    Task<bool> load = image.LoadAsync(Named("wide"));
    const auto chosen = std::make_shared<const Image>(Rows(20, 10));
    image.Show(Named("wide"), chosen);
    // The file is a good picture, yet the load reports false because its picture was not the one
    // to be shown.
    EXPECT_FALSE(Await(std::move(load)));
    Frame();
    EXPECT_EQ(Named("wide").Picture(), chosen.get()) << "of the box's shape already, so shown whole";
}

} // namespace
} // namespace soma
