#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_field.h"
#include "tests/engine/ui/ui_fixture.h"

namespace soma::ui {
namespace {

using testing::HasSubstr;

using Documents = UiTest;

TEST_F(Documents, ReadElementsAttributesAndIncludes) {
    Write("ui/parts/tab_bar.xml", R"(<Document><Style src="ui/parts/tabs.css"/>
        <Container name="tabBar" class="tabs"><Button name="homeTab" text="Home"/></Container></Document>)");
    Write("ui/parts/tabs.css", ".tabs { height: 56px; }");
    Document& document = Show(R"(
        <Container name="screen" class="screen column" picking="ignore">
          <Label name="title" text="Atlas"/>
          <Label name="body">Text in the element</Label>
          <TextField name="email" placeholder="E-mail" maxlength="40"/>
          <Button name="send" enabled="false" tooltip="Send it"/>
          <ScrollView name="list"><Label name="row"/></ScrollView>
          <Include src="ui/parts/tab_bar.xml"/>
        </Container>)");
    Element& screen = Get("screen");
    EXPECT_THAT(screen.Classes(), testing::ElementsAre("screen", "column"));
    EXPECT_EQ(screen.Picking(), PickingMode::Ignore);
    EXPECT_EQ(Get<Label>("title").Text(), "Atlas");
    EXPECT_EQ(Get<Label>("body").Text(), "Text in the element");
    EXPECT_EQ(Get<TextField>("email").Placeholder(), "E-mail");
    EXPECT_FALSE(Get("send").IsEnabledSelf());
    EXPECT_EQ(Get("send").Tooltip(), "Send it");
    // A scroll view keeps what it is given in its content.
    EXPECT_EQ(Get("row").Parent(), &Get<ScrollView>("list").Content());
    // The included piece comes with its sheet.
    EXPECT_EQ(Get("tabBar").Parent(), &screen);
    EXPECT_EQ(document.StyleSheets().size(), 2u);
    EXPECT_EQ(Get("tabBar").LayoutRect().height, 56);
}

TEST_F(Documents, NameTheFileAndLineOfAFault) {
    Write("ui/bad_include.xml", "<Document>\n<Container>\n<Labell/>\n</Container></Document>");
    Write("ui/self.xml", "<Document><Include src=\"ui/self.xml\"/></Document>");
    const struct {
        const char* xml;
        const char* file;
        int line;
        const char* says;
    } kFaults[] = {
        {"<Document>\n<Container>\n</Document>", "ui/doc.xml", 3, "mismatch"},
        {"<Document>\n\n<Slidr/></Document>", "ui/doc.xml", 3, "unknown element <Slidr>"},
        {"<Document>\n<Label colour=\"red\"/></Document>", "ui/doc.xml", 2, "does not take colour"},
        {"<Document>\n<Label style=\"width: wide\"/></Document>", "ui/doc.xml", 2, "\"wide\" is not a value"},
        {"<Document>\n<Label style=\"width 2px\"/></Document>", "ui/doc.xml", 2, "2: \"width 2px\" has no value"},
        {"<Document>\n<Include src=\"ui/bad_include.xml\"/></Document>", "ui/bad_include.xml", 3, "<Labell>"},
        {"<Document>\n<Include src=\"ui/none.xml\"/></Document>", "ui/doc.xml", 2, "no document \"ui/none.xml\""},
        {"<Document><Include src=\"ui/self.xml\"/></Document>", "ui/self.xml", 1, "includes itself"},
        {"<Document>\n<Style src=\"ui/none.css\"/></Document>", "ui/doc.xml", 2, "no such style sheet"},
        {"<Screen/>", "ui/doc.xml", 1, "<Document>"},
    };
    for (const auto& fault : kFaults) {
        Write("ui/doc.xml", fault.xml);
        try {
            ui.Open("ui/doc.xml");
            ADD_FAILURE() << "Accepted: " << fault.xml;
        } catch (const UiFileError& error) {
            EXPECT_THAT(error.what(), HasSubstr(fmt::format("{}:{}: ", fault.file, fault.line))) << fault.xml;
            EXPECT_THAT(error.what(), HasSubstr(fault.says)) << fault.xml;
        }
    }
    EXPECT_THROW(ui.Open("ui/missing.xml"), std::runtime_error);
    // Nothing half-read is left behind.
    EXPECT_TRUE(ui.Documents().empty());
}

TEST_F(Documents, QueryAndRearrangeTheTree) {
    Show(R"(<Container name="list">
              <Label name="a" class="row"/><Button name="b" class="row"/><Label name="c"/>
            </Container><Container name="other"/>)");
    Element& list = Get("list");
    EXPECT_EQ(list.FindAll({.className = "row"}).size(), 2u);
    EXPECT_EQ(list.FindAll({.type = "Label"}).size(), 2u);
    EXPECT_EQ(list.FindAll<Label>().size(), 3u); // A button is a label too.
    EXPECT_EQ(list.Find<Button>("a"), nullptr);
    EXPECT_EQ(list.FindFirst({.className = "row", .type = "Button"}), &Get("b"));

    const auto names = [&](Element& parent) {
        std::string joined;
        for (const auto& child : parent.Children())
            joined += child->Name();
        return joined;
    };
    Get("a").BringToFront();
    EXPECT_EQ(names(list), "bca");
    Get("a").SendToBack();
    EXPECT_EQ(names(list), "abc");
    list.Insert(1, Share(Get("c")));
    EXPECT_EQ(names(list), "acb");
    Get("other").Add(Share(Get("b")));
    EXPECT_EQ(names(list), "ac");
    EXPECT_EQ(Get("b").Parent(), &Get("other"));
    EXPECT_THROW(Get("a").Add(Share(list)), std::invalid_argument);

    Handle<Element> handle = &Get("a");
    Get("a").userData = 42;
    EXPECT_EQ(std::any_cast<int>(handle->userData), 42);
    handle->RemoveFromParent();
    EXPECT_FALSE(handle) << "Nothing held it";
    Frame();
}

TEST_F(Documents, StackBySortOrderAndSurviveHidingAndShowing) {
    Document& lower = Show(R"(<Button name="under" style="width: 100%; height: 100%"/>)", "", 5);
    Document& upper = Show(R"(<Button name="over" style="width: 100%; height: 100%"/>)", "", 10);
    Document& middle = Show(R"(<Label name="middle"/>)", "", 7);
    EXPECT_EQ(ui.Documents(), (std::vector<Document*>{&lower, &middle, &upper}));
    EXPECT_EQ(ui.ElementAt({50, 50}), &Get("over"));
    Handle<Element> over = &Get("over");
    upper.SetVisible(false);
    Frame();
    EXPECT_EQ(ui.ElementAt({50, 50}), &Get("under"));
    upper.SetVisible(true);
    Frame();
    EXPECT_EQ(ui.ElementAt({50, 50}), over.Get()) << "The same tree";
    upper.SetSortOrder(0);
    EXPECT_EQ(ui.ElementAt({50, 50}), &Get("under"));
    ui.Close(upper);
    EXPECT_TRUE(over) << "Closed documents last to the end of the frame";
    Frame();
    EXPECT_FALSE(over);
}

TEST_F(Documents, FadeAsAWholeAndHideTheSceneOnlyWhenOpaque) {
    Document& document = Show("", "Root { background-color: #000000; }");
    EXPECT_TRUE(lastFrame.hidesScene);
    document.SetOpacity(0.5f);
    Frame();
    EXPECT_EQ(lastFrame.changed, (std::vector<PixelRect>{{0, 0, 1280, 800}}));
    EXPECT_FALSE(lastFrame.hidesScene);
    EXPECT_NEAR(Picture(kWhite).At(640, 400).r, 128, 2);
    document.SetOpacity(0);
    Frame();
    EXPECT_EQ(Picture(kWhite).At(640, 400).r, 255);
}

} // namespace
} // namespace soma::ui
