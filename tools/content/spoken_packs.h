// The spoken names and sentences, a package for each term list and language.
#pragma once

#include "engine/packages/catalogue.h"
#include "tools/content/body_models.h"
#include "tools/content/mesh_cache.h"
#include "tools/content/speech.h"

namespace soma::content {

// The compression of the clips.
inline constexpr AudioFormat kSpokenFormat = AudioFormat::Mp3;

// What is said for a name: a paired structure's with the word of its side before it ("left femur", "левая бедренная
// кость").
std::string SpokenName(const TextPair& names, BodySide side, std::string_view language);

// The names of every structure and landmark, each side its own, and the sentences of the right side and the midline.
// They are kept in `cache` by a digest of all that is said, so that a build that changes none of them (an edit of a
// lesson) speaks none again; what it keeps of other names is dropped.
void AddSpokenPacks(const Body& body, PackageWriter& writer, const MeshCache& cache, unsigned threads,
                    const ProgressLine& progress);

} // namespace soma::content
