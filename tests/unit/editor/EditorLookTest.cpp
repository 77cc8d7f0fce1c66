#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/Look.h"
#include "processor/LofterisAudioProcessor.h"

#include "pages/PageTestKit.h"

#include <gtest/gtest.h>

// The window takes its theme from the processor, installs the look for its children and
// paints its background in the theme's window colour.
TEST (EditorLook, WindowDrawsInTheProcessorsTheme)
{
    const pagekit::ThemeKeeper keepTheme;
    for (int theme : { 0, 3, 5 })
    {
        LofterisAudioProcessor processor;
        processor.themeIndex = theme;
        LofterisAudioProcessorEditor editor (processor);
        EXPECT_EQ (ui::uiThemeIndex, theme);
        EXPECT_NE (dynamic_cast<ui::Look*> (&editor.getLookAndFeel()), nullptr);

        juce::Slider child;
        editor.addAndMakeVisible (child);
        EXPECT_EQ (child.findColour (juce::Slider::rotarySliderFillColourId), ui::currentTheme()[3]);
        editor.removeChildComponent (&child);

        const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds());
        EXPECT_EQ (snapshot.getPixelAt (8, 400), ui::currentTheme()[0]) << theme;
    }
}
