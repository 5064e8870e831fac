/*
 * Serves the library's items, sorted into categories, in the current content language. A document
 * comes from the cache on disk, the built-in resources or a download, and whichever it is,
 * ApplyDocument rebuilds the items, categories and indexes from it together. At the start and
 * after a change of language the cache is tried first and the built-in content second; LoadAsync
 * later fetches a newer document, caches it and shows it. Cached and downloaded documents must
 * pass IsValidDocument first, or they would replace content that works.
 */
#include "content/library/content_catalogue.h"

#include "content/library/narration_keys.h"
#include "content/library/static_term_tables.h"
#include "engine/io/files.h"
#include "engine/text/regex.h"

namespace soma {
namespace {

constexpr std::string_view kBuiltInVersion = "built-in";
constexpr std::string_view kEmptyVersion = "empty";
constexpr std::string_view kBuiltInFallback = "content/items_ru.json";
constexpr std::string_view kBuiltInDefault = "content/items.json";
constexpr std::string_view kLabelKey = "terms.entryLabel";
constexpr std::string_view kRussianLabelFormat = "Урок {}";
constexpr std::string_view kOtherLabelFormat = "Lesson {}";
// The largest int puts an item or category behind those with a real number. FormatEntryLabel also
// takes it as the sign that there is no number to show.
constexpr int kUnranked = std::numeric_limits<int>::max();
// What the server answers for a language that it has no document for.
constexpr int kNoDocumentStatus = 404;

// The content is in two languages, and every interface language but Russian reads the English one: a document of any
// other language would be asked for in vain on every start.
std::string NormalizeLanguage(std::string_view code) {
    return ContentLanguageOf(code);
}

// Tags vanish and links leave their text.
std::string StripMarkup(std::string_view text) {
    // Both forms are replaced by the first group. For a link that is its visible text; a tag does
    // not take part in the group, so nothing remains of it.
    static const Regex markup(R"(\[([^\]]*)\]\(<[^>]*>\)|<[^>]+>)", {.singleLine = true});
    return text.empty() ? std::string() : markup.Replace(text, "$1");
}

bool IsValidItem(const ContentItem& item) {
    return item.IsEnabled() && !text::IsBlank(item.id);
}

// All six sections of the library, in their one order: a document without categories of its own (the built-in items)
// lists every section it has items of, and in the order of every other language.
std::vector<CategoryInfo> DefaultCategories() {
    std::vector<CategoryInfo> made;
    // The section's label takes the place of the subtitle.
    for (const TermSection& section : static_terms::AllSections())
        made.push_back({std::string(section.key), std::string(section.label), std::string(section.title)});
    return made;
}

std::vector<DocumentCategory> DefaultDocumentCategories() {
    std::vector<DocumentCategory> made;
    // The orders run from 1, since BuildCategories reads 0 as no order given.
    for (const CategoryInfo& category : DefaultCategories())
        made.push_back({category.key, category.subtitle, category.title, static_cast<int>(made.size()) + 1, true});
    return made;
}

// The pointer leads into a static list and stays valid for the whole run; an unknown key gives
// null.
const CategoryInfo* DefaultCategoryOf(std::string_view key) {
    static const std::vector<CategoryInfo> defaults = DefaultCategories();
    const auto found =
        std::ranges::find_if(defaults, [&](const auto& c) { return text::EqualsIgnoreCase(c.key, key); });
    return found != defaults.end() ? &*found : nullptr;
}

std::string HumanizeKey(std::string_view key) {
    std::string words(text::Trim(text::Replace(text::Replace(key, "-", " "), "_", " ")));
    // An empty key must leave here, because substr(1) below would throw on an empty string.
    if (text::Length(words) <= 1)
        return text::ToUpper(words);
    // The text is decoded so that the first character is cut off whole: a Cyrillic letter takes
    // two bytes in UTF-8. "knee-joint_left" becomes "Knee joint left".
    const std::u32string characters = text::Decode(words);
    return text::ToUpper(text::Encode(characters.substr(0, 1))) + text::Encode(characters.substr(1));
}

// A positive order wins over the number. Order 3 with number 7 gives 3, order 0 with number 7
// gives 7, and number -1 without an order puts the item last. The number 0 is kept and sorts
// first.
int SortNumberOf(const ContentItem& item) {
    if (item.order && *item.order > 0)
        return *item.order;
    return item.number < 0 ? kUnranked : item.number;
}

} // namespace

ContentCatalogue::ContentCatalogue(IContentDocumentSource& source, IUserSettings& settings,
                                   ILocalizationService& localization, ILogService& log, ITermDictionary& poses,
                                   const Resources& resources, const DataFolder& data)
    : source(source),
      settings(settings),
      localization(localization),
      log(log),
      poses(poses),
      resources(resources),
      folder(data.path / "cache/content"),
      version(kBuiltInVersion) {
    // The signal is raised only after the new content is in place, so whoever receives it already
    // reads the new language.
    languageFollowing = localization.languageChanged.Connect([this] {
        if (!TryLoadCache())
            LoadBuiltInContent();
        changed.Raise();
    });
    // The first fill raises no signal.
    if (!TryLoadCache())
        LoadBuiltInContent();
}

std::string ContentCatalogue::CurrentLanguage() const {
    const std::string& language = localization.CurrentLanguage();
    const std::string& stored = settings.Values().contentLanguage;
    // The stored setting counts only while the localization has no language, and its marker for
    // "unset" is treated as blank rather than as a code.
    return NormalizeLanguage(!text::IsBlank(language) ? language : stored == kUnsetLanguage ? "" : stored);
}

std::filesystem::path ContentCatalogue::DocumentPath(std::string_view language) const {
    // The language becomes part of a file name, so it may hold only what a code holds.
    std::string safe;
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // hold.
    for (const char c : NormalizeLanguage(language))
        safe += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
    return folder / fmt::format("content_{}.json", safe);
}

bool ContentCatalogue::TryLoadCache() {
    try {
        const std::string language = CurrentLanguage();
        const std::filesystem::path path = DocumentPath(language);
        const std::optional<std::string> text = files::Read(path);
        if (!text)
            return false;
        const std::optional<ContentDocument> document = ParseJson<ContentDocument>(*text);
        // The check comes before ApplyDocument, which throws away the present items.
        if (document && IsValidDocument(*document, language)) {
            ApplyDocument(*document, true, "cache");
            return true;
        }
        // A file that parses but fails the check would fail again at every start, so it goes. Text
        // that is not JSON ends in the handler below instead, and its file stays.
        log.Warning("The cached content of '{}' does not fit its language and is deleted", language);
        DeleteQuietly(path);
    } catch (const std::exception& error) {
        log.Warning("The cached content is unreadable: {}", error.what());
    }
    return false;
}

// Looks for the language's own file, then for the fallback unless the language is English, and
// then for the default. An exception ends the search, and the content is then empty but still
// applied, so that nothing of the former language remains.
void ContentCatalogue::LoadBuiltInContent() {
    const std::string language = CurrentLanguage();
    const std::string own = fmt::format("{}{}.json", kBuiltInItemsPrefix, language);
    std::optional<std::string> text;
    try {
        text = resources.LoadText(own);
        if (!text && language != kEnglish)
            text = resources.LoadText(kBuiltInFallback);
        if (!text)
            text = resources.LoadText(kBuiltInDefault);
    } catch (const std::exception& error) {
        log.Error("The built-in content of '{}' is unreadable: {}", language, error.what());
    }
    // This is the result if nothing can be read. Its categories have no items then, so
    // BuildCategories drops them all and the library is empty.
    ContentDocument document{.version = std::string(kEmptyVersion), .categories = DefaultDocumentCategories()};
    std::string label(kEmptyVersion);
    if (!text) {
        log.Error("There is no built-in content for '{}'", language);
    } else {
        try {
            // Parsing comes before the version is set, so a malformed file keeps the version
            // "empty", while a readable one without items is still "built-in".
            const auto file = ParseJson<BuiltInItemsFile>(*text);
            document.version = std::string(kBuiltInVersion);
            document.items = file && file->items ? *file->items : std::vector<ContentItem>();
            label = fmt::format("built-in {}", language);
        } catch (const JsonError& error) {
            log.Error("The built-in content of '{}' is not JSON: {}", language, error.what());
        }
    }
    ApplyDocument(document, false, label);
}

bool ContentCatalogue::IsValidDocument(const ContentDocument& document, std::string_view language) {
    if (!document.items)
        return false;
    // Disabled items and those without an id neither make a document valid nor spoil it by their
    // language.
    std::vector<const ContentItem*> valid;
    for (const ContentItem& item : *document.items)
        if (IsValidItem(item))
            valid.push_back(&item);
    if (valid.empty())
        return false;
    const std::string wanted = NormalizeLanguage(language);
    // A document that names no language is accepted here and judged by its text alone.
    if (!text::IsBlank(document.language) && TrimLower(document.language) != wanted)
        return false;
    // Only English documents are checked for their script, where Cyrillic letters betray the wrong
    // language.
    if (wanted != kEnglish)
        return true;
    // Markup is stripped first, so that Cyrillic inside a tag or a link's target does not reject
    // an English text.
    const auto cyrillic = [](std::string_view text) { return text::ContainsCyrillic(StripMarkup(text)); };
    for (const ContentItem* item : valid)
        if (cyrillic(item->title) || cyrillic(item->subtitle) || cyrillic(item->body))
            return false;
    return std::ranges::none_of(document.categories, [&](const DocumentCategory& category) {
        return cyrillic(category.title) || cyrillic(category.subtitle);
    });
}

void ContentCatalogue::ApplyDocument(const ContentDocument& document, bool fromStore, std::string_view sourceLabel) {
    // Poses are merged and not replaced, so those of an earlier document remain where this one has
    // none.
    if (document.poses)
        poses.Merge(*document.poses);

    std::vector<ContentItem> accepted;
    OrderedSet<std::string, IgnoreCase> seen;
    // Of items whose ids differ only in case or outer blanks, the first one counts.
    for (const ContentItem& item : document.items.value_or(std::vector<ContentItem>()))
        if (IsValidItem(item) && seen.Add(std::string(text::Trim(item.id))))
            accepted.push_back(item);

    // This has to run before `accepted` is emptied by the moves into `keyed` below.
    std::vector<CategoryInfo> built = BuildCategories(document.categories, accepted);
    itemIndex.Clear();
    items.clear();
    categoryOfItem.Clear();
    categories.clear();
    entriesByCategory.Clear();

    // The rank is the category's place in the finished list, so the items follow the order in
    // which categories are shown.
    OrderedMap<std::string, int, IgnoreCase> rank;
    for (CategoryInfo& category : built) {
        rank.TryAdd(category.key, static_cast<int>(categories.size()));
        entriesByCategory[category.key] = {};
        categories.push_back(std::move(category));
    }

    std::vector<std::pair<std::string, ContentItem>> keyed;
    // std::move only casts here. The item is moved when the pair is built, after CategoryKeyOf has
    // read it.
    for (ContentItem& item : accepted)
        keyed.emplace_back(CategoryKeyOf(item), std::move(item));
    // Sorts by category, then number, then id. Items of a category that is declared but disabled
    // have no rank and go to the end; they appear under no listed category, yet GetItem still
    // finds them.
    std::ranges::stable_sort(keyed, [&](const auto& left, const auto& right) {
        const auto rankOf = [&](const std::string& key) {
            const int* found = rank.Find(key);
            return found ? *found : kUnranked;
        };
        if (const int a = rankOf(left.first), b = rankOf(right.first); a != b)
            return a < b;
        if (const int a = SortNumberOf(left.second), b = SortNumberOf(right.second); a != b)
            return a < b;
        return text::CompareIgnoreCase(left.second.id, right.second.id) < 0;
    });

    for (auto& [key, item] : keyed) {
        std::vector<CategoryEntry>& entries = entriesByCategory[key];
        // The position is taken before the entry is added: with two entries present, an unnumbered
        // item is labelled 3.
        const std::string label = FormatEntryLabel(SortNumberOf(item), static_cast<int>(entries.size()) + 1);
        // The entry and both indexes are written before the item is moved away, and the size
        // before the push is the item's index.
        entries.push_back({item.id, label, item.title});
        categoryOfItem[item.id] = key;
        itemIndex[item.id] = items.size();
        items.push_back(std::move(item));
    }

    version = text::TrimOr(document.version, sourceLabel);
    hasStoredDocument = fromStore;
    log.Info("The content has {} items from {}, version {}", items.size(), sourceLabel, version);
}

std::vector<CategoryInfo> ContentCatalogue::BuildCategories(const std::vector<DocumentCategory>& documentCategories,
                                                            const std::vector<ContentItem>& accepted) const {
    // `used` holds the keys that items ask for, and `declared` those that the document mentions,
    // enabled or not. The difference tells a category that was switched off from one that was
    // never described.
    OrderedSet<std::string, IgnoreCase> used;
    for (const ContentItem& item : accepted)
        if (const std::string key = CategoryKeyOf(item); !text::IsBlank(key))
            used.Add(key);
    OrderedSet<std::string, IgnoreCase> declared;
    for (const DocumentCategory& category : documentCategories)
        if (!text::IsBlank(category.key))
            declared.Add(std::string(text::Trim(category.key)));

    // Of categories that share a key, the first one counts.
    std::vector<DocumentCategory> chosen;
    OrderedSet<std::string, IgnoreCase> known;
    for (const DocumentCategory& category : documentCategories) {
        const std::string key(text::Trim(category.key));
        // A missing flag counts as enabled. known.Add must stay last, because it claims the key: a
        // disabled category would otherwise shut out a later enabled one with the same key.
        if (category.enabled.value_or(true) && !key.empty() && used.Contains(key) && known.Add(key))
            chosen.push_back({key, category.subtitle, category.title, category.order, true});
    }
    // The default sections step in only if the document declares no category. One that declares
    // some and disables them all gets no defaults.
    if (chosen.empty() && declared.empty())
        for (const CategoryInfo& category : DefaultCategories())
            if (used.Contains(category.key) && known.Add(category.key))
                chosen.push_back(
                    {category.key, category.subtitle, category.title, static_cast<int>(chosen.size()) + 1, true});

    for (const ContentItem& item : accepted) {
        const std::string key = CategoryKeyOf(item);
        // A category that the document declares but disables is not brought back by its items.
        if (known.Contains(key) || declared.Contains(key))
            continue;
        const CategoryInfo* builtIn = DefaultCategoryOf(key);
        chosen.push_back({key, builtIn ? builtIn->subtitle : "", builtIn ? builtIn->title : HumanizeKey(key),
                          static_cast<int>(chosen.size()) + 1, true});
        known.Add(key);
    }

    // The order 0 means none was given and goes last: orders 2, 0 and 1 come out as 1, 2, 0. Equal
    // orders are settled by key.
    std::ranges::stable_sort(chosen, [](const DocumentCategory& left, const DocumentCategory& right) {
        const int a = left.order == 0 ? kUnranked : left.order;
        const int b = right.order == 0 ? kUnranked : right.order;
        return a != b ? a < b : text::CompareIgnoreCase(left.key, right.key) < 0;
    });
    std::vector<CategoryInfo> infos;
    for (const DocumentCategory& category : chosen)
        infos.push_back(
            {category.key, category.subtitle, category.title.empty() ? HumanizeKey(category.key) : category.title});
    return infos;
}

// Tries the item's own key, then the section table, then the part of the id before its first dash,
// and last the default section. ApplyDocument and BuildCategories both rely on it, so that items
// and categories agree on the keys.
std::string ContentCatalogue::CategoryKeyOf(const ContentItem& item) const {
    if (!text::IsBlank(item.categoryKey))
        return std::string(text::Trim(item.categoryKey));
    if (const auto key = static_terms::TryFindSectionKey(item.id); key && !text::IsBlank(*key))
        return std::string(*key);
    // The part before the dash counts only if it names a default section, and a leading dash
    // leaves nothing to look up.
    if (const std::size_t dash = item.id.find('-'); dash != std::string::npos && dash > 0)
        if (const CategoryInfo* category = DefaultCategoryOf(std::string_view(item.id).substr(0, dash)))
            return category->key;
    return std::string(static_terms::DefaultSectionKey());
}

std::string ContentCatalogue::FormatEntryLabel(int number, int position) const {
    // Items without a number are labelled by their place in the category, and a number of 0 gives
    // no label.
    if (number == kUnranked)
        number = position;
    if (number <= 0)
        return "";
    const std::string builtIn(CurrentLanguage() == kRussian ? kRussianLabelFormat : kOtherLabelFormat);
    std::string format = localization.GetText(kLabelKey, static_terms::kStringTable);
    // A text equal to its own key is taken as a missing translation.
    if (text::IsBlank(format) || format == kLabelKey)
        format = builtIn;
    try {
        // The format is data known only at run time, so a bad placeholder in a translation throws
        // here; the built-in format then stands in. In English, 4 gives "Lesson 4".
        return fmt::format(fmt::runtime(format), number);
    } catch (const fmt::format_error&) {
        return fmt::format(fmt::runtime(builtIn), number);
    }
}

// An unknown or blank key gives the first category, so callers always get one. The last line needs
// the default section's key to be among the sections, since it dereferences the result unchecked.
CategoryInfo ContentCatalogue::GetCategory(std::string_view key) const {
    if (!text::IsBlank(key))
        for (const CategoryInfo& category : categories)
            if (text::EqualsIgnoreCase(category.key, key))
                return category;
    if (!categories.empty())
        return categories.front();
    return *DefaultCategoryOf(static_terms::DefaultSectionKey());
}

// A blank key means the default section, but an unknown one gives an empty list, unlike
// GetCategory.
std::vector<CategoryEntry> ContentCatalogue::GetEntries(std::string_view categoryKey) const {
    const std::string key = text::TrimOr(categoryKey, static_terms::DefaultSectionKey());
    const std::vector<CategoryEntry>* entries = entriesByCategory.Find(key);
    return entries ? *entries : std::vector<CategoryEntry>();
}

std::optional<std::string> ContentCatalogue::TryGetCategoryKey(std::string_view itemId) const {
    if (text::IsBlank(itemId))
        return std::nullopt;
    if (const std::string* key = categoryOfItem.Find(std::string(itemId)))
        return *key;
    // The section table can also answer for an item that the present content lacks.
    if (const auto key = static_terms::TryFindSectionKey(itemId))
        return std::string(*key);
    return std::nullopt;
}

std::string ContentCatalogue::GetCategorySubtitleKey(std::string_view categoryKey) const {
    return std::string(static_terms::GetSectionLabelKey(categoryKey));
}

std::string ContentCatalogue::GetCategoryTitleKey(std::string_view categoryKey) const {
    return std::string(static_terms::GetSectionTitleKey(categoryKey));
}

std::string ContentCatalogue::GetItemTitleKey(std::string_view itemId) const {
    return std::string(static_terms::LookupTermTable(itemId));
}

// The pointer leads into `items`, which the next ApplyDocument clears, so it must not be kept
// across a change of content.
const ContentItem* ContentCatalogue::GetItem(std::string_view id) const {
    if (text::IsBlank(id))
        return nullptr;
    const std::size_t* index = itemIndex.Find(std::string(id));
    return index ? &items[*index] : nullptr;
}

Task<> ContentCatalogue::LoadAsync(CancellationToken token) {
    // A call during a running load returns at once, without waiting for that load to end.
    if (std::exchange(busy, true))
        co_return;
    const std::string language = CurrentLanguage();
    try {
        ApiResult<ContentDocument> result =
            co_await source.FetchAsync(language, std::string(kContentDocumentVersion), token);
        // An answer that arrives after the cancellation is neither cached nor shown.
        token.ThrowIfCancelled();
        if (!result.IsSuccess() && result.statusCode == kNoDocumentStatus) {
            // The server keeps no document for the language until its library has lessons: nothing failed.
            log.Info("The server has no content for '{}'; the content stays as it is", language);
        } else if (!result.IsSuccess()) {
            log.Warning("The content was not downloaded: status {}, {}", result.statusCode, result.error);
        } else if (!result.value || !IsValidDocument(*result.value, language)) {
            // A good cached document stays.
            log.Warning("The downloaded content of '{}' does not fit its language and is not used", language);
        } else {
            // The download is kept for the language it was asked for, and shown only if that is still current.
            SaveCache(*result.value, language);
            if (CurrentLanguage() == language) {
                ApplyDocument(*result.value, true, "download");
                changed.Raise();
            }
        }
    } catch (const OperationCancelled&) {
    } catch (const std::exception& error) {
        log.Warning("Loading the content failed: {}", error.what());
    }
    // The handlers above log or swallow and do not rethrow, so control reaches this line; if the
    // flag stayed set, no later load would begin.
    busy = false;
}

// A failed write is only logged, and the document can still be shown from memory.
void ContentCatalogue::SaveCache(const ContentDocument& document, std::string_view language) {
    try {
        files::Replace(DocumentPath(language), ToJson(document));
    } catch (const std::exception& error) {
        log.Warning("The content was not cached: {}", error.what());
    }
}

void ContentCatalogue::DeleteQuietly(const std::filesystem::path& file) {
    std::error_code error;
    // With an error code remove() reports instead of throwing, and a file that is already gone is
    // no error.
    std::filesystem::remove(file, error);
    if (error)
        log.Warning("{} could not be deleted: {}", file.filename().string(), error.message());
}

} // namespace soma
