#pragma once

#include "content/library/content_document_source.h"
#include "services/localization/localization_service.h"

namespace soma {

struct CategoryInfo {
    std::string key;
    std::string subtitle;
    std::string title;

    bool operator==(const CategoryInfo&) const = default;
};

struct CategoryEntry {
    std::string itemId;
    std::string label; // "Lesson 3"; may be empty.
    std::string title;

    bool operator==(const CategoryEntry&) const = default;
};

// The items of the catalogue, by id (ignoring case) and in the catalogue's order.
class IContentItemSource {
public:
    virtual ~IContentItemSource() = default;

    virtual const ContentItem* GetItem(std::string_view id) const = 0;
    // Refilled in place by every rebuild.
    virtual const std::vector<ContentItem>& Items() const = 0;
};

// The lessons, articles and other items of the content language, grouped into categories. Always populated: from the
// cached document of the language, else the built-in items, else no items under the default categories.
class IContentCatalogue {
public:
    virtual ~IContentCatalogue() = default;

    virtual const std::string& Version() const = 0;
    // Whether the document in use came from the cache or a download.
    virtual bool HasStoredDocument() const = 0;

    // Refilled in place by every rebuild.
    virtual const std::vector<CategoryInfo>& Categories() const = 0;
    // The category of the key, else the first one.
    virtual CategoryInfo GetCategory(std::string_view key) const = 0;
    virtual std::vector<CategoryEntry> GetEntries(std::string_view categoryKey) const = 0;
    virtual std::optional<std::string> TryGetCategoryKey(std::string_view itemId) const = 0;

    // Keys of the built-in texts.
    virtual std::string GetCategorySubtitleKey(std::string_view categoryKey) const = 0;
    virtual std::string GetCategoryTitleKey(std::string_view categoryKey) const = 0;
    virtual std::string GetItemTitleKey(std::string_view itemId) const = 0;

    // Downloads the document of the current language. Returns at once while another load runs; never fails but by
    // cancellation.
    virtual Task<> LoadAsync(CancellationToken token) = 0;

    // After a download or a change of language rebuilt it.
    Signal<> changed;
};

class ContentCatalogue final : public Object, public IContentCatalogue, public IContentItemSource {
public:
    ContentCatalogue(IContentDocumentSource& source, IUserSettings& settings, ILocalizationService& localization,
                     ILogService& log, ITermDictionary& poses, const Resources& resources, const DataFolder& data);

    const std::string& Version() const override { return version; }
    bool HasStoredDocument() const override { return hasStoredDocument; }
    const std::vector<CategoryInfo>& Categories() const override { return categories; }
    CategoryInfo GetCategory(std::string_view key) const override;
    std::vector<CategoryEntry> GetEntries(std::string_view categoryKey) const override;
    std::optional<std::string> TryGetCategoryKey(std::string_view itemId) const override;
    std::string GetCategorySubtitleKey(std::string_view categoryKey) const override;
    std::string GetCategoryTitleKey(std::string_view categoryKey) const override;
    std::string GetItemTitleKey(std::string_view itemId) const override;
    Task<> LoadAsync(CancellationToken token) override;

    const ContentItem* GetItem(std::string_view id) const override;
    const std::vector<ContentItem>& Items() const override { return items; }

    // Whether the document may stand for the language: it has usable items, is of that language, and one for another
    // language than Russian has no Cyrillic text.
    static bool IsValidDocument(const ContentDocument& document, std::string_view language);

private:
    std::string CurrentLanguage() const;
    std::filesystem::path DocumentPath(std::string_view language) const;
    bool TryLoadCache();
    void LoadBuiltInContent();
    void ApplyDocument(const ContentDocument& document, bool fromStore, std::string_view source);
    std::vector<CategoryInfo> BuildCategories(const std::vector<DocumentCategory>& declared,
                                              const std::vector<ContentItem>& accepted) const;
    std::string CategoryKeyOf(const ContentItem& item) const;
    std::string FormatEntryLabel(int number, int position) const;
    void SaveCache(const ContentDocument& document, std::string_view language);
    void DeleteQuietly(const std::filesystem::path& file);

    IContentDocumentSource& source;
    IUserSettings& settings;
    ILocalizationService& localization;
    ILogService& log;
    ITermDictionary& poses;
    const Resources& resources;
    std::filesystem::path folder;

    OrderedMap<std::string, std::size_t, IgnoreCase> itemIndex; // Into items.
    std::vector<ContentItem> items;
    OrderedMap<std::string, std::string, IgnoreCase> categoryOfItem;
    std::vector<CategoryInfo> categories;
    OrderedMap<std::string, std::vector<CategoryEntry>, IgnoreCase> entriesByCategory;
    std::string version;
    bool hasStoredDocument = false;
    bool busy = false;
    Connection languageFollowing;
};

} // namespace soma
