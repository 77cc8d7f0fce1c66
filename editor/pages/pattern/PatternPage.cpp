/*
 * Builds the PATTERN page's controls in the constructor and keeps them in step with the processor.
 * Each setUp method binds one group of controls to parameters or to processor actions. Their
 * callbacks repaint whichever of the hit grid, rate lane or sequencer editor shows the result.
 * refresh re-reads the whole page: locks, bar pages, the rate-pattern toggle, the sequencer
 * section, knob texts and play heads. Menus and the big window call refresh back, through
 * SafePointers so a page that has gone is skipped. Play-head repaints collect both views' moved
 * strips in page coordinates.
 */
#include "editor/pages/pattern/PatternPage.h"

#include "editor/LaneSwitch.h"
#include "editor/Theme.h"
#include "editor/build/HitMenu.h"
#include "editor/pages/pattern/ChopBigView.h"
#include "editor/pages/pattern/ChopBigWindow.h"
#include "engine/ChoiceLists.h"
#include "engine/LaneEvaluation.h"
#include "processor/LofterisAudioProcessor.h"

namespace
{
constexpr juce::uint32 envelopeBlue = 0xff60a5fa;
constexpr int envelopeTextBoxWidth = 60, envelopeTextBoxHeight = 14;
const char* const pageLockTooltip = "Keep this when presets change / RND";

// The lock groups the two Lock toggles stand for.
constexpr int lengthLockGroup = 0, patternLockGroup = 1;

// The millisecond texts read back: "1.50 s" is 1500 ms.
double millisecondsFromText (const juce::String& text)
{
    const auto t = text.trim();
    const double number = t.getDoubleValue();
    // The suffix needs its space: "250 ms" does not end in " s", so it reads as 250, while "0.3 s"
    // reads as 300.
    return t.endsWithIgnoreCase (" s") ? number * 1000.0 : number;
}
} // namespace

// Members initialise in declaration order, so hitGrid is built from p before processor is bound,
// while seqEditor and dragMidi use the processor member afterwards.
PatternPage::PatternPage (LofterisAudioProcessor& p) : hitGrid (p), processor (p), rateLane (p)
{
    addAndMakeVisible (hitGrid);
    addAndMakeVisible (rateLane);
    setUpSeqRollAndDrag();

    setUpSwing();
    setUpSeqSection();
    auto& state = processor.parameters;
    ui::setUpLabelledCombo (*this, patternCombo, state, "Pattern", choices::hitPatternNames(), "pattern");
    ui::setUpLabelledCombo (*this, lengthCombo, state, "Length", choices::lengthNames(), "length");
    ui::setUpLabelledCombo (*this, gridCombo, state, "Click / drag paints", gridNames(), nullptr);
    // The grid combo has no parameter, so its starting choice is set here; no notification is
    // sent, and onChange is not assigned yet in any case.
    gridCombo.combo.setSelectedItemIndex (defaultGridIndex, juce::dontSendNotification);
    gridCombo.combo.onChange = [this]
    {
        // The grid is stored in beats, and the fill button and the hit menu read it from hitGrid.
        hitGrid.grid = gridBeats (gridCombo.combo.getSelectedItemIndex());
        hitGrid.repaint();
    };

    setUpRateKnobs();
    setUpSeqStepsAndOn();
    setUpActionButtons();
    setUpEnvelopeKnobs();
    setUpRateTools();
    setUpLocksAndPages();
    // refresh runs last, once every control exists, so the first reading of the processor reaches
    // all of them.
    refresh();
}

PatternPage::~PatternPage()
{
    // At once, not through the message queue: the window's timer stops and it lets go of the
    // borrowed look before the editor's look goes.
    bigWindow.reset();
    chooser.reset();
    captureTimer.stopTimer();  // an armed capture stays armed in the processor
}

void PatternPage::setUpSwing()
{
    ui::makeBarKnob (swingSlider, ui::currentTheme()[3].withAlpha (0.4f));
    swingSlider.setTooltip ("Swing: the off-beat hits move late (drag up / down)");
    addAndMakeVisible (swingSlider);
    swingAttachment = ui::attachSlider (processor.parameters, "swing", swingSlider);
    ui::percentText (swingSlider, 1.0f, "%", "Swing ");
    swingSlider.onValueChange = [this] { hitGrid.repaint(); };

    // ComboBox item IDs must be non-zero. The attachment selects items by index, so this order
    // must follow the swingGrid parameter's choices.
    swingGridCombo.addItem ("1/16", 1);
    swingGridCombo.addItem ("1/8", 2);
    addAndMakeVisible (swingGridCombo);
    swingGridAttachment = ui::attachCombo (processor.parameters, "swingGrid", swingGridCombo);
}

void PatternPage::setUpRateKnobs()
{
    ui::bindKnob (*this, rateFromKnob, processor.parameters, "hitFrom", "Rate From", laneIndex::hitRate);
    ui::bindKnob (*this, rateToKnob, processor.parameters, "hitTo", "Rate To", laneIndex::hitRate);
    for (auto* k : { &rateFromKnob, &rateToKnob })
    {
        k->slider.textFromValueFunction = [this] (double v)
        { return rateText (v, processor.parameters.getRawParameterValue ("hitSync")->load() > 0.5f); };
        k->slider.updateText();
        k->slider.onValueChange = [this]
        {
            rateLane.repaint();
            hitGrid.repaint();
        };
        // Built and bound for the host's sake, never placed or shown.
        k->slider.setVisible (false);
        k->label.setVisible (false);
    }

    addAndMakeVisible (syncToggle);
    syncToggle.setButtonText ("Sync");
    // The attachment keeps hitSync and the toggle in step; the onClick below only refreshes the
    // texts and the lane.
    syncAttachment = ui::attachButton (processor.parameters, "hitSync", syncToggle);
    syncToggle.onClick = [this]
    {
        refreshRateKnobTexts();
        rateLane.repaint();
    };
}

void PatternPage::setUpActionButtons()
{
    myPatternsButton.setTooltip ("Patterns: presets, save yours, load yours (also: right click on an empty cell)");
    myPatternsButton.onClick = [this] { showPatternMenu (&myPatternsButton); };

    oneLongHitButton.setTooltip ("One hit held for the whole build: a long pad plays through, then chop it (Afro Chop etc.)");
    oneLongHitButton.onClick = [this]
    {
        processor.setOneLongHit();
        hitGrid.repaint();
        seqEditor.repaint();
    };

    fillAllButton.setTooltip ("Fill the whole build with hits at the paint grid");
    fillAllButton.onClick = [this]
    {
        EngineParams params;
        // A snapshot supplies the build's length in bars: 8 bars fill from beat 0 to 31.999, so
        // the range stops 0.001 beat short of the end.
        processor.snapshotParams (params);
        processor.paintHits (0.0, params.bars * 4.0 - 0.001, hitGrid.grid, true);
        hitGrid.repaint();
    };

    resetButton.setTooltip ("Back to the pattern as it comes (your edits go)");
    resetButton.onClick = [this]
    {
        processor.resetHits();  // nothing to do without a custom pattern
        hitGrid.repaint();
    };

    useRateButton.setClickingTogglesState (true);
    useRateButton.setTooltip ("Hits come from the Hit Rate line: draw it below, synced divisions or free speed");
    // The pattern parameter moves as one host gesture.
    useRateButton.onClick = [this]
    {
        // The toggle state is only a request; refresh then sets the button again from whether the
        // pattern became the rate pattern.
        ui::switchLane (processor, laneIndex::hitRate, useRateButton.getToggleState());
        refresh();
    };

    hitGrid.onMenu = [this] { showPatternMenu (&hitGrid); };
    rateLane.onOpen = [this] { openBig(); };
}

void PatternPage::setUpEnvelopeKnobs()
{
    struct KnobSpec
    {
        const char* paramId;
        const char* label;
        bool percent;
    };
    // The order must follow EnvelopeKnob, because specs[i] configures envelopeKnobs[i] and dryWet
    // is used as an index below.
    static constexpr KnobSpec specs[numEnvelopeKnobs] = {
        { "gateMix", "Dry/Wet", true }, { "gateA", "Attack", false }, { "gateD", "Decay", false },
        { "gateS", "Sustain", true },   { "gateR", "Release", false },
    };
    for (size_t i = 0; i < std::size (specs); ++i)
    {
        auto& k = envelopeKnobs[i];
        ui::bindKnob (*this, k, processor.parameters, specs[i].paramId, specs[i].label, -1);
        if (specs[i].percent)
        {
            ui::percentText (k.slider, 1.0f, "%", {});
        }
        else
        {
            // Times are shown by timeText and typed text is parsed back by millisecondsFromText,
            // so text edits in the knob's box work in both units.
            k.slider.textFromValueFunction = [] (double ms) { return timeText (ms); };
            k.slider.valueFromTextFunction = [] (const juce::String& text) { return millisecondsFromText (text); };
        }
        k.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, envelopeTextBoxWidth, envelopeTextBoxHeight);
        // updateText is needed so the box shows the new format at once rather than at the next
        // value change.
        k.slider.updateText();
        // Only the envelope drawing depends on these knobs, so only envelopeArea is repainted.
        k.slider.onValueChange = [this] { repaint (envelopeArea); };
        k.slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (envelopeBlue));
    }
    envelopeKnobs[dryWet].slider.setTooltip ("Dry / wet of the pattern envelope: 0% = the hits play as they are, up = "
                                             "attack / decay / sustain / release on every hit");
}

void PatternPage::setUpRateTools()
{
    toolButton.setTooltip ("Tool: POINTS (click = point, drag = move, right click = delete) -> DRAW -> STEP (one flat "
                           "rate per beat)");
    toolButton.onClick = [this]
    {
        static const char* const toolNames[] = { "POINTS", "DRAW", "STEP" };
        // The mode cycles 0, 1, 2, then back to 0, and the names array follows it: from mode 2, (2
        // + 1) % 3 gives 0, POINTS.
        rateLane.mode = (rateLane.mode + 1) % 3;
        toolButton.setButtonText (toolNames[rateLane.mode]);
        rateLane.repaint();
    };

    flatButton.setTooltip ("The hit rate is its line (draw it here or on the HIT RATE lane): back to a flat 1/8");
    flatButton.onClick = [this]
    {
        // The lane's reset changes which hits play, so the grid is repainted along with the lane.
        processor.resetLane (laneIndex::hitRate);  // a drawn flat 1/8 line
        rateLane.repaint();
        hitGrid.repaint();
    };

    for (auto* b : { &useRateButton, &resetButton, &fillAllButton, &oneLongHitButton, &myPatternsButton, &toolButton, &flatButton })
        addAndMakeVisible (*b);
}

void PatternPage::setUpLocksAndPages()
{
    const std::pair<juce::ToggleButton*, int> locks[] = { { &patternLock, patternLockGroup }, { &lengthLock, lengthLockGroup } };
    for (auto [toggle, group] : locks)
    {
        toggle->setButtonText ("Lock");
        toggle->setTooltip (pageLockTooltip);
        addAndMakeVisible (*toggle);
        // The pointer and group are copied by init-captures, since a structured binding cannot be
        // captured directly before C++20.
        toggle->onClick = [this, toggle = toggle, group = group]
        {
            processor.locks[group] = toggle->getToggleState();
            if (onLocksChanged)
                onLocksChanged();
        };
    }

    for (int j = 0; j < (int) pageButtons.size(); ++j)
    {
        auto& b = pageButtons[(size_t) j];
        // Each button covers eight bars: j = 0 gives "BARS 1-8" and j = 3 gives "BARS 25-32".
        b.setButtonText ("BARS " + juce::String (8 * j + 1) + "-" + juce::String (8 * j + 8));
        b.setClickingTogglesState (true);
        // Sharing a radio group keeps one page button on at a time.
        b.setRadioGroupId (pageButtonRadioGroup);
        b.onClick = [this, j] { hitGrid.showPage (j); };
        addAndMakeVisible (b);
    }
    // The page starts on bars 1-8 without calling showPage.
    pageButtons[0].setToggleState (true, juce::dontSendNotification);
}

void PatternPage::refreshRateKnobTexts()
{
    rateFromKnob.slider.updateText();
    rateToKnob.slider.updateText();
}

void PatternPage::refreshOpenBigWindow()
{
    if (bigWindow != nullptr)
        bigWindow->view().refresh();
}

void PatternPage::refreshLocks()
{
    patternLock.setToggleState (processor.locks[patternLockGroup], juce::dontSendNotification);
    lengthLock.setToggleState (processor.locks[lengthLockGroup], juce::dontSendNotification);
}

void PatternPage::refresh()
{
    refreshOpenBigWindow();
    refreshLocks();

    EngineParams params;
    processor.snapshotParams (params);
    // The page count rounds up: 8 bars give 1 page and every button is hidden, 12 bars give 2, 32
    // bars give 4. Button 0 shows only from 2 pages on, since a single page needs no switch.
    const int pages = (params.bars + 7) / 8;
    pageButtons[0].setVisible (pages >= 2);
    pageButtons[1].setVisible (pages >= 2);
    pageButtons[2].setVisible (pages >= 3);
    pageButtons[3].setVisible (pages >= 4);
    // A shorter length can leave the grid on a page that no longer exists, so it goes back to page
    // 0 and that page's button is toggled on.
    if (hitGrid.page >= pages)
    {
        hitGrid.page = 0;
        pageButtons[0].setToggleState (true, juce::dontSendNotification);
    }

    useRateButton.setToggleState (params.pattern == choices::ratePatternIndex, juce::dontSendNotification);
    refreshSeqMode();
    refreshRateKnobTexts();
    retakePlayheads();  // the length may have changed
    hitGrid.repaint();
    rateLane.repaint();
    seqEditor.repaint();
}

void PatternPage::showPatternMenu (juce::Component* target)
{
    // A null target shows no menu.
    if (target == nullptr)
        return;
    // The menu may answer after the page has gone; the SafePointer skips the refresh then.
    ui::hitMenu (processor, *target, hitGrid.grid, [page = juce::Component::SafePointer<PatternPage> (this)]
    {
        if (page != nullptr)
            page->refresh();
    });
}

void PatternPage::openBig()
{
    // Only one big window exists; a second request only raises it.
    if (bigWindow != nullptr)
    {
        bigWindow->toFront (true);
        return;
    }
    // Both callbacks may outlive the page in the message queue: they do nothing once it has gone.
    const juce::Component::SafePointer<PatternPage> page (this);
    // The window borrows the page's look-and-feel, which is why the destructor resets bigWindow
    // before anything else. The first callback deletes the window through the page, and the second
    // refreshes the page after edits made in it.
    bigWindow = std::make_unique<ChopBigWindow> (
        processor, &getLookAndFeel(),
        [page] {
            if (page != nullptr)
                page->bigWindow.reset();
        },
        [page] {
            if (page != nullptr)
                page->refresh();
        });
}

std::vector<juce::Rectangle<int>> PatternPage::playheadRepaintAreas()
{
    std::vector<juce::Rectangle<int>> areas;
    const auto addInPage = [&areas] (const juce::Component& view, ui::MovingHead::Areas moved)
    {
        // Each view reports its strips in its own coordinates, so they are moved by the view's
        // position into page coordinates.
        moved.offsetAll (view.getPosition());
        areas.insert (areas.end(), moved.begin(), moved.end());
    };
    addInPage (hitGrid, hitGrid.movePlayhead());
    addInPage (rateLane, rateLane.movePlayhead());
    return areas;
}

void PatternPage::repaintPlayheads()
{
    for (const auto& r : playheadRepaintAreas())
        repaint (r);
    // The lane also repaints itself when the inputs it draws from change, apart from any move of
    // its play head.
    rateLane.repaintIfInputsChanged();
}

void PatternPage::visibilityChanged()
{
    // The heads a hidden page last drew may stand anywhere now, or nowhere: the page shown again
    // is painted whole, with the heads where the build stands.
    if (isVisible())
        retakePlayheads();
}

void PatternPage::retakePlayheads()
{
    // Both heads are reset together, so the grid and the lane show the same position once they are
    // repainted.
    hitGrid.retakePlayhead();
    rateLane.retakePlayhead();
}
