/*
 * Builds the sidechain page's controls, binds them to the processor's parameters and lays them out
 * in three panels: the on toggle and shape list on the left, a toolbar over the shape editor at
 * the top right, and toggles with knobs at the bottom right. Tabs, tools, SHAPES and the grid
 * combo write straight into the shape editor's public fields and repaint it; the editor's onChange
 * mirrors its state back to the SHAPES button. Every visibility change goes through
 * refreshMultiband, which ends in resized, because the shape panel's layout reads which controls
 * are visible. Layout hands out widths with SidechainSlots, so a narrow window shrinks controls to
 * zero width instead of negative.
 */
#include "editor/pages/sidechain/SidechainPage.h"

#include "editor/NameDialog.h"
#include "editor/Painters.h"
#include "editor/Theme.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"

namespace
{
// Layout sizes in pixels; the panels and strips below clamp against them.
constexpr int sidechainPanelWidth = 300;
constexpr int sidechainGutter = 10;
constexpr int amountPanelHeight = 150;
constexpr int sidechainToolbarHeight = 26;
constexpr int bandTabWidth = 50, toolButtonWidth = 56, shapesButtonWidth = 64;
constexpr int rateLabelWidth = 32, rateComboWidth = 84, gridComboWidth = 92;
constexpr int saveButtonWidth = 52, copyButtonWidth = 104, invertButtonWidth = 60;
constexpr int toggleColumnWidth = 290, toggleHeight = 24, knobCellWidth = 110;
constexpr int singleBandColour = 2;  // the first depth knob's colour while multiband is off
// Parameter ids of the depth knobs, indexed by band.
constexpr std::array<const char*, 3> depthIds { "scDepth0", "scDepth1", "scDepth2" };

// Hands out a strip's width from the left: each slot takes its size or what is left.
struct SidechainSlots
{
    // x is the next slot's left edge; remaining is the width still free to its right.
    int x, remaining;

    juce::Range<int> take (int size)
    {
        // Negative sizes count as 0 and no slot passes the strip's end: with 30 left, take (50)
        // returns 30 wide and leaves 0, so every later slot is empty.
        const int w = juce::jmin (remaining, juce::jmax (0, size));
        const juce::Range<int> slot { x, x + w };
        x += w;
        remaining -= w;
        return slot;
    }
};
} // namespace

SidechainPage::SidechainPage (LofterisAudioProcessor& p) : shaperEditor (p), processor (p), shaperList (p)
{
    // Reads the saved shapes before the list is first shown.
    shaperList.refresh();
    addAndMakeVisible (shaperEditor);
    addAndMakeVisible (shaperList);
    // After each release on a list row, the multiband controls are shown or hidden again from the
    // current parameter.
    shaperList.onChange = [this] { refreshMultiband(); };

    setUpToggles();
    setUpBandTabs();
    setUpToolbar();
    setUpCombos();
    setUpKnobs();
    // Runs last, because it touches every control and lays the page out.
    refreshMultiband();
}

SidechainPage::~SidechainPage() = default;

void SidechainPage::setUpToggles()
{
    for (auto* t : { &onToggle, &multibandToggle, &followToggle })
        addAndMakeVisible (*t);
    // The attachments keep the toggles and parameters in step for as long as the page owns them.
    onAttachment = ui::attachButton (processor.parameters, "scOn", onToggle);
    multibandAttachment = ui::attachButton (processor.parameters, "scMulti", multibandToggle);
    followAttachment = ui::attachButton (processor.parameters, "scFollow", followToggle);
    // Also runs when the host moves "scMulti": the attachment sets the toggle with a click.
    multibandToggle.onClick = [this] { refreshMultiband(); };
    followToggle.setTooltip ("The pump grows with the master line: no pump at the start of the build, full at the drop");
}

void SidechainPage::setUpBandTabs()
{
    const auto names = choices::bandNames();
    for (int k = 0; k < numBands; ++k)
    {
        auto& tab = bandTabs[(size_t) k];
        tab.setButtonText (names[k]);
        tab.setClickingTogglesState (true);
        tab.setRadioGroupId (bandTabGroup);
        tab.setColour (juce::TextButton::buttonOnColourId, ui::bandColour (k));
        // Only one tab stays on, since they share a radio group; the editor is told which band to
        // edit.
        tab.onClick = [this, k]
        {
            shaperEditor.selectedBand = k;
            shaperEditor.repaint();
        };
        addAndMakeVisible (tab);
    }
    // Sets the first tab on without running its onClick.
    bandTabs[0].setToggleState (true, juce::dontSendNotification);
}

void SidechainPage::setUpToolbar()
{
    const char* toolNames[numTools] = { "POINTS", "DRAW", "LINE", "STEP" };
    for (int t = 0; t < numTools; ++t)
    {
        auto& b = toolButtons[(size_t) t];
        b.setButtonText (toolNames[t]);
        b.setClickingTogglesState (true);
        b.setRadioGroupId (toolGroup);
        // Returns early when the button is off, so only the button turning on sets the tool index,
        // which follows toolNames' order.
        b.onClick = [this, t, &b]
        {
            if (! b.getToggleState())
                return;
            shaperEditor.tool = t;
            shaperEditor.repaint();
        };
        addAndMakeVisible (b);
    }
    toolButtons[0].setToggleState (true, juce::dontSendNotification);
    toolButtons[0].setTooltip ("Click: point  -  drag: move  -  right / double click: delete  -  round handle: bend  -  Cmd: off the grid");

    shapesButton.setClickingTogglesState (true);
    shapesButton.setTooltip ("Line shapes as this band's cycle - one click");
    shapesButton.onClick = [this]
    {
        shaperEditor.shapesOpen = shapesButton.getToggleState();
        shaperEditor.repaint();
    };
    // The editor can change shapesOpen itself; this sets the button without notification, so its
    // onClick does not run back into the editor.
    shaperEditor.onChange = [this]
    {
        shapesButton.setToggleState (shaperEditor.shapesOpen, juce::dontSendNotification);
        shaperList.repaint();
    };

    invertButton.onClick = [this] { invertActiveBand(); };
    copyButton.onClick = [this] { copyActiveBandToOthers(); };
    saveButton.onClick = [this] { askToSave(); };
    saveButton.setTooltip ("Save this shape (all bands, cycle, split) - it shows in the list under the classics");
    for (auto* b : { &shapesButton, &invertButton, &copyButton, &saveButton })
        addAndMakeVisible (*b);
}

void SidechainPage::setUpCombos()
{
    auto& state = processor.parameters;
    ui::setUpLabelledCombo (*this, rateCombo, state, "Rate", choices::sidechainLengthNames(), "scLen");
    rateCombo.combo.setTooltip ("Rate: how long one cycle of the shape is, synced to the song (1/16 .. 2 bars, triplets)");

    // No parameter id: the grid is editor-only state, not saved with the plugin.
    ui::setUpLabelledCombo (*this, gridCombo, state, "Grid", { "1/4 cycle", "1/8 cycle", "1/16 cycle", "1/32 cycle" }, nullptr);
    // Selects "1/16 cycle" without notification, so onChange does not run here.
    gridCombo.combo.setSelectedItemIndex (2, juce::dontSendNotification);
    gridCombo.combo.onChange = [this]
    {
        // Index 0..3 gives 4, 8, 16 or 32 steps, matching the labels; an index of -1 (nothing
        // selected) clamps to 0 and gives 4.
        shaperEditor.gridSteps = 4 << juce::jlimit (0, 3, gridCombo.combo.getSelectedItemIndex());
        shaperEditor.repaint();
    };
}

void SidechainPage::setUpKnobs()
{
    const auto names = choices::bandNames();
    for (int k = 0; k < numBands; ++k)
    {
        auto& knob = depthKnobs[(size_t) k];
        ui::bindKnob (*this, knob, processor.parameters, depthIds[(size_t) k], names[k], -1);
        ui::percentText (knob.slider, 1.0f, "%");
        knob.slider.setColour (juce::Slider::rotarySliderFillColourId, ui::bandColour (k));
    }

    ui::bindKnob (*this, lowSplitKnob, processor.parameters, "bandLow", "Low / Mid", -1);
    ui::bindKnob (*this, highSplitKnob, processor.parameters, "bandHigh", "Mid / High", -1);
    for (auto* knob : { &lowSplitKnob, &highSplitKnob })
    {
        knob->slider.setTextValueSuffix (" Hz");
        // Redraws the value text so the suffix shows at once.
        knob->slider.updateText();
    }
    // The split knobs take the colours of the low and high bands.
    lowSplitKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, ui::bandColour (0));
    highSplitKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, ui::bandColour (2));
}

//==============================================================================
void SidechainPage::refreshMultiband()
{
    const bool multi = ShaperEditor::multibandOn (processor);
    for (auto& tab : bandTabs)
        tab.setVisible (multi);

    // Bands 1 and 2 only exist with multiband on; the first depth knob always shows.
    for (int k = 1; k < numBands; ++k)
    {
        depthKnobs[(size_t) k].slider.setVisible (multi);
        depthKnobs[(size_t) k].label.setVisible (multi);
    }
    auto& first = depthKnobs[0];
    first.slider.setVisible (true);
    first.label.setVisible (true);
    // Single band, the first depth is the whole amount and is titled and coloured as such.
    first.text = multi ? choices::bandNames()[0] : juce::String ("AMOUNT");
    first.label.setText (first.text, juce::dontSendNotification);
    first.slider.setColour (juce::Slider::rotarySliderFillColourId, ui::bandColour (multi ? 0 : singleBandColour));

    for (auto* knob : { &lowSplitKnob, &highSplitKnob })
    {
        knob->slider.setVisible (multi);
        knob->label.setVisible (multi);
    }
    copyButton.setVisible (multi);

    // Visibility must be set before laying out: layOutShapePanel skips the hidden tabs and gives a
    // hidden COPY TO BANDS no width.
    resized();
    shaperEditor.repaint();
    shaperList.repaint();
}

int SidechainPage::activeBand() const
{
    return shaperEditor.activeBand();
}

void SidechainPage::invertActiveBand()
{
    shaperEditor.invertActiveBand();
    // The list highlights the shape in use, so it repaints after the shape changes.
    shaperList.repaint();
}

void SidechainPage::copyActiveBandToOthers()
{
    shaperEditor.copyActiveBandToOthers();
}

void SidechainPage::askToSave()
{
    // The callback's result reports the save: on failure it returns false and the list stays as it
    // was; on success the list re-reads the folder so the new shape shows.
    ui::askNameAndSave ("Save sidechain shape", "Saved in Music / Trevanti / Sidechain", "My pump", "sidechain shape",
                        [this] (const juce::String& name)
                        {
                            if (! processor.saveShaper (name))
                                return false;
                            shaperList.refresh();
                            return true;
                        },
                        this);
}

//==============================================================================
void SidechainPage::paint (juce::Graphics& g)
{
    ui::drawPanelHeader (g, sidechainPanel, "SIDECHAIN", juce::Colour (0xff3fd1ff), {});
    ui::drawPanelHeader (g, shapePanel, "SHAPE", juce::Colours::white,
                         "one cycle on the song grid - draw the volume; multiband: one curve per band");
    ui::drawPanelHeader (g, amountPanel, "AMOUNT & BANDS", juce::Colours::white, {});
}

void SidechainPage::resized()
{
    const int w = getWidth(), h = getHeight();
    // The left panel is 300 px wide, or the whole page if narrower.
    const int leftWidth = juce::jmin (w, sidechainPanelWidth);
    sidechainPanel = { 0, 0, leftWidth, h };

    // The gutter shrinks to what is left, so the right side is never negative: w = 305 gives left
    // 300, gutter 5, right width 0.
    const int gutter = juce::jmin (sidechainGutter, w - leftWidth);
    const int rightX = leftWidth + gutter;
    const int rightWidth = w - rightX;
    const int amountHeight = juce::jmin (h, amountPanelHeight);
    amountPanel = { rightX, h - amountHeight, rightWidth, amountHeight };
    const int aboveAmount = h - amountHeight;
    // The shape panel fills the space above the amount panel less a gutter: h = 400 gives amount
    // 150, above 250, shape height 240.
    shapePanel = { rightX, 0, rightWidth, aboveAmount - juce::jmin (sidechainGutter, aboveAmount) };

    layOutSidechainPanel();
    layOutShapePanel();
    layOutAmountPanel();
}

void SidechainPage::layOutSidechainPanel()
{
    // 10 px margins at the sides, 30 px at the top for the header, 8 at the bottom.
    const int cw = juce::jmax (0, sidechainPanel.getWidth() - 20);
    const int ch = juce::jmax (0, getHeight() - 38);
    onToggle.setBounds (10, 30, cw, juce::jmin (ch, toggleHeight));
    shaperList.setBounds (10, 30 + toggleHeight + 4, cw, juce::jmax (0, ch - toggleHeight - 4));
}

void SidechainPage::layOutShapePanel()
{
    const auto panel = shapePanel;
    const int x0 = panel.getX() + 10;
    const int d = juce::jmax (0, panel.getWidth() - 20);
    // f is the height under the header and margins; g is the toolbar's height, at most 26.
    const int f = juce::jmax (0, panel.getHeight() - 34);
    const int g = juce::jmin (f, sidechainToolbarHeight);
    const int buttonY = panel.getY() + 29, buttonHeight = juce::jmax (0, g - 2);
    // Each control sits 1 px inside its slot on both sides.
    const auto place = [buttonY, buttonHeight] (juce::Component& c, juce::Range<int> slot)
    { c.setBounds (slot.getStart() + 1, buttonY, juce::jmax (0, slot.getLength() - 2), buttonHeight); };

    SidechainSlots slots { x0, d };
    // The tabs take slots only while visible; hidden, they get empty bounds and the tools move to
    // the left edge.
    if (bandTabs[0].isVisible())
    {
        for (auto& tab : bandTabs)
            place (tab, slots.take (bandTabWidth));
        slots.take (8);
    }
    else
        for (auto& tab : bandTabs)
            tab.setBounds ({});
    for (auto& tool : toolButtons)
        place (tool, slots.take (toolButtonWidth));
    slots.take (6);
    place (shapesButton, slots.take (shapesButtonWidth));
    slots.take (6);
    const auto rateLabel = slots.take (rateLabelWidth);
    rateCombo.label.setBounds (rateLabel.getStart(), panel.getY() + 28, rateLabel.getLength(), g);
    place (rateCombo.combo, slots.take (rateComboWidth));
    slots.take (4);
    place (gridCombo.combo, slots.take (gridComboWidth));
    // The grid label gets no room; only its combo shows.
    gridCombo.label.setBounds ({});

    // The right-hand buttons share what the left ones leave, from the right end inwards.
    SidechainSlots rightSlots { 0, slots.remaining };
    // right walks leftwards from the panel's right edge: with 100 px left over, SAVE gets 52, COPY
    // TO BANDS 48 and INVERT 0.
    int right = x0 + d;
    const auto placeFromRight = [&] (juce::Component& c, int size)
    {
        const int w = rightSlots.take (size).getLength();
        right -= w;
        place (c, { right, right + w });
    };
    placeFromRight (saveButton, saveButtonWidth);
    // A hidden COPY TO BANDS takes no width, so INVERT sits next to SAVE.
    placeFromRight (copyButton, copyButton.isVisible() ? copyButtonWidth : 0);
    placeFromRight (invertButton, invertButtonWidth);

    // A gap of up to 6 px under the toolbar; the editor takes the rest of the height.
    const int j = juce::jmin (f - g, 6);
    shaperEditor.setBounds (x0, panel.getY() + 28 + g + j, d, f - g - j);
}

void SidechainPage::layOutAmountPanel()
{
    const auto panel = amountPanel;
    const int cx = panel.getX() + 12, cy = panel.getY() + 30;
    const int k = juce::jmax (0, panel.getWidth() - 24);
    const int l = juce::jmax (0, panel.getHeight() - 38);
    const int column = juce::jmin (k, toggleColumnWidth);
    multibandToggle.setBounds (cx, cy, column, juce::jmin (l, toggleHeight));
    // The follow toggle sits under the multiband toggle; its height is what is left, clamped to
    // 0..24.
    followToggle.setBounds (cx, cy + juce::jmin (l, toggleHeight), column, juce::jlimit (0, toggleHeight, l - toggleHeight));

    SidechainSlots strip { cx + column, k - column };
    strip.take (12);
    // Five knobs share the strip, at most 110 px each; the 20 px gap is not in the division, so
    // the last knob can come out narrower: 400 px left gives cells of 80, and the high split gets
    // 60.
    const int cell = juce::jmin (strip.remaining / 5, knobCellWidth);
    const auto placeKnob = [&] (ui::LabelledKnob& knob)
    {
        const auto slot = strip.take (cell);
        knob.setBounds ({ slot.getStart(), cy, slot.getLength(), l });
    };
    // Hidden depth knobs still take their slots, so the splits stay in place when multiband is
    // off.
    for (auto& knob : depthKnobs)
        placeKnob (knob);
    strip.take (20);
    placeKnob (lowSplitKnob);
    placeKnob (highSplitKnob);
}
