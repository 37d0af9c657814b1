// Any bytes through the reader of the exchange file: mark detection, decoding, line splitting,
// the tokenizer and every line form. Besides the sanitizers, the store must come out whole: the
// reading order and the counts agree and every entry names an element that exists. Reading the
// same bytes in small pieces and chunks (most of them prepared on the second thread) must give the
// same store, seen through its write-back; and read and written back in one pass, piece by piece,
// the bytes of the whole store's write-back; and the command's conversion of the file what the
// window's conversion of the whole store writes.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "StopToken.h"
#include "TJGdataInspector.h"

#include "TextFile.h"
#include "jww/ExchangeFile.h"
#include "jww/JwwGaibu.h"
#include "layers/Conversion.h"

namespace {

template <typename T>
bool Holds(const std::vector<T>& array, int32_t count, int32_t index) {
  return count >= 0 && static_cast<std::size_t>(count) <= array.size() && index >= 0 &&
         index < count;
}

bool StoreIsWhole(const TJGdata& d) {
  const int32_t counts = d.EntLineN + d.EntCircN + d.EntArcN + d.EntTextN + d.EntPntN + d.EntMarkN +
                         d.EntDimN + d.EntBlkN + d.EntSld2N + d.EntSld3N + d.EntSld4N + d.EntSldCN +
                         d.EntSldEN + d.EntSldON + d.EntSldGN;
  if (counts != d.EntN || static_cast<std::size_t>(d.EntN) > d.EntNo.size()) return false;
  for (int32_t i = 0; i < d.EntN; ++i) {
    const TJwwEntNo& entry = d.EntNo[static_cast<std::size_t>(i)];
    bool ok = false;
    switch (entry.yn) {
      case jkLine:
        ok = Holds(d.EntLine, d.EntLineN, entry.no);
        break;
      case jkCirc:
        ok = Holds(d.EntCirc, d.EntCircN, entry.no);
        break;
      case jkArc:
        ok = Holds(d.EntArc, d.EntArcN, entry.no);
        break;
      case jkText:
        ok = Holds(d.EntText, d.EntTextN, entry.no);
        break;
      case jkPnt:
        ok = Holds(d.EntPnt, d.EntPntN, entry.no);
        break;
      case jkMark:
        ok = Holds(d.EntMark, d.EntMarkN, entry.no);
        break;
      case jkDim:
        ok = Holds(d.EntDim, d.EntDimN, entry.no);
        break;
      case jkBlk:
        ok = Holds(d.EntBlk, d.EntBlkN, entry.no);
        break;
      case jkSld2:
        ok = Holds(d.EntSld2, d.EntSld2N, entry.no);
        break;
      case jkSld3:
        ok = Holds(d.EntSld3, d.EntSld3N, entry.no);
        break;
      case jkSld4:
        ok = Holds(d.EntSld4, d.EntSld4N, entry.no);
        break;
      case jkSldC:
        ok = Holds(d.EntSldC, d.EntSldCN, entry.no);
        break;
      case jkSldE:
        ok = Holds(d.EntSldE, d.EntSldEN, entry.no);
        break;
      case jkSldO:
        ok = Holds(d.EntSldO, d.EntSldON, entry.no);
        break;
      case jkSldG:
        ok = Holds(d.EntSldG, d.EntSldGN, entry.no);
        break;
      default:
        break;
    }
    if (!ok) return false;
  }
  return d.IPoints.size() == 100 && d.LGrpStat.size() == 16 && d.LGrpName.size() == 16 &&
         d.LayStat.size() == 256 && d.LayName.size() == 256;
}

bool SameWriteBack(TJGdata& a, TJGdata& b) {
  for (TJGdata* d : {&a, &b}) {
    d->S_Init();
    d->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  }
  if (a.t_MemN != b.t_MemN) return false;
  for (int32_t i = 0; i < a.t_MemN; ++i) {
    if (a.t_Mem[static_cast<std::size_t>(i)] != b.t_Mem[static_cast<std::size_t>(i)]) return false;
  }
  return true;
}

// The probing search for long lines must find exactly what a plain split into lines finds.
bool LongLinesFoundAsTheSplitFindsThem(std::string_view bytes, std::size_t limit) {
  const TTextFileInfo info = DetectTextEncoding(bytes);
  const bool wide = info.encoding == platform::TextEncoding::Utf16LE ||
                    info.encoding == platform::TextEncoding::Utf16BE;
  const std::string_view text = bytes.substr(info.bomLength);
  bool longer = false;
  ForEachRawLine(text, {info.encoding, 0}, [&](std::string_view line) {
    longer |= line.size() / (wide ? 2 : 1) > limit / (wide ? 2 : 1);
  });
  return HasLineLongerThan(text, wide, info.encoding == platform::TextEncoding::Utf16BE, limit) ==
         longer;
}

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder of one fuzzing process's files, removed when it ends.
const std::filesystem::path& ScratchPath() {
  static const struct TScratch {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("w418-fuzz-" + std::to_string(getpid()));
    TScratch() { std::filesystem::create_directories(path); }
    ~TScratch() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } scratch;
  return scratch.path;
}

// The one pass, in pieces of `piece` bytes, against the whole store's write-back of the same file.
bool OnePassWritesWhatTheWholeStoreWrites(std::string_view bytes, std::size_t piece) {
  const std::filesystem::path folder = ScratchPath();
  const auto in = folder / "in.txt", whole = folder / "whole.txt", onePass = folder / "one.txt";
  std::ofstream(in, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::filesystem::remove(whole);
  std::filesystem::remove(onePass);

  constexpr std::array<int32_t, 8> kOwnValues = {-1, -1, -1, -1, -1, -1, -1, 0};
  TJGdata store;
  const bool read = store.OpenTempFile(in.u16string());
  if (read) {
    store.S_Init();
    store.SendMem(u"hd");
    store.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    if (!store.WriteTempFile(whole.u16string())) return false;
  }
  // Taking the header values from the first piece, a file that changes one later is told and
  // nothing is written; with the scan first, every file that can be read is written.
  for (const auto from : {TJGdata::THeaderFrom::FirstPiece, TJGdata::THeaderFrom::Scan}) {
    std::filesystem::remove(onePass);
    switch (TJGdata().ReadAndWriteBack(in.u16string(), onePass.u16string(), u"hd", {}, {},
                                       kOwnValues, TStopToken(), piece, from)) {
      case TJGdata::TOnePass::Written:
        if (!read || FileBytes(onePass) != FileBytes(whole)) return false;
        break;
      case TJGdata::TOnePass::ReadFailed:
        if (read || std::filesystem::exists(onePass)) return false;
        break;
      case TJGdata::TOnePass::ChangedLate:
        if (from == TJGdata::THeaderFrom::Scan || std::filesystem::exists(onePass)) return false;
        break;
      case TJGdata::TOnePass::NotWritten:
        return false;
    }
  }
  return true;
}

// The command's run, read and written back piece by piece with the host's notices put in behind
// "hd" at the end, against the window's: the whole store read, converted and written back. Every
// colour moves and every kind takes part, so that layer states and elements the host loses make
// notices.
bool FileConversionWritesWhatTheStoreWrites(std::string_view bytes, std::size_t piece) {
  const std::filesystem::path folder = ScratchPath();
  const auto in = folder / "in.txt", command = folder / "command.txt",
             window = folder / "window.txt";
  std::ofstream(in, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::filesystem::remove(command);
  std::filesystem::remove(window);
  static const TLayerTable table = [] {
    TLayerTable t;
    for (int r = 1; r <= kColourRows; ++r) {
      t.lgrp[static_cast<std::size_t>(r)] = r % 16;
      t.lay[static_cast<std::size_t>(r)] = (r + 1) % 16;
    }
    return t;
  }();
  const TConversionSwitches everything{true, true, true, true, true};
  const TFileConversion converted = ConvertFileAndSave(in.u16string(), table, everything,
                                                       command.u16string(), TStopToken(), piece);
  TJGdata store;
  const bool read = store.OpenTempFile(in.u16string());
  switch (converted) {
    case TFileConversion::Written:
      if (!read || store.KnownLineN == 0) return false;
      store.S_Init();
      if (ConvertAndSave(store, table, everything, window.u16string(), TStopToken()) !=
          TConversionResult::Written)
        return false;
      return FileBytes(command) == FileBytes(window);
    case TFileConversion::CannotRead:
    case TFileConversion::LineTooLong:
      return !read && !std::filesystem::exists(command);
    case TFileConversion::NoExchangeLines:
      return read && store.KnownLineN == 0 && !std::filesystem::exists(command);
    case TFileConversion::StoppedByEsc:
    case TFileConversion::NotWritten:
      return false;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Whatever the bytes, the first line's check answers (the sanitizers watch its reads).
  (void)ExchangeFileStart(bytes, true);
  (void)ExchangeFileStart(bytes.substr(0, size / 2), false);
  if (!LongLinesFoundAsTheSplitFindsThem(bytes, size == 0 ? 1 : 1 + data[size - 1] % 200))
    __builtin_trap();

  TJGdata store;
  store.ReadTempBytes(bytes);
  if (!StoreIsWhole(store)) __builtin_trap();

  // In pieces (as a file is read) from short reads, each piece in small chunks.
  TJGdata chunked;
  const std::size_t chunk = size == 0 ? 1 : 1 + data[0] % 64;
  const std::size_t piece = size < 2 ? 1 : 1 + data[1] % 97, most = 1 + piece % 13;
  if (!TJGdataInspector(chunked).ReadTempPieces(bytes, most, piece, chunk)) __builtin_trap();
  if (!StoreIsWhole(chunked) || chunked.EntN != store.EntN || !SameWriteBack(store, chunked))
    __builtin_trap();
  if (!OnePassWritesWhatTheWholeStoreWrites(bytes, piece)) __builtin_trap();
  if (!FileConversionWritesWhatTheStoreWrites(bytes, piece)) __builtin_trap();
  return 0;
}
