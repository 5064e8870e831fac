// A choice of one text from a list, which opens in a menu over everything else when the control is clicked.
#pragma once

#include "engine/ui/label.h"

namespace soma::ui {

class Document;

class DropDown final : public Element {
public:
    // The icon font's arrow that points down.
    static constexpr std::string_view kArrowIcon = "\ue5c5";

    DropDown();
    ~DropDown() override;
    std::string_view TypeName() const override { return "DropDown"; }

    const std::vector<std::string>& Choices() const { return choices; }
    void SetChoices(std::vector<std::string> texts);
    // -1 when nothing is chosen.
    int Index() const { return index; }
    // Raises ChangeEvent<int> with the indices when the choice changes.
    void SetIndex(int value);
    void SetIndexWithoutNotify(int value);
    // The chosen text; empty when nothing is.
    std::string Value() const;

    void Open();
    void Close();
    bool IsOpen() const;

public:
    bool SetAttribute(std::string_view attribute, std::string_view value) override;

protected:
    bool HandleDefault(Event& event) override;

private:
    void ShowChoice();

    std::vector<std::string> choices;
    int index = -1;
    Label* text;
    Handle<Document> menu;
    Connections menuConnections;
};

} // namespace soma::ui
