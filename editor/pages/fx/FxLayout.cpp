// The FX page's layout: three columns and two rows of panels with 10 px gutters; inside each
// panel a content area below its header, filled from the top and the bottom.
#include "editor/pages/fx/FxSetupPage.h"

namespace
{
// Gap between panels, in both directions.
constexpr int fxGutter = 10;
// Upper bounds for one knob's cell: rows narrower or lower than this share what they have.
constexpr int maxCellWidth = 110, maxCellHeight = 118;
constexpr int knobLabelHeight = 17;
constexpr int bandRowHeight = 26, bandCaptionWidth = 96;
constexpr int comboLabelHeight = 16, comboHeight = 26, comboWidth = 200;

using Area = juce::Rectangle<int>;

// Sizes along one axis: `count` parts of `size` each at most `share` long, `fxGutter` between.
std::array<juce::Range<int>, 3> splitFxAxis (int total, int share, int count)
{
    // Entries past count stay empty ranges.
    std::array<juce::Range<int>, 3> parts {};
    int at = 0;
    for (int i = 0; i < count; ++i)
    {
        const int left = juce::jmax (total - at, 0);
        // Every part but the last gets at most share; the last takes whatever is left, so the
        // parts end exactly at total. E.g. total 505 with share 161 gives 0–161, 171–332 and
        // 342–505 (163).
        const int length = i == count - 1 ? left : juce::jmax (juce::jmin (left, share), 0);
        parts[(size_t) i] = juce::Range<int>::withStartAndLength (at, length);
        at += length;
        // The gutter is cut short to what remains, so the position never passes total.
        at += juce::jmin (fxGutter, juce::jmax (total - at, 0));
    }
    return parts;
}

Area contentOf (Area panel)
{
    // 12 px inside each side, 30 px down for the header and 8 px off the bottom, clamped so a
    // small panel gives an empty area.
    return { panel.getX() + 12, panel.getY() + 30, juce::jmax (0, panel.getWidth() - 24),
             juce::jmax (0, panel.getHeight() - 38) };
}

// Takes up to `amount` px off the top (or bottom) of `area`.
Area takeTop (Area& area, int amount) { return area.removeFromTop (juce::jlimit (0, area.getHeight(), amount)); }
Area takeBottom (Area& area, int amount) { return area.removeFromBottom (juce::jlimit (0, area.getHeight(), amount)); }

// n knobs in cells of at most 110 × 118 px, the row centred in the area.
void placeKnobRow (std::initializer_list<ui::LabelledKnob*> row, Area area)
{
    const int n = (int) row.size();
    // An equal share of the width, capped at 110: 400 px for four knobs gives cells of 100.
    const int cell = juce::jmin (area.getWidth() / n, maxCellWidth);
    const int cellHeight = juce::jmin (area.getHeight(), maxCellHeight);
    // The leftover width is split evenly on both sides to centre the row; the cells are centred
    // vertically the same way.
    int cx = area.getX() + (area.getWidth() - n * cell) / 2;
    const int top = area.getY() + (area.getHeight() - cellHeight) / 2;
    // Each knob sits 2 px inside its cell on both sides.
    const int width = juce::jmax (cell - 4, 0);
    // The label takes up to 17 px of the cell's height and the slider takes the rest.
    const int labelHeight = juce::jmin (knobLabelHeight, cellHeight);
    for (auto* k : row)
    {
        k->label.setBounds (cx + 2, top, width, labelHeight);
        k->slider.setBounds (cx + 2, top + labelHeight, width, cellHeight - labelHeight);
        cx += cell;
    }
}

// The bottom strip of the content: the caption's room, then the three toggles.
void placeBandRow (std::array<juce::ToggleButton, FxSetupPage::numBands>& toggles, Area& content, int panelX)
{
    // Taken off content itself, so whatever is placed afterwards lies above the band row.
    const auto row = takeBottom (content, bandRowHeight);
    // Three equal toggles after a 96 px caption. panelX + 12 lines them up with the content's left
    // edge.
    const int width = juce::jmax ((content.getWidth() - bandCaptionWidth) / 3, 0);
    for (int k = 0; k < FxSetupPage::numBands; ++k)
        toggles[(size_t) k].setBounds (panelX + 12 + bandCaptionWidth + k * width, row.getY(), width, row.getHeight());
}

// A label over its combo, from the top of `area`.
void placeComboBelowLabel (ui::LabelledCombo& c, Area& area, int x, int labelWidth, int boxWidth)
{
    // Both take their height from the top of area. x and the widths are set by the caller, so a
    // combo can sit in a column of its own.
    c.label.setBounds (takeTop (area, comboLabelHeight).withX (x).withWidth (labelWidth));
    c.combo.setBounds (takeTop (area, comboHeight).withX (x).withWidth (boxWidth));
}
} // namespace

void FxSetupPage::resized()
{
    // Three columns share the width less two gutters; two rows share the height less one gutter.
    const auto columns = splitFxAxis (getWidth(), (getWidth() - 2 * fxGutter) / 3, 3);
    const auto rowsOfPanels = splitFxAxis (getHeight(), (getHeight() - fxGutter) / 2, 2);
    for (int i = 0; i < numPanels; ++i)
    {
        // Panels are numbered row by row: 0 to 2 in the top row, 3 to 5 below.
        const auto x = columns[(size_t) (i % 3)], y = rowsOfPanels[(size_t) (i / 3)];
        panels[(size_t) i] = { x.getStart(), y.getStart(), x.getLength(), y.getLength() };
    }

    layOutReverb (panels[reverbPanel]);
    layOutEcho (panels[echoPanel]);
    layOutBands (panels[bandsPanel]);
    layOutTapeStop (panels[tapeStopPanel]);
    layOutDynamics (panels[dynamicsPanel]);
    layOutLook (panels[lookPanel]);
}

void FxSetupPage::layOutReverb (Area panel)
{
    auto content = contentOf (panel);
    placeComboBelowLabel (combos[reverbType], content, content.getX(), content.getWidth(),
                          juce::jmin (comboWidth, content.getWidth()));
    placeBandRow (reverbBands, content, panel.getX());
    // A 6 px gap under the combo before the knob row.
    takeTop (content, 6);
    placeKnobRow ({ &knobs[reverbAmount], &knobs[reverbDecay], &knobs[reverbTone], &knobs[preDelay] }, content);
}

void FxSetupPage::layOutEcho (Area panel)
{
    auto content = contentOf (panel);
    const int cw = content.getWidth(), half = cw / 2;
    // 42 px is a 16 px label plus a 26 px combo. Both halves place from their own copy of that
    // strip, so the two combos sit side by side.
    auto pairs = takeTop (content, 42);
    auto right = pairs;
    // Placed 14 px in from the panel, 2 px further in than the content's edge.
    placeComboBelowLabel (combos[echoType], pairs, panel.getX() + 14, juce::jmax (0, half - 4), juce::jmax (0, half - 4));
    placeComboBelowLabel (combos[echoTime], right, panel.getX() + 14 + half, juce::jmax (0, cw - half - 4),
                          juce::jmax (0, cw - half - 4));
    placeBandRow (echoBands, content, panel.getX());
    takeTop (content, 6);
    placeKnobRow ({ &knobs[echoAmount], &knobs[feedback], &knobs[echoTone], &knobs[lowCut], &knobs[highCut] }, content);
}

void FxSetupPage::layOutBands (Area panel)
{
    auto content = contentOf (panel);
    placeComboBelowLabel (combos[widthType], content, content.getX(), content.getWidth(),
                          juce::jmin (comboWidth, content.getWidth()));
    placeBandRow (widthBands, content, panel.getX());
    // A 4 px gap above the band row.
    takeBottom (content, 4);
    placeKnobRow ({ &knobs[lowMid], &knobs[midHigh], &knobs[widthKnob] }, content);
}

void FxSetupPage::layOutTapeStop (Area panel)
{
    auto content = contentOf (panel);
    const int half = content.getWidth() / 2;
    // A copy takes the combo's height, so content keeps its full height and the knob centres in
    // the right half.
    auto left = content;
    placeComboBelowLabel (combos[tapeStop], left, content.getX(), half, juce::jlimit (0, comboWidth, half - 6));
    placeKnobRow ({ &bendRange }, content.withTrimmedLeft (half));
}

void FxSetupPage::layOutDynamics (Area panel)
{
    auto content = contentOf (panel);
    const int half = content.getWidth() / 2;
    // A 22 px strip at the bottom, split in halves for the two meters; only their rectangles are
    // kept here.
    meterStrip = takeBottom (content, 22);
    compMeter = meterStrip.withWidth (half);
    limitMeter = meterStrip.withTrimmedLeft (half);

    const auto toggles = takeTop (content, 24);
    compressorToggle.setBounds (toggles.withWidth (half));
    limiterToggle.setBounds (toggles.withTrimmedLeft (half));
    placeKnobRow ({ &knobs[threshold], &knobs[ratio], &knobs[ceiling] }, content);
}

void FxSetupPage::layOutLook (Area panel)
{
    auto content = contentOf (panel);
    // Half the content's width less 4 px, used for both the label and the combo.
    const int width = juce::jmax (0, content.getWidth() / 2 - 4);
    placeComboBelowLabel (combos[colour], content, panel.getX() + 14, width, width);
}
