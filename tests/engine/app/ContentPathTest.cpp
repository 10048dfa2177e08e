// The content folder lookup: the option first, then an installed folder beside the executable,
// then the source tree — and a missing installed folder must not be taken on trust.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/ContentPath.h"
#include "tests/TempDir.h"

using namespace engine;

TEST(ContentPath, OptionThenInstalledFolderThenSourceTree) {
    testing_support::TempDir prefix;
    const std::filesystem::path installedExe = std::filesystem::path(prefix.str()) / "bin" / "hexhorde";
    // The folder is real because the file system can follow bin/../share only through an existing
    // bin. The executable itself is never created: its path is enough for the lookup.
    std::filesystem::create_directories(prefix.file("bin"));
    std::filesystem::create_directories(prefix.file("share/hexhorde/content"));
    const std::string installed = prefix.file("share/hexhorde/content");
    // From here the relative path leads to build/share/hexhorde/content, which does not exist, so
    // the lookup has to go on to the source tree.
    const std::filesystem::path buildExe = std::filesystem::path(prefix.str()) / "build" / "app" / "hexhorde";
    // Taken from the executable's folder, not the working directory: bin/../share becomes share
    // under the prefix, and the result must come back without the dots to equal the expected text.
    const std::string beside = "../share/hexhorde/content";
    const std::string source = "/src/hexhorde/content";

    struct Case {
        const char* name;
        std::string given;
        std::filesystem::path executable;
        std::string expected;
    };
    const Case cases[] = {
        {"the option wins over an install", "/elsewhere", installedExe, "/elsewhere"},
        {"the option wins over the source tree", "/elsewhere", buildExe, "/elsewhere"},
        {"installed: beside the executable", "", installedExe, installed},
        {"a build folder: nothing beside it, the source tree", "", buildExe, source},
        {"executable unknown: the source tree", "", {}, source},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findContentDir(c.given, c.executable, beside, source), c.expected);
    }
}

TEST(ContentPath, AFileWhereTheFolderShouldBeIsNotContent) {
    testing_support::TempDir prefix;
    std::filesystem::create_directories(prefix.file("bin"));
    std::filesystem::create_directories(prefix.file("share/hexhorde"));
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // lookup. A check for mere existence would accept it.
    std::ofstream(prefix.file("share/hexhorde/content")) << "not a folder";
    const std::filesystem::path exe = std::filesystem::path(prefix.str()) / "bin" / "hexhorde";
    EXPECT_EQ(findContentDir("", exe, "../share/hexhorde/content", "/src"), "/src");
}

TEST(ContentPath, TheRunningExecutableIsFound) {
    const std::filesystem::path exe = currentExecutable();
    // Stops here on an empty path, which would make the two checks below meaningless.
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(exe.is_absolute());
    EXPECT_TRUE(std::filesystem::is_regular_file(exe));
}
