#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Points HOME at a fresh temporary folder, so that nothing a test constructs touches a
// real user's Music or settings folders, then runs the tests and removes the folder.
int main (int argc, char** argv)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "hovrel-test-home-XXXXXX").string();
    const char* home = mkdtemp (pattern.data());
    if (home == nullptr)
        return 2;

    setenv ("HOME", home, 1);
    unsetenv ("XDG_CONFIG_HOME");
    unsetenv ("XDG_MUSIC_DIR");

    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
