#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A named pipe that nobody writes into: opening it for reading blocks. `finishesWithin` runs a
// call under a watchdog that, after the time limit, opens the pipe's write end again and again,
// which releases a reader stuck in its open (it then reads the end of the file). So a call that
// opens the pipe fails the test instead of hanging it.
class BlockingPipe
{
public:
    explicit BlockingPipe (const juce::File& file) : path (file.getFullPathName().toStdString())
    {
        made = ::mkfifo (path.c_str(), 0600) == 0;
    }

    ~BlockingPipe() { ::unlink (path.c_str()); }

    bool made = false;

    template <typename Call>
    bool finishesWithin (std::chrono::milliseconds limit, Call&& call)
    {
        std::atomic<bool> done { false }, released { false };
        std::thread watchdog ([&] {
            const auto deadline = std::chrono::steady_clock::now() + limit;
            while (! done.load() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for (std::chrono::milliseconds (5));

            while (! done.load())
            {
                // Succeeds only while a reader holds the pipe open.
                if (const int fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0)
                {
                    released.store (true);
                    ::close (fd);
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
        });

        call();
        done.store (true);
        watchdog.join();
        return ! released.load();
    }

private:
    std::string path;
};
