/*
 * Builds the setup page. Each bomber target gets a row with an on toggle and two bar knobs, for
 * its values with the knob at 0% and at 100%. The page also has three labelled combos, three knobs
 * and a help label, and every control is attached to a processor parameter by id. resized places
 * the rows in the left column and everything else in the right one. paint draws the heading and
 * column captions from the same SetupColumns, so the captions line up with the bars. The gate and
 * chop rows are built and attached but stay hidden and take no space.
 */
#include "editor/pages/setup/SetupPage.h"

#include "editor/BomberRow.h"
#include "editor/Fonts.h"
#include "editor/Theme.h"
#include "editor/pages/PageKit.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"

namespace
{
constexpr std::uint32_t targetsBlue = 0xff3fd1ff;
constexpr std::uint32_t rangeBarFill = 0x8c3fd1ff;
// The row whose bars show semitones instead of percent.
constexpr int pitchRow = 0;
// The scale passed to percentText for the pitch row's bars.
constexpr float pitchRangeSemitones = 24.0f;
constexpr int setupMargin = 20;
constexpr int maxTriggerComboWidth = 260;

const char* const triggerTooltip =
    "Synced: the lanes, hits and sidechain are where the song is, wherever you press play.\n"
    "MIDI Trigger: each MIDI note restarts the build (and the sidechain cycle) - nothing runs before the first note.\n"
    "Audio Trigger: route a kick (or any track) into the plugin's sidechain input; each hit above the threshold "
    "restarts it.";

const char* const setupHelpText =
    "The BOMBER knob pushes the ticked targets on top of the lanes, each up to its own limit. Tick a target, then "
    "set what it reaches with the knob at 0% and at 100% (the small bars next to the knob on the BUILD page are the "
    "100% values). Its BOMBER lane rides the knob over the build; automate the knob in your DAW for live "
    "transitions.\n\n"
    "Lanes are separate: each has its own line and on / off dot. The DRY/WET line (off by default), switched on, is "
    "the dry / wet of every lane that is on; switched off, every lane plays only its own line.\n\n"
    "All values: drag up / down (shift = fine, double-click = reset).\n\n"
    "Grid Offset (also Start on the BUILD page): shift the build -8 .. +8 bars (or a few beats) on your song grid so "
    "it lands on your drop.\n\n"
    "Trigger: Synced (default) follows the song position wherever you start playback; MIDI Trigger restarts at every "
    "MIDI note; Audio Trigger restarts at every hit on the sidechain input. With the song stopped, a MIDI note always "
    "plays the build from its start.\n\n"
    "Level safety: every one-shot is level-matched on load, layers share the level, a leveler + compressor keep the "
    "build steady and the look-ahead limiter only catches stray peaks.";

// The left part's widths, shared by the layout and the column headings.
struct SetupColumns
{
    // aw and ah are the area inside the margins. lw is the left part, at most 60% of the full
    // width. tw is the toggle column, at most 140 px, and half is each bar column's share of the
    // rest. A width of 1000 gives aw 960, lw 600, tw 140 and half 230.
    int aw, ah, lw, tw, half;

    static SetupColumns of (int w, int h)
    {
        SetupColumns c {};
        c.aw = juce::jmax (w - 2 * setupMargin, 0);
        c.ah = juce::jmax (h - 2 * setupMargin, 0);
        c.lw = juce::jmin (c.aw, w * 60 / 100);
        c.tw = juce::jmin (140, c.lw);
        c.half = (c.lw - c.tw) / 2;
        return c;
    }
};

// A label over its combo: the label takes up to 18 px of the block, the combo up to 26 below it.
void placeLabelledCombo (ui::LabelledCombo& c, int x, int y, int labelWidth, int comboWidth, int block)
{
    // If the block is shorter than 18 px, the label takes all of it and the combo gets no height.
    const int labelH = juce::jmin (18, block);
    c.label.setBounds (x, y, labelWidth, labelH);
    c.combo.setBounds (x, y + labelH, comboWidth, juce::jmin (26, block - labelH));
}
} // namespace

bool SetupPage::rowShown (int row) noexcept
{
    // Gate and chop are the only targets not shown.
    return row != ui::bomberGateTarget && row != ui::bomberChopTarget;
}

SetupPage::SetupPage (LofterisAudioProcessor& processor)
{
    auto& state = processor.parameters;
    buildRows (state);
    buildCombos (state);
    buildKnobs (state);

    help.setText (setupHelpText, juce::dontSendNotification);
    help.setFont (ui::uiFont (12.5f));
    help.setColour (juce::Label::textColourId, ui::currentTheme()[4]);
    help.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (help);
}

SetupPage::~SetupPage() = default;

void SetupPage::buildRows (ui::Apvts& state)
{
    const auto names = choices::bomberTargetNames();
    for (int i = 0; i < numRows; ++i)
    {
        auto& row = rows[(size_t) i];
        row.on.setButtonText (names[i]);
        addAndMakeVisible (row.on);
        for (auto* bar : { &row.low, &row.high })
        {
            ui::makeBarKnob (*bar, juce::Colour (rangeBarFill));
            addAndMakeVisible (*bar);
        }
        // Hidden rows are still attached below, so their parameters stay bound to controls.
        if (! rowShown (i))
            for (juce::Component* c : { (juce::Component*) &row.on, (juce::Component*) &row.low, (juce::Component*) &row.high })
                c->setVisible (false);

        // Each row's three parameter ids share one key, behind the prefixes tk_on_, tk_lo_ and
        // tk_hi_.
        const auto key = choices::bomberKey (i);
        row.onAttachment = ui::attachButton (state, "tk_on_" + key, row.on);
        row.lowAttachment = ui::attachSlider (state, "tk_lo_" + key, row.low);
        row.highAttachment = ui::attachSlider (state, "tk_hi_" + key, row.high);
        for (auto* bar : { &row.low, &row.high })
        {
            // The pitch row's bars read in semitones over a scale of 24. The others read in
            // percent.
            if (i == pitchRow)
                ui::percentText (*bar, pitchRangeSemitones, "st");
            else
                ui::percentText (*bar, 1.0f, "%");
        }
    }
}

void SetupPage::buildCombos (ui::Apvts& state)
{
    ui::setUpLabelledCombo (*this, triggerBox, state, "Trigger (where the build runs)", choices::triggerModeNames(),
                            "trigMode");
    triggerBox.combo.setTooltip (triggerTooltip);
    ui::setUpLabelledCombo (*this, macroBox, state, "Dry/Wet Line Source", choices::lineSourceNames(), "macroMode");
    ui::setUpLabelledCombo (*this, offsetBox, state, "Grid Offset / Start (-8 .. +8 bars)", choices::gridOffsetNames(),
                            "offset");
}

void SetupPage::buildKnobs (ui::Apvts& state)
{
    ui::bindKnob (*this, thresholdKnob, state, "trigThresh", "Audio Threshold", -1);
    thresholdKnob.slider.setTextValueSuffix (" dB");
    ui::bindKnob (*this, buildKnob, state, "build", "Host Build", -1);
    ui::bindKnob (*this, tempoKnob, state, "tempo", "Tempo (no host)", -1);
    ui::percentText (buildKnob.slider, 1.0f, "%");
    tempoKnob.slider.setTextValueSuffix (" BPM");
}

void SetupPage::resized()
{
    const auto c = SetupColumns::of (getWidth(), getHeight());
    const int bottom = setupMargin + c.ah;

    // The rows start 50 px below the margin, leaving room for the heading and captions drawn in
    // paint.
    int y = setupMargin + juce::jmin (50, c.ah);
    // Sized so that 8 rows fit under the heading, with each row at most 40 px. An ah of 400 gives
    // (400 - 50) / 8 = 43, capped to 40.
    const int rowHeight = juce::jmin (40, (c.ah - juce::jmin (50, c.ah)) / 8);
    for (int i = 0; i < numRows; ++i)
    {
        if (! rowShown (i))
            continue;
        auto& row = rows[(size_t) i];
        const int top = y;
        const int h = ui::takeRowHeight (y, bottom, rowHeight);
        // The controls are inset 7 px top and bottom within the row.
        const int cy = top + 7, ch = juce::jmax (h - 14, 0);
        row.on.setBounds (setupMargin, cy, c.tw, ch);
        // The bars start 8 px after the toggle column's right edge, inside the columns the
        // captions use. Each bar is 16 px narrower than its column.
        row.low.setBounds (28 + c.tw, cy, juce::jmax (c.half - 16, 0), ch);
        row.high.setBounds (28 + c.tw + c.half, cy, juce::jmax (c.lw - c.tw - c.half - 16, 0), ch);
    }

    // The right column is what lw leaves of aw, less a gap of up to 24 px.
    const int rw0 = c.aw - c.lw;
    const int gap = juce::jmin (24, rw0);
    layOutRight (setupMargin + c.lw + gap, rw0 - gap, bottom);
}

void SetupPage::layOutRight (int rx, int rw, int bottom)
{
    int y = setupMargin;
    const int knobTop = y;
    const int knobHeight = ui::takeRowHeight (y, bottom, 120);
    const int third = rw / 3;
    int x = rx;
    for (auto* knob : { &buildKnob, &tempoKnob, &thresholdKnob })
    {
        // Each knob takes a third of the width, but never more than what is left.
        const int w = juce::jmin (third, rx + rw - x);
        knob->setBounds ({ x, knobTop, w, knobHeight });
        x += w;
    }

    ui::takeRowHeight (y, bottom, 8);
    int top = y;
    const int inner = juce::jmax (rw - 8, 0);
    placeLabelledCombo (triggerBox, rx + 4, top, inner, juce::jmin (maxTriggerComboWidth, inner),
                        ui::takeRowHeight (y, bottom, 46));

    ui::takeRowHeight (y, bottom, 6);
    top = y;
    const int block = ui::takeRowHeight (y, bottom, 46);
    // The macro and offset combos split the row, and the right one takes the odd pixel.
    const int leftWidth = rw / 2, rightWidth = rw - rw / 2;
    placeLabelledCombo (macroBox, rx + 4, top, juce::jmax (leftWidth - 8, 0), juce::jmax (leftWidth - 8, 0), block);
    placeLabelledCombo (offsetBox, rx + leftWidth + 4, top, juce::jmax (rightWidth - 8, 0),
                        juce::jmax (rightWidth - 8, 0), block);

    ui::takeRowHeight (y, bottom, 12);
    // The help text fills whatever height is left down to the bottom.
    help.setBounds (rx, y, rw, juce::jmax (bottom - y, 0));
}

void SetupPage::paint (juce::Graphics& g)
{
    const auto& theme = ui::currentTheme();
    g.setColour (theme[1]);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);

    const auto c = SetupColumns::of (getWidth(), getHeight());
    // The title is 24 px high, or less if the area is shorter.
    const int t1 = juce::jmin (24, c.ah);
    g.setColour (juce::Colour (targetsBlue));
    g.setFont (ui::condensedFont (18.0f));
    g.drawText ("BOMBER - TARGETS & RANGES", setupMargin, setupMargin, c.lw, t1, juce::Justification::centredLeft, true);

    const int headingHeight = juce::jmin (22, c.ah - t1);
    g.setColour (theme[4]);
    g.setFont (ui::uiFont (12.0f));
    // The captions sit over the two bar columns, using the same widths resized gives the bars.
    g.drawText ("knob at 0%", setupMargin + c.tw, setupMargin + t1, c.half, headingHeight, juce::Justification::centred, true);
    g.drawText ("knob at 100%", setupMargin + c.tw + c.half, setupMargin + t1, c.lw - c.tw - c.half, headingHeight,
                juce::Justification::centred, true);
}
