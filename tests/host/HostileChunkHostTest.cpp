#include "tests/support/HostileXml.h"
#include "tools/hostkit/PluginLoader.h"

#include <gtest/gtest.h>

namespace
{
constexpr int childTimeoutMs = 60000;

juce::File scratchFolder() { return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("hovrel-hostile-chunks"); }

// The plug-in's own chunk form: magic, text length, UTF-8 text, a zero byte.
juce::MemoryBlock pluginChunkOf (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

struct ChildRun
{
    bool finished = false;
    int exitCode = -1;
    juce::String output;
};

// The built module loaded by the render tool in a process of its own, which restores the chunk
// in the file (when given) and renders half a second: a crash or a hang there fails one case.
ChildRun renderInChild (const juce::File& chunkFile)
{
    juce::StringArray command { HOVREL_RENDER_LOAD_TOOL, "0.5" };
    if (chunkFile != juce::File())
        command.addArray ({ "--state", chunkFile.getFullPathName() });

    juce::ChildProcess child;
    ChildRun run;
    if (! child.start (command))
        return run;
    run.finished = child.waitForProcessToFinish (childTimeoutMs);
    if (! run.finished)
        child.kill();
    run.output = child.readAllProcessOutput();
    run.exitCode = (int) child.getExitCode();
    return run;
}
} // namespace

// Every hostile class as the chunk a damaged project hands the module: the host process lives,
// and the instance plays exactly as one that was given no chunk at all.
TEST (HostileChunk, TheModuleIgnoresEveryClassInAProcessThatLives)
{
    scratchFolder().deleteRecursively();
    ASSERT_TRUE (scratchFolder().createDirectory());

    const auto untouched = renderInChild ({});
    ASSERT_TRUE (untouched.finished && untouched.exitCode == 0) << untouched.output;

    const juce::String good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Lofteris laneModel=\"6\"/>\n";
    for (const auto& fixture : hostile_xml::textFixtures ("Lofteris", good))
    {
        const auto file = scratchFolder().getChildFile ("chunk.bin");
        const auto chunk = pluginChunkOf (fixture.text);
        ASSERT_TRUE (file.replaceWithData (chunk.getData(), chunk.getSize()));

        const auto run = renderInChild (file);
        EXPECT_TRUE (run.finished) << fixture.what << ": still running after " << childTimeoutMs << " ms";
        EXPECT_EQ (run.exitCode, 0) << fixture.what << ": " << run.output;
        EXPECT_EQ (run.output, untouched.output) << fixture.what;
    }
    scratchFolder().deleteRecursively();
}
