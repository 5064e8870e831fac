/*
 * Checks where the texture loader takes a picture from: memory, disk, resources or the server. The
 * server's replies are lined up in answers and the requests recorded in asked, so the length of
 * asked tells whether the network was used. The pictures differ in width, which names the reply
 * they came from.
 */
#include "content/textures/texture_loader.h"
#include "engine/io/image.h"
#include "tests/app/backend_fixture.h"

namespace soma {
namespace {

using namespace testing;

struct Textures : BackendClient {
    ITextureLoader& Loader() { return Get<ITextureLoader>(); }
    static std::string Png(int width) { return EncodePng(Image(width, 1, {200, 10, 10, 255})); }
    // A load that fails gives no texture, which reads as width 0.
    int WidthOf(std::string reference) {
        const TexturePointer texture = Await(Loader().LoadAsync(std::move(reference), {}));
        return texture ? texture->image.width : 0;
    }
};

TEST_F(Textures, OneDownloadServesEveryCallerAndTheDiskServesTheNextRun) {
    answers = {{200, Png(3)}};
    const std::string url = server.Url("/x.png");
    std::vector<Task<TexturePointer>> loads;
    // Blanks and quotes around an address are dropped, so these three share one download, and the
    // comparisons below find the very same texture.
    for (const std::string& reference : {url, " '" + url + "' ", "\"" + url + "\""})
        loads.push_back(Loader().LoadAsync(reference, {}));
    EXPECT_EQ(Await(loads[0])->image.width, 3);
    EXPECT_EQ(Await(loads[1]), Await(loads[0]));
    EXPECT_EQ(Await(loads[2]), Await(loads[0]));
    Restart();
    EXPECT_EQ(WidthOf(url), 3);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(Textures, ReferencesTakeTheirOwnRoads) {
    answers = {{200, Png(2)}, {200, Png(4)}};
    EXPECT_EQ(WidthOf("/pictures/a.png"), 2);
    // The name is trimmed and its inner blank escaped, while the query is kept:
    // /media/heart%201?size=small.
    EXPECT_EQ(WidthOf("media: heart 1 ? size=small"), 4);
    EXPECT_THAT(asked, ElementsAre("GET /pictures/a.png [] ", "GET /media/heart%201?size=small [] "));

    Restart();
    EXPECT_EQ(WidthOf("/pictures/a.png"), 2);
    EXPECT_TRUE(Loader().TryGetCached("media: heart 1 ? size=small"));
    EXPECT_EQ(asked.size(), 2u);
    // Asking the cache must not start a download.
    EXPECT_FALSE(Loader().TryGetCached("/never/fetched.png"));
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(Textures, WhatIsNoPictureIsNeitherKeptNorFatal) {
    // No picture, an error status, and one byte more than a download may have.
    answers = {{200, "not a picture"}, {404, ""}, {200, std::string(TextureLoader::kMaxDownloadBytes + 1, 'x')}};
    EXPECT_EQ(WidthOf("/a.png"), 0);
    EXPECT_EQ(WidthOf("/b.png"), 0);
    EXPECT_EQ(WidthOf("/c.png"), 0);
    EXPECT_EQ(warnings.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(data.path / "cache/textures"));

    // A damaged file in the cache is dropped and fetched again.
    answers = {{200, Png(5)}, {200, Png(6)}};
    EXPECT_EQ(WidthOf("/d.png"), 5);
    for (const auto& file : std::filesystem::directory_iterator(data.path / "cache/textures"))
        files::Replace(file.path(), "damaged");
    // Empties the memory, so that the damaged file has to be read.
    Restart();
    EXPECT_EQ(WidthOf("/d.png"), 6);
}

TEST_F(Textures, ResourcesAnswerWithoutTheirPrefixOrExtension) {
    AddResource("icons/dot.png", Png(7));
    // The .jpg asked for is answered by the .png that exists.
    EXPECT_EQ(WidthOf("assets/icons/dot.jpg"), 7);
    EXPECT_EQ(WidthOf("icons/missing"), 0);
    EXPECT_THAT(asked, IsEmpty());
}

} // namespace
} // namespace soma
