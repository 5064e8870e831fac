// The spoken names and sentences, a package for each term list and language.
#pragma once

#include "engine/packages/catalogue.h"
#include "tools/content/body_models.h"
#include "tools/content/speech.h"

namespace soma::content {

// The compression of the clips.
inline constexpr AudioFormat kSpokenFormat = AudioFormat::Mp3;

// Names and sentences of the right side and the midline, and the names of their landmarks.
void AddSpokenPacks(const Body& body, PackageWriter& writer, unsigned threads, const ProgressLine& progress);

} // namespace soma::content
