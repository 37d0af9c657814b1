// The save whose first lines are known last: the bytes come out in place, whatever the offset,
// and a save that fails leaves the file as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "TestFiles.h"
#include "platform/FileSystem.h"

namespace {

// Saves `body` in pieces of `piece` bytes with `bytes` put in at `at`.
bool SaveWithInsertion(const std::filesystem::path& path, std::string_view body, std::size_t piece,
                       uint64_t at, std::string bytes) {
  return platform::WriteFileAtomicallyWithInsertion(
      U16(path),
      [&](const platform::TByteWriter& write) {
        for (std::size_t k = 0; k < body.size(); k += piece)
          if (!write(body.substr(k, piece))) return false;
        return true;
      },
      [&] {
        return platform::TInsertion{at, bytes};
      });
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t k = 0; k < size; ++k)
    bytes[k] = static_cast<char>('a' + k % 23);
  return bytes;
}

TEST(SaveWithInsertion, PutsTheBytesInAtTheirOffset) {
  ScratchFolder folder;
  const std::string small = "hd\r\nlg0\r\n";
  // Larger than the staging and copy buffers, so that the offset falls between two of them.
  const std::string big = Pattern((3 << 20) + 17);
  struct TCase {
    const std::string* body;
    std::size_t piece;
    uint64_t at;
    std::string bytes;
  };
  const TCase cases[] = {
      {&small, 3, 4, "h#notice\r\n"},        // behind the first line
      {&small, 100, 0, "x"},                 // in front
      {&small, 1, small.size(), "end"},      // behind everything
      {&small, 4, small.size() + 5, "end"},  // an offset beyond the end is the end
      {&small, 4, 4, ""},                    // nothing: the body as it was
      {&big, 65536, (1 << 20) + 3, "h#w418\r\n"},
      {&big, (2 << 20) + 1, big.size() - 1, "!"},
  };
  for (const TCase& c : cases) {
    const auto path = folder / "JWC_TEMP.TXT";
    ASSERT_TRUE(SaveWithInsertion(path, *c.body, c.piece, c.at, c.bytes));
    std::string expected = *c.body;
    expected.insert(std::min<std::size_t>(c.at, expected.size()), c.bytes);
    EXPECT_EQ(ReadBytes(path), expected) << "at " << c.at << " of " << c.body->size();
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
  }
}

TEST(SaveWithInsertion, AFailedSaveLeavesTheFileAsItWas) {
  ScratchFolder folder;
  const auto path = folder / "JWC_TEMP.TXT";
  WriteBytes(path, "hq\r\n");
  bool asked = false;
  EXPECT_FALSE(platform::WriteFileAtomicallyWithInsertion(
      U16(path), [](const platform::TByteWriter& write) { return write("hd\r\n") && false; },
      [&] {
        asked = true;
        return platform::TInsertion{};
      }));
  EXPECT_FALSE(asked);  // nothing to put in front of when the rest failed
  EXPECT_EQ(ReadBytes(path), "hq\r\n");
#ifndef _WIN32
  // A disk that fills up while the whole is written out.
  const std::string big = Pattern(1 << 20);
  TFileSizeLimit limit(big.size() / 2);
  ASSERT_TRUE(limit.ok());
  EXPECT_FALSE(SaveWithInsertion(path, big, 4096, 10, "h#w418\r\n"));
  // The system's reason (a file too big), not "the bytes stopped coming".
  EXPECT_EQ(platform::LastSaveFailure(), platform::TSaveFailure::Other);
  EXPECT_EQ(ReadBytes(path), "hq\r\n");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
#endif
}

#ifndef _WIN32
// The bytes wait beside the target, which the save needs writable anyway: a system folder for
// temporary files that is missing (or full) does not stop the save.
TEST(SaveWithInsertion, NeedsNoFolderForTemporaryFiles) {
  ScratchFolder folder;
  const auto path = folder / "JWC_TEMP.TXT";
  const char* const previous = std::getenv("TMPDIR");
  const std::string kept = previous ? previous : "";
  ::setenv("TMPDIR", (folder / "missing").c_str(), 1);
  const bool saved = SaveWithInsertion(path, "hd\r\nlg0\r\n", 4, 4, "h#notice\r\n");
  if (previous) {
    ::setenv("TMPDIR", kept.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  ASSERT_TRUE(saved);
  EXPECT_EQ(ReadBytes(path), "hd\r\nh#notice\r\nlg0\r\n");
}
#endif

}  // namespace
