// Files in folders whose names are not ASCII are written, read and named in messages.
#include <gtest/gtest.h>

#include <filesystem>

#include "vyri2c/config/atomic_file.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

namespace fs = std::filesystem;

TEST(NativePath, FilesInAFolderWithANonAsciiNameAreWrittenAndRead) {
    // The test's own name is part of the path, which keeps its files apart from those of other
    // tests.
    const fs::path folder = fs::path(::testing::TempDir()) /
                            ::testing::UnitTest::GetInstance()->current_test_info()->name() /
                            fs::path(u8"Mesures été Ω");
    // Clears what an earlier run left, so the read below can only find the file written now.
    fs::remove_all(folder.parent_path());
    fs::create_directories(folder);
    vyri2c::replace_file_content(folder / "config.yaml", "VOVDIS: 2.5\n");
    EXPECT_EQ(vyri2c::read_yaml_file(folder / "config.yaml").repr(), "{'VOVDIS': 2.5}");
    try {
        vyri2c::read_yaml_file(folder / "missing.yaml");
        // Without this the test would pass when nothing is thrown. The catch is written out
        // because the message has to be examined too.
        ADD_FAILURE() << "a missing file was read";
    } catch (const vyri2c::FileError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Mesures été Ω"), std::string::npos) << message;
        EXPECT_NE(message.find("missing.yaml"), std::string::npos) << message;
    }
}
