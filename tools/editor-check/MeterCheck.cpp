#include "tools/editor-check/MeterCheck.h"

#include "editor/EditorLayout.h"
#include "tools/editor-check/CheckArguments.h"
#include "tools/editor-check/GrabImage.h"
#include "tools/editor-check/PlayingEditor.h"
#include "tools/hostkit/PluginLoader.h"
#include "tools/hostkit/X11Display.h"

#include <cstdlib>
#include <iostream>

namespace editorcheck
{
namespace
{
struct MeterOptions
{
    int seconds = 4;
    int page = 0;
    double bpm = 128.0;
    std::optional<double> ceiling;  // dB; the module's own when not given
    juce::Rectangle<int> size { 1280, 800 };
    juce::File saveFolder;
    juce::File bundle = hostkit::builtBundle();
};

std::optional<MeterOptions> parse (const juce::StringArray& args)
{
    MeterOptions o;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto next = i + 1 < args.size() ? args[i + 1] : juce::String();
        std::optional<int> n;
        if (args[i] == "--seconds" && (n = wholeNumber (next, 1, 600)))
            o.seconds = *n, ++i;
        else if (args[i] == "--plugin" && next.isNotEmpty())
            o.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (args[i] == "--save" && next.isNotEmpty())
            o.saveFolder = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (args[i] == "--page" && (n = wholeNumber (next, 0, 6)) && *n != ui::hiddenPage)
            o.page = *n, ++i;
        else if (args[i] == "--ceiling" && next.containsOnly ("-0123456789.") && next.getDoubleValue() >= -6.0
                 && next.getDoubleValue() <= 0.0)
            o.ceiling = args[++i].getDoubleValue();
        else if (args[i] == "--bpm" && (n = wholeNumber (next, 20, 999)))
            o.bpm = *n, ++i;
        else if (args[i] == "--size" && sizeNamed (next))
            o.size = *sizeNamed (args[++i]);
        else
            return std::nullopt;
    }
    return o;
}

// The header's meter beside a knob, as the editor draws it: a strip 70 px wide right of the knob
// over the meters' height; its bar's track 8 px high, 20 px under the strip's top; the reading
// under the track.
constexpr int stripGap = 4, stripWidth = 70, trackTop = 20, trackHeight = 8;
// The strip stands still once it has not changed for this long (the held value decays by a
// factor each tick and the strip repaints while its text changes).
constexpr int stillForMs = 1500, stillDeadlineMs = 20000, pollMs = 100;

struct Meter
{
    const char* name;
    screen::Area strip;
};

std::vector<Meter> metersOf (hostkit::EditorWindow& window)
{
    const auto size = window.hostSize();
    const auto layout = ui::computeEditorLayout (size.getWidth(), size.getHeight(), {});
    const auto origin = window.viewScreenPosition();
    const auto stripBeside = [&] (juce::Rectangle<int> knob) {
        return screen::Area { origin.x + knob.getRight() + stripGap, origin.y + layout.metersArea.getY(), stripWidth,
                              layout.metersArea.getHeight() };
    };
    return { { "COMP", stripBeside (layout.compKnob) }, { "LIMIT", stripBeside (layout.ceilingKnob) } };
}

// Pixels of the track's rows that are coloured (a bar: green, the accent or red) rather than the
// grey of the empty track.
int barPixels (const screen::Grab& g)
{
    int count = 0;
    for (int y = trackTop; y < std::min (trackTop + trackHeight, g.area.height); ++y)
        for (int x = 0; x < g.area.width; ++x)
        {
            const auto p = g.at (x, y);
            const int r = (int) (p >> 16) & 0xff, gr = (int) (p >> 8) & 0xff, b = (int) p & 0xff;
            count += std::max ({ r, gr, b }) - std::min ({ r, gr, b }) > 40;
        }
    return count;
}

// Pixels that differ between two grabs of one area, in the rows [top, bottom), by more than a
// rounding: a strip drawn alone and drawn within a larger area may differ by a level or two
// where a rounded corner's edge is anti-aliased.
int differing (const screen::Grab& a, const screen::Grab& b, int top, int bottom)
{
    constexpr int roundingLevels = 4;
    const auto apart = [] (std::uint32_t p, std::uint32_t q) {
        for (int shift : { 16, 8, 0 })
            if (std::abs ((int) ((p >> shift) & 0xff) - (int) ((q >> shift) & 0xff)) > roundingLevels)
                return true;
        return false;
    };
    int count = 0;
    for (int y = std::max (top, 0); y < std::min (bottom, a.area.height); ++y)
        for (int x = 0; x < a.area.width; ++x)
            count += apart (a.at (x, y), b.at (x, y));
    return count;
}

// Waits until every strip has stood still for a while; false when one kept changing.
bool awaitStill (const std::vector<Meter>& meters)
{
    std::vector<screen::Grab> last;
    for (const auto& m : meters)
        last.push_back (screen::grab (m.strip));
    auto stillSince = juce::Time::getMillisecondCounter();
    return hostkit::pollUntil (
        [&] {
            bool same = true;
            for (size_t i = 0; i < meters.size(); ++i)
            {
                auto now = screen::grab (meters[i].strip);
                same = same && now.pixels == last[i].pixels;
                last[i] = std::move (now);
            }
            if (! same)
                stillSince = juce::Time::getMillisecondCounter();
            return juce::Time::getMillisecondCounter() - stillSince >= (juce::uint32) stillForMs;
        },
        [] { runMessagesFor (pollMs); }, stillDeadlineMs);
}

// An area as the editor draws it whole: the window is told the area was uncovered, and draws it.
// A picture that differs from `shown` is the repaint's; one that does not change within a
// second is taken as the repaint's too (the window has drawn since, and drew the same).
screen::Grab wholeRepaintOf (screen::Area area, const screen::Grab& shown)
{
    constexpr int sameForMs = 1000;
    const juce::Point<int> centre (area.x + area.width / 2, area.y + area.height / 2);
    hostkit::PaintWatch watch (centre);
    if (! hostkit::x11::expose (hostkit::x11::windowAt (centre.x, centre.y), area) || ! hostkit::pumpUntil ([&] { return watch.painted(); }))
        return {};
    hostkit::pumpUntil ([&] { return screen::grab (area).pixels != shown.pixels; }, sameForMs);
    runMessagesFor (pollMs);
    return screen::grab (area);
}

// The page shown (the FX page's own meters, say) at rest against its whole repaint; the pixels
// that change by themselves meanwhile are counted first, as what the comparison cannot judge.
bool comparePage (hostkit::EditorWindow& window, const MeterOptions& o, juce::String& result)
{
    const auto size = window.hostSize();
    const auto page = ui::computeEditorLayout (size.getWidth(), size.getHeight(), {}).fullPage + window.viewScreenPosition();
    const screen::Area area { page.getX(), page.getY(), page.getWidth(), page.getHeight() };
    const auto earlier = screen::grab (area);
    runMessagesFor (stillForMs);
    const auto shown = screen::grab (area);
    const auto whole = wholeRepaintOf (area, shown);
    if (earlier.empty() || whole.empty())
    {
        std::cerr << "no whole repaint of the page\n";
        return false;
    }
    const int moving = differing (earlier, shown, 0, area.height), stale = differing (shown, whole, 0, area.height);
    std::cout << "  page " << o.page << " at rest: " << moving << " pixels changed by themselves over "
              << stillForMs / 1000.0 << " s; " << stale << " differ from a whole repaint of the page\n";
    result << " pageMoving=" << moving << " pageDiffering=" << stale;
    if (o.saveFolder != juce::File() && o.saveFolder.createDirectory())
    {
        const auto stem = "page" + juce::String (o.page) + "-" + sizeText (o.size);
        savePng (shown, o.saveFolder.getChildFile (stem + "-at-rest.png"));
        savePng (whole, o.saveFolder.getChildFile (stem + "-whole-repaint.png"));
    }
    return true;
}

int measure (const MeterOptions& o)
{
    PlayingEditor session (o.bpm, true);
    juce::String error;
    if (! session.open (o.bundle, 8, o.size, error))
    {
        std::cerr << error << "\n";
        return 1;
    }
    if (o.ceiling && ! session.setCeiling (*o.ceiling))
    {
        std::cerr << "no Limiter Ceiling parameter\n";
        return 1;
    }
    if (o.page != 0 && ! session.showPage (o.page))
    {
        std::cerr << "page " << o.page << " did not show\n";
        return 1;
    }
    PlayingEditor::parkPointer();
    const auto meters = metersOf (session.window());

    std::vector<int> mostBar (meters.size(), 0);
    const auto playUntil = juce::Time::getMillisecondCounter() + (juce::uint32) (o.seconds * 1000);
    while (juce::Time::getMillisecondCounter() < playUntil)
    {
        runMessagesFor (pollMs);
        for (size_t i = 0; i < meters.size(); ++i)
            mostBar[i] = std::max (mostBar[i], barPixels (screen::grab (meters[i].strip)));
    }

    session.transport.playing = false;
    const auto stoppedAt = juce::Time::getMillisecondCounter();
    const bool still = awaitStill (meters);
    std::cout << "meters: editor " << sizeText (o.size)
              << (o.ceiling ? ", limiter ceiling " + juce::String (*o.ceiling, 1) + " dB" : juce::String()) << ", played " << o.seconds << " s at " << o.bpm << " BPM, stopped; "
              << (still ? "the strips stood still after " + juce::String ((juce::Time::getMillisecondCounter() - stoppedAt) / 1000.0, 1) + " s"
                        : juce::String ("the strips kept changing"))
              << "\n";

    juce::String result = "RESULT meters size=" + sizeText (o.size);
    for (size_t i = 0; i < meters.size(); ++i)
    {
        const auto shown = screen::grab (meters[i].strip);
        const auto whole = wholeRepaintOf (meters[i].strip, shown);
        if (shown.empty() || whole.empty())
        {
            std::cerr << meters[i].name << ": no whole repaint of the strip\n";
            return 1;
        }
        const int trackDiff = differing (shown, whole, trackTop, trackTop + trackHeight);
        const int allDiff = differing (shown, whole, 0, shown.area.height);
        std::cout << "  " << meters[i].name << ": bar pixels while playing up to " << mostBar[i]
                  << "; at rest, pixels differing from a whole repaint: " << trackDiff << " in the bar's track, "
                  << allDiff - trackDiff << " elsewhere (its texts)\n";
        const auto key = juce::String (meters[i].name).toLowerCase();
        result << " " << key << "Track=" << trackDiff << " " << key << "Text=" << allDiff - trackDiff;
        if (o.saveFolder != juce::File() && o.saveFolder.createDirectory())
        {
            const auto stem = key + "-" + sizeText (o.size);
            savePng (shown, o.saveFolder.getChildFile (stem + "-at-rest.png"));
            savePng (whole, o.saveFolder.getChildFile (stem + "-whole-repaint.png"));
        }
    }
    result << " page=" << o.page;
    if (o.page != 0 && ! comparePage (session.window(), o, result))
        return 1;
    if (o.ceiling)
        result << " ceiling=" << *o.ceiling;
    std::cout << result << std::endl;
    return still ? 0 : 1;
}
} // namespace

int runMeter (const juce::StringArray& args)
{
    const auto options = parse (args);
    if (! options)
    {
        std::cerr << "usage: hovrel-editor-check meter [--seconds S] [--bpm BPM] [--size WxH] [--ceiling DB] [--page N] [--save DIR]"
                     " [--plugin BUNDLE]\n";
        return 2;
    }
    return measure (*options);
}
} // namespace editorcheck
