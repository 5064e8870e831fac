// A user interface document: a tree of elements under a root, the style sheets that dress it, and its place in the
// stack of documents over the 3D view. Main thread only; the UiSystem owns it.
#pragma once

#include "engine/ui/element.h"

#include <map>

namespace soma::ui {

// The root of a document, which the system sizes to the window.
class DocumentRoot final : public Element {
public:
    std::string_view TypeName() const override { return "Root"; }
};

class Document : public Object {
public:
    Document(UiSystem& system, std::string path, int sortOrder);
    ~Document() override;

    // The resource path it was read from, or the name it was made with.
    const std::string& Path() const { return path; }
    Element& Root() { return *root; }
    const Element& Root() const { return *root; }
    UiSystem& System() const { return system; }

    // Documents of a higher order lie over those of a lower one; of equal orders, the later over the earlier.
    int SortOrder() const { return sortOrder; }
    void SetSortOrder(int order);
    // Multiplies the opacity of all it shows, for fades. A transparent document still takes the pointer.
    float Opacity() const { return opacity; }
    void SetOpacity(float value);
    // A hidden document keeps its tree but neither shows, takes input nor costs a layout.
    bool IsVisible() const { return visible; }
    void SetVisible(bool value);

    // Later sheets win over earlier ones for rules of equal specificity.
    void AddStyleSheet(std::shared_ptr<const StyleSheet> sheet);
    const std::vector<std::shared_ptr<const StyleSheet>>& StyleSheets() const { return sheets; }

    // Reads elements and sheets from XML into the root; see docs/ui.md. Throws UiFileError naming file and line.
    void Load(std::string_view xml, std::string_view file);

    // Adds a fresh copy of the template of that name, declared by <Template> in this document or one it includes, at
    // the end of the container's children and gives the copy; its parts are found by name below it, and copies are
    // independent of one another. Throws UiFileError for a name the document does not declare, and
    // std::invalid_argument for a container of another document.
    Element& Instantiate(std::string_view templateName, Element& into);
    // The same for a template of an element of that type; a copy of another type is taken out again, and UiFileError
    // thrown.
    template <std::derived_from<Element> T>
    T& Instantiate(std::string_view templateName, Element& into) {
        Element& copy = Instantiate(templateName, into);
        if (auto* typed = dynamic_cast<T*>(&copy))
            return *typed;
        RejectCopy(templateName, copy);
    }
    bool HasTemplate(std::string_view templateName) const;

private:
    friend class UiSystem;
    friend class DocumentReader;

    [[noreturn]] void RejectCopy(std::string_view templateName, Element& copy);

    // The markup of one template's element, checked when the document was read.
    struct Template {
        std::string xml;
        std::string file;
    };

    UiSystem& system;
    std::string path;
    std::shared_ptr<DocumentRoot> root;
    std::vector<std::shared_ptr<const StyleSheet>> sheets;
    std::map<std::string, Template, std::less<>> templates;
    int sortOrder;
    std::uint64_t sequence = 0; // Breaks ties between equal orders.
    float opacity = 1;
    bool visible = true;
};

// Makes an element of a type that documents name, such as "Button"; null for an unknown type.
std::shared_ptr<Element> CreateElement(std::string_view type);

} // namespace soma::ui
