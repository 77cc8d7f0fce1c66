/*
 * Draws the editor's knobs, bar knobs and menus in the current theme's colours. applyTheme copies
 * currentTheme() into the look-and-feel's colour scheme and colour ids, and the constructor runs
 * it once. drawRotarySlider picks a drawing from the slider's properties: "bar" gives a filled bar
 * with the value text; any other knob gets its face, then the live ring, then the "off" veil over
 * both. knobGeometry sizes the face, the ring and the veil, and LiveRingPlace uses it too, so the
 * repaint areas it works out cover the pixels drawLiveRing paints.
 */
#include "editor/Look.h"

namespace ui
{
namespace
{
constexpr std::uint32_t defaultTextArgb = 0xffe8ecf2;
constexpr std::uint32_t sliderTextArgb = 0xffd8dde6;
constexpr float barCorner = 4.0f;
constexpr float barMaxTextHeight = 12.5f;
constexpr float smallKnobRadius = 14.0f;
// The same alpha, as a fraction, that applyTheme gives the highlighted popup-menu background as a
// byte.
constexpr float liveAlpha = 217.0f / 255.0f;
constexpr float liveDotRadius = 3.0f;
constexpr float liveArcWidth = 2.0f;
// The dot's radius, a pixel of antialiasing and a pixel to spare for rounding.
constexpr float liveRingMargin = liveDotRadius + 2.0f;
// Steps along an arc when bounding it: at the largest knobs a chord this short stays within a
// tenth of a pixel of the arc.
constexpr float liveBoundsStepRadians = 0.2f;

// Sets each pair in the list with look.setColour, in the list's order, so a later duplicate id
// wins.
void setColours (Look& look, std::initializer_list<std::pair<int, juce::Colour>> colours)
{
    for (const auto& [id, colour] : colours)
        look.setColour (id, colour);
}

void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to, float width)
{
    juce::Path arc;
    // JUCE measures these angles clockwise from twelve o'clock, as pointOnCircle does. Passing
    // true starts a new subpath, so each call strokes a separate arc.
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Point<float> pointOnCircle (float cx, float cy, float radius, float angle)
{
    // Angle 0 is straight up and angles grow clockwise because y grows downward. For example,
    // angle pi/2 with radius 10 around (50, 50) gives (60, 50).
    return { cx + radius * std::sin (angle), cy - radius * std::cos (angle) };
}

// The bar's background is theme[2] at alpha 0xcc. The value part has the same left edge and is as
// wide as sliderPos times the body width: a 100 px body at sliderPos 0.25 fills 25 px.
void drawBarKnob (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, juce::Slider& slider)
{
    const auto& theme = currentTheme();
    auto body = juce::Rectangle<float> ((float) x, (float) y, (float) width, (float) height).reduced (1.0f);
    g.setColour (theme[2].withAlpha ((juce::uint8) 0xcc));
    g.fillRoundedRectangle (body, barCorner);

    const auto value = body.withWidth (juce::jmax (0.0f, body.getWidth() * sliderPos));
    if (value.getWidth() > 0.0f)
    {
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        g.fillRoundedRectangle (value, barCorner);
    }

    g.setColour (juce::Colours::white);
    // The text scales with the bar: a 16 px bar gets 9.92 pt (16 × 0.62), and a 30 px bar is
    // capped at 12.5 pt. It fits on one line and may be squeezed to 80% width.
    g.setFont (uiFont (juce::jmin ((float) height * textButtonFontRatio, barMaxTextHeight), juce::Font::bold));
    const auto textArea = body.reduced (4.0f, 0.0f).toNearestInt();
    g.drawFittedText (slider.getTextFromValue (slider.getValue()), textArea, juce::Justification::centred, 1, 0.8f);
}
} // namespace

KnobGeometry knobGeometry (int width, int height)
{
    const float radius = (float) juce::jmin (width, height) * 0.5f - 4.0f;
    const bool small = radius < smallKnobRadius;
    return { radius, small ? 2.2f : 3.0f, small ? 5.0f : 7.0f, small ? radius - 4.0f : radius - 6.0f };
}

float LiveRingPlace::angleOf (float value) const noexcept
{
    // Values are clamped first, so 1.5 maps to endAngle and -0.2 to startAngle.
    return startAngle + juce::jlimit (0.0f, 1.0f, value) * (endAngle - startAngle);
}

juce::Rectangle<int> LiveRingPlace::bounds() const
{
    // A square around the whole circle contains the dot at every angle. abs keeps the square valid
    // when liveRadius comes out negative for a very small box.
    const float r = std::abs (radius) + liveRingMargin;
    return juce::Rectangle<float> (centre.x - r, centre.y - r, r * 2.0f, r * 2.0f).getSmallestIntegerContainer();
}

juce::Rectangle<int> LiveRingPlace::change (float from, float to) const
{
    // Samples the arc every 0.2 rad between the two angles, plus both ends. An arc that crosses
    // the top of the circle bulges past the box of its endpoints, so the endpoints alone would be
    // too small. For a = 0 and b = 0.5, it samples 0, 0.2, 0.4 and 0.5.
    const float a = angleOf (juce::jmin (from, to)), b = angleOf (juce::jmax (from, to));
    // Points, not rectangles: a union skips empty rectangles.
    auto low = pointOnCircle (centre.x, centre.y, radius, a), high = low;
    const auto take = [&] (float angle)
    {
        const auto p = pointOnCircle (centre.x, centre.y, radius, angle);
        low = { juce::jmin (low.x, p.x), juce::jmin (low.y, p.y) };
        high = { juce::jmax (high.x, p.x), juce::jmax (high.y, p.y) };
    };
    for (float angle = a + liveBoundsStepRadians; angle < b; angle += liveBoundsStepRadians)
        take (angle);
    take (b);
    // The margin covers the dot's radius around each end and the antialiased edge.
    return juce::Rectangle<float> (low, high).expanded (liveRingMargin).getSmallestIntegerContainer();
}

float LiveRingPlace::travel (float from, float to) const noexcept
{
    // Arc length is the angle difference times the radius: a 0.2 rad move at radius 15 travels 3
    // px.
    return std::abs ((angleOf (to) - angleOf (from)) * radius);
}

LiveRingPlace liveRingPlace (juce::Slider& knob)
{
    // sliderBounds from the slider's layout is the box the slider passes to drawRotarySlider, so
    // this centre and radius match the drawn ring.
    const auto box = knob.getLookAndFeel().getSliderLayout (knob).sliderBounds;
    const auto rotary = knob.getRotaryParameters();
    return { box.toFloat().getCentre(), knobGeometry (box.getWidth(), box.getHeight()).liveRadius,
             rotary.startAngleRadians, rotary.endAngleRadians };
}

void applyTheme (Look& look)
{
    const auto& t = currentTheme();
    const auto c0 = t[0], c1 = t[1], c2 = t[2], c3 = t[3];

    // In V4 scheme order: window background c0, widget background c1, menu background, outline,
    // default text, default fill, highlighted text, highlighted fill c3, and menu text.
    look.setColourScheme ({ c0, c1, brightened (c1, 0.08), brightened (c2, 0.3), juce::Colour (defaultTextArgb),
                            brightened (c1, 0.08), juce::Colours::white, c3, juce::Colours::white });

    using S = juce::Slider;
    // Must follow setColourScheme, which resets every colour id from the scheme and would undo
    // these overrides.
    setColours (look, {
        { S::rotarySliderFillColourId, c3 },
        { S::thumbColourId, juce::Colours::white },
        { S::trackColourId, c3.withAlpha ((juce::uint8) 140) },
        { S::textBoxOutlineColourId, juce::Colours::transparentBlack },
        { S::textBoxBackgroundColourId, juce::Colours::transparentBlack },
        { S::backgroundColourId, c2 },
        { S::textBoxTextColourId, juce::Colour (sliderTextArgb) },
        { juce::ToggleButton::tickColourId, c3 },
        { juce::TextButton::buttonColourId, c1 },
        { juce::TextButton::buttonOnColourId, c3 },
        { juce::TextButton::textColourOnId, juce::Colours::black },
        { juce::ComboBox::backgroundColourId, brightened (c1, 0.05) },
        { juce::ComboBox::outlineColourId, c2 },
        { juce::PopupMenu::backgroundColourId, c1 },
        { juce::PopupMenu::highlightedBackgroundColourId, c3.withAlpha ((juce::uint8) 217) },
        { juce::PopupMenu::highlightedTextColourId, juce::Colours::black },
    });
}

Look::Look()
{
    applyTheme (*this);
}

juce::Font Look::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Scales with the button: a 20 px button gets 12.4 pt, and a 30 px one is capped at 14 pt.
    return condensedFont (juce::jmin ((float) buttonHeight * textButtonFontRatio, textButtonFontMax));
}

juce::Font Look::getPopupMenuFont()
{
    return uiFont (14.0f);
}

// The base draws section headers in a boldened copy of the menu font, which would lose the
// embedded typeface: draw them in the bold face itself.
void Look::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                       const juce::String& sectionName)
{
    g.setFont (uiFont (14.0f, juce::Font::bold));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // Insets the text 12 px from the left and keeps it off the bottom fifth, aligned to the
    // bottom-left of what remains.
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      (int) ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

juce::Font Look::getComboBoxFont (juce::ComboBox&)
{
    return uiFont (13.0f);
}

// Paints the full track arc in theme[2]. The value arc is stroked twice, first wide at alpha 0x40
// as a glow and then at line width on top. Next comes a body disc at 0.66 of the radius, shaded
// lighter at the top, and a 5 px pointer dot along the value angle.
void drawKnobFace (juce::Graphics& g, juce::Rectangle<int> box, float sliderPos, float rotaryStartAngle,
                   float rotaryEndAngle, juce::Slider& slider)
{
    const auto& theme = currentTheme();
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);
    const auto geo = knobGeometry (box.getWidth(), box.getHeight());
    const float cx = (float) box.getX() + (float) box.getWidth() * 0.5f;
    const float cy = (float) box.getY() + (float) box.getHeight() * 0.5f;
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    g.setColour (theme[2]);
    strokeArc (g, cx, cy, geo.radius, rotaryStartAngle, rotaryEndAngle, geo.lineWidth);
    g.setColour (fill.withAlpha ((juce::uint8) 0x40));
    strokeArc (g, cx, cy, geo.radius, rotaryStartAngle, angle, geo.glowWidth);
    g.setColour (fill);
    strokeArc (g, cx, cy, geo.radius, rotaryStartAngle, angle, geo.lineWidth);

    const float bodyRadius = 0.66f * geo.radius;
    g.setGradientFill (juce::ColourGradient::vertical (brightened (theme[1], 0.18), cy - bodyRadius,
                                                       darkened (theme[1], 0.2), cy + bodyRadius));
    g.fillEllipse (cx - bodyRadius, cy - bodyRadius, bodyRadius * 2.0f, bodyRadius * 2.0f);
    g.setColour (brightened (theme[2], 0.25));
    g.drawEllipse (cx - bodyRadius, cy - bodyRadius, bodyRadius * 2.0f, bodyRadius * 2.0f, 1.0f);

    const auto pointer = pointOnCircle (cx, cy, 0.68f * bodyRadius, angle);
    g.setColour (fill);
    g.fillEllipse (pointer.x - 2.5f, pointer.y - 2.5f, 5.0f, 5.0f);
}

// Draws nothing unless the slider has a "live" property.
void drawLiveRing (juce::Graphics& g, juce::Rectangle<int> box, float rotaryStartAngle, float rotaryEndAngle,
                   const juce::NamedValueSet& props)
{
    const auto* live = props.getVarPointer ("live");
    if (live == nullptr)
        return;
    const auto geo = knobGeometry (box.getWidth(), box.getHeight());
    const float cx = (float) box.getX() + (float) box.getWidth() * 0.5f;
    const float cy = (float) box.getY() + (float) box.getHeight() * 0.5f;
    const float v = juce::jlimit (0.0f, 1.0f, (float) (double) *live);
    const float liveAngle = rotaryStartAngle + v * (rotaryEndAngle - rotaryStartAngle);
    // A bipolar ring grows from the middle of the sweep. For angles -2.5..2.5 the base is 0, and
    // live 0.25 draws from -1.25 to 0. Otherwise the ring grows from the start angle.
    const float base = props.contains ("liveBipolar") ? (rotaryStartAngle + rotaryEndAngle) * 0.5f : rotaryStartAngle;
    g.setColour (juce::Colours::white.withAlpha (liveAlpha));
    // Ordering the two angles lets one call draw the arc on either side of the base.
    strokeArc (g, cx, cy, geo.liveRadius, juce::jmin (liveAngle, base), juce::jmax (liveAngle, base), liveArcWidth);
    const auto dot = pointOnCircle (cx, cy, geo.liveRadius, liveAngle);
    g.fillEllipse (dot.x - liveDotRadius, dot.y - liveDotRadius, liveDotRadius * 2.0f, liveDotRadius * 2.0f);
}

void Look::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                             float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto& props = slider.getProperties();
    // Bar knobs return here, so they never get a live ring or an off veil.
    if (props.contains ("bar"))
    {
        drawBarKnob (g, x, y, width, height, sliderPos, slider);
        return;
    }

    const juce::Rectangle<int> box (x, y, width, height);
    drawKnobFace (g, box, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);
    drawLiveRing (g, box, rotaryStartAngle, rotaryEndAngle, props);

    if (props.contains ("off"))
    {
        const float cx = (float) x + (float) width * 0.5f;
        const float cy = (float) y + (float) height * 0.5f;
        // geometry radius + 4 is half the box's smaller side, so the veil covers the whole
        // inscribed circle, ring included.
        const float veil = knobGeometry (width, height).radius + 4.0f;
        g.setColour (currentTheme()[0].withAlpha ((juce::uint8) 140));
        g.fillEllipse (cx - veil, cy - veil, veil * 2.0f, veil * 2.0f);
    }
}
} // namespace ui
