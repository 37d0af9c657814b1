// A text that many records hold alike, such as the font name of every text of a drawing: copies
// share one buffer instead of each allocating its own, which for a drawing of a few hundred
// thousand texts is megabytes and as many allocations. Reads as a std::u16string_view; it never
// changes after it is made, so a copy behaves like a copy of the text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class TSharedText {
 public:
  TSharedText() = default;
  TSharedText(std::u16string_view text)
      : text_(text.empty() ? nullptr : std::make_shared<const std::u16string>(text)) {}
  TSharedText(const std::u16string& text) : TSharedText(std::u16string_view(text)) {}
  TSharedText(const char16_t* text) : TSharedText(std::u16string_view(text)) {}

  std::u16string_view view() const { return text_ ? std::u16string_view(*text_) : u""; }
  operator std::u16string_view() const { return view(); }
  bool empty() const { return view().empty(); }
  std::size_t size() const { return view().size(); }

  friend bool operator==(const TSharedText& a, std::u16string_view b) { return a.view() == b; }

 private:
  std::shared_ptr<const std::u16string> text_;
};
