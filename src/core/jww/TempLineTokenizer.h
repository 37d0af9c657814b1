// Splits one line of the exchange file into tokens.
//
// Blanks and tabs separate tokens; runs of them make no empty tokens. A double quote (dropped)
// or an equals sign (kept) turns the rest of the line into one verbatim token, blanks included;
// that is how texts, font names and file names travel. Other control characters are dropped.
// A blank or tab at the end of a line makes no extra token. At most kMaxTokens tokens are kept;
// the characters of later ones are discarded.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

class TTempLineTokenizer {
 public:
  static constexpr int kMaxTokens = 400;

  TTempLineTokenizer() = default;
  // The token list may point into the tokenizer itself.
  TTempLineTokenizer(const TTempLineTokenizer&) = delete;
  TTempLineTokenizer& operator=(const TTempLineTokenizer&) = delete;

  // Tokenizes `line`. The token views stay valid until the next call.
  void Split(std::u16string_view line);
  // The same for a line whose bytes are all ASCII (below 0x80), each byte one character.
  void SplitAscii(std::string_view line);
  // The same two, writing the tokens' characters to `room` instead of the tokenizer's own buffer:
  // `room` must hold as many units as the line has, and the token views point into it.
  void SplitInto(std::u16string_view line, char16_t* room);
  void SplitAsciiInto(std::string_view line, char16_t* room);
  // Takes the tokens another tokenizer split (at most kMaxTokens are read, at least one), as
  // views of characters that stay put while they are read; the list of views is not copied and
  // must stay put as well.
  void Adopt(std::span<const std::u16string_view> tokens);

  // Number of tokens n (1 for an empty line, whose only token is empty).
  int Count() const { return count_; }
  // Token k, or the empty text beyond the last one.
  std::u16string_view Token(int k) const {
    return k >= 0 && k < count_ ? list_[k] : std::u16string_view();
  }
  // An empty line or a line of blanks: nothing to read.
  bool Blank() const { return count_ == 1 && list_[0].empty(); }

  // Frees the character buffer when it grew beyond `keep` code units (after a very long line).
  void Release(std::size_t keep);

 private:
  template <typename Unit>
  void SplitUnits(const Unit* line, std::size_t size, char16_t* out);

  std::u16string chars_;  // the characters of all tokens, one after the other
  std::array<std::u16string_view, kMaxTokens> tokens_{};
  const std::u16string_view* list_ = tokens_.data();  // the tokens split here, or adopted
  int count_ = 0;
};
