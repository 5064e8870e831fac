/*
 * Works out which layer variant of the region the shown model corresponds to, and loads another
 * variant by building a new model key. In a key, joined parts each list their layers and end with
 * a region code. Stepping and layer requests compare the current key with the region's variants,
 * form the wanted key and hand it to LoadKeyAsync, through which each load here goes. The busy
 * flag lets one load run at a time, and requests made during it return without effect. The stored
 * variant index is derived from the key, so it must be recomputed when the key changes.
 */
#include "model/layers/layer_variants.h"

#include "content/model/labelled_asset_loader.h"
#include "content/model/model_assembly.h"
#include "content/model/model_loader.h"
#include "engine/text/text.h"
#include "services/records/current_model_key.h"
#include "services/vocabulary/content_keys.h"

namespace soma {
namespace {

// The size test makes texts that differ only in outer blanks unequal, although TrimLower would
// make them the same.
bool EqualsIgnoringCase(std::string_view left, std::string_view right) {
    return TrimLower(left) == TrimLower(right) && left.size() == right.size();
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    return TrimLower(text).find(TrimLower(part)) != std::string::npos;
}

// Blank pieces are dropped, so a blank key gives no parts at all.
std::vector<std::string> SplitModelKey(std::string_view key) {
    std::vector<std::string> parts;
    for (const auto piece : std::views::split(key, kKeyJoin))
        if (const std::string_view part = text::Trim(std::string_view(piece.begin(), piece.end())); !part.empty())
            parts.emplace_back(part);
    return parts;
}

// The view returned is SideSuffix's own text and not a piece of the part, so a suffix in capitals
// comes back in the standard form.
std::string_view SideSuffixOf(std::string_view part) {
    for (const Side side : kSides)
        if (part.size() >= 3 && TrimLower(part.substr(part.size() - 3)) == SideSuffix(side))
            return SideSuffix(side);
    return "";
}

// The side suffix comes off first, since it would otherwise stay attached to the region, which is
// the last token; the tokens before it are the layers.
std::vector<std::string> Tokens(std::string_view part) {
    std::vector<std::string> tokens;
    for (const auto token : std::views::split(WithoutSideSuffix(part), kKeySeparator))
        tokens.emplace_back(token.begin(), token.end());
    return tokens;
}

// The first occurrence keeps its place: "Bone", "bone" and an empty key give just "bone".
std::vector<std::string> CleanKeys(std::span<const std::string> keys) {
    std::vector<std::string> clean;
    for (const std::string& key : keys)
        if (std::string lower = TrimLower(key); !lower.empty() && std::ranges::find(clean, lower) == clean.end())
            clean.push_back(std::move(lower));
    return clean;
}

bool HasLayer(const LayerVariant& variant, std::string_view key) {
    return std::ranges::any_of(variant, [&](const std::string& layer) { return EqualsIgnoringCase(layer, key); });
}

bool ContainsAll(const LayerVariant& variant, std::span<const std::string> keys) {
    return std::ranges::all_of(keys, [&](const std::string& key) { return HasLayer(variant, key); });
}

std::string RegionOrDefault(std::string_view shortKey) {
    return text::IsBlank(shortKey) ? std::string(KindToken(ModelKind::Body)) : TrimLower(shortKey);
}

} // namespace

std::vector<std::string> VariantMatcher::RegionCodesOf(std::string_view key) {
    std::vector<std::string> codes;
    for (const std::string& part : SplitModelKey(key)) {
        std::string code = NormalizeKindToken(Tokens(part).back()) + std::string(SideSuffixOf(part));
        // Parts of the same region and side count once, while "arm(r)" and "arm(l)" remain two
        // codes.
        if (std::ranges::none_of(codes, [&](const std::string& each) { return EqualsIgnoringCase(each, code); }))
            codes.push_back(std::move(code));
    }
    return codes;
}

std::set<std::string, std::less<>> VariantMatcher::RequestedLayers(std::string_view key) {
    std::set<std::string, std::less<>> layers;
    for (const std::string& part : SplitModelKey(key)) {
        const std::vector<std::string> tokens = Tokens(part);
        // Stops before the last token, the region. Writing i + 1 < size avoids the wrap-around
        // that size - 1 would have on an empty list.
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
            layers.insert(TrimLower(tokens[i]));
    }
    return layers;
}

std::string VariantMatcher::CurrentRegion() const {
    std::vector<std::string> regions;
    // Sides are ignored here: a key with "arm(r)" and "arm(l)" still has the one region "arm",
    // whereas an arm and a leg together are treated as the whole body.
    for (const std::string& code : RegionCodesOf(modelKey.Key()))
        if (std::string region = NormalizeKindToken(code); std::ranges::find(regions, region) == regions.end())
            regions.push_back(std::move(region));
    if (regions.empty())
        return RegionOrDefault(modelKey.ShortKey());
    return regions.size() == 1 ? regions.front() : std::string(KindToken(ModelKind::Body));
}

const LayerVariants& VariantMatcher::Variants() const {
    return layerKeys.GetVariants(CurrentRegion());
}

std::string VariantMatcher::BuildVariantKey(std::span<const std::string> layers) const {
    std::string body;
    for (const std::string& layer : layers)
        body += (body.empty() ? "" : std::string(1, kKeySeparator)) + layer;
    const std::vector<std::string> codes = RegionCodesOf(modelKey.Key());
    if (codes.empty())
        return body + kKeySeparator + RegionOrDefault(modelKey.ShortKey());
    std::string key;
    // Each region code gets the full layer list, so the layers bone and joint for "arm(r)" and
    // "arm(l)" give two joined parts with both layers in each.
    for (const std::string& code : codes)
        key += (key.empty() ? "" : std::string(1, kKeyJoin)) + body + kKeySeparator + code;
    return key;
}

int VariantMatcher::UpdateVariantIndex() {
    const auto requested = RequestedLayers(modelKey.Key());
    const LayerVariants& variants = Variants();
    int best = 0;
    std::pair<std::size_t, std::size_t> bestScore{SIZE_MAX, SIZE_MAX};
    // The variant with the fewest differences wins, and on equal totals the one that lacks fewer
    // requested layers. For bone and joint on an arm, {bone} scores (1, 1), {bone, cartilage}
    // scores (2, 1) and {bone, cartilage, joint} scores (1, 0), so the third is chosen. On a full
    // tie the earlier variant stays.
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const std::size_t extra = std::ranges::count_if(
            variants[i], [&](const std::string& layer) { return !requested.contains(TrimLower(layer)); });
        // The requested layers are in lower case and this search is exact, so it relies on the
        // table's layer keys being in lower case as well.
        const std::size_t missing = std::ranges::count_if(requested, [&](const std::string& layer) {
            return std::ranges::find(variants[i], layer) == variants[i].end();
        });
        const std::pair score{extra + missing, missing};
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
        if (score.first == 0)
            break;
    }
    return variantIndex = best;
}

bool VariantMatcher::CanStepUp() const {
    const std::string& key = modelKey.Key();
    if (!text::IsBlank(key) && EqualsIgnoringCase(key, kStepLockedKey))
        return false;
    // For a key with this marker, stepping up means going back to the previous key, so the
    // variants play no part.
    if (ContainsIgnoringCase(key, kReturnMarker))
        return modelKey.PreviousKey() && !modelKey.PreviousKey()->empty();
    return variantIndex + 1 < static_cast<int>(Variants().size());
}

// CanStepUp reads the stored index, so the index is brought up to date before availability is
// raised.
void VariantMatcher::Refresh() {
    UpdateVariantIndex();
    RaiseAvailability();
}

Task<> VariantMatcher::StepUpAsync(CancellationToken token) {
    const std::string key = modelKey.Key();
    if (busy || (!text::IsBlank(key) && EqualsIgnoringCase(key, kStepLockedKey)))
        co_return;
    if (ContainsIgnoringCase(key, kReturnMarker)) {
        if (modelKey.PreviousKey() && !modelKey.PreviousKey()->empty())
            co_await LoadKeyAsync(*modelKey.PreviousKey(), true, false, token);
        co_return;
    }
    // The index is taken from the key again, because the model may have changed since the last
    // step.
    const int current = UpdateVariantIndex();
    if (current + 1 < static_cast<int>(Variants().size())) {
        variantIndex = current + 1;
        co_await LoadKeyAsync(BuildVariantKey(Variants()[current + 1]), false, false, token);
    }
}

Task<> VariantMatcher::StepDownAsync(CancellationToken token) {
    // The call stores the index as well as testing it, so the decrement below starts from the
    // shown variant and cannot go under zero.
    if (busy || UpdateVariantIndex() == 0)
        co_return;
    --variantIndex;
    co_await LoadKeyAsync(BuildVariantKey(Variants()[variantIndex]), false, false, token);
}

bool VariantMatcher::ContainsAnyLayer(std::span<const std::string> keys) const {
    const std::vector<std::string> clean = CleanKeys(keys);
    return std::ranges::any_of(Variants(), [&](const LayerVariant& variant) {
        return std::ranges::any_of(clean, [&](const std::string& key) { return HasLayer(variant, key); });
    });
}

Task<bool> VariantMatcher::ApplyLayerSetAsync(std::vector<std::string> keys, CancellationToken token) {
    const std::vector<std::string> clean = CleanKeys(keys);
    if (busy || clean.empty())
        co_return true;
    // The layers are used as given and need not form a variant of the table; after the load, the
    // index points to the closest one. The comparison below is of text, so the same layers in
    // another order make a different key.
    const std::string key = BuildVariantKey(clean);
    if (EqualsIgnoringCase(key, modelKey.Key()))
        co_return true;
    // Content that is not loaded yet does not stop the request; availability is raised first, and
    // the load follows.
    if (!co_await CheckContentAsync(key))
        RaiseAvailability();
    // A request made meanwhile may have started a load; this one gives way to it.
    if (busy)
        co_return true;
    co_await LoadKeyAsync(key, false, false, token);
    co_return true;
}

Task<> VariantMatcher::EnsureLayersAsync(std::vector<std::string> keys, CancellationToken token) {
    if (busy || keys.empty())
        co_return;
    UpdateVariantIndex();
    const std::vector<std::string> clean = CleanKeys(keys);
    const LayerVariants& variants = Variants();
    if (clean.empty() || variants.empty() || ContainsAll(variants[variantIndex], clean))
        co_return;
    // Only fuller variants are searched, because each holds the layers of those before it. The
    // first match adds the least: with {bone} shown and joint wanted, that is {bone, cartilage,
    // joint}. If no variant has all the keys, nothing is loaded.
    for (std::size_t i = variantIndex + 1; i < variants.size(); ++i)
        if (ContainsAll(variants[i], clean)) {
            variantIndex = static_cast<int>(i);
            co_await LoadKeyAsync(BuildVariantKey(variants[i]), false, false, token);
            co_return;
        }
}

Task<bool> VariantMatcher::CheckContentAsync(std::string key) {
    try {
        // The await stays inside the try, so an error in expanding the key or in the check itself
        // counts as not loaded.
        co_return co_await content.AreLoadedAsync(expander.ExpandSpec(key), {});
    } catch (const std::exception&) {
        co_return false;
    }
}

Task<> VariantMatcher::LoadKeyAsync(std::string key, bool frameModel, bool resetHistory, CancellationToken token) {
    float progress = 0;
    std::string status;
    // Set before the first suspension, so that a request arriving while the load waits finds it.
    busy = true;
    Connections watching;
    // Both handlers refer to local variables of this coroutine, so they must be disconnected
    // before it ends. Each event carries the latest progress together with the latest status.
    watching += loader.progressChanged.Connect([&](float value) {
        progress = std::clamp(value, 0.0f, 1.0f);
        progressChanged.Raise(progress, status);
    });
    watching += loader.statusChanged.Connect([&](const std::string& value) {
        status = value;
        progressChanged.Raise(progress, status);
    });
    busyChanged.Raise(true);
    progressChanged.Raise(0, status);
    // The failure is kept until the connections and the busy flag have been reset, and is then
    // thrown on to the caller; cancellation that arrives as an exception takes the same way.
    std::exception_ptr failure;
    try {
        co_await loader.LoadAsync({.key = std::move(key), .focusAfterLoad = frameModel, .resetHistory = resetHistory},
                                  token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        UpdateVariantIndex();
        RaiseAvailability();
    }
    watching.Clear();
    // The flag is cleared before the event, so a listener that starts a new request from it is not
    // turned away.
    busy = false;
    busyChanged.Raise(false);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace soma
