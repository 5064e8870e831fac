// The reader's article: the blocks of the shown section from the shared markup, each a rich label of its styled runs
// and links, the pictures between them, and the footer with the neighbouring items.
#include "engine/text/text.h"
#include "engine/ui/document.h"
#include "engine/ui/events.h"
#include "engine/ui/image_element.h"
#include "engine/ui/label.h"
#include "engine/ui/paint/text_layout.h"
#include "reader/reader/reader_view.h"
#include "services/log/log_service.h"

namespace soma {
namespace {

struct EmphasisTag {
    markup::Emphasis emphasis;
    std::string_view open;
    std::string_view close;
};

// Marked text is underlined: rich text has no highlight.
constexpr std::array<EmphasisTag, 4> kEmphasisTags{{
    {markup::Emphasis::Strong, "<b>", "</b>"},
    {markup::Emphasis::Emphasis, "<i>", "</i>"},
    {markup::Emphasis::Marked, "<u>", "</u>"},
    {markup::Emphasis::Struck, "<s>", "</s>"},
}};

// The tokens that colour links, unvisited and visited.
constexpr std::string_view kLinkToken = "--accent-text";
constexpr std::string_view kVisitedToken = "--text-secondary";

struct FooterRow {
    TextKey title;
    std::optional<TextKey> subtitle; // None: the item's title.
};

// AddFooter reads its row names, subtitles and signals by the same index, so a row added or moved
// here has to be added or moved there too.
constexpr std::array<FooterRow, 3> kFooterRows{{
    {"reader.footer.previous"_text, std::nullopt},
    {"reader.footer.list"_text, "reader.footer.listSubtitle"_text},
    {"reader.footer.next"_text, std::nullopt},
}};

} // namespace

// Draws the whole shown section anew on each call; nothing is patched in place. Pointers to
// elements under the content do not outlive the call.
void ReaderView::RenderContent() {
    ui::Element* content = FindElement(kContentName);
    if (!content)
        return;
    // The last drawing's image loads and handlers go before the elements they belong to.
    contentImages.Renew();
    imageLoads.clear();
    contentConnections.Clear();
    RefreshSectionTabs();
    content->Clear();
    // RichText sets the flag while the blocks are drawn, so it is reset before the loop and its
    // old value kept. If a first drawing misses a colour, one more is scheduled; if that one
    // misses it too, wasMissing is true and no third follows.
    const bool wasMissing = std::exchange(linkColoursMissing, false);
    for (const markup::Block& block : article.Of(activeSection))
        RenderBlock(block);
    if (activeSection == markup::Section::Main && !text::IsBlank(markup))
        AddFooter(*content);
    // Drawn once more when the styles have come, and no more.
    if (linkColoursMissing && !wasMissing)
        recolouring = content->Schedule([this] { RenderContent(); });
}

void ReaderView::RenderBlock(const markup::Block& block) {
    if (block.kind == markup::Block::Kind::Image)
        return AddImage(block);
    ui::Element* content = FindElement(kContentName);
    ui::Element& element = GetDocument().Instantiate(kBlockTemplate, *content);
    auto* label = element.Find<ui::Label>(kBlockLabelName);
    const bool hasLink = block.HasLink();
    // The template's root and its label both get the classes, so a style can match either. Without
    // a label the root is still styled, but no text is set.
    for (ui::Element* target : {&element, static_cast<ui::Element*>(label)}) {
        if (!target)
            continue;
        if (block.headingLevel > 0) {
            target->AddClass(kHeadingClass);
            target->AddClass(fmt::format(fmt::runtime(kLevelClassFormat), block.headingLevel));
        }
        if (block.callout != markup::Callout::None) {
            target->AddClass(kQuoteClass);
            target->AddClass(kCalloutClasses[static_cast<int>(block.callout)]);
        }
        target->SetClass(kListItemClass, block.listMarker.has_value());
        target->SetClass(kHasLinkClass, hasLink);
    }
    if (!label)
        return;
    // The marker is escaped by itself because the text already holds tags, which a second escaping
    // would spoil. The marker "1." before "Salt" gives "1.", an en space and "Salt".
    std::string text = RichText(block.spans);
    if (block.listMarker)
        text = fmt::format("{}\u2002{}", ui::EscapeRichText(*block.listMarker), text);
    label->SetRichText(true);
    label->SetText(std::move(text));
    label->SetPicking(hasLink ? ui::PickingMode::Position : ui::PickingMode::Ignore);
    if (hasLink)
        contentConnections += label->On<ui::LinkClickedEvent>([this](ui::LinkClickedEvent& event) {
            // OnLinkClicked draws the article again, which drops this handler and its label. The
            // link is therefore copied and the event stopped first, and neither the event nor the
            // label is touched afterwards.
            const std::string link = event.link;
            event.StopPropagation();
            OnLinkClicked(link);
        });
}

// Besides building the text, it records link targets for OnLinkClicked and notes a missing colour
// for RenderContent.
std::string ReaderView::RichText(const std::vector<markup::Span>& spans) {
    const ui::Element* content = FindElement(kContentName);
    const auto colourOf = [&](std::string_view token) -> std::string {
        const std::optional<std::string> value = content ? content->CustomProperty(token) : std::nullopt;
        const std::string_view colour = value ? text::Trim(*value) : std::string_view();
        // A token with no value, or with one that does not start with #, leaves the link without a
        // colour tag; the link itself is still written.
        if (!colour.starts_with('#')) {
            linkColoursMissing = true;
            return "";
        }
        return fmt::format("<color={}>", colour);
    };
    std::string rich;
    for (const markup::Span& span : spans) {
        // Escaping comes before the tags, or they would be escaped as well. Each tag wraps what is
        // there already, so the table's first is the innermost: a span both strong and emphasised
        // is bold inside italic.
        std::string piece = ui::EscapeRichText(span.text);
        for (const EmphasisTag& tag : kEmphasisTags)
            if (markup::Has(span.emphasis, tag.emphasis))
                piece = fmt::format("{}{}{}", tag.open, piece, tag.close);
        if (span.linkId && !span.linkId->empty()) {
            linkTargets.TryAdd(*span.linkId, span.linkTarget.value_or(*span.linkId));
            const std::string colour = colourOf(visited.Contains(*span.linkId) ? kVisitedToken : kLinkToken);
            piece = fmt::format("<link=\"{}\">{}{}{}</link>", ui::EscapeRichText(*span.linkId), colour, piece,
                                colour.empty() ? "" : "</color>");
        }
        rich += piece;
    }
    return rich;
}

void ReaderView::OnLinkClicked(const std::string& linkId) {
    if (text::IsBlank(linkId))
        return;
    // The target is copied before the article is drawn again, because RichText adds to linkTargets
    // then and the found pointer might no longer hold.
    const std::string* found = linkTargets.Find(linkId);
    const std::string target = found ? *found : linkId;
    visited.Add(linkId);
    // Drawn again, so that the link shows as visited.
    RenderContent();
    linkActivated.Raise(target);
}

void ReaderView::AddImage(const markup::Block& block) {
    ui::Element* content = FindElement(kContentName);
    ui::Element& element = GetDocument().Instantiate(kImageTemplate, *content);
    if (!block.caption.empty())
        element.SetTooltip(block.caption);
    if (auto* caption = element.Find<ui::Label>(kImageCaptionName)) {
        caption->SetText(block.caption);
        caption->SetDisplayed(!text::IsBlank(block.caption));
    }
    imageLoads.push_back(LoadInlineImageAsync(Handle<ui::Element>(&element), block.imagePath, contentImages.Token()));
}

// The element's handle and the path are taken by value: the coroutine can go on after AddImage has
// returned and the block it was given is gone.
Task<> ReaderView::LoadInlineImageAsync(Handle<ui::Element> element, std::string path, CancellationToken token) {
    std::shared_ptr<const Image> picture;
    try {
        picture = co_await LoadPictureAsync(path, token);
    } catch (const std::exception& failure) {
        // The block stays as it is.
        log.Warning("The picture '{}' could not be read: {}", path, std::string(failure.what()));
        co_return;
    }
    // The article may have been drawn again during the wait, so the token and the handle are
    // checked before the element is used.
    if (token.IsCancelled() || !element)
        co_return;
    if (!picture) {
        // A picture that cannot be had costs its own place only.
        element->RemoveFromParent();
        co_return;
    }
    if (auto* image = element->Find<ui::ImageElement>(kImagePictureName))
        image->SetImage(std::move(picture));
}

void ReaderView::AddFooter(ui::Element& content) {
    ui::Element& footer = GetDocument().Instantiate(kFooterTemplate, content);
    // The null stands for the row whose subtitle is a fixed text. That row must have a subtitle in
    // kFooterRows, since for a row without one the pointer is read.
    const std::array<const std::string*, 3> subtitles{&previousTitle, nullptr, &nextTitle};
    const std::array<Signal<>*, 3> signals{&previousItemClicked, &listTabClicked, &nextItemClicked};
    for (std::size_t index = 0; index < kFooterRows.size(); ++index) {
        ui::Element* row = footer.Find(kFooterRowNames[index]);
        if (!row)
            continue;
        const FooterRow& texts = kFooterRows[index];
        const std::string subtitle =
            texts.subtitle ? Tr(Localization(), *texts.subtitle) : std::string(*subtitles[index]);
        // A blank title means there is no neighbour to show: with a blank previousTitle only the
        // list and next rows remain, and the hidden row gets no click handler.
        if (subtitles[index] && text::IsBlank(*subtitles[index])) {
            row->SetDisplayed(false);
            continue;
        }
        if (auto title = row->FindAll<ui::Label>({.className = kFooterTitleClass}); !title.empty())
            title.front()->SetText(Tr(Localization(), texts.title));
        if (auto subtitleLabels = row->FindAll<ui::Label>({.className = kFooterSubtitleClass}); !subtitleLabels.empty())
            subtitleLabels.front()->SetText(subtitle);
        // The signal's pointer is copied into the handler because the array ends with this call.
        contentConnections += row->OnClick([signal = signals[index]] { signal->Raise(); });
    }
}

} // namespace soma
