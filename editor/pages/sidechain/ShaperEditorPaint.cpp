// The shape editor's painting, layer by layer, bottom to top.
#include "editor/pages/sidechain/ShaperEditor.h"

#include "content/CurveShapes.h"
#include "editor/Theme.h"
#include "engine/ChoiceLists.h"
#include "processor/LofterisAudioProcessor.h"

#include <cmath>

namespace
{
// Alphas on a 0..255 scale: 64 is about 25 % and 204 about 80 %.
constexpr juce::uint8 shaperAreaTopAlpha = 64, shaperAreaBottomAlpha = 5, shaperGlowAlpha = 64;
constexpr juce::uint8 shaperGuideAlpha = 204, shaperTileTextAlpha = 217;
constexpr float shaperGlowWidth = 7.0f, shaperLineWidth = 2.5f;
// 49 points give 48 segments per tile preview.
constexpr int shaperPreviewPoints = 49;
// Taken from the length table's size, so cyclePhase's clamp follows the table.
constexpr int numCycleLengths = (int) std::size (choices::sidechainLengthBeats);
} // namespace

// Read once per paint.
struct ShaperEditor::Geometry
{
    // Taken once at the start of paint, so every layer uses the same size, band and multiband
    // state.
    float pw, ph;
    int band;
    bool multiband;
};

float ShaperEditor::cyclePhase (double hostBeat, int lengthIndex) noexcept
{
    // A beat that is not finite puts the play head at the cycle's start.
    if (! std::isfinite (hostBeat))
        return 0.0f;
    // Example: with a 4-beat cycle, beat 9 gives t = 2.25 and phase 0.25. A count-in beat of -1
    // gives t = -0.25, whose floor is -1, so the phase is 0.75.
    const double cycle = choices::sidechainLengthBeats[juce::jlimit (0, numCycleLengths - 1, lengthIndex)];
    const double t = hostBeat / cycle;
    const double phase = t - std::floor (t);
    // A tiny negative beat rounds up to a whole cycle.
    return phase >= 0.0 && phase < 1.0 ? (float) phase : 0.0f;
}

void ShaperEditor::paint (juce::Graphics& g)
{
    const auto plot = plotArea();
    const Geometry geo { plot.getWidth(), plot.getHeight(), activeBand(), multibandOn (processor) };
    const auto& theme = ui::currentTheme();

    g.setColour (theme[0].withAlpha (0.65f));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
    paintGrid (g, geo);

    // With multiband off, the curve always uses band colour 2, whatever selectedBand holds.
    const auto colour = geo.multiband ? ui::bandColour (geo.band) : ui::bandColour (2);
    paintCurve (g, geo, colour);
    // The white guide shows where the line tool will write; samples change only on release.
    if (lineDrag)
    {
        g.setColour (juce::Colours::white.withAlpha (shaperGuideAlpha));
        g.drawLine ({ startPos, lastPos }, 1.5f);
    }
    // The control points are hidden while the overlay covers the plot.
    if (tool == pointsTool && ! shapesOpen)
    {
        pointEditor.gridSteps = gridSteps;
        pointEditor.paint (g, plotArea(), colour);
    }
    if (shapesOpen)
        paintOverlay (g, geo, colour);
    // The play head is drawn only while the processor reports playback.
    if (processor.isPlaying.load())
        paintPlayhead (g, geo);
    paintAxisLabels (g, geo);
}

void ShaperEditor::paintGrid (juce::Graphics& g, const Geometry& geo) const
{
    const auto line = ui::currentTheme()[2];
    // Draws steps + 1 vertical lines from the plot's left edge to its right edge. With 16 steps on
    // a 256 px plot, they fall every 16 px, and those at 0, 64, 128, 192 and 256 are brighter.
    const int steps = juce::jmax (1, gridSteps);
    if (geo.ph > 0.0f)
        for (int i = 0; i <= steps; ++i)
        {
            g.setColour (i % 4 == 0 ? ui::brightened (line, 0.35) : line);
            // The x position is truncated to a whole pixel, so each line fills exactly one pixel
            // column.
            g.fillRect ((float) (int) ((float) i * geo.pw / (float) steps + 12.0f), 10.0f, 1.0f, geo.ph);
        }
    if (geo.pw > 0.0f)
    {
        g.setColour (line);
        // Three horizontal lines mark the 25, 50 and 75 % heights.
        for (int k = 1; k <= 3; ++k)
            g.fillRect (12.0f, (float) (int) (geo.ph * (float) k * 0.25f + 10.0f), geo.pw, 1.0f);
    }
}

void ShaperEditor::paintCurve (juce::Graphics& g, const Geometry& geo, juce::Colour colour) const
{
    const auto& shape = processor.sidechainShapes[geo.band];
    juce::Path curve;
    // j runs to 256 and reuses sample 255 for the last point, so the curve reaches the plot's
    // right edge.
    for (int j = 0; j <= numSamples; ++j)
    {
        const juce::Point<float> at { (float) j * geo.pw / (float) numSamples + 12.0f,
                                      geo.ph + 10.0f - shape[juce::jmin (j, numSamples - 1)].load() * geo.ph };
        if (j == 0)
            curve.startNewSubPath (at);
        else
            curve.lineTo (at);
    }

    auto area = curve;
    // The copy is closed along the plot's bottom, so the gradient fills only the area under the
    // curve.
    area.lineTo (geo.pw + 12.0f, geo.ph + 10.0f);
    area.lineTo (12.0f, geo.ph + 10.0f);
    area.closeSubPath();
    g.setGradientFill ({ colour.withAlpha (shaperAreaTopAlpha), 0.0f, 10.0f,
                         colour.withAlpha (shaperAreaBottomAlpha), 0.0f, geo.ph + 10.0f, false });
    g.fillPath (area);

    // A wide translucent stroke under the thin line gives the curve its glow.
    g.setColour (colour.withAlpha (shaperGlowAlpha));
    g.strokePath (curve, juce::PathStrokeType (shaperGlowWidth));
    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (shaperLineWidth));
}

void ShaperEditor::paintOverlay (juce::Graphics& g, const Geometry&, juce::Colour colour) const
{
    const auto& theme = ui::currentTheme();
    const auto area = overlayArea();
    g.setColour (theme[0].withAlpha (0.96f));
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (colour.withAlpha (0.6f));
    g.drawRoundedRectangle (area, 6.0f, 1.0f);

    const auto& order = shapeMenuOrder();
    const auto names = shapeNames();
    g.setFont (ui::uiFont (9.0f, juce::Font::bold));
    for (size_t k = 0; k < order.size(); ++k)
    {
        const auto tile = overlayTile ((int) k);
        // Tiles outside the clip are skipped, so a partial repaint draws only the tiles it
        // touches.
        if (! g.clipRegionIntersects (tile.getSmallestIntegerContainer()))
            continue;
        const int s = order[k];
        g.setColour (theme[1]);
        g.fillRoundedRectangle (tile, 4.0f);
        g.setColour (theme[2]);
        g.drawRoundedRectangle (tile, 4.0f, 1.0f);

        // The preview keeps 4 px above, 4 px below and a 14 px label strip. Example: a 40 px tile
        // gives an 18 px preview.
        const float h = juce::jmax (0.0f, juce::jmax (0.0f, tile.getHeight() - 8.0f) - 14.0f);
        const float w = juce::jmax (0.0f, tile.getWidth() - 12.0f);
        juce::Path preview;
        for (int m = 0; m < shaperPreviewPoints; ++m)
        {
            const float t = (float) m / (float) (shaperPreviewPoints - 1);
            // The curve starts 6 px inside the tile; value 1 is drawn at the preview's top, 0 at
            // its bottom.
            const juce::Point<float> at { tile.getX() + 6.0f + t * w, tile.getY() + 4.0f + h - curveShapeValue (s, t, 1) * h };
            if (m == 0)
                preview.startNewSubPath (at);
            else
                preview.lineTo (at);
        }
        g.setColour (colour);
        g.strokePath (preview, juce::PathStrokeType (1.4f));

        g.setColour (juce::Colours::white.withAlpha (shaperTileTextAlpha));
        // The name sits in the tile's bottom 14 px. It is fitted on one line and may shrink to 60
        // % width.
        const juce::Rectangle<float> label { tile.getX() + 2.0f, tile.getBottom() - 14.0f,
                                             juce::jmax (0.0f, tile.getWidth() - 4.0f), 14.0f };
        g.drawFittedText (names[s], label.toNearestInt(), juce::Justification::centred, 1, 0.6f);
    }
}

void ShaperEditor::paintPlayhead (juce::Graphics& g, const Geometry& geo) const
{
    if (geo.ph <= 0.0f)
        return;
    const auto* length = processor.parameters.getRawParameterValue ("scLen");
    // The raw "scLen" value is truncated to an index; a missing parameter counts as index 0.
    const int index = length != nullptr ? (int) length->load() : 0;
    const float phase = cyclePhase (processor.hostBeat.load(), index);
    g.setColour (juce::Colours::white.withAlpha (shaperGuideAlpha));
    // The play head sits at the plot's left edge at phase 0 and moves right across the plot's
    // width over one cycle.
    g.fillRect ((float) (int) (geo.pw * phase + 12.0f), 10.0f, 1.0f, geo.ph);
}

void ShaperEditor::paintAxisLabels (juce::Graphics& g, const Geometry& geo) const
{
    g.setColour (ui::currentTheme()[4]);
    g.setFont (ui::uiFont (10.0f, juce::Font::bold));
    const int pw = (int) geo.pw, ph = (int) geo.ph;
    g.drawText ("100%", 16, 12, pw, 12, juce::Justification::topLeft, true);
    // The labels mark full volume at the top and silence near the bottom of the plot.
    g.drawText ("silent", 16, ph - 6, pw, 14, juce::Justification::topLeft, true);
}
