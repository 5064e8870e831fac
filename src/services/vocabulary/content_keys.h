// The keys and labels by which the program asks for content and under which the content tool files it.
#pragma once

#include "services/vocabulary/layer_codes.h"
#include "services/vocabulary/model_kinds.h"

#include <span>

namespace soma {

// A model key is parts such as "bone_cartilage_arm(r)" joined by '+'. It expands to specifications such as
// "bone_arm:right", and those name package labels such as "bone_arm_right".
inline constexpr char kKeySeparator = '_';
inline constexpr char kKeyJoin = '+';
inline constexpr char kSideSeparator = ':';
inline constexpr std::string_view kDefaultStartKey = "bone_cartilage_arm(r)";

// The key and label of a detail model are its name and this suffix: "skull_detail".
inline constexpr std::string_view kDetailSuffix = "_detail";

// The tag of pins, and the category of their records.
inline constexpr std::string_view kGroupTag = "landmark";

inline constexpr std::string_view kRussian = "ru";
inline constexpr std::string_view kEnglish = "en";
inline constexpr std::array kContentLanguages{kRussian, kEnglish};

// "bone_cartilage_arm(r)"
std::string ModelKeyOf(std::span<const LayerCode> layers, ModelKind kind, std::optional<Side> side = {});

// "bone_arm" or "bone_arm_right"
std::string PackageLabel(LayerCode layer, ModelKind kind, std::optional<Side> side = {});

// The name of a landmark's record: "Humerus (r)_Caput humeri".
std::string LandmarkRecordName(std::string_view host, std::string_view label);

// Search terms and spoken names are filed under these lists, in the order in which they are searched.
inline constexpr std::array<std::string_view, 9> kTermLists{"bone",  "joint", "muscle", "vessel",  "nerve",
                                                            "organ", "brain", "heart",  "landmark"};

// The list of a structure with this first category; empty for the layers that have no content.
std::string_view TermListOf(LayerCode layer);

// What can be spoken of a structure, as bits: its name and its sentence.
enum class PartAudioKinds { None = 0, Primary = 1, Secondary = 2, Both = 3 };

constexpr bool HasKinds(PartAudioKinds set, PartAudioKinds wanted) {
    return (static_cast<int>(set) & static_cast<int>(wanted)) == static_cast<int>(wanted);
}

// The key of one clip of a structure or a landmark's record. Each side has its own name, which says the side; both
// share the sentence of the right side.
std::string PartAudioKey(std::string_view recordName, PartAudioKinds kind, std::string_view language);

// The label of all clips of a term list in one language: "audio_bone_ru".
std::string AudioPackKey(std::string_view termList, std::string_view language);

// Without line breaks, and without blanks at its ends or around its commas. A blank text stays as it is.
std::string NormalizeCommaList(std::string_view names);

} // namespace soma
