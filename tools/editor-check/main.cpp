// hovrel-editor-check: opens the built Hovrel.vst3's editor as a host would, for the checks that
// do not belong in the test suite (they run under valgrind, or take seconds of wall time).
//
//   hovrel-editor-check cycles N [--scale S] [--render]
//       opens and closes the editor N times; prints the display's top-level windows and the
//       resident memory every 10 cycles (tools/editor-valgrind.sh runs this under memcheck).
//   hovrel-editor-check idle SECONDS [--scale S] [--render [--playing]] [--page N] [--watch PID]
//       measures the CPU time of this process (and of the process PID, such as the X server)
//       over SECONDS without the editor, then over SECONDS with it open and idle (nobody
//       touching it), as percentages of one core (tools/editor-idle-cpu.sh).
//
//   hovrel-editor-check big SECONDS [--scale S] [--watch PID]
//       with the build playing, measures the same over SECONDS with the editor on its PATTERN
//       page, then over SECONDS with the big hit-pattern editor open as well (both opened by
//       real clicks, XTest), as percentages of one core.
//
// --render keeps an audio thread calling the plug-in's process (transport stopped for idle
// unless --playing, playing for cycles and big, where it always runs), as a host does while its
// window is open. --page N shows page N (its tab clicked through XTest) before measuring.
//
//   hovrel-editor-check heads VIEW [--grabs N (24)] [--bpm BPM (128)] [--bars 1|2|4|8|16|32 (8)]
//                      [--size WxH (1280x800)] [--tempo-changes K] [--remaps K] [--stop-start]
//                      [--verbose] [--save DIR] [--plugin BUNDLE]
//       counts the play-head lines of one view in grabs of the screen (XGetImage of the real
//       window, what a user sees) while the host plays at BPM. The module's Length is set to
//       --bars, the editor opened at --size (the host resizes the view) and the view shown by real
//       clicks. VIEW is grid (the PATTERN page's hit grid), ratelane (its hit-rate lane), gateroll
//       (the big hit-pattern window, opened by the rate lane's expand box) or curve (the BUILD
//       page's curve editor with its chop and hit rows). After a second to settle, N grabs about
//       a quarter of a second apart (at varying phases of the editor's 33 ms tick); then, when
//       asked, K tempo changes (the host's tempo goes BPM+12, BPM, BPM-12, BPM, ...) and K times
//       the view's window hidden and shown again (unmapped and mapped, as when minimised and
//       restored), each followed by a grab about 0.4 s later; then, with --stop-start, four
//       grabs with the transport stopped and eight after it plays again.
//       Each group prints the grabs with exactly one head line (and of those, how many show the
//       moving head alone), with none and with more than one; the grabs showing the moving head;
//       the stale lines (head lines more than 0.25 s of play behind the host's position, or more
//       than 3 px ahead of it: old heads left standing); for the grid, faint lines (a head's
//       anti-aliased edge alone, left by a clipped or partly repainted head); after events, how
//       many left a new stale line and how many stood after the last. A stopped transport shows
//       no head in the grid, the rate lane and the curve editor, and one in the gate roll (where
//       the build stands). The grid is counted on its first page (bars 1 to 8). The last line,
//       "RESULT key=value ...", holds the figures for tables (tools/play-heads-check.sh gathers
//       them).
//       A head line is a column of near-white, grey pixels standing out from the pixels 3 px to
//       either side over 80 % of the view's head height (a row of the grid), at most 4 px wide
//       (HeadLines.h; the levels per view in HeadViews.cpp, from the views' paint code).
//       --verbose lists every grab's lines; --save writes every grab as a PNG into DIR;
//       --plugin loads another build's Hovrel.vst3 (the geometry is this build's).
//   hovrel-editor-check heads selftest
//       runs the head detector on synthetic pictures with known lines; fails when one is misread.
//
//   hovrel-editor-check meter [--seconds S (4)] [--bpm BPM (128)] [--size WxH (1280x800)]
//                      [--ceiling DB] [--page N] [--save DIR] [--plugin BUNDLE]
//       plays S seconds (on page N when given, with the limiter's ceiling set to DB (-6 to 0)
//       when given: the default build reaches the limiter only now and then), stops the host,
//       waits until the header's COMP and LIMIT meter strips have stood still for 1.5 s (their
//       held values decayed), then tells the window that each strip was uncovered (an Expose,
//       which makes the editor draw it whole) and prints the pixels that differ between the strip
//       at rest and its whole repaint (by more than 4 levels of a channel: anti-aliased edges
//       drawn under another clip differ by one or two), in the bar's track and in its texts: a
//       bar left standing while the reading shows 0.0 differs in the track. "Bar pixels while
//       playing" shows that the meter moved at all. With --page N (not 0) the page's area is
//       compared the same way (the FX page, 4, has meters of its own), after counting the pixels
//       that change by themselves over 1.5 s at rest. --save writes both pictures of each strip
//       (and of the page) into DIR.
//
// Exit status: 0 measured, 1 a step failed (no XTest, a window that did not show), 2 bad
// arguments. The heads and meter checks need an X server with XTest (xvfb-run -a -s "-screen 0
// 2560x1600x24", as the tests use) and nothing else on the screen over the windows.

#include "editor/EditorLayout.h"
#include "tools/editor-check/HeadsCheck.h"
#include "tools/editor-check/AudioThread.h"
#include "tools/editor-check/MeterCheck.h"
#include "tools/hostkit/EditorHost.h"
#include "tools/hostkit/PatternPageTargets.h"
#include "tools/hostkit/PluginLoader.h"
#include "tools/hostkit/XTestInput.h"

#include <cmath>
#include <iostream>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

namespace juce
{
// JUCE's own step of its event loop (juce_events keeps it out of its headers): dispatches one
// event, or blocks until one arrives.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
// How long the windows may take to show, paint or go: valgrind runs this many times slower.
constexpr int windowDeadlineMs = 60000;

struct Options
{
    juce::String mode;
    double amount = 0.0;
    float scale = 1.0f;
    bool render = false;
    bool playing = false;
    int page = 0;
    int watchedPid = 0;
};

bool parse (const juce::StringArray& args, Options& options)
{
    if (args.size() < 2 || (args[0] != "cycles" && args[0] != "idle" && args[0] != "big")
        || ! args[1].containsOnly ("0123456789."))
        return false;
    options.mode = args[0];
    options.amount = args[1].getDoubleValue();
    if (! std::isfinite (options.amount) || options.amount <= 0.0 || options.amount > 100000.0)
        return false;

    for (int i = 2; i < args.size(); ++i)
    {
        if (args[i] == "--render")
            options.render = true;
        else if (args[i] == "--playing")
            options.playing = true;
        else if (args[i] == "--page" && i + 1 < args.size() && args[i + 1].containsOnly ("0123456789"))
            options.page = juce::jlimit (0, 6, args[++i].getIntValue());
        else if (args[i] == "--watch" && i + 1 < args.size() && args[i + 1].containsOnly ("0123456789"))
            options.watchedPid = args[++i].getIntValue();
        else if (args[i] == "--scale" && i + 1 < args.size() && args[i + 1].containsOnly ("0123456789."))
            options.scale = juce::jlimit (1.0f, 4.0f, args[++i].getFloatValue());
        else
            return false;
    }
    return true;
}

void cycles (juce::AudioPluginInstance& plugin, const Options& options)
{
    const int count = (int) options.amount;
    for (int cycle = 1; cycle <= count; ++cycle)
    {
        const auto corner = juce::Point<int> (4, 4);
        {
            hostkit::EditorWindow window (plugin, options.scale);
            if (! hostkit::pumpUntil ([&] { return window.viewShown(); }, windowDeadlineMs))
                std::cerr << "cycle " << cycle << ": the editor's view did not show" << std::endl;
            if (cycle == 1) // also teaches the count which display connections are this process's
                std::cout << "cycle 1, open: " << hostkit::countTopLevelWindows() << " top-level windows" << std::endl;
        }
        if (! hostkit::pumpUntil ([&] { return ! hostkit::windowShownAt (corner); }, windowDeadlineMs))
            std::cerr << "cycle " << cycle << ": the editor's window stayed on the screen" << std::endl;
        if (cycle % 10 == 0 || cycle == 1 || cycle == count)
            std::cout << "cycle " << cycle << ": " << hostkit::countTopLevelWindows() << " top-level windows, resident "
                      << juce::String ((double) hostkit::residentBytes() / 1048576.0, 1) << " MB, heap in use "
                      << juce::String ((double) mallinfo2().uordblks / 1048576.0, 1) << " MB" << std::endl;
    }
}

// User and system CPU seconds of another process, from /proc; negative when unreadable.
double cpuSecondsOf (int pid)
{
    // The fields after the command name (which may hold spaces) start at the state, field 3.
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), false);
    if (fields.size() < 13)
        return -1.0;
    return (fields[11].getLargeIntValue() + fields[12].getLargeIntValue()) / (double) sysconf (_SC_CLK_TCK);
}

// Runs the message loop as a host's event loop does, sleeping until the next event.
// (MessageManager::runDispatchLoopUntil polls every millisecond, which would be measured as
// the editor's cost.)
void runEventLoop (double seconds)
{
    struct Wake : juce::Timer
    {
        void timerCallback() override {}
    } wake;
    wake.startTimer (100); // bounds how long one wait can overrun the end

    const double end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

// CPU use, as percentages of one core, of this process and of the watched one over a run of
// the event loop.
struct CpuUse
{
    double process = 0.0, watched = -1.0;
    double messageThread = 0.0;  // this thread alone: the editor's timers and painting, no audio
};

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

CpuUse measureEventLoop (double seconds, int watchedPid)
{
    const double cpuBefore = hostkit::processCpuSeconds();
    const double threadBefore = threadCpuSeconds();
    const double watchedBefore = cpuSecondsOf (watchedPid);
    const double wallBefore = juce::Time::getMillisecondCounterHiRes();
    runEventLoop (seconds);
    const double wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;

    CpuUse use;
    use.process = 100.0 * (hostkit::processCpuSeconds() - cpuBefore) / wall;
    use.messageThread = 100.0 * (threadCpuSeconds() - threadBefore) / wall;
    if (watchedPid > 0 && watchedBefore >= 0.0)
        use.watched = 100.0 * (cpuSecondsOf (watchedPid) - watchedBefore) / wall;
    return use;
}

juce::String percent (double value)
{
    return juce::String (value, 2) + " %";
}

// The host's own share (its timers, the plug-in's processor and parameter timers) is measured
// first without the editor, then with it open; the difference is the editor's.
void idle (juce::AudioPluginInstance& plugin, const Options& options)
{
    runEventLoop (1.0);
    const auto without = measureEventLoop (options.amount, options.watchedPid);

    hostkit::EditorWindow window (plugin, options.scale);
    if (! hostkit::pumpUntil ([&] { return window.viewShown(); }, windowDeadlineMs))
        std::cout << "the editor's view did not show\n";
    if (options.page > 0)
    {
        const auto size = window.hostSize();
        const auto tab = ui::computeEditorLayout (size.getWidth(), size.getHeight(), {}).tabs[(size_t) options.page];
        const auto at = window.viewScreenPosition() + tab.getCentre();
        if (! hostkit::xtest::click (at.x, at.y))
            std::cout << "no XTest: page " << options.page << " not shown\n";
    }
    // Let it settle (first paint, first ticks) before measuring.
    runEventLoop (1.0);
    const auto with = measureEventLoop (options.amount, options.watchedPid);

    std::cout << "idle over " << options.amount << " s at scale " << options.scale << " on page " << options.page
              << (options.render ? (options.playing ? ", audio thread rendering, playing" : ", audio thread rendering, stopped") : "")
              << " (% of one core):\n"
              << "  host process: " << percent (without.process) << " without the editor, " << percent (with.process)
              << " with it open: the editor " << percent (with.process - without.process) << "\n"
              << "  message thread: " << percent (without.messageThread) << " without the editor, "
              << percent (with.messageThread) << " with it open: the editor "
              << percent (with.messageThread - without.messageThread) << " (the audio thread's swings left out)\n";
    if (with.watched >= 0.0)
        std::cout << "  X server:     " << percent (without.watched) << " without the editor, " << percent (with.watched)
                  << " with it open: the editor " << percent (with.watched - without.watched) << "\n";
    std::cout << std::flush;
}

void printUse (const char* what, const CpuUse& before, const CpuUse& after)
{
    std::cout << "  " << what << ": " << percent (before.process) << " before, " << percent (after.process)
              << " after: " << percent (after.process - before.process) << "\n"
              << "  its message thread alone: " << percent (before.messageThread) << " before, "
              << percent (after.messageThread) << " after: " << percent (after.messageThread - before.messageThread) << "\n";
    if (after.watched >= 0.0)
        std::cout << "  X server: " << percent (before.watched) << " before, " << percent (after.watched)
                  << " after: " << percent (after.watched - before.watched) << "\n";
}

// The big hit-pattern editor's cost while the build plays (its roll repaints the play head 30
// times a second): the editor on the PATTERN page first, then with the big window open too.
bool big (juce::AudioPluginInstance& plugin, const Options& options)
{
    if (! hostkit::xtest::available())
    {
        std::cerr << "no XTest on this display\n";
        return false;
    }
    hostkit::EditorWindow window (plugin, options.scale);
    if (! hostkit::pumpUntil ([&] { return window.viewShown(); }, windowDeadlineMs))
    {
        std::cerr << "the editor's view did not show\n";
        return false;
    }
    const auto size = window.hostSize();
    const auto layout = ui::computeEditorLayout (size.getWidth(), size.getHeight(), {});
    const auto origin = window.viewScreenPosition();
    const auto tab = origin + layout.tabs[1].getCentre();
    hostkit::xtest::click (tab.x, tab.y);
    // Let it settle (the page's first paint, first ticks) before measuring.
    runEventLoop (1.0);
    const auto page = measureEventLoop (options.amount, options.watchedPid);

    const int windows = hostkit::countTopLevelWindows();
    const auto box = origin + hostkit::patternExpandBoxCentre (layout.fullPage);
    hostkit::xtest::click (box.x, box.y);
    if (! hostkit::pumpUntil ([&] { return hostkit::countTopLevelWindows() == windows + 1; }, windowDeadlineMs))
    {
        std::cerr << "the big editor did not open\n";
        return false;
    }
    runEventLoop (1.0);
    const auto withBig = measureEventLoop (options.amount, options.watchedPid);

    std::cout << "build playing, over " << options.amount << " s at scale " << options.scale << " (% of one core):\n";
    printUse ("host process, PATTERN page -> with the big editor open", page, withBig);
    std::cout << std::flush;
    return true;
}

int run (const Options& options)
{
    juce::String error;
    auto plugin = hostkit::load (hostkit::builtBundle(), sampleRate, blockSize, error);
    if (plugin == nullptr)
    {
        std::cerr << "Cannot load the plug-in: " << error << "\n";
        return 1;
    }
    plugin->prepareToPlay (sampleRate, blockSize);
    bool ok = true;
    {
        hostkit::TestPlayHead transport;
        transport.playing = options.mode != "idle" || options.playing;
        std::unique_ptr<editorcheck::AudioThread> audio;
        if (options.render || options.mode == "big")
            audio = std::make_unique<editorcheck::AudioThread> (*plugin, transport, sampleRate, blockSize);

        if (options.mode == "cycles")
            cycles (*plugin, options);
        else if (options.mode == "big")
            ok = big (*plugin, options);
        else
            idle (*plugin, options);
    }
    plugin->releaseResources();
    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    if (args[0] == "heads" && args.size() >= 2)
        return editorcheck::runHeads (juce::StringArray (args.begin() + 1, args.size() - 1));
    if (args[0] == "meter")
        return editorcheck::runMeter (juce::StringArray (args.begin() + 1, args.size() - 1));

    Options options;
    if (! parse (args, options))
    {
        std::cerr << "usage: hovrel-editor-check cycles N | idle SECONDS | big SECONDS [--scale S] [--render [--playing]] [--page N]"
                     " [--watch PID]\n"
                     "       hovrel-editor-check heads grid|ratelane|gateroll|curve [options] | heads selftest\n"
                     "       hovrel-editor-check meter [options]\n";
        return 2;
    }
    return run (options);
}
