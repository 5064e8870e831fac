/*
 * Checks the image decoders, the hashes and ciphers, and the text encodings against known answers
 * and damaged input. Images are encoded in memory first, so the tests need no files; JPEG goes
 * through libjpeg directly. Broken images must throw, while bad ciphers and bad Base64 give an
 * empty optional.
 */
#include "engine/io/crypto.h"
#include "engine/io/image.h"

#include <jpeglib.h>

namespace soma {
namespace {

using namespace crypto;

std::string EncodeJpeg(Image image) {
    jpeg_error_mgr errors{};
    jpeg_compress_struct info{.err = jpeg_std_error(&errors)};
    jpeg_create_compress(&info);
    // Null and zero make libjpeg allocate the buffer itself. Pointer and size are final only after
    // jpeg_finish_compress, and the buffer is freed here once copied.
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &bytes, &size);
    info.image_width = image.width;
    info.image_height = image.height;
    info.input_components = 4;
    // Must be set before jpeg_set_defaults, which derives the file's colour space from it.
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < image.height; ++y) {
        JSAMPROW row = &image.At(0, y).r;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const std::string jpeg(bytes, bytes + size);
    std::free(bytes);
    return jpeg;
}

TEST(Images, DecodeWholeFilesAndRefuseCutOrAbsurdOnes) {
    Image image(40, 24, {200, 30, 90, 255});
    // One odd pixel in the last corner, alpha included, proves that PNG is exact; the lossy JPEG
    // is compared far from it, with a tolerance.
    image.At(39, 23) = {1, 2, 3, 4};
    const std::string png = EncodePng(image);
    std::string jpeg = EncodeJpeg(image);
    EXPECT_EQ(DecodeImage(png), image);
    EXPECT_NEAR(DecodeImage(jpeg).At(0, 23).r, 200, 3);

    for (const std::string& whole : {png, jpeg})
        for (std::size_t size = 0; size < whole.size() - 20; size += 7)
            EXPECT_THROW(DecodeImage(whole.substr(0, size)), ImageError) << size;

    // After the two marker bytes come two of length and one of precision, so height and width
    // start at offset 5. 0xF001 is 61441, and at four bytes a pixel such an image would need about
    // 15 GB.
    jpeg.replace(jpeg.find("\xFF\xC0") + 5, 4, "\xF0\x01\xF0\x01");
    EXPECT_THAT([&] { DecodeImage(jpeg); }, testing::ThrowsMessage<ImageError>(testing::HasSubstr("61441 by 61441")));
}

TEST(Crypto, MatchesPublishedVectors) {
    EXPECT_EQ(ToHex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ToHex(Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(ToHex(Md5("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ToHex(HmacSha256("Jefe", "what do ya want for nothing?")).substr(0, 16), "5bdcc146bf60754e");
    EXPECT_EQ(ToHex(Pbkdf2Sha256("password", "salt", 4096, 8)), "c513815d77133988");

    const std::string key(kAesKeySize, '\0'), block(kAesBlockSize, '\0');
    // A full block of text still gains a block of padding, so the first 16 bytes alone are refused
    // below.
    const std::string cipher = EncryptAesCbc(key, block, block);
    EXPECT_EQ(ToHex(cipher.substr(0, 16)), "dc95c078a2408989ad48a21492842087");
    EXPECT_EQ(DecryptAesCbc(key, block, cipher), block);
    EXPECT_EQ(DecryptAesCbc(key, block, cipher.substr(0, 16)), std::nullopt);
    EXPECT_EQ(DecryptAesCbc(key, block, ""), std::nullopt);
}

TEST(Crypto, Base64IsStrictAndUuidsAreRandom) {
    // One, two and three bytes cover both lengths of padding and none; the last case yields the
    // two characters that the URL form replaces.
    for (const auto& [bytes, text] : {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"\xFB\xFF\xFE", "+//+"}}) {
        EXPECT_EQ(ToBase64(bytes), text);
        EXPECT_EQ(FromBase64(text), bytes);
        EXPECT_EQ(FromBase64Url(ToBase64Url(bytes)), bytes);
    }
    for (const char* bad : {"Zg", "Z=g=", "====", " Zg=", "Zg*="})
        EXPECT_EQ(FromBase64(bad), std::nullopt) << bad;
    // The fixed 4 and the 8, 9, a or b mark the version and variant of a random UUID.
    EXPECT_THAT(NewUuid(),
                testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    EXPECT_NE(NewUuid(), NewUuid());
}

} // namespace
} // namespace soma
