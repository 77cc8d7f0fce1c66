#include "editor/pages/pattern/ChopBigView.h"

#include "editor/LaneSwitch.h"
#include "editor/Painters.h"
#include "editor/Theme.h"
#include "engine/ChoiceLists.h"
#include "engine/LaneEvaluation.h"
#include "processor/LofterisAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int seqModeRadioGroup = 77;
constexpr double fillEndTolerance = 1.0e-6;
constexpr int scrollBarRoom = 10;  // the roll leaves this much under it for the horizontal scroll bar
const juce::Colour bigViewTitleBlue { 0xff60a5fa };

const juce::StringArray bigViewGridNames { "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32" };
constexpr int sixteenthGridId = 4;

// Lays pieces side by side along a row. Each piece, and each gap, takes min(n, what is left),
// so on a narrow row the last pieces shrink down to nothing.
struct BigViewRow
{
    int edge;   // where the next piece starts (from the left) or ends (from the right)
    int left;   // width still to hand out
    int y, height;
    bool fromRight = false;

    juce::Rectangle<int> take (int n)
    {
        const int w = std::max (std::min (n, left), 0);
        left -= w;
        if (fromRight)
        {
            edge -= w;
            return { edge, y, w, height };
        }
        edge += w;
        return { edge - w, y, w, height };
    }
    void gap (int n) { take (n); }
};
} // namespace

ChopBigView::ChopBigView (LofterisAudioProcessor& p) : processor (p)
{
    setUpControls();
    setUpCallbacks();
    refresh();
    startTimer (tickMs);
}

ChopBigView::~ChopBigView()
{
    stopTimer();
    viewport.setViewedComponent (nullptr, false);
}

void ChopBigView::setUpControls()
{
    viewport.setViewedComponent (&roll, false);
    // Only the zoomed roll scrolls, and only sideways, and only with its scroll bar showing.
    viewport.setScrollBarsShown (false, true, false, false);
    addAndMakeVisible (viewport);
    addAndMakeVisible (seqEditor);

    gridBox.addItemList (bigViewGridNames, 1);
    gridBox.setSelectedId (sixteenthGridId, juce::dontSendNotification);
    roll.grid = gridBeats[sixteenthGridId - 1];
    seqEditor.grid = gridBeats[sixteenthGridId - 1];

    useRateButton.setClickingTogglesState (true);
    resetButton.setTooltip ("Forget the drawn notes: back to the pattern as it comes");
    clearButton.setTooltip ("No hits: draw your own");
    fillButton.setTooltip ("A note on every snap step (then stretch / delete)");

    for (auto* b : { &stepsButton, &midiButton })
    {
        b->setClickingTogglesState (true);
        b->setRadioGroupId (seqModeRadioGroup);
    }
    seqOnAttachment = ui::attachButton (processor.parameters, "seqOn", seqOnToggle);

    for (auto* b : { &useRateButton, &resetButton, &clearButton, &fillButton, &zoomInButton, &zoomOutButton,
                     &stepsButton, &midiButton })
        addAndMakeVisible (*b);
    addAndMakeVisible (seqOnToggle);
    addAndMakeVisible (gridBox);

    // The sequencer strip is built but never shown.
    for (juce::Component* c : { (juce::Component*) &seqEditor, (juce::Component*) &seqOnToggle,
                                (juce::Component*) &stepsButton, (juce::Component*) &midiButton })
        c->setVisible (false);
}

void ChopBigView::setUpCallbacks()
{
    gridBox.onChange = [this] {
        const int i = juce::jlimit (0, numGridChoices - 1, gridBox.getSelectedItemIndex());
        roll.grid = gridBeats[i];
        seqEditor.grid = gridBeats[i];
        roll.repaint();
    };
    useRateButton.onClick = [this] {
        ui::switchLane (processor, laneIndex::hitRate, useRateButton.getToggleState());
        refreshThenNotify();
    };
    resetButton.onClick = [this] {
        processor.resetHits();
        refreshThenNotify();
    };
    clearButton.onClick = [this] {
        processor.clearHits();
        refreshThenNotify();
    };
    fillButton.onClick = [this] {
        fillGrid();
        refreshThenNotify();
    };
    zoomInButton.onClick = [this] { setZoom (std::min (2.0f * zoom, maxZoom)); };
    zoomOutButton.onClick = [this] { setZoom (std::max (zoom / 2.0f, 1.0f)); };
    // Each of the mode buttons moves two parameters; each move is a host gesture of its own.
    stepsButton.onClick = [this] {
        seqEditor.chooseMode (0);
        refreshThenNotify();
    };
    midiButton.onClick = [this] {
        seqEditor.chooseMode (1);
        refreshThenNotify();
    };
    roll.onChange = [this] {
        EngineParams params;
        processor.snapshotParams (params);
        useRateButton.setToggleState (params.pattern == choices::ratePatternIndex, juce::dontSendNotification);
        if (onChange)
            onChange();
    };
    seqEditor.onChange = [this] {
        if (onChange)
            onChange();
    };
}

void ChopBigView::refreshThenNotify()
{
    refresh();
    if (onChange)
        onChange();
}

void ChopBigView::fillGrid()
{
    EngineParams params;
    processor.snapshotParams (params);
    const double end = std::max (params.bars, 1) * 4.0 - fillEndTolerance;
    const double g = roll.grid;
    if (g <= 0.0)
        return;
    // Hit k at k x g: repeated addition would drift on a triplet grid.
    std::vector<lft::Hit> hits;
    for (int k = 0; (double) k * g < end; ++k)
        hits.push_back ({ (double) k * g, 0.0, 0.0f, g / 2.0 });
    processor.setHitEvents (std::move (hits));
}

void ChopBigView::setZoom (float z)
{
    zoom = z;
    resized();
}

ChopBigView::Seen ChopBigView::seenNow() const
{
    EngineParams params;
    processor.snapshotParams (params);
    return { processor.hitsVersion.load(), processor.stateVersion.load(), params.pattern, params.bars };
}

void ChopBigView::refresh()
{
    seen = seenNow();
    useRateButton.setToggleState (seen.pattern == choices::ratePatternIndex, juce::dontSendNotification);
    const bool midiMode = seqEditor.isMelodyMode();
    stepsButton.setToggleState (! midiMode, juce::dontSendNotification);
    midiButton.setToggleState (midiMode, juce::dontSendNotification);
    roll.refresh();
    seqEditor.repaint();
}

void ChopBigView::timerCallback()
{
    // Edits made on the PATTERN page's grid or the BUILD page's hit row, and preset loads while
    // that page is hidden, reach the window only here.
    if (seenNow() != seen)
        refresh();

    // The roll's head repaints nothing while it stays in its column.
    roll.repaintPlayhead();
    const double b = processor.buildBeat.load();
    if (std::abs (b - lastBeat) > 1.0e-4)
    {
        lastBeat = b;
        seqEditor.repaint();
    }
}

void ChopBigView::resized()
{
    const int w = getWidth(), h = getHeight();
    panelArea = { 10, 10, std::max (w - 20, 0), std::max (h - 20, 0) };

    const auto controls = controlsAreaFor (w, h);
    const int x = controls.getX(), y = controls.getY();
    const int a = controls.getWidth(), areaHeight = controls.getHeight();
    const int rh = std::min (rowHeight, areaHeight);

    BigViewRow fromLeft { x, a, y, rh };
    useRateButton.setBounds (fromLeft.take (130));
    fromLeft.gap (6);
    resetButton.setBounds (fromLeft.take (150));
    fromLeft.gap (6);
    fillButton.setBounds (fromLeft.take (70));
    fromLeft.gap (6);
    clearButton.setBounds (fromLeft.take (70));

    BigViewRow fromRight { x + a, a, y, rh, true };
    zoomInButton.setBounds (fromRight.take (32));
    zoomOutButton.setBounds (fromRight.take (32));
    fromRight.gap (10);
    gridBox.setBounds (fromRight.take (90));

    viewport.setBounds (rollViewportFor (w, h));
    const int rollHeight = viewport.getHeight() - (zoom > 1.0f ? scrollBarRoom : 0);
    roll.setBounds (roll.getX(), roll.getY(), juce::roundToInt ((float) a * zoom), std::max (rollHeight, 0));

    // The hidden sequencer strip.
    const int pw = panelArea.getWidth(), ph = panelArea.getHeight();
    seqArea = { 10, 10 + std::min (10, ph), pw, ph - std::min (10, ph) };
    const int c = std::max (pw - 24, 0), d = std::max (seqArea.getHeight() - 40, 0);
    const int stripRowHeight = std::min (rowHeight, d);
    BigViewRow strip { x, c, seqArea.getY() + 32, stripRowHeight };
    seqOnToggle.setBounds (strip.take (120));
    stepsButton.setBounds (strip.take (80));
    midiButton.setBounds (strip.take (80));
    const int stripGap = std::min (6, d - stripRowHeight);
    seqEditor.setBounds (x, strip.y + stripRowHeight + stripGap, c, d - stripRowHeight - stripGap);
}

void ChopBigView::paint (juce::Graphics& g)
{
    g.fillAll (ui::currentTheme()[0]);
    ui::drawPanelHeader (g, panelArea, "HITS  -  LIKE MIDI NOTES", bigViewTitleBlue,
                         "click: note  -  drag: move  -  drag the right edge: longer / shorter  -  "
                         "right click (hold: erase) / double click: delete  -  Cmd: off the grid");
}
