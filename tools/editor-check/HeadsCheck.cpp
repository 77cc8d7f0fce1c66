#include "tools/editor-check/HeadsCheck.h"

#include "tools/editor-check/CheckArguments.h"
#include "tools/editor-check/DetectorCheck.h"
#include "tools/editor-check/GrabImage.h"
#include "tools/editor-check/HeadViews.h"
#include "tools/editor-check/PlayingEditor.h"
#include "tools/hostkit/PluginLoader.h"
#include "tools/hostkit/X11Display.h"
#include "tools/hostkit/XTestInput.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>

namespace editorcheck
{
namespace
{
struct HeadsOptions
{
    HeadView view = HeadView::grid;
    int grabs = 24;
    double bpm = 128.0;
    int bars = 8;
    juce::Rectangle<int> size { 1280, 800 };
    int tempoChanges = 0;
    int remaps = 0;
    bool stopStart = false;
    bool verbose = false;
    juce::File saveFolder;
    juce::File bundle = hostkit::builtBundle();
};

std::optional<HeadsOptions> parse (const juce::StringArray& args)
{
    HeadsOptions o;
    const auto view = headViewNamed (args[0]);
    if (! view)
        return std::nullopt;
    o.view = *view;
    for (int i = 1; i < args.size(); ++i)
    {
        const auto& a = args[i];
        const auto next = i + 1 < args.size() ? args[i + 1] : juce::String();
        std::optional<int> n;
        if (a == "--stop-start")
            o.stopStart = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--plugin" && next.isNotEmpty())
            o.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (a == "--save" && next.isNotEmpty())
            o.saveFolder = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (a == "--grabs" && (n = wholeNumber (next, 1, 10000)))
            o.grabs = *n, ++i;
        else if (a == "--bpm" && (n = wholeNumber (next, 20, 999)))
            o.bpm = *n, ++i;
        else if (a == "--bars" && (n = wholeNumber (next, 1, 32)) && juce::isPowerOfTwo (*n))
            o.bars = *n, ++i;
        else if (a == "--tempo-changes" && (n = wholeNumber (next, 0, 1000)))
            o.tempoChanges = *n, ++i;
        else if (a == "--remaps" && (n = wholeNumber (next, 0, 1000)))
            o.remaps = *n, ++i;
        else if (a == "--size" && sizeNamed (next))
            o.size = *sizeNamed (args[++i]);
        else
            return std::nullopt;
    }
    return o;
}

// How far behind the host's position the head may be drawn and still count as the moving head:
// the editor reads the position at its tick (every 33 ms) and paints a frame later; a busy
// machine adds to that. Lines farther back, or ahead by more than the rounding, are stale.
constexpr double headLagSeconds = 0.25;
constexpr double roundingPx = 3.0;
// Grabs come this far apart, plus a varying part, so that they fall at every phase of the tick.
constexpr int grabEveryMs = 200, grabVariesMs = 97;
constexpr int settleMs = 1000;
constexpr int stoppedGrabs = 4, restartedGrabs = 8;

// What one grab shows.
struct Reading
{
    std::vector<PlacedLine> lines;  // head lines (faint ones apart)
    std::vector<bool> atHead;       // per line: at the host's play position
    std::vector<PlacedLine> faint;  // a head's anti-aliased edge alone
    double hostShare = 0.0;         // where the host's transport stands, 0..1 of the build

    int count() const { return (int) lines.size(); }
    int atHeadCount() const { return (int) std::count (atHead.begin(), atHead.end(), true); }
    int staleCount() const { return count() - atHeadCount(); }
};

// Counts of grabs by what they showed.
struct Tally
{
    int grabs = 0, one = 0, headAlone = 0, none = 0, more = 0, withHead = 0, staleLines = 0, mostStale = 0;
    int withFaint = 0, faintLines = 0;

    void add (const Reading& r)
    {
        ++grabs;
        one += r.count() == 1;
        headAlone += r.count() == 1 && r.atHeadCount() == 1;
        none += r.count() == 0;
        more += r.count() > 1;
        withHead += r.atHeadCount() > 0;
        staleLines += r.staleCount();
        mostStale = std::max (mostStale, r.staleCount());
        withFaint += ! r.faint.empty();
        faintLines += (int) r.faint.size();
    }
};

class HeadCounter
{
public:
    HeadCounter (const HeadsOptions& o, ViewPlace p, const hostkit::TestPlayHead& t) : options (o), place (std::move (p)), transport (t)
    {
        if (options.saveFolder != juce::File())
            options.saveFolder.createDirectory();
    }

    // Grabs the view now and reads its lines; `label` names the grab in the verbose listing and
    // the saved picture.
    Reading read (const juce::String& label)
    {
        const double buildBeats = options.bars * 4.0;
        const double beat = std::fmod (transport.ppq.load(), buildBeats);
        const auto grab = screen::grab (place.area);
        Reading r;
        r.hostShare = beat / buildBeats;
        for (const auto& line : placedLines (grab, place))
            (line.line.faint ? r.faint : r.lines).push_back (line);
        for (const auto& line : r.lines)
            r.atHead.push_back (isAtHead (line, r.hostShare));
        if (options.verbose)
            list (label, r);
        save (label, grab);
        return r;
    }

private:
    bool isAtHead (const PlacedLine& line, double hostShare) const
    {
        const auto& lane = place.lanes[(size_t) line.lane];
        const double perPx = lane.spanPx > 0.0 ? (lane.toShare - lane.fromShare) / lane.spanPx : 0.0;
        const double lag = headLagSeconds * transport.bpm.load() / 60.0 / (options.bars * 4.0);
        double behind = hostShare - line.share;
        behind -= std::floor (behind + 0.5);  // the nearer way round the loop, -0.5 .. 0.5
        return behind >= -roundingPx * perPx && behind <= lag + roundingPx * perPx;
    }

    void list (const juce::String& label, const Reading& r) const
    {
        std::cout << "  " << label << ": host at " << juce::String (r.hostShare, 4) << ", " << r.count() << " line(s)";
        for (size_t i = 0; i < r.lines.size(); ++i)
        {
            const auto& l = r.lines[i];
            std::cout << (i == 0 ? ": " : ", ") << "x " << l.line.left << ".." << l.line.right - 1
                      << (place.lanes.size() > 1 ? " row " + juce::String (l.lane + 1) : juce::String()) << " at "
                      << juce::String (l.share, 4) << (r.atHead[i] ? " (head)" : " (stale)");
        }
        for (const auto& l : r.faint)
            std::cout << "; faint x " << l.line.left << ".." << l.line.right - 1
                      << (place.lanes.size() > 1 ? " row " + juce::String (l.lane + 1) : juce::String());
        std::cout << "\n";
    }

    void save (const juce::String& label, const screen::Grab& grab) const
    {
        if (options.saveFolder == juce::File() || grab.empty())
            return;
        const auto name = juce::String (nameOf (options.view)) + "-" + sizeText (options.size) + "-" + juce::String (options.bars)
                          + "bar-" + label.replaceCharacter (' ', '-') + ".png";
        savePng (grab, options.saveFolder.getChildFile (name));
    }

    HeadsOptions options;
    ViewPlace place;
    const hostkit::TestPlayHead& transport;
};

// A pause before the next grab that varies from grab to grab.
void paceGrab (int index)
{
    runMessagesFor (grabEveryMs + (index * 37) % grabVariesMs);
}

juce::String outOf (int part, int whole)
{
    return juce::String (part) + " of " + juce::String (whole);
}

void printTally (const char* what, const Tally& t)
{
    std::cout << what << " (" << t.grabs << " grabs):\n"
              << "  exactly one line: " << t.one << " (the moving head alone: " << t.headAlone << ")\n"
              << "  no line: " << t.none << "\n"
              << "  more than one line: " << t.more << "\n"
              << "  grabs showing the moving head: " << outOf (t.withHead, t.grabs) << "; stale lines (away from it): "
              << t.staleLines << " in all, at most " << t.mostStale << " in one grab\n";
    if (t.faintLines > 0)
        std::cout << "  faint lines (a head's anti-aliased edge alone, the rest clipped away or drawn over): " << t.faintLines << " in "
                  << outOf (t.withFaint, t.grabs) << " grabs\n";
}

// The tempos the changes go through, around the chosen one.
double tempoOfChange (double bpm, int change)
{
    constexpr double steps[] = { 12.0, 0.0, -12.0, 0.0 };
    return juce::jlimit (20.0, 999.0, bpm + steps[change % 4]);
}

// Lines of `now` that are stale and were not standing (within a couple of pixels) in `before`.
int newStaleLines (const Reading& before, const Reading& now)
{
    int fresh = 0;
    for (size_t i = 0; i < now.lines.size(); ++i)
    {
        if (now.atHead[i])
            continue;
        const auto& l = now.lines[i];
        const bool stood = std::any_of (before.lines.begin(), before.lines.end(), [&] (const PlacedLine& b) {
            return b.lane == l.lane && std::abs (b.line.centre() - l.line.centre()) <= 2.0;
        });
        fresh += ! stood;
    }
    return fresh;
}

// Events of one kind while the host plays (tempo changes, the window hidden and shown), each
// followed by a grab about 0.4 s later.
struct EventRun
{
    Tally tally;
    int leavingStale = 0;    // events after which a stale line stood that had not before
    int staleAfterLast = 0;  // stale lines in the grab after the last event
};

EventRun runEvents (HeadCounter& counter, int count, const juce::String& label, const std::function<void (int)>& event)
{
    EventRun run;
    auto before = counter.read ("before " + label + "s");
    for (int k = 0; k < count; ++k)
    {
        event (k);
        paceGrab (k);
        runMessagesFor (grabEveryMs);
        const auto after = counter.read (label + " " + juce::String (k + 1));
        run.tally.add (after);
        run.leavingStale += newStaleLines (before, after) > 0;
        run.staleAfterLast = after.staleCount();
        before = after;
    }
    return run;
}

void printRun (const juce::String& what, const EventRun& run)
{
    printTally (("a grab about 0.4 s after each of " + what).toRawUTF8(), run.tally);
    std::cout << "  followed by a new stale line: " << outOf (run.leavingStale, run.tally.grabs)
              << "; stale lines standing after the last: " << run.staleAfterLast << "\n";
}

// Opens the editor with the host playing and shows the view: true once it is on the screen,
// with `bigWindow` set for the gate roll.
bool showView (PlayingEditor& session, const HeadsOptions& o, std::optional<screen::Area>& bigWindow)
{
    juce::String error;
    if (! session.open (o.bundle, o.bars, o.size, error))
    {
        std::cerr << error << "\n";
        return false;
    }
    if (const int page = pageOf (o.view); page != 0 && ! session.showPage (page))
    {
        std::cerr << "page " << page << " did not show\n";
        return false;
    }
    if (o.view == HeadView::gateRoll && ! (bigWindow = session.openBigWindow()))
    {
        std::cerr << "the big window did not open\n";
        return false;
    }
    PlayingEditor::parkPointer();
    runMessagesFor (settleMs);
    return true;
}

// One run of the check: the grabs while playing, then the events asked for; each part prints its
// figures and adds them to the RESULT line.
class HeadsRun
{
public:
    HeadsRun (const HeadsOptions& o, PlayingEditor& s, std::optional<screen::Area> big)
        : options (o), session (s), bigWindow (big),
          counter (o, placeOf (o.view, s.window().viewScreenPosition(), s.window().hostSize(), o.bars, big), s.transport)
    {
        result << "RESULT view=" << nameOf (o.view) << " size=" << sizeText (o.size) << " bars=" << o.bars << " bpm=" << o.bpm;
    }

    void whilePlaying()
    {
        Tally playing;
        for (int i = 0; i < options.grabs; ++i)
        {
            paceGrab (i);
            playing.add (counter.read ("play " + juce::String (i + 1)));
        }
        printTally ("while playing", playing);
        result << " grabs=" << playing.grabs << " one=" << playing.one << " headAlone=" << playing.headAlone
               << " withHead=" << playing.withHead << " none=" << playing.none << " more=" << playing.more << " stale=" << playing.staleLines
               << " faint=" << playing.faintLines;
    }

    void tempoChanges()
    {
        const int count = options.tempoChanges;
        const auto run = runEvents (counter, count, "tempo change",
                                    [this] (int k) { session.transport.bpm = tempoOfChange (options.bpm, k); });
        session.transport.bpm = options.bpm;
        printRun (juce::String (count) + " tempo changes (between " + juce::String (tempoOfChange (options.bpm, 2)) + " and "
                      + juce::String (tempoOfChange (options.bpm, 0)) + " BPM)",
                  run);
        result << " tempoChanges=" << count << " tempoHeadAlone=" << run.tally.headAlone << " tempoWithHead=" << run.tally.withHead
               << " tempoLeavingStale=" << run.leavingStale << " staleAfterTempo=" << run.staleAfterLast;
    }

    // The window the view is in hidden and shown again, as when it is minimised and restored: it
    // draws itself whole when it shows.
    void remaps()
    {
        auto& window = session.window();
        const auto inView = bigWindow ? juce::Point<int> (bigWindow->x + bigWindow->width / 2, bigWindow->y + bigWindow->height / 2)
                                      : window.viewScreenPosition() + window.hostSize().getCentre();
        const auto topLevel = hostkit::x11::topLevelWindowAt (inView.x, inView.y);
        const int count = options.remaps;
        const auto run = runEvents (counter, count, "hide and show", [topLevel] (int) {
            hostkit::x11::setMapped (topLevel, false);
            hostkit::pumpUntil ([&] { return ! hostkit::x11::isShown (topLevel); });
            hostkit::x11::setMapped (topLevel, true);
            hostkit::pumpUntil ([&] { return hostkit::x11::isShown (topLevel); });
        });
        printRun (juce::String (count) + " times the view's window hidden and shown", run);
        result << " remaps=" << count << " remapHeadAlone=" << run.tally.headAlone << " remapWithHead=" << run.tally.withHead << " remapLeavingStale=" << run.leavingStale
               << " staleAfterRemaps=" << run.staleAfterLast;
    }

    // The transport stopped (the grid, the rate lane and the curve editor show no head; the gate
    // roll one, where the build stands), then playing again.
    void stopAndStart()
    {
        Tally stopped, restarted;
        session.transport.playing = false;
        runMessagesFor (settleMs);
        for (int i = 0; i < stoppedGrabs; ++i)
        {
            paceGrab (i);
            stopped.add (counter.read ("stopped " + juce::String (i + 1)));
        }
        printTally ("stopped", stopped);
        session.transport.playing = true;
        runMessagesFor (settleMs / 2);
        for (int i = 0; i < restartedGrabs; ++i)
        {
            paceGrab (i);
            restarted.add (counter.read ("restarted " + juce::String (i + 1)));
        }
        printTally ("playing again", restarted);
        result << " stoppedNone=" << stopped.none << " stoppedOne=" << stopped.one << " stoppedMore=" << stopped.more
               << " restartedHeadAlone=" << restarted.headAlone << "/" << restarted.grabs;
    }

    const juce::String& resultLine() const { return result; }

private:
    const HeadsOptions& options;
    PlayingEditor& session;
    std::optional<screen::Area> bigWindow;
    HeadCounter counter;
    juce::String result;
};

int measure (const HeadsOptions& o)
{
    if (! hostkit::xtest::available())
    {
        std::cerr << "no XTest on this display\n";
        return 1;
    }
    PlayingEditor session (o.bpm, true);
    std::optional<screen::Area> bigWindow;
    if (! showView (session, o, bigWindow))
        return 1;

    std::cout << "heads " << nameOf (o.view) << ": editor " << sizeText (o.size) << ", " << o.bars << " bar(s), " << o.bpm
              << " BPM, host playing\n";
    HeadsRun run (o, session, bigWindow);
    run.whilePlaying();
    if (o.tempoChanges > 0)
        run.tempoChanges();
    if (o.remaps > 0)
        run.remaps();
    if (o.stopStart)
        run.stopAndStart();
    std::cout << run.resultLine() << std::endl;
    return 0;
}
} // namespace

int runHeads (const juce::StringArray& args)
{
    if (args[0] == "selftest")
        return checkHeadDetector() == 0 ? 0 : 1;
    const auto options = parse (args);
    if (! options)
    {
        std::cerr << "usage: hovrel-editor-check heads grid|ratelane|gateroll|curve [--grabs N] [--bpm BPM] [--bars 1|2|4|8|16|32]"
                     " [--size WxH] [--tempo-changes K] [--remaps K] [--stop-start] [--verbose] [--save DIR] [--plugin BUNDLE]\n"
                     "       hovrel-editor-check heads selftest\n";
        return 2;
    }
    return measure (*options);
}
} // namespace editorcheck
