#pragma once

#include "editor/KnobKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class LofterisAudioProcessor;

// The BUILD page's one-shot layers: slot tabs, the selected slot's waveform with its start,
// end and fade handles, three rows of controls bound to that slot, the sounds lock, and a
// drop target for audio files. Every edit goes to the processor.
class SampleSlots : public juce::Component,
                    public juce::FileDragAndDropTarget,
                    public juce::SettableTooltipClient
{
public:
    explicit SampleSlots (LofterisAudioProcessor& processor);
    ~SampleSlots() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // Re-reads the lock, the binding and the selected slot's waveform, then repaints.
    void refresh();
    // Re-reads the sounds lock alone into its switch and padlock.
    void refreshLock();
    // After the panel changed the sounds lock (its switch, or a file the user loaded), for
    // every other control that shows a lock.
    std::function<void()> onLocksChanged;
    // Binds the ten controls to the current slot's parameters when the slot changed.
    void bindSlot();

    // The library menu for a slot, and a file chooser that loads into it
    // (SampleLibraryMenu.cpp).
    void showLibrary (int slot);
    void chooseFile (int slot, const juce::File& folder);

    // What the library menu's result needs, taken when the menu opens.
    struct LibraryChoice
    {
        int slot = 0;
        juce::StringArray recent;
        juce::File folder;
    };
    juce::PopupMenu buildLibraryMenu (const LibraryChoice& choice) const;
    void handleLibraryResult (const LibraryChoice& choice, int result);

    // Geometry, from the panel's size alone.
    juce::Rectangle<float> tabBounds (int i) const;
    juce::Rectangle<float> removeBoxBounds (int i) const;
    juce::Rectangle<float> removeBoxTarget (int i) const;
    juce::Rectangle<float> waveBounds() const;
    double playedSeconds() const;
    juce::Point<float> handlePosition (int k) const;  // 0 fade in, 1 fade out
    int handleAt (juce::Point<float> p) const;        // 0, 1 markers; 2, 3 fades; -1 none

    const std::vector<float>& peaks() const noexcept { return waveform; }
    const juce::String& shownSampleName() const noexcept { return sampleName; }
    int heldHandle() const noexcept { return dragHandle; }
    bool isDropHovering() const noexcept { return dropHover; }

    // How the menu and the file choosers are shown. The defaults open the real ones; tests
    // put answers in their place, so no popup or dialog opens.
    struct ChooserRequest
    {
        juce::String title;
        juce::File folder;
        juce::String patterns;
        bool directories = false;
    };
    std::function<void (juce::PopupMenu, std::function<void (int)>)> openMenu;
    std::function<void (const ChooserRequest&, std::function<void (const juce::File&)>)> openChooser;

    // The children, in the order they are bound and laid out.
    juce::ToggleButton lockToggle;
    ui::KnobSlider startSlider, lengthSlider, levelSlider, pitchSlider, attSlider, relSlider, decSlider;
    juce::ToggleButton revButton { "Rev" }, loopButton { "Loop" };
    juce::TextButton libraryButton { "LIBRARY" }, prevButton { "<" }, nextButton { ">" }, padButton { "PAD" };
    juce::ComboBox modeCombo;

private:
    // Where the wave display sits in the panel.
    static constexpr float waveX = 10.0f;
    static constexpr float waveY = 32.0f;
    static constexpr float textStrip = 14.0f;

    // The selected slot's played region and fades, as its parameters stand.
    struct Region
    {
        float start = 0.0f, length = 1.0f, end = 1.0f, att = 0.0f, rel = 0.005f;
        bool reversed = false, looped = false;
        float left = 10.0f, right = 10.0f;  // on screen
        float from = 0.0f, to = 1.0f;       // on screen, as fractions of the wave width
    };
    Region region() const;
    float parameterValue (const char* name) const;

    void makeControls();
    void setSoundsLock (bool locked);
    void setValueTexts();
    void layoutRows (juce::Rectangle<int> content);
    void dragMarker (float x, const Region& r);
    void dragFade (float x, const Region& r);
    // Sets a bound slider as part of the handle drag: its parameter's gesture opens on the
    // first write and closes at the release.
    void writeDuringDrag (juce::Slider& slider, const juce::String& paramId, double value);
    void endDragGestures();
    bool clickTabs (const juce::MouseEvent& e);
    void padPressed();
    void openDefaultChooser (const ChooserRequest&, std::function<void (const juce::File&)>);

    void paintPanel (juce::Graphics&) const;
    void paintPadlock (juce::Graphics&) const;
    void paintTabs (juce::Graphics&) const;
    void paintWave (juce::Graphics&, const Region&) const;
    void paintFades (juce::Graphics&, const Region&) const;
    void paintTextStrip (juce::Graphics&, const Region&) const;

    LofterisAudioProcessor& processor;
    juce::Rectangle<float> lockIconArea;
    std::vector<float> waveform;
    juce::String sampleName;
    bool dropHover = false;
    int boundSlot = -1;
    int dragHandle = -1;
    juce::StringArray dragGestures;
    std::unique_ptr<juce::FileChooser> chooser;

    std::unique_ptr<ui::Apvts::SliderAttachment> startAttachment, lengthAttachment, levelAttachment,
        pitchAttachment, attAttachment, relAttachment, decAttachment;
    std::unique_ptr<ui::Apvts::ButtonAttachment> revAttachment, loopAttachment;
    std::unique_ptr<ui::Apvts::ComboBoxAttachment> modeAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleSlots)
};

namespace ui
{
// The slot time texts: "Att 500 ms", "Rel 1.50 s"; Dec reads "Decay Off" at its top.
juce::String slotTimeText (const juce::String& name, double seconds);
juce::String slotDecayText (double seconds);
juce::String slotPitchText (double semitones);

// The audio file patterns of the one-shot chooser. GTK's chooser (zenity) matches them with
// letter case, unlike Windows and JUCE's own browser, so there the upper-case forms are added.
juce::String oneShotPatterns();
} // namespace ui
