// The spoken names and sentences, a package for each term list and language.
#pragma once

#include "engine/packages/catalogue.h"
#include "tools/content/body_models.h"
#include "tools/content/speech.h"

namespace soma::content {

// The compression of the clips.
inline constexpr AudioFormat kSpokenFormat = AudioFormat::Mp3;

// What is said for a name: a paired structure's with the word of its side before it ("left femur", "левая бедренная
// кость").
std::string SpokenName(const TextPair& names, BodySide side, std::string_view language);

// The names of every structure and landmark, each side its own, and the sentences of the right side and the midline.
void AddSpokenPacks(const Body& body, PackageWriter& writer, unsigned threads, const ProgressLine& progress);

} // namespace soma::content
