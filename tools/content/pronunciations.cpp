/*
 * Keeps a fixed table of single words with their syllables and hands it out as a read-only view;
 * nothing is computed or looked up here. In each entry the inner groups are syllables, and the
 * number after a group is its stress: exactly one syllable has 1, the others 0. Terms of several
 * words are covered word by word, as "cauda" and "equina" are, and a plural has an entry of its
 * own, as "trochanters" has beside "trochanter". A new entry needs its word in lower case and its
 * brackets balanced, since nothing here checks them.
 */
#include "tools/content/pronunciations.h"

namespace soma::content {

namespace {

// British spellings and Latin plurals the lexicon reads as English words ("caecum" as "kum", "mater" as "mahter"),
// said as in the lecture hall.
constexpr Pronunciation kEnglish[] = {
    {"acromion", "(((ax) 0) ((k r ow) 1) ((m iy) 0) ((ax n) 0))"},
    {"alveoli", "(((ae l) 0) ((v iy) 1) ((ax) 0) ((l ay) 0))"},
    {"aspera", "(((ae) 1) ((s p ax) 0) ((r ax) 0))"},
    {"azygos", "(((ey) 0) ((z ay) 1) ((g ax s) 0))"},
    {"basilic", "(((b ax) 0) ((s ih) 1) ((l ih k) 0))"},
    {"caecum", "(((s iy) 1) ((k ax m) 0))"},
    {"callosum", "(((k ax) 0) ((l ow) 1) ((s ax m) 0))"},
    {"capitulum", "(((k ax) 0) ((p ih) 1) ((ch ax) 0) ((l ax m) 0))"},
    {"caput", "(((k ae) 1) ((p ax t) 0))"},
    {"cauda", "(((k aw) 1) ((d ax) 0))"},
    {"cavae", "(((k ey) 1) ((v iy) 0))"},
    {"coccyx", "(((k aa k) 1) ((s ih k s) 0))"},
    {"coeliac", "(((s iy) 1) ((l iy) 0) ((ae k) 0))"},
    {"conchae", "(((k aa ng) 1) ((k iy) 0))"},
    {"condylar", "(((k aa n) 1) ((d ih) 0) ((l er) 0))"},
    {"coracoid", "(((k ao) 1) ((r ax) 0) ((k oy d) 0))"},
    {"dorsalis", "(((d ao r) 0) ((s ey) 1) ((l ih s) 0))"},
    {"duodenum", "(((d y uw) 0) ((ax) 0) ((d iy) 1) ((n ax m) 0))"},
    {"dura", "(((d y uh) 1) ((r ax) 0))"},
    {"epigastrium", "(((eh) 0) ((p ih) 0) ((g ae) 1) ((s t r iy) 0) ((ax m) 0))"},
    {"equina", "(((eh) 0) ((k w ay) 1) ((n ax) 0))"},
    {"facies", "(((f ey) 1) ((sh iy) 0) ((iy z) 0))"},
    {"femoris", "(((f eh) 1) ((m ax) 0) ((r ih s) 0))"},
    {"fibrosus", "(((f ay) 0) ((b r ow) 1) ((s ax s) 0))"},
    {"fovea", "(((f ow) 1) ((v iy) 0) ((ax) 0))"},
    {"glenoid", "(((g l iy) 1) ((n oy d) 0))"},
    {"gyri", "(((jh ay) 1) ((r ay) 0))"},
    {"haematoma", "(((hh iy) 0) ((m ax) 0) ((t ow) 1) ((m ax) 0))"},
    {"hippocampus", "(((hh ih) 0) ((p ow) 0) ((k ae m) 1) ((p ax s) 0))"},
    {"humeri", "(((hh y uw) 1) ((m ax) 0) ((r ay) 0))"},
    {"hypochondrium", "(((hh ay) 0) ((p ow) 0) ((k aa n) 1) ((d r iy) 0) ((ax m) 0))"},
    {"iliac", "(((ih) 1) ((l iy) 0) ((ae k) 0))"},
    {"ileum", "(((ih) 1) ((l iy) 0) ((ax m) 0))"},
    {"iliopsoas", "(((ih) 0) ((l iy) 0) ((ow) 0) ((s ow) 1) ((ax s) 0))"},
    {"insula", "(((ih n) 1) ((s y ax) 0) ((l ax) 0))"},
    {"jejunum", "(((jh ih) 0) ((jh uw) 1) ((n ax m) 0))"},
    {"kyphoses", "(((k ay) 0) ((f ow) 1) ((s iy z) 0))"},
    {"lambdoid", "(((l ae m) 1) ((d oy d) 0))"},
    {"lordoses", "(((l ao r) 0) ((d ow) 1) ((s iy z) 0))"},
    {"malleolus", "(((m ax) 0) ((l iy) 1) ((ax) 0) ((l ax s) 0))"},
    {"mater", "(((m ey) 1) ((t er) 0))"},
    {"maxillae", "(((m ae k) 0) ((s ih) 1) ((l iy) 0))"},
    {"mediastinum", "(((m iy) 0) ((d iy) 0) ((ax) 0) ((s t ay) 1) ((n ax m) 0))"},
    {"oblongata", "(((aa) 0) ((b l ao ng) 0) ((g aa) 1) ((t ax) 0))"},
    {"oesophagus", "(((ih) 0) ((s aa) 1) ((f ax) 0) ((g ax s) 0))"},
    {"olecranon", "(((ow) 0) ((l eh) 1) ((k r ax) 0) ((n aa n) 0))"},
    {"patella", "(((p ax) 0) ((t eh) 1) ((l ax) 0))"},
    {"pedis", "(((p iy) 1) ((d ih s) 0))"},
    {"periosteum", "(((p eh) 0) ((r iy) 0) ((aa) 1) ((s t iy) 0) ((ax m) 0))"},
    {"phalanges", "(((f ax) 0) ((l ae n) 1) ((jh iy z) 0))"},
    {"popliteal", "(((p aa) 0) ((p l ih) 0) ((t iy) 1) ((ax l) 0))"},
    {"pulposus", "(((p ah l) 0) ((p ow) 1) ((s ax s) 0))"},
    {"saphenous", "(((s ax) 0) ((f iy) 1) ((n ax s) 0))"},
    {"sesamoid", "(((s eh) 1) ((s ax) 0) ((m oy d) 0))"},
    {"sulci", "(((s ah l) 1) ((k ay) 0))"},
    {"trabeculae", "(((t r ax) 0) ((b eh) 1) ((k y ax) 0) ((l iy) 0))"},
    {"trochanter", "(((t r ow) 0) ((k ae n) 1) ((t er) 0))"},
    {"trochanters", "(((t r ow) 0) ((k ae n) 1) ((t er z) 0))"},
    {"vasti", "(((v ae) 1) ((s t ay) 0))"},
    {"venae", "(((v iy) 1) ((n iy) 0))"},
    {"vertebrae", "(((v er) 1) ((t ax) 0) ((b r iy) 0))"},
    {"vomer", "(((v ow) 1) ((m er) 0))"},
};

} // namespace

// The view points into a constant array that lives as long as the program, as do the literals its
// entries refer to, so callers may keep it and need not free or lock anything. Its length follows
// from the array, so a new entry needs no count changed. No word appears twice, which leaves no
// question of which entry holds. The order is only nearly alphabetical, with "iliac" before
// "ileum", so a search must go through the entries or build its own index; a binary search could
// miss words.
std::span<const Pronunciation> EnglishPronunciations() {
    return kEnglish;
}

} // namespace soma::content
