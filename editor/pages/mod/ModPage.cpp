/*
 * Builds and draws one column per MOD LFO row. Each row's target, shape, rate, depth, sync and on
 * controls are bound to parameters named "mod" plus the column, counted from 1, plus the field.
 * The controls' callbacks only ask for repaints; paint reads the controls' current values, so the
 * header, preview and help text follow them. repaintFreePreviewsIfTempoChanged redraws the
 * previews of rows that are not synced when the host tempo changes, since their cycle count is
 * read with the tempo.
 */
#include "editor/pages/mod/ModPage.h"

#include "editor/Fonts.h"
#include "editor/Painters.h"
#include "editor/Theme.h"
#include "editor/pages/PageKit.h"
#include "editor/pages/lfo/LfoKnobTexts.h"
#include "editor/pages/mod/ModTexts.h"
#include "engine/ChoiceLists.h"
#include "engine/LfoShapes.h"
#include "engine/RateTexts.h"
#include "processor/LofterisAudioProcessor.h"

#include <cmath>

namespace
{
constexpr std::uint32_t modAmber = 0xfffbbf24;
constexpr int wavePoints = 241;
// The wave's stroke ends half its width past the preview's sides.
constexpr int previewStrokeReach = 2;
constexpr const char* depthTooltip = "+ pushes the target up (more effect), - pulls it down";
constexpr const char* modHelpText =
    "Each MOD LFO pushes its target on top of the lanes, the knobs and BOMBER: + depth = more of the effect, "
    "- depth = less. Turning a knob switches it on. Every control here can be automated in your DAW.";

// Column 2 and "Rate" give "mod2Rate".
juce::String modParamId (int column, const char* field)
{
    return "mod" + juce::String (column) + field;
}


} // namespace

ModPage::ModPage (LofterisAudioProcessor& p) : processor (p)
{
    for (int i = 0; i < numRows; ++i)
        buildRow (rows[(size_t) i], i + 1);
}

ModPage::~ModPage() = default;

void ModPage::buildRow (ModRow& row, int column)
{
    auto& state = processor.parameters;

    ui::setUpLabelledCombo (*this, row.target, state, "Target", choices::modTargetNames(),
                            modParamId (column, "Target").toRawUTF8());
    row.target.combo.setItemEnabled (gateTargetId, false);
    ui::setUpLabelledCombo (*this, row.shape, state, "Shape", choices::lfoShapeNames(),
                            modParamId (column, "Shape").toRawUTF8());

    ui::bindKnob (*this, row.rate, state, modParamId (column, "Rate").toRawUTF8(), "Rate", -1);
    ui::bindKnob (*this, row.depth, state, modParamId (column, "Depth").toRawUTF8(), "Depth", -1);

    // The parameter's own value, not the tree's raw copy: a host change reaches the Sync
    // toggle's attachment, and through it this text, before the raw copy follows.
    const auto* syncParameter = state.getParameter (modParamId (column, "Sync"));
    const auto synced = [syncParameter] { return syncParameter != nullptr && syncParameter->getValue() > 0.5f; };
    auto& rateSlider = row.rate.slider;
    // The Sync parameter is read at each formatting, so the same rate value shows in synced or
    // free form as the toggle stands.
    rateSlider.textFromValueFunction = [synced] (double v) { return lfoRateText ((float) v, synced()); };
    // Typed text is read with the host's current tempo; text that cannot be read leaves the knob
    // at its current value.
    rateSlider.valueFromTextFunction = [this, synced, &rateSlider] (const juce::String& t)
    {
        return lfotext::readRate (t, synced(), lfotext::mainFreeRate, processor.hostBpm.load())
            .value_or (rateSlider.getValue());
    };

    auto& depthSlider = row.depth.slider;
    depthSlider.textFromValueFunction = [] (double v) { return modtext::depthText (v); };
    depthSlider.valueFromTextFunction = [&depthSlider] (const juce::String& t)
    { return lfotext::readPercent (t).value_or (depthSlider.getValue()); };
    // A double-click, or a click with Alt held, returns the depth to 0.
    depthSlider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    depthSlider.setTooltip (depthTooltip);

    for (auto* knob : { &row.rate, &row.depth })
    {
        knob->slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (modAmber));
        knob->slider.updateText();
        knob->slider.onValueChange = [this] { repaint(); };
        // Starting a drag on either knob switches the row on, with a synchronous notification so
        // the On button's listeners hear it as the drag begins.
        knob->slider.onDragStart = [&row]
        {
            if (! row.on.getToggleState())
                row.on.setToggleState (true, juce::sendNotificationSync);
        };
    }

    row.syncAttachment = ui::attachButton (state, modParamId (column, "Sync"), row.sync);
    row.onAttachment = ui::attachButton (state, modParamId (column, "On"), row.on);

    // The rate's text is rebuilt because its form depends on sync.
    row.sync.onClick = [this, &row]
    {
        row.rate.slider.updateText();
        repaint();
    };
    row.on.onClick = [this] { repaint(); };
    row.shape.combo.onChange = [this] { repaint(); };
    row.target.combo.onChange = [this] { repaint(); };

    addAndMakeVisible (row.on);
    addAndMakeVisible (row.sync);
}

void ModPage::resized()
{
    const int w = getWidth(), h = getHeight();
    // Every column but the last gets this width, and the last takes what remains; up to 10 pixels
    // separate columns, so with w 920 the columns start at 0 and 310.
    const int columnWidth = (w - 20) / 3;
    int x = 0;
    for (int i = 0; i < numRows; ++i)
    {
        auto& row = rows[(size_t) i];
        const int remaining = juce::jmax (w - x, 0);
        const int width = i < numRows - 1 ? juce::jmax (juce::jmin (columnWidth, remaining), 0) : remaining;
        row.column = { x, 0, width, h };

        // d is the column's inner width, 14 pixels in from each side.
        const int d = juce::jmax (width - 28, 0);
        const int left = x + 14;
        int y = 34;
        // For h of 44 or more the content ends at h - 10.
        const int bottom = y + juce::jmax (juce::jmax (h - 20, 0) - 24, 0);

        const int h1 = ui::takeRowHeight (y, bottom, 24);
        const int onWidth = juce::jmin (70, d);
        row.on.setBounds (left, 34, onWidth, h1);
        row.sync.setBounds (left + onWidth, 34, juce::jmin (80, d - onWidth), h1);
        ui::takeRowHeight (y, bottom, 8);

        const int comboTop = y;
        const int block = ui::takeRowHeight (y, bottom, 44);
        const int labelH = juce::jmin (16, block);
        const int comboH = juce::jmin (26, block - labelH);
        // Target and shape split d into halves, each trimmed by 4 pixels.
        const int half = d / 2;
        const int targetWidth = juce::jmax (half - 4, 0), shapeWidth = juce::jmax (d - half - 4, 0);
        row.target.label.setBounds (x + 16, comboTop, targetWidth, labelH);
        row.target.combo.setBounds (x + 16, comboTop + labelH, targetWidth, comboH);
        row.shape.label.setBounds (x + half + 16, comboTop, shapeWidth, labelH);
        row.shape.combo.setBounds (x + half + 16, comboTop + labelH, shapeWidth, comboH);
        ui::takeRowHeight (y, bottom, 10);

        const int knobTop = y;
        const int knobs = ui::takeRowHeight (y, bottom, 120);
        row.rate.setBounds ({ left, knobTop, half, knobs });
        row.depth.setBounds ({ left + half, knobTop, d - half, knobs });
        ui::takeRowHeight (y, bottom, 10);

        // The preview takes what is left, up to 160 pixels high.
        row.preview = { left, y, d, juce::jmin (160, juce::jmax (bottom - y, 0)) };

        x += width;
        x += juce::jmin (10, juce::jmax (w - x, 0));
    }
}

void ModPage::paint (juce::Graphics& g)
{
    for (int i = 0; i < numRows; ++i)
        paintColumn (g, rows[(size_t) i], i + 1);
}

bool ModPage::repaintFreePreviewsIfTempoChanged()
{
    const double bpm = processor.hostBpm.load();
    // An unchanged tempo asks for nothing.
    if (bpm == checkedBpm)
        return false;
    checkedBpm = bpm;
    bool asked = false;
    for (const auto& row : rows)
        if (! row.sync.getToggleState())
        {
            // Only rows not synced are repainted, their area widened by previewStrokeReach so the
            // stroke's ends past the sides are redrawn too.
            repaint (row.preview.expanded (previewStrokeReach));
            asked = true;
        }
    return asked;
}

void ModPage::paintColumn (juce::Graphics& g, const ModRow& row, int column) const
{
    const auto& theme = ui::currentTheme();
    const bool on = row.on.getToggleState();
    const auto targetName = choices::modTargetNames()[row.target.combo.getSelectedItemIndex()];
    // An on row's header names its target; an off row's asks the user to turn a knob.
    ui::drawPanelHeader (g, row.column, "MOD " + juce::String (column), on ? juce::Colour (modAmber) : theme[4],
                         on ? targetName : juce::String ("off - turn a knob"));

    const auto box = row.preview.toFloat();
    g.setColour (theme[0].withAlpha ((juce::uint8) 153));
    g.fillRoundedRectangle (box, 5.0f);

    const auto& p = row.preview;
    g.setColour (theme[2]);
    // A midline and three quarter lines divide the preview, which spans one bar.
    if (p.getWidth() > 0)
        g.fillRect (p.getX(), (int) (box.getY() + box.getHeight() / 2.0f), p.getWidth(), 1);
    if (p.getHeight() > 0)
        for (int k = 1; k <= 3; ++k)
            g.fillRect ((int) (box.getX() + box.getWidth() * (float) k / 4.0f), p.getY(), 1, p.getHeight());

    paintWave (g, row);

    g.setColour (theme[4]);
    g.setFont (ui::uiFont (9.5f));
    g.drawText ("1 bar", p.getX() + 6, p.getY() + 3, juce::jmax (p.getWidth() - 12, 0), juce::jmax (p.getHeight() - 6, 0),
                juce::Justification::topRight, true);

    g.setFont (ui::uiFont (11.0f));
    const auto& c = row.column;
    // The help text starts 12 pixels below the preview and fills the column down to 10 pixels
    // above its bottom, in up to six lines.
    const int helpTop = p.getBottom() + 12;
    g.drawFittedText (modHelpText, c.getX() + 14, helpTop, juce::jmax (c.getWidth() - 28, 0),
                      juce::jmax (c.getBottom() - 10 - helpTop, 0), juce::Justification::topLeft, 6);
}

void ModPage::paintWave (juce::Graphics& g, const ModRow& row) const
{
    const auto box = row.preview.toFloat();
    // No selection (index -1) draws shape 0.
    const int shape = juce::jmax (row.shape.combo.getSelectedItemIndex(), 0);
    const double depth = row.depth.slider.getValue();
    const double cycles = modtext::previewCycles ((float) row.rate.slider.getValue(), row.sync.getToggleState(),
                                                  processor.hostBpm.load());
    const double mid = box.getY() + box.getHeight() / 2.0;
    // Depth scales the height less 8; a negative depth turns the wave upside down.
    const double swing = depth * (box.getHeight() - 8.0);

    juce::Path wave;
    wave.preallocateSpace (wavePoints * 3);
    for (int j = 0; j < wavePoints; ++j)
    {
        // With 2 cycles, point 120 of the 241 lands at q = 1, phase 0 of cycle 1.
        const double q = j * cycles / (wavePoints - 1);
        const double cycle = std::floor (q);
        const double w = lfoShape (shape, q - cycle, (int64_t) cycle);
        const auto x = (float) (box.getX() + j * box.getWidth() / (wavePoints - 1));
        // A shape value of 0.5 lies on the midline; at depth 1 a value of 1 sits half of height -
        // 8 above it.
        const auto y = (float) (mid - (w - 0.5) * swing);
        if (j == 0)
            wave.startNewSubPath (x, y);
        else
            wave.lineTo (x, y);
    }

    const auto& theme = ui::currentTheme();
    g.setColour (row.on.getToggleState() ? juce::Colour (modAmber) : theme[4].withAlpha ((juce::uint8) 128));
    g.strokePath (wave, juce::PathStrokeType (1.8f));
}
