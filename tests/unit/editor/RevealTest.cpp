#include "RecordingOpener.h"

#include "editor/Reveal.h"
#include "tools/hostkit/Deadline.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// From now on, close_range fails with ENOSYS in the calling thread and in every process it
// starts, as on a kernel older than 5.9; with `listingFails`, reading a directory listing
// (getdents64) fails with EIO too. False where the system lets no process filter its own calls.
bool withoutCloseRange (bool listingFails)
{
    std::vector<sock_filter> filter {
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, arch)),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
    };
    const auto failWith = [&] (long call, int error)
    {
        filter.push_back (BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, (__u32) call, 0, 1));
        filter.push_back (BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (__u32) error));
    };
    failWith (SYS_close_range, ENOSYS);
    if (listingFails)
        failWith (SYS_getdents64, EIO);
    filter.push_back (BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW));

    const sock_fprog program { (unsigned short) filter.size(), filter.data() };
    return ::prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::syscall (SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}
} // namespace

// The runner that starts the openers keeps none of the host's open files (an opener that lives
// on would hold them open), also where the kernel has no close_range, and where it cannot read
// its list of descriptors either.
TEST (Reveal, TheRunnerKeepsNoneOfTheHostsDescriptors)
{
    struct DescriptorCase
    {
        const char* name;
        bool closeRangeMissing;
        bool listingFails;
    };
    constexpr DescriptorCase cases[] = { { "close_range there", false, false },
                                         { "close_range missing", true, false },
                                         { "close_range missing, the listing unreadable", true, true } };

    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("shown");
    ASSERT_TRUE (folder.createDirectory());
    const juce::ScopeGuard restore { [previous = ui::setRevealHandler ({}), folder]
                                     {
                                         ui::setRevealHandler (previous);
                                         folder.deleteRecursively();
                                     } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        openertest::RecordingOpener opener;

        // Open without O_CLOEXEC, as a host's file may be: nothing but the runner's own closing
        // keeps it from the runner.
        const int held = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY);
        ASSERT_GT (held, 2);
        bool filtered = true;
        std::thread ([&]
                     {
                         filtered = ! c.closeRangeMissing || withoutCloseRange (c.listingFails);
                         if (filtered)
                             ui::revealToUser (folder);
                     })
            .join();
        ::close (held);
        if (! filtered)
            GTEST_SKIP() << "this system lets no process filter its own calls";

        ASSERT_TRUE (hostkit::pollUntil ([&] { return opener.arguments.existsAsFile(); }, [] { juce::Thread::sleep (5); }))
            << "the opener never ran";
        // The standard three stay open: without them the list was not read at all.
        const auto descriptors = opener.runnerDescriptors();
        for (const int standard : { 0, 1, 2 })
            EXPECT_TRUE (descriptors.contains (standard)) << "the runner's list lacks descriptor " << standard;
        for (const auto fd : descriptors)
            EXPECT_LE (fd, 2) << "the runner kept descriptor " << fd;
    }
}
