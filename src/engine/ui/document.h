// A user interface document: a tree of elements under a root, the style sheets that dress it, and its place in the
// stack of documents over the 3D view. Main thread only; the UiSystem owns it.
#pragma once

#include "engine/ui/element.h"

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

private:
    friend class UiSystem;

    UiSystem& system;
    std::string path;
    std::shared_ptr<DocumentRoot> root;
    std::vector<std::shared_ptr<const StyleSheet>> sheets;
    int sortOrder;
    std::uint64_t sequence = 0; // Breaks ties between equal orders.
    float opacity = 1;
    bool visible = true;
};

// Makes an element of a type that documents name, such as "Button"; null for an unknown type.
std::shared_ptr<Element> CreateElement(std::string_view type);

} // namespace soma::ui
