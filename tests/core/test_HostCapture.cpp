// A file the host really wrote: read it, convert it and check every byte that goes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "jww/JwwGaibu.h"
#include "layers/Conversion.h"

namespace {

const std::filesystem::path kCapture =
    std::filesystem::path(W418_TEST_DATA) / "host" / "line-10000-cp932.txt";

TEST(HostCapture, ReadsHeaderAndTheLineThatStartsWithABlank) {
  TJGdata store;
  ASSERT_TRUE(store.OpenTempFile(kCapture.u16string()));

  EXPECT_FALSE(store.MojiCode);
  EXPECT_TRUE(store.ZumenFile.empty());  // "file=" of an unsaved drawing
  EXPECT_EQ(store.LGrpScale[15], 100.0);
  const int expectedColours[11] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};  // padded "hcc" columns
  for (int k = 1; k <= 10; ++k)
    EXPECT_EQ(store.Mojisyu[k].MjsC, expectedColours[k]) << k;
  EXPECT_EQ(store.Mojisyu[10].MjsW, 10.0);
  EXPECT_EQ(store.CurFont, u"<ＭＳ ゴシック>");
  EXPECT_EQ(store.AreaX1, 7306.10278372591);

  ASSERT_EQ(store.EntN, 1);
  ASSERT_EQ(store.EntLineN, 1);
  const TJwwEntLine& line = store.EntLine[0];
  EXPECT_EQ(line.att.Col, 2);
  EXPECT_EQ(line.att.Ltp, 1);
  EXPECT_EQ(line.x1, -5000.0);
  EXPECT_EQ(line.y1, 0.0);
  EXPECT_EQ(line.x2, 5000.0);
  EXPECT_EQ(line.y2, 0.0);
}

TEST(HostCapture, ConvertedFileIsExactlyWhatTheHostMustReadBack) {
  const auto folder = std::filesystem::temp_directory_path() / "w418-host-capture";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto temp = folder / "JWC_TEMP.TXT";
  std::filesystem::copy_file(kCapture, temp);
  // The copy is the host's file, which the host leaves writable, whatever the fixture's mode.
  std::filesystem::permissions(temp, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);

  TJGdata store;
  ASSERT_TRUE(store.OpenTempFile(temp.u16string()));
  store.S_Init();
  TLayerTable table;
  table.lgrp[2] = 3;  // colour 2 → layer group 3, layer 4
  table.lay[2] = 4;
  ASSERT_TRUE(RunConversion(store, table, TConversionSwitches{}, temp.u16string()));

  EXPECT_EQ(ReadBytes(temp), "hd\r\nlg3\r\nly4\r\nlc2\r\nlt1\r\n-5000 0 5000 0\r\nlg0\r\nly0\r\n");
  std::filesystem::remove_all(folder);
}

}  // namespace
