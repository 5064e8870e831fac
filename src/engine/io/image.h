#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace soma {

// sRGB with straight alpha.
struct Pixel {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    bool operator==(const Pixel&) const = default;
};

class ImageError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

// Pixels row by row, from the top.
struct Image {
    Image() = default;
    // Throws ImageError for a side that is not from 1 to 16384, or more than 64 million pixels.
    Image(std::int64_t width, std::int64_t height, Pixel fill = {});

    Pixel& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Pixel& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const Image&) const = default;

    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
};

// Reads PNG and JPEG. Throws ImageError for anything else, and for a damaged or absurdly large picture.
Image DecodeImage(std::string_view bytes);
std::string EncodePng(const Image& image);

} // namespace soma
