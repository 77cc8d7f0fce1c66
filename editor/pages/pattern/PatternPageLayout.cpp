/*
 * Lays out and paints the PATTERN page. resized takes the four panels from patternPanelsFor and
 * stores them, since the layout helpers and paint read them. Each layOut method places its panel's
 * controls by cutting rows and columns off the panel's content. paint draws panel headers only
 * where the clip touches them. It then draws the envelope label and shape only when
 * layOutPatternPanel found room, which it marks by leaving envelopeArea non-empty.
 */
#include "editor/Fonts.h"
#include "editor/Painters.h"
#include "editor/Theme.h"
#include "editor/pages/pattern/PatternLayout.h"
#include "editor/pages/pattern/PatternPage.h"
#include "processor/LofterisAudioProcessor.h"

#include <algorithm>

namespace
{
constexpr juce::uint32 rateBlue = 0xff60a5fa;

// A rectangle whose width and height never go below 0.
juce::Rectangle<int> sizedAtLeastZero (int x, int y, int w, int h) { return { x, y, std::max (w, 0), std::max (h, 0) }; }
} // namespace

void PatternPage::resized()
{
    // The panels are stored first, because each layOut method below reads its stored panel.
    const auto panels = patternPanelsFor (getWidth(), getHeight());
    patternPanel = panels.pattern;
    hitsPanel = panels.hits;
    ratePanel = panels.rate;
    seqPanel = panels.seq;

    layOutPatternPanel();
    layOutHitsPanel();
    layOutRatePanel();
    layOutSeqSection();
}

void PatternPage::layOutPatternPanel()
{
    auto inner = patternPanel.withTrimmedLeft (14).withTrimmedRight (14).withTrimmedTop (32).withTrimmedBottom (8);
    // The pattern and length rows share one shape: a 16 px label row with the 60 px Lock at its
    // right, a 26 px combo, then 8 px of space.
    for (auto [combo, lock] : { std::pair { &patternCombo, &patternLock }, std::pair { &lengthCombo, &lengthLock } })
    {
        auto labelRow = inner.removeFromTop (16);
        lock->setBounds (labelRow.removeFromRight (60));
        combo->label.setBounds (labelRow);
        combo->combo.setBounds (inner.removeFromTop (26));
        inner.removeFromTop (8);
    }
    gridCombo.label.setBounds (inner.removeFromTop (16));
    gridCombo.combo.setBounds (inner.removeFromTop (26));

    inner.removeFromTop (8);
    auto swingRow = inner.removeFromTop (24);
    swingGridCombo.setBounds (swingRow.removeFromRight (70));
    swingRow.removeFromRight (6);
    swingSlider.setBounds (swingRow);

    inner.removeFromTop (10);
    // Five buttons at 26 px plus 6 px of space each take 160 px of height.
    for (auto* b : { &myPatternsButton, &oneLongHitButton, &fillAllButton, &resetButton, &useRateButton })
    {
        b->setBounds (inner.removeFromTop (26));
        inner.removeFromTop (6);
    }

    // Without room for it the envelope is not drawn and its knobs keep their last bounds.
    envelopeArea = {};
    // More than 120 px must be left: with 100 px left, nothing below is placed.
    if (inner.getHeight() > envelopeMinRoom)
    {
        inner.removeFromTop (4);
        envelopeLabelArea = inner.removeFromTop (16);
        layOutEnvelope (inner);
    }
}

void PatternPage::layOutEnvelope (juce::Rectangle<int> area)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const int kw = std::min (w, 76);
    // The top row takes half of what is left after a 6 px gap, but at least 60 px and never more
    // than h: h = 200 gives 97, h = 100 gives 60, h = 50 gives 50.
    const int t = std::min (h, std::max (60, (h - 6) / 2));
    envelopeKnobs[dryWet].setBounds ({ x, y, kw, t });
    // The drawing sits right of the dry/wet knob after a 6 px gap, 4 px lower and 8 px shorter
    // than the row; a row of 8 px or less gives it no height.
    envelopeArea = sizedAtLeastZero (x + kw + std::min (w - kw, 6), y + 4, w - kw - 6, t > 8 ? t - 8 : 0);

    auto below = area.withTrimmedTop (t);
    below.removeFromTop (6);
    auto labelRow = below.removeFromTop (17);
    // Attack to release get four equal columns: w = 222 gives 55 px each, and the 2 px left over
    // stay unused.
    const int column = w / 4;
    for (int k = attack; k <= release; ++k)
    {
        auto& knob = envelopeKnobs[(size_t) k];
        knob.label.setBounds (labelRow.removeFromLeft (column));
        knob.slider.setBounds (below.removeFromLeft (column));
    }
}

void PatternPage::layOutHitsPanel()
{
    hitGrid.setBounds (patternPanelContent (hitsPanel));
    // The page buttons start 72 px into the panel and may use up to 384 px, keeping 84 px of the
    // width clear.
    const int budget = std::min (384, std::max (hitsPanel.getWidth() - 84, 0));
    int slotX = hitsPanel.getX() + 72, left = budget;
    for (auto& b : pageButtons)
    {
        // Slots take up to 94 px from what is left: a 300 px panel gives 216, split as 94, 94, 28
        // and 0. The 1 px inset on each side turns a 0 slot into a negative width, which
        // sizedAtLeastZero clamps to 0.
        const int slotWidth = std::min (94, left);
        left -= slotWidth;
        b.setBounds (sizedAtLeastZero (slotX + 1, hitsPanel.getY() + 5, slotWidth - 2, std::min (20, hitsPanel.getHeight() - 10)));
        slotX += slotWidth;
    }
}

void PatternPage::layOutRatePanel()
{
    const auto inner = patternPanelContent (ratePanel);
    const int ix = inner.getX(), iy = inner.getY(), iw = inner.getWidth(), ih = inner.getHeight();
    // The tool column's first row holds Sync (up to 70 px) and then the tool button; FLAT sits on
    // a second row 32 px down.
    const int c = std::min (patternRateToolColumnWidth, iw);
    const int syncWidth = std::min (c, 70);
    syncToggle.setBounds (ix, iy, syncWidth, std::min (24, ih));
    toolButton.setBounds (sizedAtLeastZero (ix + 2 + syncWidth, iy, c - syncWidth - 4, std::min (24, ih)));
    flatButton.setBounds (sizedAtLeastZero (ix + 2, iy + 32, c - 4, std::min (24, ih - 32)));
    // The lane comes from the shared helper, so the column and the lane split the content in the
    // same way.
    rateLane.setBounds (patternRateLaneBounds (inner));
}

void PatternPage::paint (juce::Graphics& g)
{
    const auto& theme = ui::currentTheme();
    const auto clip = g.getClipBounds();
    // Each header is skipped when the clip misses its panel, so a knob's envelope-only repaint
    // does not redraw the headers.
    if (clip.intersects (patternPanel))
        ui::drawPanelHeader (g, patternPanel, "PATTERN", theme[3], {});
    if (clip.intersects (hitsPanel))
        ui::drawPanelHeader (g, hitsPanel, "HITS", theme[3],
                             "left: add  -  right: delete (hold: erase)  -  drag a right edge: length  -  right click on "
                             "empty: patterns");
    if (clip.intersects (ratePanel))
        ui::drawPanelHeader (g, ratePanel, "RATE PATTERN", juce::Colour (rateBlue), "hits drawn like an LFO");

    if (envelopeArea.isEmpty())
        return;
    if (clip.intersects (envelopeLabelArea))
    {
        g.setColour (juce::Colour (rateBlue));
        g.setFont (ui::uiFont (10.5f, juce::Font::bold));
        g.drawText ("HIT ENVELOPE  (dry/wet 0 = off)", envelopeLabelArea, juce::Justification::centredLeft, true);
    }
    if (clip.intersects (envelopeArea))
        drawHitEnvelope (g);
}

void PatternPage::drawHitEnvelope (juce::Graphics& g) const
{
    if (envelopeArea.isEmpty())
        return;
    const auto box = envelopeArea.toFloat();
    // 0x99 gives the backdrop an alpha of about 60 %.
    g.setColour (ui::currentTheme()[0].withAlpha ((juce::uint8) 0x99));
    g.fillRoundedRectangle (box, 4.0f);

    const float left = box.getX() + 6.0f, top = box.getY() + 6.0f;
    const float iw = std::max (box.getWidth() - 12.0f, 0.0f), ih = std::max (box.getHeight() - 12.0f, 0.0f);
    const float bottom = top + ih;
    // The values are read from the parameters on each paint, so a host change shows at the next
    // repaint of this area.
    const auto value = [this] (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); };
    // The segment widths come from attack, decay and release; sustain is drawn for a fixed time,
    // and r is not used because the last line ends at the right edge.
    const auto [a, d, s, r] = envelopeSegments (value ("gateA"), value ("gateD"), value ("gateR"), iw);
    // The sustain level rises from the bottom by gateS times the inner height.
    const float sustainY = bottom - ih * value ("gateS");
    juce::ignoreUnused (r);

    juce::Path shape;
    shape.startNewSubPath (left, bottom);
    shape.lineTo (left + a, top);
    shape.lineTo (left + a + d, sustainY);
    shape.lineTo (left + a + d + s, sustainY);
    // The release line always ends at the inner right edge, so rounding in the segment widths
    // cannot leave a gap.
    shape.lineTo (left + iw, bottom);

    auto filled = shape;
    // The fill uses a closed copy; the stroke keeps the open path, so the baseline is not
    // outlined.
    filled.closeSubPath();
    g.setColour (juce::Colour (0x3360a5fa));
    g.fillPath (filled);
    g.setColour (juce::Colour (rateBlue));
    g.strokePath (shape, juce::PathStrokeType (2.0f));
}
