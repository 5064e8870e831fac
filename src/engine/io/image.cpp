/*
 * Decodes PNG through libpng's simplified interface and JPEG through libjpeg, both into RGBA
 * pixels, and encodes PNG. DecodeImage picks the decoder by the first bytes. Both decoders build
 * the Image from the header's size before they decode pixels, so its constructor enforces the
 * limits for them, and errors of either library end as ImageError.
 */
#include "engine/io/image.h"

#include <fmt/format.h>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace soma {

namespace {

constexpr std::int64_t kMaxSide = 16384;
// Needed besides the side limit: 16384 by 16384 would be over 268 million pixels.
constexpr std::int64_t kMaxPixels = 64'000'000;

struct Png : png_image {
    Png() : png_image{.version = PNG_IMAGE_VERSION} {}
    ~Png() { png_image_free(this); }

    void Check(int succeeded) const {
        if (!succeeded)
            throw ImageError(fmt::format("Bad PNG: {}", message));
    }
};

Image DecodePng(std::string_view bytes) {
    Png png;
    png.Check(png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()));
    Image image(png.width, png.height);
    // Set after the header is read, since that step fills in the file's own format. The change
    // asks libpng to convert to the layout of Pixel.
    png.format = PNG_FORMAT_RGBA;
    png.Check(png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr));
    return image;
}

// The library reports an error by jumping, so all that must be cleaned up lives here and not in the frame it leaves.
struct JpegReader {
    // Zeroed, so that the destructor can run even if the decompressor was never created.
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf failure;
    Image image;

    ~JpegReader() { jpeg_destroy_decompress(&info); }

    // The library requires that its error handler does not return. The jump lands at the setjmp in
    // Read, which then gives false.
    [[noreturn]] static void Fail(j_common_ptr common) {
        std::longjmp(static_cast<JpegReader*>(common->client_data)->failure, 1);
    }

    bool Read(std::string_view bytes) {
        // The error manager must be in place before the decompressor is created, since creating it
        // can already fail.
        info.err = jpeg_std_error(&errors);
        info.client_data = this;
        errors.error_exit = Fail;
        // A file that ends early is only a warning to the library, which would fill the rest with grey.
        errors.emit_message = [](j_common_ptr common, int) {
            if (common->err->msg_code == JWRN_JPEG_EOF)
                Fail(common);
        };
        if (setjmp(failure))
            return false;

        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_read_header(&info, TRUE);
        image = Image(info.image_width, info.image_height);
        // Reading the header sets a default colour space, so this must follow it and come before
        // the start.
        info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&info);
        // jpeg_read_scanlines advances output_scanline, which moves the loop on.
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = &image.At(0, static_cast<int>(info.output_scanline)).r;
            jpeg_read_scanlines(&info, &row, 1);
        }
        return true;
    }
};

Image DecodeJpeg(std::string_view bytes) {
    JpegReader reader;
    if (reader.Read(bytes))
        return std::move(reader.image);
    char message[JMSG_LENGTH_MAX];
    reader.errors.format_message(reinterpret_cast<j_common_ptr>(&reader.info), message);
    throw ImageError(fmt::format("Bad JPEG: {}", message));
}

} // namespace

Image::Image(std::int64_t width, std::int64_t height, Pixel fill)
    : width(static_cast<int>(width)), height(static_cast<int>(height)) {
    // The sides are tested first, so the product is formed only from small numbers and cannot
    // overflow. The 64-bit parameters keep a header's huge side from being cut to a harmless one
    // before the test.
    if (std::min(width, height) < 1 || std::max(width, height) > kMaxSide || width * height > kMaxPixels)
        throw ImageError(fmt::format("A picture cannot be {} by {} pixels", width, height));
    pixels.assign(width * height, fill);
}

Image DecodeImage(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG"))
        return DecodePng(bytes);
    if (bytes.starts_with("\xFF\xD8"))
        return DecodeJpeg(bytes);
    throw ImageError("The picture is neither PNG nor JPEG");
}

std::string EncodePng(const Image& image) {
    Png png;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGBA;
    // An upper bound for the buffer. The write puts the true length in `size`, and the text is cut
    // to it.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::string bytes(size, '\0');
    png.Check(png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr));
    bytes.resize(size);
    return bytes;
}

} // namespace soma
