/*
 * Opens documents from markup written in the tests and checks the tree, the styles, the faults
 * reported and the picture that come of it. Write puts down a file under the path that markup and
 * Open refer to, Show opens a document from markup, a sheet and a sort order, and Get finds an
 * element by its name. Changes to the tree or to styles reach layout and paint with the next
 * Frame, so the tests call it before they measure or look. After it, lastFrame tells which areas
 * changed and whether the scene is hidden, and Picture gives the pixels over a chosen background.
 */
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
    // Written before Show, since opening the document reads what it includes.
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
    // The height comes from tabs.css, so the sheet an included file names also applies in the
    // document that includes it.
    EXPECT_EQ(Get("tabBar").LayoutRect().height, 56);
}

TEST_F(Documents, NameTheFileAndLineOfAFault) {
    // The misspelt element is on the third line of this file. The message has to name that place,
    // not the line of the Include that led there.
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
        // A template is checked where it is declared.
        {"<Document>\n<Template><Label/></Template></Document>", "ui/doc.xml", 2, "needs a \"name\""},
        {"<Document>\n<Template name=\"a\" id=\"b\"/></Document>", "ui/doc.xml", 2, "no attribute \"id\""},
        {"<Document>\n<Template name=\"a\"/></Document>", "ui/doc.xml", 2, "holds no element"},
        {"<Document><Template name=\"a\">\n<Label/>\n<Label/></Template></Document>", "ui/doc.xml", 3,
         "more than one element"},
        {"<Document><Template name=\"a\"><Container>\n<Labell/></Container></Template></Document>", "ui/doc.xml", 2,
         "<Labell>"},
        {"<Document><Template name=\"a\"><Label/></Template>\n<Template name=\"a\"><Label/></Template></Document>",
         "ui/doc.xml", 2, "declared twice"},
        {"<Document><Template name=\"a\"><Container>\n<Template name=\"b\"><Label/></Template></Container>"
         "</Template></Document>",
         "ui/doc.xml", 2, "cannot declare another"},
    };
    for (const auto& fault : kFaults) {
        // Each entry overwrites the same path, so Open has to read the file afresh every time.
        Write("ui/doc.xml", fault.xml);
        try {
            ui.Open("ui/doc.xml");
            // Reached only if Open accepted the document. It records the failure and the loop goes
            // on, so one run shows every entry that fails.
            ADD_FAILURE() << "Accepted: " << fault.xml;
        } catch (const UiFileError& error) {
            EXPECT_THAT(error.what(), HasSubstr(fmt::format("{}:{}: ", fault.file, fault.line))) << fault.xml;
            EXPECT_THAT(error.what(), HasSubstr(fault.says)) << fault.xml;
        }
    }
    // With no file there is no line to name, so the test asks for no more than a runtime_error.
    EXPECT_THROW(ui.Open("ui/missing.xml"), std::runtime_error);
    // Nothing half-read is left behind.
    EXPECT_TRUE(ui.Documents().empty());
}

TEST_F(Documents, CopyTemplatesThatAreStyledClickableAndIndependent) {
    // The label and the mark ignore picking, so a click on either of them lands on the Button
    // around them.
    Write("ui/parts/rows.xml", R"(<Document><Style src="ui/parts/rows.css"/>
        <Template name="row"><Button class="row"><Label name="title" class="title" picking="ignore"/>
          <Container name="mark" class="mark" picking="ignore"/></Button></Template></Document>)");
    Write("ui/parts/rows.css", ".row { height: 40px; } .title { color: #ff0000; } .mark { width: 8px; height: 8px; }");
    Document& document = Show(R"(<Include src="ui/parts/rows.xml"/><ScrollView name="list"/>)");
    EXPECT_TRUE(document.HasTemplate("row"));
    // A template stays outside the tree until it is copied, so its parts cannot be found by name.
    EXPECT_EQ(document.Root().Find("title"), nullptr) << "a template is neither shown nor laid out";

    auto& list = Get<ScrollView>("list");
    Element& first = document.Instantiate("row", list);
    Element& second = document.Instantiate("row", list);
    EXPECT_EQ(first.Parent(), &list.Content());
    EXPECT_EQ(second.IndexInParent(), 1u);
    // Every copy has the same names inside, so parts are looked up from the copy they belong to,
    // not through the whole document.
    auto* firstTitle = first.Find<Label>("title");
    auto* secondTitle = second.Find<Label>("title");
    ASSERT_TRUE(firstTitle && secondTitle);
    EXPECT_NE(firstTitle, secondTitle);
    firstTitle->SetText("Femur");
    secondTitle->SetText("Tibia");
    first.Find("mark")->AddClass("on");
    EXPECT_EQ(first.Find<Label>("title")->Text(), "Femur");
    EXPECT_EQ(second.Find<Label>("title")->Text(), "Tibia");
    EXPECT_FALSE(second.Find("mark")->HasClass("on"));

    int firstClicks = 0;
    int secondClicks = 0;
    const Connection a = first.OnClick([&] { ++firstClicks; });
    const Connection b = second.OnClick([&] { ++secondClicks; });
    // The copies have neither size nor style before this frame, and the driver needs a place to
    // click.
    Frame();
    // The included sheet dresses the copies.
    EXPECT_EQ(first.LayoutRect().height, 40);
    EXPECT_EQ(secondTitle->Style().color, Color::FromHex(0xff0000));
    EXPECT_TRUE(driver.Click(second));
    EXPECT_TRUE(driver.Click(second));
    EXPECT_TRUE(driver.Click(first));
    EXPECT_EQ(firstClicks, 1);
    EXPECT_EQ(secondClicks, 2);

    // A copy that goes leaves the other, and new copies start from the markup again.
    first.RemoveFromParent();
    // Nothing holds the first copy any longer, so first and firstTitle are not to be used from
    // here on. The third comes with an empty title, since "Femur" was set on the copy and not on
    // the template.
    Element& third = document.Instantiate("row", list);
    EXPECT_EQ(third.Find<Label>("title")->Text(), "");
    EXPECT_EQ(list.Content().Children().size(), 2u);

    EXPECT_THROW(document.Instantiate("column", list), UiFileError);
    // The template's outer element is a Button, so asking for a TextField fails after the copy was
    // made.
    EXPECT_THROW(document.Instantiate<TextField>("row", list), UiFileError);
    EXPECT_EQ(list.Content().Children().size(), 2u) << "a copy of the wrong type is taken out again";
    Document& other = Show("<Container name=\"elsewhere\"/>");
    // The new parent has to belong to the document that is asked for the copy, even if that
    // document knows the template.
    EXPECT_THROW(document.Instantiate("row", other.Root()), std::invalid_argument);
}

TEST_F(Documents, QueryAndRearrangeTheTree) {
    Show(R"(<Container name="list">
              <Label name="a" class="row"/><Button name="b" class="row"/><Label name="c"/>
            </Container><Container name="other"/>)");
    Element& list = Get("list");
    EXPECT_EQ(list.FindAll({.className = "row"}).size(), 2u);
    // A type given by name matches exactly, so the button does not count here, while the C++ type
    // below takes in derived classes.
    EXPECT_EQ(list.FindAll({.type = "Label"}).size(), 2u);
    EXPECT_EQ(list.FindAll<Label>().size(), 3u); // A button is a label too.
    EXPECT_EQ(list.Find<Button>("a"), nullptr);
    // Both conditions have to hold: a has the class but is a Label.
    EXPECT_EQ(list.FindFirst({.className = "row", .type = "Button"}), &Get("b"));

    const auto names = [&](Element& parent) {
        std::string joined;
        for (const auto& child : parent.Children())
            joined += child->Name();
        return joined;
    };
    // The front is the end of the list of children and the back its beginning.
    Get("a").BringToFront();
    EXPECT_EQ(names(list), "bca");
    Get("a").SendToBack();
    EXPECT_EQ(names(list), "abc");
    // An element already in this parent is moved, not doubled: c leaves the end and goes in at 1,
    // which turns "abc" into "acb".
    list.Insert(1, Share(Get("c")));
    EXPECT_EQ(names(list), "acb");
    // Adding to another parent also takes the element out of the one it was in.
    Get("other").Add(Share(Get("b")));
    EXPECT_EQ(names(list), "ac");
    EXPECT_EQ(Get("b").Parent(), &Get("other"));
    // The list holds a, so putting it under a would close a loop.
    EXPECT_THROW(Get("a").Add(Share(list)), std::invalid_argument);

    // A handle watches the element without keeping it alive, so it tests false as soon as the
    // parent has let go.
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
    // Opened in the order 5, 10, 7 and listed from the lowest to the highest.
    EXPECT_EQ(ui.Documents(), (std::vector<Document*>{&lower, &middle, &upper}));
    EXPECT_EQ(ui.ElementAt({50, 50}), &Get("over"));
    // Kept across hiding and showing, to tell the same element from a new one of the same name.
    Handle<Element> over = &Get("over");
    upper.SetVisible(false);
    Frame();
    EXPECT_EQ(ui.ElementAt({50, 50}), &Get("under"));
    upper.SetVisible(true);
    Frame();
    EXPECT_EQ(ui.ElementAt({50, 50}), over.Get()) << "The same tree";
    upper.SetSortOrder(0);
    // At 0 the upper document lies below the lower one at 5. Picking follows at once, without a
    // frame in between.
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
    // The document fades as a whole, so the whole window is painted again and not just single
    // elements.
    EXPECT_EQ(lastFrame.changed, (std::vector<PixelRect>{{0, 0, 1280, 800}}));
    EXPECT_FALSE(lastFrame.hidesScene);
    // Half of black over white is 127.5.
    EXPECT_NEAR(Picture(kWhite).At(640, 400).r, 128, 2);
    document.SetOpacity(0);
    Frame();
    // At opacity 0 the black root leaves the white as it was.
    EXPECT_EQ(Picture(kWhite).At(640, 400).r, 255);
}

// A faded element on nothing painted yet needs no layer, and looks as its layer would: its children overlap no darker.
// One over something painted is laid down from a layer.
TEST_F(Documents, AFadedElementLooksAsItsLayerWouldOnNothingAndOverSomething) {
    // Box a covers 0 to 200 across and b covers 100 to 300, so the point at 150 lies in both.
    // Faded one by one, the boxes would leave about 64 there, while faded together they leave 128
    // as everywhere else.
    Show(R"(<Container class="faded"><Container class="box a"/><Container class="box b"/></Container>
            <Container class="under"/><Container class="faded over"><Container class="box a"/></Container>)",
         ".faded { position: absolute; left: 0; top: 0; width: 300px; height: 100px; opacity: 0.5; }"
         ".box { position: absolute; top: 0; width: 200px; height: 100px; background-color: #000000; }"
         ".a { left: 0; } .b { left: 100px; }"
         ".under { position: absolute; left: 0; top: 200px; width: 300px; height: 100px; background-color: #ff0000; }"
         ".over { top: 200px; }");
    const auto picture = Picture(kWhite);
    EXPECT_NEAR(picture.At(50, 50).r, 128, 2);
    EXPECT_NEAR(picture.At(150, 50).r, 128, 2) << "the overlap is no darker";
    EXPECT_EQ(picture.At(350, 50).r, 255);
    EXPECT_NEAR(picture.At(50, 250).r, 128, 2) << "half of the black over the red";
    // Past the 200px of the black box and still within the 300px of the red one.
    EXPECT_EQ(picture.At(250, 250).r, 255) << "the red alone";
    // Red and white have the same r, so it takes the green to tell the red from the bare
    // background.
    EXPECT_EQ(picture.At(250, 250).g, 0);
}

// What fades under a document that covers the window, as a screen under the one opened over it, is not painted, nor
// does its change have the window painted again; once the cover lets it show, it is painted as it is by then.
TEST_F(Documents, PaintNothingUnderADocumentThatCoversTheWindow) {
    Document& under = Show(R"(<Label name="under" text="under"/>)", "Root { background-color: #ff0000; }");
    // The counter runs on from frame to frame, so only its growth from here on is compared.
    const std::uint64_t painted = ui.Statistics().paintedElements;
    Document& cover = Show("", "Root { background-color: #000000; }", 10);
    EXPECT_EQ(lastFrame.changed, (std::vector<PixelRect>{{0, 0, 1280, 800}}));
    EXPECT_EQ(ui.Statistics().paintedElements - painted, 1u) << "the cover's root alone";
    // Opacity and text both change while the cover hides them, and neither may cause any painting.
    under.SetOpacity(0.5f);
    Get<Label>("under").SetText("changed under the cover");
    Frame();
    EXPECT_TRUE(lastFrame.changed.empty());
    // Still the cover's black, with nothing of the faded red showing through.
    EXPECT_EQ(Picture(kWhite).At(640, 400).r, 0);
    cover.SetOpacity(0.5f);
    Frame();
    EXPECT_EQ(lastFrame.changed, (std::vector<PixelRect>{{0, 0, 1280, 800}}));
    // The red at half strength over white keeps r at 255, and half of the black over that brings
    // it to 128.
    EXPECT_NEAR(Picture(kWhite).At(640, 400).r, 128, 3) << "half of the black over the faded red, over white";
}

} // namespace
} // namespace soma::ui
