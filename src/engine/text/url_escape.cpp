/*
 * Codes and decodes text byte by byte, so a multi-byte character becomes several codes.
 */
#include "engine/text/url_escape.h"

#include "engine/text/text.h"

#include <fmt/format.h>

#include <charconv>

namespace soma::text {

std::string EscapeUrlData(std::string_view text) {
    std::string escaped;
    for (const unsigned char byte : text) {
        if ((byte < 0x80 && IsLetterOrDigit(byte)) || byte == '-' || byte == '.' || byte == '_' || byte == '~')
            escaped.push_back(static_cast<char>(byte));
        else
            escaped.append(fmt::format("%{:02X}", byte));
    }
    return escaped;
}

std::string EscapeUrlForm(std::string_view text) {
    // Only a blank can give "%20" here, since a '%' in the text has become "%25" by now.
    return Replace(EscapeUrlData(text), "%20", "+");
}

std::string UnescapeUrl(std::string_view text) {
    std::string plain;
    while (!text.empty()) {
        unsigned char byte = 0;
        // Both digits must be read, so "%4G" stays as it is, and so does a '%' with fewer than two
        // characters after it.
        const bool isCode = text.front() == '%' && text.size() >= 3 &&
                            std::from_chars(text.data() + 1, text.data() + 3, byte, 16).ptr == text.data() + 3;
        plain.push_back(isCode ? static_cast<char>(byte) : text.front() == '+' ? ' ' : text.front());
        text.remove_prefix(isCode ? 3 : 1);
    }
    return plain;
}

} // namespace soma::text
