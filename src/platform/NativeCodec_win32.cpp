// Windows: the system's ANSI code page (932 on a Japanese system) and UTF-8 through
// MultiByteToWideChar / WideCharToMultiByte.
//
// The fast path converts a whole run in one call with strict flags. Only when that call refuses
// the input (an invalid byte sequence, a character without a mapping) is the run converted one
// character at a time, so that exactly the offending bytes become U+FFFD and exactly the
// offending characters become "?", as on every other platform.
#ifndef NOMINMAX
#define NOMINMAX  // keep std::min and std::max usable under MSVC
#endif
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstddef>

#include "platform/NativeCodec.h"

namespace platform::native {
namespace {

constexpr char16_t kReplacementChar = u'\uFFFD';

// The largest piece handed to one Win32 call (their lengths are ints).
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

// The code page's own number rather than CP_ACP: a system whose ANSI code page is UTF-8 must
// take the UTF-8 branches below, which differ in the flags they may pass.
UINT CodePageOf(TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? CP_UTF8 : GetACP();
}

bool IsLeadSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsTrailSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Where a piece of at most kMaxPiece bytes may end without cutting a character: after a byte
// below 0x40, which is a whole character in UTF-8 and can be no trail byte in a DBCS code page.
std::size_t BytePieceLength(std::string_view bytes) {
  if (bytes.size() <= kMaxPiece) return bytes.size();
  for (std::size_t end = kMaxPiece; end > kMaxPiece / 2; --end) {
    if (static_cast<unsigned char>(bytes[end - 1]) < 0x40) return end;
  }
  return kMaxPiece;
}

// Decodes one character's bytes strictly; false when they are no valid character.
bool DecodeStrict(UINT codePage, const char* bytes, int length, std::u16string& out) {
  wchar_t units[4];
  const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, length, units, 4);
  if (n <= 0) return false;
  out.append(units, units + n);
  return true;
}

// Bytes of the character starting with `lead`, as far as the lead byte tells.
int CharacterLength(UINT codePage, unsigned char lead) {
  if (codePage == CP_UTF8) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
  }
  return IsDBCSLeadByteEx(codePage, lead) ? 2 : 1;
}

// The bytes from `rest`'s lead byte to the end are the start of one character that the input
// cuts short (and not a broken character followed by others).
bool IsCutCharacter(UINT codePage, std::string_view rest) {
  if (codePage != CP_UTF8) return true;  // a lone lead byte
  for (std::size_t i = 1; i < rest.size(); ++i) {
    const auto byte = static_cast<unsigned char>(rest[i]);
    if (byte < 0x80 || byte > 0xBF) return false;
  }
  return true;
}

// The slow path: a character that the system refuses becomes U+FFFD and decoding goes on with
// the byte after its first byte, so that a broken lead byte cannot swallow a following line end.
// A character cut short by the end of the input is one U+FFFD.
void DecodeByCharacter(UINT codePage, std::string_view bytes, std::u16string& out) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t length =
        static_cast<std::size_t>(CharacterLength(codePage, static_cast<unsigned char>(bytes[i])));
    if (length > bytes.size() - i) {
      out.push_back(kReplacementChar);
      if (IsCutCharacter(codePage, bytes.substr(i))) return;
      ++i;
    } else if (DecodeStrict(codePage, bytes.data() + i, static_cast<int>(length), out)) {
      i += length;
    } else {
      out.push_back(kReplacementChar);
      ++i;
    }
  }
}

void DecodePiece(UINT codePage, std::string_view bytes, std::u16string& out) {
  const std::size_t start = out.size();
  const int length = static_cast<int>(bytes.size());
  // No code page gives more UTF-16 units than it has bytes, so one call usually does it.
  out.resize(start + bytes.size());
  int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length,
                              reinterpret_cast<wchar_t*>(out.data() + start), length);
  if (n <= 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    const int needed =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (needed > 0) {
      out.resize(start + static_cast<std::size_t>(needed));
      n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length,
                              reinterpret_cast<wchar_t*>(out.data() + start), needed);
    }
  }
  if (n > 0) {
    out.resize(start + static_cast<std::size_t>(n));
    return;
  }
  out.resize(start);
  DecodeByCharacter(codePage, bytes, out);
}

// Encodes a run without surrogates; false when some character has no mapping.
bool EncodeStrict(UINT codePage, std::u16string_view text, std::string& out) {
  const std::size_t start = out.size();
  const auto* units = reinterpret_cast<const wchar_t*>(text.data());
  const int length = static_cast<int>(text.size());
  BOOL usedDefault = FALSE;
  // UTF-8 reports unmappable characters by failing; the ANSI code page through usedDefault,
  // with best-fit look-alikes turned off so that only a true mapping counts.
  const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL* usedDefaultArg = codePage == CP_UTF8 ? nullptr : &usedDefault;
  // Three bytes per unit is the most UTF-8 needs for units without surrogates; DBCS needs two.
  const std::size_t capacity = text.size() * 3;
  out.resize(start + capacity);
  const int n = WideCharToMultiByte(codePage, flags, units, length, out.data() + start,
                                    static_cast<int>(capacity), nullptr, usedDefaultArg);
  if (n <= 0 || usedDefault) {
    out.resize(start);
    return false;
  }
  out.resize(start + static_cast<std::size_t>(n));
  return true;
}

// Encodes a run that holds no unpaired surrogate.
void EncodeRun(UINT codePage, std::u16string_view run, std::string& out) {
  if (run.empty() || EncodeStrict(codePage, run, out)) return;
  // Some character has no mapping: go one character (one unit, or a surrogate pair) at a time.
  std::size_t i = 0;
  while (i < run.size()) {
    const std::size_t length = IsLeadSurrogate(run[i]) ? 2 : 1;
    if (!EncodeStrict(codePage, run.substr(i, length), out)) out.push_back('?');
    i += length;
  }
}

void EncodePiece(UINT codePage, std::u16string_view text, std::string& out) {
  // The system converters would turn an unpaired surrogate into U+FFFD or into two "?"; here
  // it is one "?" like any other character that cannot be written.
  std::size_t runStart = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (IsLeadSurrogate(c) && i + 1 < text.size() && IsTrailSurrogate(text[i + 1])) {
      i += 2;
    } else if (IsLeadSurrogate(c) || IsTrailSurrogate(c)) {
      EncodeRun(codePage, text.substr(runStart, i - runStart), out);
      out.push_back('?');
      runStart = ++i;
    } else {
      ++i;
    }
  }
  EncodeRun(codePage, text.substr(runStart), out);
}

}  // namespace

void Decode(std::string_view bytes, TextEncoding encoding, std::u16string& out) {
  const UINT codePage = CodePageOf(encoding);
  while (!bytes.empty()) {
    const std::size_t length = BytePieceLength(bytes);
    DecodePiece(codePage, bytes.substr(0, length), out);
    bytes.remove_prefix(length);
  }
}

void Encode(std::u16string_view text, TextEncoding encoding, std::string& out) {
  const UINT codePage = CodePageOf(encoding);
  // Pieces small enough that three bytes per unit still fit an int; never split a pair.
  constexpr std::size_t kMaxUnits = kMaxPiece / 3;
  while (!text.empty()) {
    std::size_t length = std::min(text.size(), kMaxUnits);
    if (length < text.size() && IsLeadSurrogate(text[length - 1])) --length;
    EncodePiece(codePage, text.substr(0, length), out);
    text.remove_prefix(length);
  }
}

}  // namespace platform::native
