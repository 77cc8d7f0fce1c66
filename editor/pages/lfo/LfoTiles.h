#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// A strip of clickable tiles, one per factory LFO preset, each with a small drawing of the
// preset's wave and its name, paged with "<" and ">". It knows nothing of lanes or
// parameters: a click reports the preset's index and the owner applies it. Message thread.
class LfoTiles : public juce::Component
{
public:
    LfoTiles();

    // The indices into lfoPresets() the strip shows, ascending; the presets that draw the
    // LFO-rate lane only when showAll is set.
    std::vector<int> visibleShapes() const;

    // Tiles per page at the current width (at least one), and tile i's left edge and width.
    int tilesPerPage() const noexcept;
    float tileWidth() const noexcept;
    float tileLeft (int i) const noexcept { return (float) sideMargin + (float) i * tileWidth(); }

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void (int)> onPick;
    bool showAll = false;
    int picked = -1;   // index into lfoPresets() of the last tile clicked here, for its highlight
    int first = 0;     // position in visibleShapes() of the left-most tile; moved only by the buttons
    juce::TextButton prevButton { "<" }, nextButton { ">" };

    static constexpr int sideMargin = 20;
    static constexpr int buttonWidth = 18;
    static constexpr int minTileWidth = 56;

private:
    void page (int direction);
    void paintTile (juce::Graphics& g, int i, int preset) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoTiles)
};
