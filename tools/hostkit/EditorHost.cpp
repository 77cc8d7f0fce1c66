#include "tools/hostkit/EditorHost.h"

#include "tools/hostkit/PluginLoader.h"
#include "tools/hostkit/X11Display.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace hostkit
{
// A bare top-level window that takes the editor's size whenever the editor changes it (the
// plug-in asks the host to resize through its view).
class EditorWindow::Frame : public juce::Component, private juce::ComponentListener
{
public:
    explicit Frame (juce::Component& contentToShow) : content (contentToShow)
    {
        setOpaque (true);
        addAndMakeVisible (content);
        content.addComponentListener (this);
        setSize (content.getWidth(), content.getHeight());
    }

    ~Frame() override
    {
        content.removeComponentListener (this);
        removeChildComponent (&content);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            setSize (content.getWidth(), content.getHeight());
    }

    juce::Component& content;
};

EditorWindow::EditorWindow (juce::AudioPluginInstance& instance, float contentScale)
{
    // Before the host's view makes its first X call.
    x11::installErrorHandler();
    // One window per instance, as in a host: a second one stays closed.
    if (instance.getActiveEditor() != nullptr)
        return;
    editor.reset (instance.createEditorIfNeeded());
    if (editor == nullptr)
        return;

    // A host tells the view its scale before showing it, so that the first size it reports
    // is already the scaled one.
    if (contentScale != 1.0f)
        editor->setScaleFactor (contentScale);

    frame = std::make_unique<Frame> (*editor);
    frame->setTopLeftPosition (0, 0);
    frame->addToDesktop (juce::ComponentPeer::windowIsResizable);
    // Showing the window makes the host's view component attach the plug-in's view.
    frame->setVisible (true);
}

namespace
{
// Runs the message loop until everything posted so far has been delivered.
void deliverPostedMessages()
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    pumpUntil ([&] { return delivered->load(); });
}
} // namespace

EditorWindow::~EditorWindow()
{
    if (frame != nullptr)
    {
        frame->setVisible (false);
        frame->removeFromDesktop();
        // JUCE 7.0.5's XEmbedComponent answers a configure event of the embedded window with
        // an asynchronous call that holds a plain pointer to itself: the view component must
        // outlive every such call already posted, or the call runs on a deleted object.
        deliverPostedMessages();
    }
    frame.reset();
    editor.reset();
}

juce::Rectangle<int> EditorWindow::hostSize() const
{
    return editor != nullptr ? editor->getLocalBounds() : juce::Rectangle<int>();
}

juce::Point<int> EditorWindow::viewScreenPosition() const
{
    return frame != nullptr ? frame->getScreenPosition() : juce::Point<int>();
}

bool EditorWindow::viewShown() const
{
    if (frame == nullptr)
        return false;
    const auto centre = viewScreenPosition() + hostSize().getCentre();
    return x11::embeddedWindowAt (centre.x, centre.y) != 0;
}

void EditorWindow::requestHostSize (int width, int height)
{
    if (editor != nullptr)
        editor->setSize (width, height);
}

bool windowShownAt (juce::Point<int> screenPoint)
{
    return x11::windowAt (screenPoint.x, screenPoint.y) != 0;
}

bool keyboardFocusAt (juce::Point<int> screenPoint)
{
    return x11::focusIsWithin (x11::windowAt (screenPoint.x, screenPoint.y));
}

std::vector<std::uint32_t> shownPixels (juce::Rectangle<int> screenArea)
{
    return x11::shownPixels (screenArea.getX(), screenArea.getY(), screenArea.getWidth(), screenArea.getHeight());
}

PaintWatch::PaintWatch (juce::Point<int> screenPoint)
    : watch (std::make_unique<x11::DamageWatch> (x11::windowAt (screenPoint.x, screenPoint.y)))
{
}

PaintWatch::~PaintWatch() = default;

bool PaintWatch::painted()
{
    return watch->drawn();
}

bool PaintWatch::paintedExactly (juce::Rectangle<int> screenArea)
{
    collect();
    return paintedAreas.contains (screenArea);
}

void PaintWatch::collect()
{
    for (const auto& r : watch->takeDrawn())
    {
        const juce::Rectangle<int> area { r.x, r.y, r.width, r.height };
        paintedAreas.addIfNotAlreadyThere (area);
        covered.add (area);
    }
}

bool PaintWatch::paintedOver (juce::Rectangle<int> screenArea)
{
    collect();
    return covered.containsRectangle (screenArea);
}

int countTopLevelWindows()
{
    return x11::countOwnTopLevelWindows();
}

juce::StringArray topLevelWindowTitles()
{
    juce::StringArray titles;
    for (const auto& name : x11::ownTopLevelWindowNames())
        titles.add (juce::String::fromUTF8 (name.c_str()));
    return titles;
}

juce::Rectangle<int> screenSize()
{
    int width = 0, height = 0;
    if (! x11::defaultScreenSize (width, height))
        return {};
    return { width, height };
}

std::int64_t residentBytes()
{
    // statm's second field: resident pages.
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);
    if (fields.size() < 2)
        return 0;
    return fields[1].getLargeIntValue() * (std::int64_t) sysconf (_SC_PAGESIZE);
}

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

StderrCapture::StderrCapture()
    : file (juce::File::createTempFile ("stderr.txt"))
{
    std::fflush (stderr);
    const int target = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (target < 0)
        return;
    savedFd = ::dup (STDERR_FILENO);
    ::dup2 (target, STDERR_FILENO);
    ::close (target);
}

StderrCapture::~StderrCapture()
{
    finish();
}

juce::String StderrCapture::finish()
{
    if (finished)
        return captured;
    finished = true;

    std::fflush (stderr);
    if (savedFd >= 0)
    {
        ::dup2 (savedFd, STDERR_FILENO);
        ::close (savedFd);
        savedFd = -1;
    }
    captured = file.loadFileAsString();
    file.deleteFile();
    if (captured.isNotEmpty())
        std::fputs (captured.toRawUTF8(), stderr);
    return captured;
}

juce::StringArray loggedAssertions (const juce::String& text)
{
    juce::StringArray found;
    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.contains ("JUCE Assertion failure"))
            found.add (line.trim());
    return found;
}
} // namespace hostkit
