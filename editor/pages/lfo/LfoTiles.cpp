/*
 * Draws the preset tile strip and turns clicks into preset picks. visibleShapes filters
 * lfoPresets, hiding stretchRate presets unless showAll is set; tilesPerPage fits as many
 * minTileWidth tiles as the width between the side margins allows, and `first` chooses the page.
 * paint, mouseUp and page each recompute the list and the page size the same way, so a click maps
 * to the tile painted under it. A click stores the preset's index in `picked`, which paint
 * highlights, and reports it through onPick.
 */
#include "editor/pages/lfo/LfoTiles.h"

#include "content/LfoPresets.h"
#include "editor/Fonts.h"
#include "editor/Theme.h"
#include "engine/LfoShapes.h"

#include <cmath>

namespace
{
constexpr std::uint32_t stretchTileArgb = 0xfffbbf24;
constexpr std::uint32_t syncedTileArgb = 0xff34d399;
constexpr std::uint32_t freeTileArgb = 0xff93c5fd;
constexpr int wavePoints = 61;
constexpr float tileCorner = 4.0f;
constexpr float nameHeight = 12.0f;

// A stretchRate preset takes its colour whether or not it is synced; the others are coloured by
// sync.
juce::Colour tileColour (const LfoPreset& p)
{
    if (p.stretchRate)
        return juce::Colour (stretchTileArgb);
    return juce::Colour (p.synced ? syncedTileArgb : freeTileArgb);
}
} // namespace

LfoTiles::LfoTiles()
{
    prevButton.onClick = [this] { page (-1); };
    nextButton.onClick = [this] { page (1); };
    addAndMakeVisible (prevButton);
    addAndMakeVisible (nextButton);
}

std::vector<int> LfoTiles::visibleShapes() const
{
    std::vector<int> shown;
    const auto& presets = lfoPresets();
    for (size_t i = 0; i < presets.size(); ++i)
        if (showAll || ! presets[i].stretchRate)
            shown.push_back ((int) i);
    return shown;
}

int LfoTiles::tilesPerPage() const noexcept
{
    // Whole tiles only: a width of 200 leaves 160 between margins, 160 / 56 = 2.86, so 2 tiles of
    // 80 pixels each.
    return juce::jmax (1, (int) ((float) (getWidth() - 2 * sideMargin) / (float) minTileWidth));
}

float LfoTiles::tileWidth() const noexcept
{
    return (float) (getWidth() - 2 * sideMargin) / (float) tilesPerPage();
}

void LfoTiles::page (int direction)
{
    const int n = tilesPerPage();
    const int count = (int) visibleShapes().size();
    // Back moves one page, floored at 0; forward stops where the last page is full: with 10 shapes
    // and 3 per page, first goes 0, 3, 6, 7 and then stays at 7.
    first = direction < 0 ? juce::jmax (0, first - n) : juce::jmin (first + n, juce::jmax (0, count - n));
    repaint();
}

void LfoTiles::resized()
{
    prevButton.setBounds (0, 0, buttonWidth, getHeight());
    nextButton.setBounds (getWidth() - buttonWidth, 0, buttonWidth, getHeight());
}

void LfoTiles::mouseUp (const juce::MouseEvent& e)
{
    const auto shown = visibleShapes();
    const int n = tilesPerPage();
    const float x = e.position.x, y = e.position.y;
    // Clicks above or below the strip pick nothing.
    if (y < 0.0f || y >= (float) getHeight())
        return;
    // Each tile owns the span from its left edge to the next tile's, gaps included; a click left
    // of the first tile or past the last shown one matches none.
    for (int i = 0; i < n && first + i < (int) shown.size(); ++i)
    {
        if (x >= tileLeft (i) && x < tileLeft (i + 1))
        {
            picked = shown[(size_t) (first + i)];
            repaint();
            if (onPick)
                onPick (picked);
            return;
        }
    }
}

void LfoTiles::paint (juce::Graphics& g)
{
    const auto shown = visibleShapes();
    const int n = tilesPerPage();
    for (int i = 0; i < n && first + i < (int) shown.size(); ++i)
        paintTile (g, i, shown[(size_t) (first + i)]);
}

void LfoTiles::paintTile (juce::Graphics& g, int i, int k) const
{
    const auto& p = lfoPresets()[(size_t) k];
    const auto& theme = ui::currentTheme();
    const auto c = tileColour (p);
    const float tw = tileWidth();
    const juce::Rectangle<float> r (tileLeft (i) + 2.0f, 1.0f, juce::jmax (tw - 4.0f, 0.0f),
                                    juce::jmax ((float) getHeight() - 2.0f, 0.0f));
    // Tiles outside the region being repainted are skipped before any drawing.
    if (! g.clipRegionIntersects (r.getSmallestIntegerContainer()))
        return;

    const bool highlighted = k == picked;
    g.setColour (highlighted ? c.withAlpha ((juce::uint8) 64) : theme[0].withAlpha ((juce::uint8) 178));
    g.fillRoundedRectangle (r, tileCorner);
    g.setColour (highlighted ? c : theme[2]);
    g.drawRoundedRectangle (r, tileCorner, 1.0f);

    // Nine cycles crowding to the right for the preset that speeds the LFO up, else two.
    const float ph = juce::jmax (juce::jmax (r.getHeight() - 8.0f, 0.0f) - nameHeight, 0.0f);
    const juce::Rectangle<float> plot (r.getX() + 5.0f, 5.0f, juce::jmax (r.getWidth() - 10.0f, 0.0f), ph);
    juce::Path wave;
    for (int j = 0; j < wavePoints; ++j)
    {
        const double t = (double) j / (double) (wavePoints - 1);
        // For the stretch preset q = 9 · t^2.2, so the strip's first half holds about 9 · 0.5^2.2
        // ≈ 1.96 cycles and the rest the other seven.
        const double q = p.stretchRate ? 9.0 * std::pow (t, 2.2) : 2.0 * t;
        const double cycle = std::floor (q);
        const float v = lfoShape (p.shape, q - cycle, (int64_t) cycle + 7 * k);
        const float px = plot.getX() + (float) t * plot.getWidth();
        // Depth shrinks the wave toward the top: v = 1 stays at the top for any depth, v = 0 at
        // depth 0.5 sits halfway down.
        const float py = 5.0f + ph - (1.0f - (1.0f - v) * p.depth) * ph;
        if (j == 0)
            wave.startNewSubPath (px, py);
        else
            wave.lineTo (px, py);
    }
    g.setColour (c);
    g.strokePath (wave, juce::PathStrokeType (1.3f));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 217));
    g.setFont (ui::uiFont (8.5f, juce::Font::bold));
    // The name fills the bottom nameHeight strip on one line, squeezed horizontally down to 0.6
    // before being cut.
    g.drawFittedText (p.name,
                      { juce::roundToInt (r.getX()), juce::roundToInt (r.getY() + r.getHeight() - nameHeight),
                        juce::roundToInt (r.getWidth()), (int) nameHeight },
                      juce::Justification::centred, 1, 0.6f);
}
