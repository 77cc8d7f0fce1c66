#include "../AssertionLog.h"
#include "../MessagePump.h"

#include "editor/KnobKit.h"
#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/Theme.h"
#include "processor/LofterisAudioProcessor.h"

#include "../EditorMouse.h"

#include <gtest/gtest.h>

#include <vector>

// Menus built in code open in windows of their own on the desktop; they draw in the editor's
// theme, sub-menus too: the panel colour behind the items, the accent (at D9) behind the
// highlighted item with black text, never the framework's default look.
namespace
{
constexpr int menuTheme = 2;  // "Rose": an accent far from every default colour
const juce::Colour defaultMenuBackground (0xff323e44), defaultHighlight (0xff181f22);

using editortest::near;

// The menu windows on the desktop (hidden ones too, when asked), the newest last.
std::vector<juce::Component*> menuWindows (bool hiddenToo = false)
{
    std::vector<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu" && (hiddenToo || c->isVisible()))
            windows.push_back (c);
    return windows;
}

// Every menu window is closed and gone, its callbacks run.
bool menusGone()
{
    return testpump::pumpUntil ([] { return menuWindows (true).empty(); });
}

struct Painted
{
    int background = 0, highlight = 0, black = 0, defaultColours = 0;
};

// Counts the pixels of each colour of interest in the window as it paints itself.
Painted countColours (juce::Component& window)
{
    const auto& theme = ui::currentTheme();
    const auto background = theme[1];
    const auto highlight = background.overlaidWith (theme[3].withAlpha ((juce::uint8) 0xd9));
    const auto image = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
    Painted p;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            p.background += near (c, background) ? 1 : 0;
            p.highlight += near (c, highlight) ? 1 : 0;
            p.black += near (c, juce::Colours::black, 40) ? 1 : 0;
            p.defaultColours += near (c, defaultMenuBackground) || near (c, defaultHighlight) ? 1 : 0;
        }
    return p;
}

struct MenuLook : ::testing::Test
{
    MenuLook()
    {
        savedTheme = ui::uiThemeIndex;
        processor.themeIndex = menuTheme;
        editor = std::make_unique<LofterisAudioProcessorEditor> (processor);
        EXPECT_TRUE (testpump::showFocused (*editor));
    }
    ~MenuLook() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (menusGone());
        editor.reset();
        ui::setThemeIndex (savedTheme);
    }

    // The newest menu window, once one other than `shownBefore` is open.
    static juce::Component& openedMenu (const juce::Component* shownBefore = nullptr)
    {
        testpump::pumpUntil ([shownBefore]
                             {
                                 const auto windows = menuWindows();
                                 return ! windows.empty() && windows.back() != shownBefore;
                             });
        const auto windows = menuWindows();
        if (windows.empty() || windows.back() == shownBefore)
            throw std::runtime_error ("no menu opened");
        return *windows.back();
    }

    void expectThemed (juce::Component& window, const char* what, bool highlighted)
    {
        EXPECT_EQ (&window.getLookAndFeel(), &editor->getLookAndFeel()) << what;
        const auto p = countColours (window);
        const int area = window.getWidth() * window.getHeight();
        EXPECT_GT (p.background, area / 3) << what << ": the panel colour behind the items";
        EXPECT_EQ (p.defaultColours, 0) << what << ": the framework's default menu colours";
        if (highlighted)
        {
            EXPECT_GT (p.highlight, 300) << what << ": the accent behind the highlighted item";
            EXPECT_GT (p.black, 10) << what << ": black text on it";
        }
    }

    int savedTheme = 0;
    LofterisAudioProcessor processor;
    std::unique_ptr<LofterisAudioProcessorEditor> editor;
};

// A right click on a lane knob, as the user makes it: press, a small move, release.
void rightClick (juce::Component& c)
{
    const juce::Point<float> down { 10.0f, 10.0f }, below { 10.0f, 60.0f };
    c.mouseDown (editortest::mouseAt (c, down, down, editortest::right, false));
    c.mouseDrag (editortest::mouseAt (c, below, below, editortest::right, true));
    c.mouseUp (editortest::mouseAt (c, below, below, editortest::right, true));
}

ui::LabelledKnob& knobFor (LofterisAudioProcessorEditor& editor, const char* id)
{
    for (auto& k : editor.laneKnobs)
        if (k->slider.getProperties()["paramId"].toString() == id)
            return *k;
    throw std::runtime_error ("no knob");
}
} // namespace

TEST_F (MenuLook, AKnobMenuAndItsSubMenuTakeTheEditorsTheme)
{
    // Opened at the mouse by a right click: the pitch knob's menu, whose second item holds the
    // "Bend range" sub-menu.
    rightClick (knobFor (*editor, "pitchAmt").slider);
    auto& menu = openedMenu();
    menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));  // "Lane on"
    expectThemed (menu, "knob menu", true);

    menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));   // "Bend range"
    menu.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));  // opens it
    auto& sub = openedMenu (&menu);
    sub.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    expectThemed (sub, "sub-menu", true);
}

TEST_F (MenuLook, ThePresetBarsMenusTakeTheEditorsTheme)
{
    editortest::press (editor->presetBar.lockButton);
    auto& locks = openedMenu();
    locks.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    expectThemed (locks, "LOCK menu", true);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (menusGone());

    editortest::press (editor->presetBar.presetsButton);
    expectThemed (openedMenu(), "preset menu", false);
}

// The editor closing with a menu open takes its look off the menu before the look goes (a look
// destroyed while a window still uses it fails the framework's check).
TEST_F (MenuLook, ClosingTheEditorWithAMenuOpenLeavesNoMenuOnItsLook)
{
    rightClick (knobFor (*editor, "reverb").slider);
    auto& menu = openedMenu();
    const juce::Component::SafePointer<juce::Component> watched (&menu);
    {
        editortest::AssertionLog log;
        editor.reset();
        EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString ("; ");
    }
    if (watched != nullptr)
    {
        EXPECT_EQ (&watched->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
    }
    EXPECT_TRUE (menusGone()) << "a menu outlived the editor";
}
