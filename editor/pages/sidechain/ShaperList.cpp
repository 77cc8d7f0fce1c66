/*
 * Shows the classic presets followed by the user's saved sidechain files as one scrolling list.
 * Rows below numClassicRows index shaperPresets, and the rest index userShapes after subtracting
 * that count. A click applies a preset or loads a file into the processor; the wheel moves
 * `scroll`, which rowBounds, rowAt and paint all subtract. A classic row is highlighted when it
 * equals shaperPresetIndex. A saved row is highlighted only while that index is negative and the
 * file equals lastLoaded.
 */
#include "editor/pages/sidechain/ShaperList.h"

#include "content/ShaperPresets.h"
#include "content/UserFileNames.h"
#include "content/UserFiles.h"
#include "editor/Theme.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"

#include <cmath>

namespace
{
constexpr juce::uint8 shaperRowSelectedAlpha = 64, shaperRowAlpha = 153;
constexpr float shaperRowCorner = 5.0f;
constexpr int shaperPreviewSteps = 32;
constexpr float shaperPreviewMaxWidth = 70.0f;
constexpr float shaperPreviewHeight = 22.0f;
constexpr float shaperSkippedDepth = 0.01f;
constexpr float shaperWheelPixels = 120.0f;
// Classic rows start their text at 90 px to clear the preview, which is at most 70 px wide from x
// = 12. Saved rows have no preview, so their text starts at 16 px.
constexpr int shaperTextLeft = 90, savedTextLeft = 16;

void fillShaperRow (juce::Graphics& g, juce::Rectangle<float> r, bool selected)
{
    const auto& theme = ui::currentTheme();
    g.setColour (selected ? theme[3].withAlpha (shaperRowSelectedAlpha) : theme[0].withAlpha (shaperRowAlpha));
    g.fillRoundedRectangle (r, shaperRowCorner);
    g.setColour (selected ? theme[3] : theme[2]);
    g.drawRoundedRectangle (r, shaperRowCorner, 1.0f);
}

// The row's name above its dim subtitle, both starting at x = left.
void drawShaperRowTexts (juce::Graphics& g, juce::Rectangle<float> r, int left, int nameWidth,
                         const juce::String& name, const juce::String& subtitle)
{
    const int top = (int) r.getY();
    const int rw = (int) r.getWidth();
    g.setColour (juce::Colours::white);
    g.setFont (ui::uiFont (11.5f, juce::Font::bold));
    g.drawFittedText (name, { left, top, nameWidth, 20 }, juce::Justification::bottomLeft, 1, 0.7f);
    g.setColour (ui::currentTheme()[4]);
    g.setFont (ui::uiFont (9.0f));
    // The subtitle runs from `left` to 6 px past the row's right edge and is clipped there.
    g.drawText (subtitle, juce::Rectangle<int> { left, top + 18, juce::jmax (0, rw + 6 - left), 14 },
                juce::Justification::topLeft, true);
}
} // namespace

ShaperList::ShaperList (LofterisAudioProcessor& p) : processor (p) {}

ShaperList::~ShaperList() = default;

void ShaperList::refresh()
{
    // The list changes only here, so files saved after the last refresh stay hidden until it runs
    // again.
    userShapes = listUserFiles ("Sidechain");
    repaint();
}

int ShaperList::numClassicRows() const { return (int) shaperPresets().size(); }

int ShaperList::numRows() const { return numClassicRows() + userShapes.size(); }

juce::Rectangle<float> ShaperList::rowBounds (int row) const noexcept
{
    // Example: row 2 with 10 px of scroll sits at 2 * rowPitch + firstRowTop - 10.
    return { rowInset, (float) row * rowPitch + firstRowTop - scroll, (float) getWidth() - 2.0f * rowInset, rowHeight };
}

int ShaperList::rowAt (juce::Point<float> pos) const
{
    // Clicks on the heading or in the side insets pick nothing. Otherwise each row is tested in
    // turn.
    if (pos.y <= headingHeight || pos.x < rowInset || pos.x >= (float) getWidth() - rowInset)
        return -1;
    for (int r = 0; r < numRows(); ++r)
    {
        const auto row = rowBounds (r);
        if (pos.y >= row.getY() && pos.y < row.getBottom())
            return r;
    }
    return -1;
}

//==============================================================================
void ShaperList::mouseUp (const juce::MouseEvent& e)
{
    const int row = rowAt (e.position);
    if (row < 0)
        return;

    // A classic row always applies. A saved file becomes lastLoaded only if loadShaper reports
    // success.
    if (row < numClassicRows())
        processor.applySidechainPreset (row);
    else if (const auto file = userShapes[row - numClassicRows()]; processor.loadShaper (file))
        // Only a file that loaded becomes the highlighted saved shape.
        lastLoaded = file;

    repaint();
    if (onChange)
        onChange();
}

void ShaperList::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A positive deltaY scrolls toward the top.
    const float s = scroll - wheel.deltaY * shaperWheelPixels;
    // The limit is the content height minus the view height, never below 0. Example: 10 rows with
    // a pitch of 40, a first-row top of 30 and a height of 300 give 130.
    const float limit = juce::jmax (0.0f, (float) numRows() * rowPitch + firstRowTop - (float) getHeight());
    // A wheel value that is not a number leaves the list where it is.
    if (std::isnan (s))
        return;
    // Negative values stop at 0 and larger ones stop at the limit.
    scroll = s < 0.0f ? 0.0f : juce::jmin (s, limit);
    repaint();
}

//==============================================================================
void ShaperList::paint (juce::Graphics& g)
{
    const auto& theme = ui::currentTheme();
    g.setColour (theme[4]);
    g.setFont (ui::uiFont (10.0f, juce::Font::bold));
    g.drawText ("CLASSIC SHAPES - one click",
                juce::Rectangle<int> { 8, 0, juce::jmax (0, getWidth() - 16), juce::jlimit (0, 24, getHeight()) },
                juce::Justification::centredLeft, true);

    const juce::Graphics::ScopedSaveState save (g);
    // Rows are clipped below the heading, so a scrolled row never draws over it.
    g.reduceClipRegion (0, (int) headingHeight, getWidth(), juce::jmax (0, getHeight() - (int) headingHeight));
    for (int r = 0; r < numRows(); ++r)
    {
        const auto row = rowBounds (r);
        // Rows wholly above or below the view are skipped before the clip test.
        if (row.getBottom() < headingHeight || row.getY() > (float) getHeight())
            continue;
        if (! g.clipRegionIntersects (row.getSmallestIntegerContainer()))
            continue;
        if (r < numClassicRows())
            paintClassicRow (g, r, row);
        else
            paintSavedRow (g, r - numClassicRows(), row);
    }
}

void ShaperList::paintClassicRow (juce::Graphics& g, int row, juce::Rectangle<float> r) const
{
    const auto& preset = shaperPresets()[(size_t) row];
    fillShaperRow (g, r, row == processor.shaperPresetIndex);

    ShaperCurves curves;
    // Builds the preset's curves afresh for each classic row painted.
    makeShaperCurves (row, curves);
    // The preview is at most 70 px wide and shrinks with narrow rows.
    const float pw = juce::jmin (juce::jmax (0.0f, r.getWidth() - 12.0f), shaperPreviewMaxWidth);
    const int bands = preset.multiband ? 3 : 1;
    for (int j = 0; j < bands; ++j)
    {
        const float depth = preset.depths[j];
        // In a multiband preset, a band with a depth below 0.01 gets no preview line.
        if (preset.multiband && depth < shaperSkippedDepth)
            continue;
        juce::Path line;
        for (int m = 0; m <= shaperPreviewSteps; ++m)
        {
            // Every 8th sample is used: m = 0..32 reads indexes 0..256, and 256 is clamped to 255.
            const float c = curves[j][juce::jmin (8 * m, 255)];
            const juce::Point<float> at { 12.0f + (float) m * pw / (float) shaperPreviewSteps,
                                          r.getY() + 27.0f - (1.0f - (1.0f - c) * depth) * shaperPreviewHeight };
            if (m == 0)
                line.startNewSubPath (at);
            else
                line.lineTo (at);
        }
        g.setColour (preset.multiband ? ui::bandColour (j) : ui::bandColour (2));
        g.strokePath (line, juce::PathStrokeType (1.4f));
    }

    const auto lengths = choices::sidechainLengthNames();
    // Clamped so a cycleLength outside the name list still picks a name.
    const auto length = lengths[juce::jlimit (0, lengths.size() - 1, preset.cycleLength)];
    // The name gets the row width minus 98 px, and never less than 70 px.
    drawShaperRowTexts (g, r, shaperTextLeft, juce::jmax (0, (int) r.getWidth() - 168) + 70, preset.name,
                        juce::String (preset.category) + "  -  " + length);
}

void ShaperList::paintSavedRow (juce::Graphics& g, int file, juce::Rectangle<float> r) const
{
    const auto& shape = userShapes.getReference (file);
    fillShaperRow (g, r, processor.shaperPresetIndex < 0 && shape == lastLoaded);
    // The subtitle is always "MY SHAPE"; the name comes from displayName of the file name without
    // its extension.
    drawShaperRowTexts (g, r, savedTextLeft, juce::jmax (0, (int) r.getWidth() - 20),
                        displayName (shape.getFileNameWithoutExtension()), "MY SHAPE");
}
