/*
 * Draws the hit grid: a header of sixteen step numbers, then the eight rows of the page shown,
 * each with its cells, paint-grid lines, hover cell and hits, and finally the play head. Only rows
 * whose band meets the clip are drawn, so a repaint of the play head's strip draws one row. The
 * play head's place comes from the transport and the build span; shownHitsKey fingerprints
 * everything the rows show, so repaintIfHitsChanged repaints only when the picture would differ.
 */
#include "editor/Fonts.h"
#include "editor/Theme.h"
#include "editor/pages/pattern/HitGrid.h"
#include "editor/pages/pattern/ShownInputsKey.h"
#include "processor/LofterisAudioProcessor.h"

#include <cmath>

namespace
{
constexpr double gridBarBeats = 4.0;

juce::Colour withAlphaByte (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }
} // namespace

void HitGrid::paint (juce::Graphics& g)
{
    const auto& theme = ui::currentTheme();
    const auto area = gridArea();
    const float stepW = area.getWidth() / (float) cellsPerBar;
    const auto clip = g.getClipBounds().toFloat();

    // The header band runs from y = 5 to 19 and is skipped when the clip misses it.
    if (clip.intersects (juce::Rectangle<float> (left, 5.0f, area.getWidth(), 14.0f)))
    {
        g.setFont (ui::uiFont (9.5f, juce::Font::bold));
        for (int i = 0; i < cellsPerBar; ++i)
        {
            // Steps 1, 5, 9 and 13, the starts of the beats, are white.
            g.setColour (i % 4 == 0 ? juce::Colours::white : theme[4]);
            g.drawText (juce::String (i + 1), juce::Rectangle<float> (left + (float) i * stepW, 5.0f, stepW, 14.0f),
                        juce::Justification::centred, false);
        }
    }

    const auto span = buildSpan();
    // Zero or negative on a page past the build; rows from here down are drawn as empty bands.
    const int rowsInBuild = std::min (span.bars - barsPerPage * page, barsPerPage);
    const float rowH = area.getHeight() / (float) barsPerPage;
    const auto hits = processor.currentHitEvents();
    for (int row = 0; row < barsPerPage; ++row)
    {
        const juce::Rectangle<float> rowBand (0.0f, top + (float) row * rowH, (float) getWidth(), rowH);
        if (clip.intersects (rowBand))
            paintRow (g, row, rowsInBuild, span, hits);
    }
    head.paint (g, withAlphaByte (juce::Colours::white, 0xd9));
}

void HitGrid::paintRow (juce::Graphics& g, int row, int rowsInBuild, const BuildSpan& span,
                        const std::vector<lft::Hit>& hits) const
{
    const auto& theme = ui::currentTheme();
    const auto area = gridArea();
    const float aw = area.getWidth();
    const float rowH = area.getHeight() / (float) barsPerPage;
    const float stepW = aw / (float) cellsPerBar;
    // The 1.5 px inset at top and bottom leaves a 3 px gap between rows.
    const float rowY = top + (float) row * rowH + 1.5f;
    const float cellH = std::max (rowH - 3.0f, 0.0f);

    if (row >= rowsInBuild)
    {
        g.setColour (withAlphaByte (theme[0], 0x40));
        g.fillRoundedRectangle ({ left, rowY, aw, cellH }, 3.0f);
        return;
    }

    const int bar = barsPerPage * page + row;
    const double barStart = gridBarBeats * bar;
    g.setColour (theme[4]);
    g.setFont (ui::uiFont (10.5f, juce::Font::bold));
    g.drawText ("BAR " + juce::String (bar + 1), juce::Rectangle<float> (6.0f, rowY, 40.0f, cellH),
                juce::Justification::centredLeft, true);

    for (int k = 0; k < cellsPerBar; ++k)
    {
        // Cell k starts k / 4 beats into the bar; it is in the end gap when that start is at or
        // past endLimit.
        const bool inEndGap = barStart + k / 4.0 >= span.endLimit;
        // Cells 0-3 and 8-11 (the first and third beats) are drawn brighter.
        const bool strongQuarter = (k / 4) % 2 == 0;
        g.setColour (inEndGap ? juce::Colour (0x1fff0000) : withAlphaByte (theme[0], strongQuarter ? 0xbf : 0x80));
        g.fillRoundedRectangle ({ left + 1.0f + (float) k * stepW, rowY, std::max (stepW - 2.0f, 0.0f), cellH }, 2.0f);
    }

    // Lines only for a grid finer than a bar; starting at h = 1 and stopping below 4 leaves out
    // the bar's own edges. Example: grid 1 gives lines at beats 1, 2 and 3.
    if (grid > 0.001 && grid < 3.999999)
    {
        g.setColour (withAlphaByte (juce::Colours::white, 0x38));
        for (int h = 1; grid * h < 3.999999; ++h)
            g.fillRect (juce::Rectangle<float> ((float) (int) (left + grid * h / gridBarBeats * aw), rowY, 1.0f, cellH));
    }

    // The hover cell is drawn only in the row of its own bar.
    if (hoverBeat >= 0.0 && (int) std::floor (hoverBeat / gridBarBeats) == bar)
    {
        g.setColour (withAlphaByte (juce::Colours::white, 0x14));
        g.fillRect (juce::Rectangle<float> (left + (float) ((hoverBeat - barStart) / gridBarBeats) * aw, rowY,
                                            std::max ((float) (grid / gridBarBeats) * aw, 2.0f), cellH));
    }

    paintHitsOfBar (g, bar, rowY, cellH, span, hits);
}

void HitGrid::paintHitsOfBar (juce::Graphics& g, int bar, float rowY, float cellH, const BuildSpan& span,
                              const std::vector<lft::Hit>& hits) const
{
    const auto accent = ui::currentTheme()[3];
    const float aw = gridArea().getWidth();
    const double barStart = gridBarBeats * bar, barEnd = barStart + gridBarBeats;
    for (const auto& hit : hits)
    {
        if (hit.beat >= span.endLimit)
            continue;
        const double shown = shownLength (hit);
        // The hit's shown span is clipped to this bar, so a hold across a bar line is drawn as one
        // piece in each row it reaches.
        const double s = std::max (barStart, hit.beat);
        const double e = std::min (barEnd, hit.beat + shown);
        if (s + 1.0e-9 >= e)
            continue;

        const float x0 = left + (float) ((s - barStart) / gridBarBeats) * aw;
        const float x1 = left + (float) ((e - barStart) / gridBarBeats) * aw;
        const float x = x0 + 1.0f;
        // The box is at least 2 px wide however short the piece.
        const float width = std::max (x1 - 1.0f, x0 + 3.0f) - x;
        const float bottom = rowY + cellH - 2.0f;
        // Height runs from 45 % of the cell at velocity 0 to all of it at velocity 1.
        const float height = (0.55f * hit.velocity + 0.45f) * (cellH - 4.0f);
        const juce::Rectangle<float> box (x, bottom - height, width, height);
        const bool held = isHeld (hit);

        // A held hit gets a lighter fill and an outline, a hit that is not held a denser fill.
        g.setColour (withAlphaByte (accent, held ? 0xa6 : 0xe6));
        g.fillRoundedRectangle (box, 2.0f);
        if (held)
        {
            g.setColour (accent);
            g.drawRoundedRectangle (box, 2.0f, 1.2f);
        }
        // The dark end mark goes only on the piece where the hit actually ends, the handle that
        // hitEndAt grabs.
        if (std::abs (e - (hit.beat + shown)) < 1.0e-9)
        {
            g.setColour (withAlphaByte (juce::Colours::black, 0x66));
            g.fillRect (box.withLeft (box.getRight() - 3.0f));
        }
    }
}

ui::MovingHead::Place HitGrid::playheadNow() const
{
    if (! processor.isPlaying.load())
        return {};
    const auto span = buildSpan();
    const double buildBeats = span.bars * gridBarBeats;
    // fmod keeps the sign of a negative beat, so it is wrapped into 0..build length; a non-finite
    // beat gives NaN here, which the next check turns into no play head.
    double o = std::fmod (processor.buildBeat.load(), buildBeats);
    if (o < 0.0)
        o += buildBeats;
    if (! std::isfinite (o))
        return {};
    // Row relative to the page; a bar of another page, or past the build, shows no head.
    const int row = (int) std::floor (o / gridBarBeats) - barsPerPage * page;
    if (row < 0 || row >= std::min (span.bars - barsPerPage * page, barsPerPage))
        return {};
    const auto area = gridArea();
    const float rowH = area.getHeight() / (float) barsPerPage;
    return { { left + (float) (std::fmod (o, gridBarBeats) / gridBarBeats) * area.getWidth(), top + (float) row * rowH,
               playheadWidth, rowH },
             o };
}

ui::MovingHead::Areas HitGrid::movePlayhead() { return head.moveTo (playheadNow()); }

void HitGrid::retakePlayhead() { head.retake (playheadNow()); }

// Fed, in list order, with the build span and every hit field the rows draw.
std::uint64_t HitGrid::shownHitsKey (const std::vector<lft::Hit>& hits, const BuildSpan& span)
{
    ShownInputsKey key;
    key.add (span.bars);
    key.add (span.endLimit);
    for (const auto& hit : hits)
    {
        key.add (hit.beat);
        key.add (hit.length);
        key.add (hit.velocity);
        key.add (hit.hold);
    }
    return key.value();
}

void HitGrid::repaintIfHitsChanged()
{
    const auto now = shownHitsKey (processor.currentHitEvents(), buildSpan());
    if (now == checkedHitsKey)
        return;
    checkedHitsKey = now;
    repaint();
}
