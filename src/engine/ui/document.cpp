/*
 * Builds the element tree of a document from XML and ties that tree to its UiSystem. A load runs
 * through a short-lived DocumentReader, which walks the markup recursively: an element is made by
 * name from a table, given its attributes, added to its container and then filled with its
 * children. Style sheets and templates met on the way go into the document, whichever file they
 * stand in. Faults that the reader finds are thrown as UiFileError with file and line. A template
 * is kept as text and read again for a copy, so the load that declares it has to come first.
 */
#include "engine/ui/document.h"

#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/drop_down.h"
#include "engine/ui/image_element.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_field.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"

#include <pugixml.hpp>

#include <sstream>

namespace soma::ui {
namespace {

// Pairs a tag name with the function that makes a fresh element for it.
struct ElementType {
    std::string_view name;
    std::shared_ptr<Element> (*make)();
};

// Gives the factories one signature, so that the table can hold plain function pointers.
template <class T>
std::shared_ptr<Element> Make() {
    return std::make_shared<T>();
}

// A type that is missing here cannot be written in a document, whatever its TypeName says.
constexpr ElementType kTypes[] = {
    {"Container", Make<Element>},  {"Label", Make<Label>},           {"Button", Make<Button>},
    {"Image", Make<ImageElement>}, {"ScrollView", Make<ScrollView>}, {"TextField", Make<TextField>},
    {"DropDown", Make<DropDown>},  {"Toggle", Make<Toggle>},         {"Slider", Make<Slider>},
    {"Tooltip", Make<Tooltip>},
};

// Documents include each other at most this deep, which also ends a cycle.
constexpr int kMostIncludes = 8;

int LineAt(std::string_view text, std::ptrdiff_t offset) {
    offset = std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

} // namespace

// Reads markup into one document. A reader serves a single load or a single copy, since
// Instantiate leaves insideTemplate set.
class DocumentReader {
public:
    DocumentReader(Document& document, UiSystem& system) : document(document), system(system) {}

    // Reads one file, the outermost at depth 0. The place made here holds views of xml and file,
    // so both must outlive the call; Include keeps its text in a local for that.
    void ReadFile(std::string_view xml, std::string_view file, Element& into, int depth) {
        pugi::xml_document tree;
        const pugi::xml_parse_result parsed =
            tree.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!parsed)
            throw UiFileError(file, LineAt(xml, parsed.offset), parsed.description());
        const pugi::xml_node top = tree.document_element();
        const Place place{xml, file, depth};
        if (std::string_view(top.name()) != "Document")
            Fail(place, top, "the outermost element must be <Document>");
        // Only the outermost <Document> may carry attributes, which go to the root element. An
        // included one has no element of its own to take them.
        for (const pugi::xml_attribute attribute : top.attributes()) {
            if (!into.SetAttribute(attribute.name(), attribute.value()) || depth > 0)
                Fail(place, top, fmt::format("<Document> has no attribute \"{}\"", attribute.name()));
        }
        ReadChildren(place, top, into);
    }

    // Parses the stored markup afresh, so no two copies share elements. The depth begins at 0
    // again, which gives an <Include> inside the template the full number of levels.
    Element& Instantiate(const Document::Template& declared, Element& into) {
        pugi::xml_document tree;
        tree.load_buffer(declared.xml.data(), declared.xml.size(), pugi::parse_default, pugi::encoding_utf8);
        // The markup was read once when it was declared; a fault can only name its file.
        const Place place{declared.xml, declared.file, 0};
        insideTemplate = true;
        return ReadElement(place, tree.document_element(), into);
    }

private:
    // What a fault needs to find its line, with the include depth carried along.
    struct Place {
        std::string_view xml;
        std::string_view file;
        int depth;
    };

    [[noreturn]] static void Fail(const Place& place, const pugi::xml_node& node, std::string_view message) {
        throw UiFileError(place.file, LineAt(place.xml, node.offset_debug()), message);
    }

    // Takes the children in the order of the markup: text becomes the "text" attribute of the
    // parent, three tags are orders to the reader, and other tags are elements. Comments are
    // passed over.
    void ReadChildren(const Place& place, const pugi::xml_node& parent, Element& into) {
        for (const pugi::xml_node node : parent.children()) {
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
                // Blank text is skipped before SetAttribute is asked, or the indentation between
                // the tags of a <Container> would be refused as text.
                if (!text::IsBlank(node.value()) && !into.SetAttribute("text", text::Trim(node.value())))
                    Fail(place, node, fmt::format("<{}> has no text", into.TypeName()));
                continue;
            }
            if (node.type() != pugi::node_element)
                continue;
            const std::string_view type = node.name();
            if (type == "Style")
                AddSheet(place, node);
            else if (type == "Include")
                Include(place, node, into);
            else if (type == "Template")
                DeclareTemplate(place, node);
            else
                ReadElement(place, node, into);
        }
    }

    // Gives the "src" of a <Style> or <Include>, which must be there, must not be empty and must
    // be the only attribute.
    std::string Source(const Place& place, const pugi::xml_node& node) {
        const pugi::xml_attribute source = node.attribute("src");
        if (source.empty() || std::string_view(source.value()).empty())
            Fail(place, node, fmt::format("<{}> needs a \"src\"", node.name()));
        for (const pugi::xml_attribute attribute : node.attributes())
            if (std::string_view(attribute.name()) != "src")
                Fail(place, node, fmt::format("<{}> has no attribute \"{}\"", node.name(), attribute.name()));
        return source.value();
    }

    void AddSheet(const Place& place, const pugi::xml_node& node) {
        const std::string path = Source(place, node);
        std::shared_ptr<const StyleSheet> sheet;
        try {
            sheet = system.LoadStyleSheet(path);
        } catch (const UiFileError&) {
            // It names a file and line already, which the handler below would replace with the
            // place of the <Style> tag.
            throw;
        } catch (const std::exception& failure) {
            Fail(place, node, failure.what());
        }
        // Compares pointers, so a sheet is added once if LoadStyleSheet gives the same object
        // again. This matters for a <Style> inside a template, which is met at the declaration and
        // again with each copy.
        if (std::ranges::find(document.StyleSheets(), sheet) == document.StyleSheets().end())
            document.AddStyleSheet(std::move(sheet));
    }

    void Include(const Place& place, const pugi::xml_node& node, Element& into) {
        const std::string path = Source(place, node);
        // The outermost file has depth 0, so the deepest include stands at depth 7. A file that
        // includes itself ends here and does not recurse without limit.
        if (place.depth + 1 >= kMostIncludes)
            Fail(place, node, fmt::format("\"{}\" is included too deeply, or includes itself", path));
        const auto xml = system.GetResources().LoadText(path);
        if (!xml)
            Fail(place, node, fmt::format("there is no document \"{}\"", path));
        // The included elements land straight in the container that held the <Include>, with no
        // wrapper around them.
        ReadFile(*xml, path, into, place.depth + 1);
    }

    // A template is read once into an element of its own, which shows its faults at its line and is then dropped; the
    // markup is kept for the copies.
    void DeclareTemplate(const Place& place, const pugi::xml_node& node) {
        const std::string name = node.attribute("name").value();
        if (name.empty())
            Fail(place, node, "<Template> needs a \"name\"");
        for (const pugi::xml_attribute attribute : node.attributes())
            if (std::string_view(attribute.name()) != "name")
                Fail(place, node, fmt::format("<Template> has no attribute \"{}\"", attribute.name()));
        pugi::xml_node element;
        for (const pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_pcdata && !text::IsBlank(child.value()))
                Fail(place, child, "<Template> holds one element and no text");
            if (child.type() != pugi::node_element)
                continue;
            if (element)
                Fail(place, child, fmt::format("<Template name=\"{}\"> holds more than one element", name));
            element = child;
        }
        if (!element)
            Fail(place, node, fmt::format("<Template name=\"{}\"> holds no element", name));
        // Names are shared by the whole document, so a second declaration fails even when it
        // stands in another included file.
        if (document.HasTemplate(name))
            Fail(place, node, fmt::format("the template \"{}\" is declared twice", name));
        // Also met through an <Include> inside a template, since the same reader goes on into that
        // file.
        if (insideTemplate)
            Fail(place, node, "a <Template> cannot declare another");
        insideTemplate = true;
        // The holder is a temporary that dies at the end of this statement, and the trial elements
        // with it unless something else holds them. Style sheets named inside the template stay in
        // the document.
        ReadElement(place, element, *std::make_shared<Element>());
        insideTemplate = false;
        std::ostringstream markup;
        // Printed without added indents or line breaks, so lines in the stored text no longer
        // match those of the file.
        element.print(markup, "", pugi::format_raw);
        document.templates.emplace(name,
                                   Document::Template{.xml = std::move(markup).str(), .file = std::string(place.file)});
    }

    // Makes one element and all below it. Attributes are set before the element joins the tree and
    // children are read after, so each child goes into a container that is already in place.
    Element& ReadElement(const Place& place, const pugi::xml_node& node, Element& into) {
        std::shared_ptr<Element> element = CreateElement(node.name());
        if (!element)
            Fail(place, node, fmt::format("unknown element <{}>", node.name()));
        for (const pugi::xml_attribute attribute : node.attributes()) {
            bool known = false;
            // SetAttribute knows nothing of the file, so its failures are thrown again with the
            // place of the tag.
            try {
                known = element->SetAttribute(attribute.name(), attribute.value());
            } catch (const UiFileError& failure) {
                Fail(place, node, failure.Message());
            } catch (const std::invalid_argument& failure) {
                Fail(place, node, failure.what());
            }
            if (!known)
                Fail(place, node,
                     fmt::format("<{}> does not take {}=\"{}\"", node.name(), attribute.name(), attribute.value()));
        }
        Element& added = into.Add(element);
        ReadChildren(place, node, added);
        return added;
    }

    Document& document;
    UiSystem& system;
    bool insideTemplate = false;
};

std::shared_ptr<Element> CreateElement(std::string_view type) {
    const auto* found = std::ranges::find(kTypes, type, &ElementType::name);
    return found == std::end(kTypes) ? nullptr : found->make();
}

Document::Document(UiSystem& system, std::string path, int sortOrder)
    : system(system), path(std::move(path)), root(std::make_shared<DocumentRoot>()), sortOrder(sortOrder) {
    // OwnerDocument finds this pointer at the top of the tree. The root covers the window, so it
    // is left out of picking and does not take the pointer from what lies beneath.
    root->document = this;
    root->SetPicking(PickingMode::Ignore);
    root->Attach(&system);
}

Document::~Document() {
    // Someone may still hold the root, so it is cut from the system and from this document before
    // those pointers go stale.
    root->Attach(nullptr);
    root->document = nullptr;
}

void Document::SetSortOrder(int order) {
    if (order != sortOrder) {
        sortOrder = order;
        system.SortDocuments();
    }
}

void Document::SetOpacity(float value) {
    // Clamped before the comparison, so 1.5 on an opaque document counts as no change and nothing
    // is drawn again.
    value = Clamp01(value);
    if (value != opacity) {
        opacity = value;
        system.AddDirty(root->subtreeBounds, this);
    }
}

void Document::SetVisible(bool value) {
    if (value == visible)
        return;
    visible = value;
    if (!visible) {
        // The system is told the same as when DetachChild takes an element out, though the tree
        // stays whole. The area it covered is then drawn again.
        system.ElementDetached(*root);
        system.AddDirty(root->subtreeBounds, this);
    } else {
        // A hidden document takes no part in layout, so its old bounds may no longer hold: lay out
        // anew and draw everything.
        system.layoutNeeded = true;
        system.InvalidateAll();
    }
}

void Document::AddStyleSheet(std::shared_ptr<const StyleSheet> sheet) {
    sheets.push_back(std::move(sheet));
    // A new sheet may match any element, so the whole tree is styled again.
    root->MarkRestyle(true);
}

void Document::Load(std::string_view xml, std::string_view file) {
    // Adds to what the document holds; nothing is cleared first. Loading markup a second time
    // therefore fails if it declares a template.
    DocumentReader(*this, system).ReadFile(xml, file, *root, 0);
}

bool Document::HasTemplate(std::string_view templateName) const {
    return templates.contains(templateName);
}

Element& Document::Instantiate(std::string_view templateName, Element& into) {
    const auto found = templates.find(templateName);
    if (found == templates.end())
        throw UiFileError(path, 0, fmt::format("there is no template \"{}\"", templateName));
    // A container that is in no document is accepted, so a copy can go into a tree that is still
    // being built.
    if (const Document* owner = into.OwnerDocument(); owner && owner != this)
        throw std::invalid_argument(
            fmt::format("a copy of the template \"{}\" of {} goes into another document", templateName, path));
    return DocumentReader(*this, system).Instantiate(found->second, into);
}

void Document::RejectCopy(std::string_view templateName, Element& copy) {
    // Written before the removal, which may destroy the copy whose type it names.
    const std::string message = fmt::format("the template \"{}\" is a <{}>", templateName, copy.TypeName());
    copy.RemoveFromParent();
    throw UiFileError(path, 0, message);
}

} // namespace soma::ui
