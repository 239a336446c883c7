// Hostile documents: each is refused, or read with the right result, at sizes that used to
// exhaust memory or take seconds.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>

#include "yaml_error.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace vyri2c;
namespace fs = std::filesystem;

namespace {

using fixtures::error_of;

// Builds a short document that expands to aliases + 1 copies of the text. The comma left before
// the closing bracket is allowed in a flow list.
std::string alias_list(const std::string& text, int aliases) {
    std::string doc = "text: &t " + text + "\nlist: [";
    for (int i = 0; i < aliases; ++i) doc += "*t, ";
    return doc + "]\n";
}

// The directory carries the running test's name and is emptied first, so tests do not share files
// and leftovers of a stopped run do not matter.
fs::path scratch() {
    auto dir = fs::temp_directory_path() /
               (std::string("vyr_yaml_limits_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST(YamlLimits, AliasesCountByTheSizeOfWhatTheyRepeat) {
    // 30,000 repeats of 64 KiB would come to about 1.8 GiB and are refused, though the document
    // itself is small. 100 repeats make 6.25 MiB, which stays under the limit and must be read in
    // full.
    const std::string text(64 * 1024, 'x');
    EXPECT_NE(error_of(alias_list(text, 30'000)).find("expands to more than 16 MiB"),
              std::string::npos);

    Value doc = parse_yaml(alias_list(text, 100));
    const List& list = doc.find("list")->as_list();
    ASSERT_EQ(list.size(), 100u);
    for (const Value& item : list) EXPECT_EQ(item.as_text(), text);
}

TEST(YamlLimits, NestedAnchorsAroundALargeTextKeepOneCopy) {
    // Each of the 300 nested lists has its own anchor. Keeping a separate copy of the 10,000,000
    // bytes per anchor would take about 3 GB.
    const std::size_t levels = 300, size = 10'000'000;
    std::string doc = "nested: ";
    for (std::size_t i = 0; i < levels; ++i) doc += "&a" + std::to_string(i) + " [";
    doc += std::string(size, 'y') + std::string(levels, ']') + "\n";

    Value read = parse_yaml(doc);
    const Value* v = read.find("nested");
    // Goes down one list per level, checking that each holds a single element, until v points at
    // the text.
    for (std::size_t i = 0; i < levels; ++i) {
        ASSERT_EQ(v->as_list().size(), 1u) << i;
        v = &v->as_list()[0];
    }
    EXPECT_EQ(v->as_text().size(), size);
    // A second copy, through an alias, is what counts against the limit.
    EXPECT_NE(error_of(doc + "again: *a150\n").find("expands to more than 16 MiB"),
              std::string::npos);
}

// Multiples of a hash table's bucket count all land in one bucket of an identity-hashed map
// grown to that count.
TEST(YamlLimits, KeysChosenToCollideKeepTheirOrderAndLastValue) {
    const int keys = 62'400;
    // Filled only to learn the bucket count that the standard library in use reaches with this
    // many entries; the colliding step is taken from it.
    std::unordered_multimap<std::size_t, std::size_t> table;
    for (int i = 0; i < keys; ++i) table.emplace(i, i);
    const auto step = static_cast<std::int64_t>(table.bucket_count());
    std::string doc;
    for (int i = 0; i < keys; ++i) doc += std::to_string(i * step) + ": " + std::to_string(i) + "\n";
    // The first 100 keys return as floats of equal value. They replace the value but keep the
    // integer key and its place, as the loop below checks.
    for (int i = 0; i < 100; ++i) doc += std::to_string(i * step) + ".0: again\n";

    Value read = parse_yaml(doc);
    const Map& map = read.as_map();
    ASSERT_EQ(map.size(), static_cast<std::size_t>(keys));
    for (int i = 0; i < keys; ++i) {
        ASSERT_EQ(map[i].key.repr(), std::to_string(i * step)) << i;
        ASSERT_EQ(map[i].value.repr(), i < 100 ? "'again'" : std::to_string(i)) << i;
    }
}

TEST(YamlLimits, AFileLargerThanTheLimitIsRefusedNamingFileAndLimit) {
    const fs::path dir = scratch();
    const std::string head = "a: 1\n#";
    // The filler is a YAML comment, so the document stays {'a': 1} at exactly the limit; the
    // second file is one byte longer. Each temporary stream closes at the end of its statement,
    // which flushes the file before it is read.
    std::ofstream(dir / "full.yaml") << head << std::string(MAX_YAML_FILE_BYTES - head.size(), 'c');
    std::ofstream(dir / "over.yaml") << head << std::string(MAX_YAML_FILE_BYTES + 1 - head.size(), 'c');
    EXPECT_EQ(read_yaml_file(dir / "full.yaml").repr(), "{'a': 1}");

    // /dev/zero never ends and reports no useful size, so the limit has to hold while reading and
    // not just against a size asked for beforehand.
    for (const fs::path& path : {dir / "over.yaml", fs::path("/dev/zero")}) {
        try {
            read_yaml_file(path);
            // Unlike FAIL, this does not return from the test, so the other path is still tried
            // and the directory removed.
            ADD_FAILURE() << path << " was read";
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()), path.string() + " is larger than 4 MiB, the most a "
                                                              "configuration file may hold");
        }
    }
    fs::remove_all(dir);
}
