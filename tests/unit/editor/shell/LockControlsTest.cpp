#include "../MessagePump.h"

#include "editor/LofterisAudioProcessorEditor.h"
#include "editor/Theme.h"
#include "processor/LockGroups.h"
#include "processor/LofterisAudioProcessor.h"

#include "../EditorMouse.h"

#include <gtest/gtest.h>

// Every control that shows a lock group agrees with the processor after any of them changed
// one: the preset bar's LOCK button (lit while any group is kept), the Pattern and Length
// "Lock" toggles, and the sounds lock with its padlock.
namespace
{
struct LockControls : ::testing::Test
{
    LofterisAudioProcessor processor;
    std::unique_ptr<LofterisAudioProcessorEditor> editor = std::make_unique<LofterisAudioProcessorEditor> (processor);

    LockControls()
    {
        // The locks menu reopens after each choice; here no popup opens.
        editor->presetBar.openMenu = [] (juce::PopupMenu, juce::Component&, std::function<void (int)>) {};
    }

    bool lockButtonLit() const
    {
        return editor->presetBar.lockButton.findColour (juce::TextButton::buttonColourId)
               == ui::currentTheme()[3].withAlpha ((juce::uint8) 0xd9);
    }

    // Accent pixels in the padlock's corner of the sample panel (right of the sounds switch).
    int padlockAccentPixels() const
    {
        auto& slots = editor->sampleSlots;
        const auto corner = juce::Rectangle<int> (slots.getWidth() - 24, 0, 24, 40);
        const auto image = slots.createComponentSnapshot (corner, true, 1.0f);
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y) == ui::currentTheme()[3] ? 1 : 0;
        return count;
    }

    void expectShown (const char* after)
    {
        const auto& locks = processor.locks;
        const bool any = std::any_of (std::begin (locks), std::end (locks), [] (bool l) { return l; });
        EXPECT_EQ (lockButtonLit(), any) << after << ": LOCK";
        EXPECT_EQ (editor->lengthLockToggle.getToggleState(), locks[lockGroup::length]) << after << ": Length Lock";
        EXPECT_EQ (editor->patternLockToggle.getToggleState(), locks[lockGroup::patternAndSequence]) << after << ": Pattern Lock";
        EXPECT_EQ (editor->sampleSlots.lockToggle.getToggleState(), locks[lockGroup::sounds]) << after << ": sounds switch";
        EXPECT_EQ (padlockAccentPixels() > 0, locks[lockGroup::sounds]) << after << ": padlock";
    }
};
} // namespace

TEST_F (LockControls, EveryLockChangeShowsEverywhere)
{
    expectShown ("opening");

    struct Step { const char* what; std::function<void (LofterisAudioProcessorEditor&)> act; };
    const Step steps[] = {
        { "sounds switch on", [] (auto& e) { editortest::press (e.sampleSlots.lockToggle); } },
        { "LOCK menu: Length", [] (auto& e) { e.presetBar.handleLocksMenu (1); } },
        { "LOCK menu: Pattern + sequence", [] (auto& e) { e.presetBar.handleLocksMenu (2); } },
        { "LOCK menu: Unlock all", [] (auto& e) { e.presetBar.handleLocksMenu (100); } },
        { "Length Lock toggle", [] (auto& e) { editortest::press (e.lengthLockToggle); } },
        { "LOCK menu: Sounds", [] (auto& e) { e.presetBar.handleLocksMenu (3); } },
        { "LOCK menu: Length again", [] (auto& e) { e.presetBar.handleLocksMenu (1); } },
        { "sounds switch off", [] (auto& e) { editortest::press (e.sampleSlots.lockToggle); } },
        { "Pattern Lock toggle", [] (auto& e) { editortest::press (e.patternLockToggle); } },
    };
    int groupsSeen = 0;
    for (const auto& step : steps)
    {
        step.act (*editor);
        expectShown (step.what);
        groupsSeen += processor.locks[lockGroup::sounds] ? 1 : 0;
    }
    EXPECT_GT (groupsSeen, 0);
}

// Loading a sound from a file sets the sounds lock; the LOCK button lights up with it.
TEST_F (LockControls, ALoadedFileLocksTheSoundsEverywhere)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("lock-test-hit.wav");
    {
        juce::AudioBuffer<float> audio (1, 4800);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.5f * std::sin ((float) i * 0.05f));
        file.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    editor->sampleSlots.filesDropped ({ file.getFullPathName() }, 10, 10);
    ASSERT_TRUE (processor.locks[lockGroup::sounds]);
    expectShown ("a dropped file");
    file.deleteFile();
}
