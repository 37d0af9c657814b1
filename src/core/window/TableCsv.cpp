#include "window/TableCsv.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "MyFunc.h"
#include "TextFile.h"
#include "layers/SettingsFile.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "window/CellValue.h"
#include "window/WindowTexts.h"

namespace {

namespace texts = window_texts;

// A spreadsheet's own file, not its CSV: the zip of an .xlsx or .ods, the compound file of an
// .xls.
bool IsWorkbook(std::string_view bytes) {
  constexpr std::string_view kZip("PK\x03\x04", 4);
  constexpr std::string_view kCompoundFile("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  return bytes.starts_with(kZip) || bytes.starts_with(kCompoundFile);
}

// --- Writing -----------------------------------------------------------------------------------

void AppendField(std::u16string& line, std::u16string_view field) {
  if (field.find_first_of(u",\"\r\n\t") == std::u16string_view::npos) {
    line += field;
    return;
  }
  line += u'"';
  for (const char16_t c : field) {
    if (c == u'"') line += u'"';
    line += c;
  }
  line += u'"';
}

// --- A comment a spreadsheet would take for a formula ---------------------------------------

// A spreadsheet runs a cell that begins with one of these as a formula (some drop a leading tab
// or CR and then see what follows); a leading ' makes the cell text.
bool OpensFormula(char16_t c) {
  return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Where the comment's text begins after its leading quotes, when that text opens a formula.
std::size_t QuotesBeforeFormula(std::u16string_view comment) {
  const std::size_t quotes = std::min(comment.find_first_not_of(u'\''), comment.size());
  return quotes < comment.size() && OpensFormula(comment[quotes]) ? quotes : std::u16string::npos;
}

// One ' more before the quotes a comment that opens a formula begins with, so that a comment
// that truly begins with ' comes back as it was too.
std::u16string EscapedComment(std::u16string_view comment) {
  if (QuotesBeforeFormula(comment) == std::u16string::npos) return std::u16string(comment);
  return u'\'' + std::u16string(comment);
}

std::u16string UnescapedComment(std::u16string_view comment) {
  const std::size_t quotes = QuotesBeforeFormula(comment);
  if (quotes == std::u16string::npos || quotes == 0) return std::u16string(comment);
  return std::u16string(comment.substr(1));
}

// --- Reading -----------------------------------------------------------------------------------

// A file without a byte-order mark is UTF-8 when its bytes form UTF-8, else code page 932:
// Japanese text in code page 932 is next to never valid UTF-8.
bool IsUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t follow = 0;
    if (lead < 0x80) {
      follow = 0;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      follow = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      follow = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      follow = 3;
    } else {
      return false;
    }
    if (i + follow >= bytes.size() && follow > 0) return false;
    for (std::size_t k = 1; k <= follow; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += follow + 1;
  }
  return true;
}

std::u16string DecodeFile(std::string_view bytes) {
  const TTextFileInfo info = DetectTextEncoding(bytes);
  bytes.remove_prefix(info.bomLength);
  platform::TextEncoding encoding = info.encoding;
  if (info.bomLength == 0)
    encoding = IsUtf8(bytes) ? platform::TextEncoding::Utf8 : platform::TextEncoding::Ansi;
  return platform::DecodeText(bytes, encoding);
}

bool IsBlankUnit(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\u3000';
}

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlankUnit(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlankUnit(text.back()))
    text.remove_suffix(1);
  return text;
}

// A row's name as people type it: without blanks, full-width letters and digits as ASCII.
std::u16string RowKey(std::u16string_view name) {
  std::u16string key;
  for (char16_t c : name) {
    if (IsBlankUnit(c)) continue;
    if (c >= u'\uFF01' && c <= u'\uFF5E') c = static_cast<char16_t>(c - 0xFEE0);
    key += c;
  }
  return key;
}

// The row a first field names, 0 for none: a row's name, or its number 1 to 266.
int RowOf(std::u16string_view field) {
  if (const int named = ColourRowNamed(field)) return named;
  const std::u16string key = RowKey(field);
  if (key.empty() || key.size() > 3 ||
      !std::all_of(key.begin(), key.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
    return 0;
  int number = 0;
  for (const char16_t c : key)
    number = number * 10 + (c - u'0');
  return number >= 1 && number <= kColourRows ? number : 0;
}

// A record keeps the fields a table's line can have (three for one table, 41 for all twenty);
// past them it only notes whether anything stood there, so that a line of a million commas costs
// no million strings.
struct TRecord {
  std::size_t keptFields = 3;
  std::size_t line = 0;  // where it begins
  std::vector<std::u16string> fields;
  bool moreFields = false;            // a field past the kept ones is not empty
  std::size_t loneSurrogateLine = 0;  // the first line with half a character, 0 for none

  void Take(std::u16string&& field) {
    if (fields.size() < keptFields) {
      fields.push_back(std::move(field));
    } else if (!Trimmed(field).empty()) {
      moreFields = true;
    }
  }
};

// Splits the text into records as CSV does: a field in double quotes may hold the separator,
// line ends and doubled quotes. What stands around the quotes is kept as it is.
class TRecordReader {
 public:
  TRecordReader(std::u16string_view text, char16_t separator, std::size_t keptFields = 3)
      : text_(text), separator_(separator), keptFields_(keptFields) {}

  // False at the end of the text, or when a quote is never closed (`unclosed` then).
  bool Next(TRecord& record, bool& unclosed) {
    unclosed = false;
    if (at_ >= text_.size()) return false;
    record = TRecord{};
    record.keptFields = keptFields_;
    record.line = line_;
    std::u16string field;
    bool quoted = false;
    std::size_t quoteLine = line_;
    while (at_ < text_.size()) {
      const char16_t c = text_[at_];
      if (record.loneSurrogateLine == 0 && IsLoneSurrogateAt(at_)) record.loneSurrogateLine = line_;
      if (quoted) {
        if (c == u'"') {
          if (at_ + 1 < text_.size() && text_[at_ + 1] == u'"') {
            field += u'"';
            at_ += 2;
          } else {
            quoted = false;
            ++at_;
          }
          continue;
        }
        if (c == u'\r' || c == u'\n') {
          SkipLineEnd();
          field += u'\n';
          continue;
        }
        field += c;
        ++at_;
        continue;
      }
      if (c == u'"' && Trimmed(field).empty()) {
        field.clear();
        quoted = true;
        quoteLine = line_;
        ++at_;
        continue;
      }
      if (c == separator_) {
        record.Take(std::move(field));
        field.clear();
        ++at_;
        continue;
      }
      if (c == u'\r' || c == u'\n') {
        SkipLineEnd();
        break;
      }
      field += c;
      ++at_;
    }
    if (quoted) {
      record.line = quoteLine;
      unclosed = true;
      return false;
    }
    record.Take(std::move(field));
    return true;
  }

 private:
  // Half a character: only a UTF-16 file can hold it, and no file can take it back.
  bool IsLoneSurrogateAt(std::size_t at) const {
    const auto isLead = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    const auto isTrail = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
    const char16_t c = text_[at];
    if (isLead(c)) return at + 1 >= text_.size() || !isTrail(text_[at + 1]);
    if (isTrail(c)) return at == 0 || !isLead(text_[at - 1]);
    return false;
  }

  void SkipLineEnd() {
    if (text_[at_] == u'\r' && at_ + 1 < text_.size() && text_[at_ + 1] == u'\n') ++at_;
    ++at_;
    ++line_;
  }

  std::u16string_view text_;
  char16_t separator_;
  std::size_t keptFields_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
};

// Tabs when the first line holds more tabs than commas: a spreadsheet's "text" file.
char16_t SeparatorOf(std::u16string_view text) {
  const std::u16string_view first = text.substr(0, text.find_first_of(u"\r\n"));
  const auto tabs = std::count(first.begin(), first.end(), u'\t');
  const auto commas = std::count(first.begin(), first.end(), u',');
  return tabs > commas ? u'\t' : u',';
}

// No field from `first` on holds anything.
bool EmptyFrom(const TRecord& record, std::size_t first) {
  for (std::size_t i = first; i < record.fields.size(); ++i) {
    if (!Trimmed(record.fields[i]).empty()) return false;
  }
  return !record.moreFields;
}

TTableFileRead Refused(std::size_t line, std::u16string problem) {
  TTableFileRead read;
  read.Line = line;
  read.Problem = std::move(problem);
  return read;
}

// A value field: empty is -1 ("leave as is"), as in a cell; anything else must be a value.
std::optional<int32_t> ValueOf(std::u16string_view field) {
  if (Trimmed(field).empty()) return -1;
  const std::optional<int32_t> number = ReadCellNumber(field);
  if (!number || *number < -1 || *number > 15) return std::nullopt;
  return *number;
}

}  // namespace

std::string TableCsvBytes(const TLayerTable& table) {
  std::u16string text = u"\uFEFF";
  auto addLine = [&text](std::initializer_list<std::u16string_view> fields) {
    bool firstField = true;
    for (const std::u16string_view field : fields) {
      if (!firstField) text += u',';
      firstField = false;
      AppendField(text, field);
    }
    text += u"\r\n";
  };
  addLine({texts::kTableFileRowTitle, texts::kGroupColumnTitle, texts::kLayerColumnTitle});
  for (int row = 1; row <= kColourRows; ++row) {
    addLine({ColourRowLabel(row), IntText(NormalizeLayerValue(table.lgrp[row])),
             IntText(NormalizeLayerValue(table.lay[row]))});
  }
  addLine({texts::kTableFileCommentKey, EscapedComment(table.Comment)});
  return platform::EncodeText(text, platform::TextEncoding::Utf8);
}

bool WriteTableCsv(std::u16string_view path, const TLayerTable& table) {
  return platform::WriteFileAtomically(path, TableCsvBytes(table));
}

int ColourRowNamed(std::u16string_view field) {
  static const std::unordered_map<std::u16string, int> rows = [] {
    std::unordered_map<std::u16string, int> names;
    for (int row = 1; row <= kColourRows; ++row)
      names.emplace(RowKey(ColourRowLabel(row)), row);
    names.emplace(RowKey(u"ソリッド任意色"), 10);  // the same name in full-width kana
    return names;
  }();
  const auto named = rows.find(RowKey(field));
  return named != rows.end() ? named->second : 0;
}

namespace {

// Why a table file is refused: where, and why for the user.
struct TRefusal {
  std::size_t line = 0;  // from 1; 0 for the file as a whole
  std::u16string problem;
};

// A comment as the settings file can keep it: one line, no longer than one of its lines.
std::optional<std::u16string> CommentProblem(const std::u16string& comment) {
  if (comment.find(u'\n') != std::u16string::npos)
    return std::u16string(texts::kTableFileCommentLineBreak);
  if (comment.size() > kSettingsLineMaxUnits)
    return texts::TableFileCommentTooLong(kSettingsLineMaxUnits);
  return std::nullopt;
}

// The lines of a table file as both readers take them: a workbook, a file too large, half a
// character, a second comment line, an unknown or repeated row, an unclosed quote or no row at
// all are refused here; the title line and blank lines are passed over. `line(record)` looks at
// every other line first, `comment(record)` takes the comment line and `row(record, row)` a row's
// line; each gives the problem that refuses the file, or nothing.
template <typename OnLine, typename OnComment, typename OnRow>
std::optional<TRefusal> ReadTableLines(std::string_view bytes, std::size_t keptFields,
                                       OnLine&& line, OnComment&& comment, OnRow&& row) {
  if (IsWorkbook(bytes)) return TRefusal{0, std::u16string(texts::kTableFileIsWorkbook)};
  if (bytes.size() > kTableFileMaxBytes)
    return TRefusal{0, texts::TableFileTooLarge(kTableFileMaxBytes)};
  const std::u16string text = DecodeFile(bytes);
  TRecordReader reader(text, SeparatorOf(text), keptFields);
  std::array<std::size_t, kColourRows + 1> rowLine{};  // where each row was given, 0 when not yet
  std::size_t commentLine = 0;
  bool anyRow = false;
  bool first = true;
  TRecord record;
  bool unclosed = false;
  while (reader.Next(record, unclosed)) {
    if (record.loneSurrogateLine != 0)
      return TRefusal{record.loneSurrogateLine, std::u16string(texts::kTableFileLoneSurrogate)};
    if (EmptyFrom(record, 0)) continue;
    const std::u16string_view key = Trimmed(record.fields[0]);
    const bool isComment = key == texts::kTableFileCommentKey;
    const int r = isComment ? 0 : RowOf(key);
    // The title line: whatever the spreadsheet's user made of it, it names no row.
    if (first && !isComment && r == 0) {
      first = false;
      continue;
    }
    first = false;
    if (std::optional<std::u16string> problem = line(record))
      return TRefusal{record.line, std::move(*problem)};
    if (isComment) {
      if (commentLine != 0)
        return TRefusal{record.line, texts::TableFileDuplicateComment(commentLine)};
      commentLine = record.line;
      if (std::optional<std::u16string> problem = comment(record))
        return TRefusal{record.line, std::move(*problem)};
      continue;
    }
    if (r == 0) return TRefusal{record.line, texts::TableFileUnknownRow(key)};
    if (rowLine[r] != 0)
      return TRefusal{record.line, texts::TableFileDuplicateRow(key, rowLine[r])};
    rowLine[r] = record.line;
    if (std::optional<std::u16string> problem = row(record, r))
      return TRefusal{record.line, std::move(*problem)};
    anyRow = true;
  }
  if (unclosed) return TRefusal{record.line, std::u16string(texts::kTableFileUnclosedQuote)};
  if (!anyRow) return TRefusal{0, std::u16string(texts::kTableFileNoRows)};
  return std::nullopt;
}

}  // namespace

TTableFileRead ReadTableCsvBytes(std::string_view bytes) {
  TLayerTable table;
  const std::optional<TRefusal> refused = ReadTableLines(
      bytes, 3, [](const TRecord&) { return std::optional<std::u16string>(); },
      [&](const TRecord& record) -> std::optional<std::u16string> {
        if (!EmptyFrom(record, 2)) return std::u16string(texts::kTableFileCommentExtraField);
        table.Comment = record.fields.size() > 1 ? UnescapedComment(record.fields[1]) : u"";
        return CommentProblem(table.Comment);
      },
      [&](const TRecord& record, int row) -> std::optional<std::u16string> {
        const std::u16string_view columns[] = {texts::kGroupColumnTitle, texts::kLayerColumnTitle};
        std::array<int32_t*, 2> targets = {&table.lgrp[row], &table.lay[row]};
        for (std::size_t c = 0; c < 2; ++c) {
          const std::u16string_view field =
              record.fields.size() > c + 1 ? std::u16string_view(record.fields[c + 1]) : u"";
          const std::optional<int32_t> value = ValueOf(field);
          if (!value) return texts::TableFileBadValue(columns[c], Trimmed(field));
          *targets[c] = *value;
        }
        if (!EmptyFrom(record, 3)) return std::u16string(texts::kTableFileExtraField);
        return std::nullopt;
      });
  if (refused) return Refused(refused->line, refused->problem);
  TTableFileRead read;
  read.Table = std::move(table);
  return read;
}

namespace {

// At most kTableFileMaxBytes + 1 bytes of the file, enough to tell that it is too large;
// nothing when it could not be read.
std::optional<std::string> TableFileBytes(std::u16string_view path) {
  platform::TFileReader reader;
  if (!reader.Open(path)) return std::nullopt;
  // Never more than the limit and a byte is read: a workbook of any size is told as one.
  std::string bytes(kTableFileMaxBytes + 1, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::ptrdiff_t n = reader.Read(bytes.data() + got, bytes.size() - got);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace

TTableFileRead ReadTableCsv(std::u16string_view path) {
  const std::optional<std::string> bytes = TableFileBytes(path);
  if (!bytes) return Refused(0, std::u16string(texts::kTableFileUnreadable));
  return ReadTableCsvBytes(*bytes);
}

// --- All twenty tables -------------------------------------------------------------------------

namespace {

constexpr std::size_t kAllTablesFields = 1 + 2 * kTableCount;

TAllTablesFileRead RefusedAll(std::size_t line, std::u16string problem) {
  TAllTablesFileRead read;
  read.Line = line;
  read.Problem = std::move(problem);
  return read;
}

std::u16string_view FieldAt(const TRecord& record, std::size_t i) {
  return i < record.fields.size() ? std::u16string_view(record.fields[i]) : u"";
}

}  // namespace

std::string AllTablesCsvBytes(const TAllTables& tables) {
  std::u16string text = u"\uFEFF";
  auto addLine = [&text](const std::vector<std::u16string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) text += u',';
      AppendField(text, fields[i]);
    }
    text += u"\r\n";
  };
  std::vector<std::u16string> fields{std::u16string(texts::kTableFileRowTitle)};
  for (int n = 1; n <= kTableCount; ++n) {
    fields.push_back(texts::TableNumber(n) + std::u16string(texts::kGroupColumnTitle));
    fields.push_back(texts::TableNumber(n) + std::u16string(texts::kLayerColumnTitle));
  }
  addLine(fields);
  for (int row = 1; row <= kColourRows; ++row) {
    fields = {ColourRowLabel(row)};
    for (int n = 1; n <= kTableCount; ++n) {
      fields.push_back(IntText(NormalizeLayerValue(tables[n].lgrp[row])));
      fields.push_back(IntText(NormalizeLayerValue(tables[n].lay[row])));
    }
    addLine(fields);
  }
  fields = {std::u16string(texts::kTableFileCommentKey)};
  for (int n = 1; n <= kTableCount; ++n) {
    fields.push_back(EscapedComment(tables[n].Comment));
    fields.emplace_back();
  }
  addLine(fields);
  return platform::EncodeText(text, platform::TextEncoding::Utf8);
}

bool WriteAllTablesCsv(std::u16string_view path, const TAllTables& tables) {
  return platform::WriteFileAtomically(path, AllTablesCsvBytes(tables));
}

TAllTablesFileRead ReadAllTablesCsvBytes(std::string_view bytes) {
  TAllTables tables;
  const std::optional<TRefusal> refused = ReadTableLines(
      bytes, kAllTablesFields,
      [](const TRecord& record) -> std::optional<std::u16string> {
        if (record.moreFields) return std::u16string(texts::kAllTablesFileExtraField);
        return std::nullopt;
      },
      [&](const TRecord& record) -> std::optional<std::u16string> {
        for (int n = 1; n <= kTableCount; ++n) {
          const std::size_t at = 2 * static_cast<std::size_t>(n) - 1;
          if (!Trimmed(FieldAt(record, at + 1)).empty())
            return texts::AllTablesFileCommentInLayerColumn(n);
          std::u16string comment = UnescapedComment(FieldAt(record, at));
          if (std::optional<std::u16string> problem = CommentProblem(comment)) return problem;
          tables[n].Comment = std::move(comment);
        }
        return std::nullopt;
      },
      [&](const TRecord& record, int row) -> std::optional<std::u16string> {
        // A line that a spreadsheet saves always holds every column; a short one is another file.
        if (record.fields.size() < kAllTablesFields)
          return std::u16string(texts::kAllTablesFileColumnCount);
        const std::u16string_view columns[] = {texts::kGroupColumnTitle, texts::kLayerColumnTitle};
        for (int n = 1; n <= kTableCount; ++n) {
          std::array<int32_t*, 2> targets = {&tables[n].lgrp[row], &tables[n].lay[row]};
          for (std::size_t c = 0; c < 2; ++c) {
            const std::u16string_view field =
                record.fields[2 * static_cast<std::size_t>(n) - 1 + c];
            const std::optional<int32_t> value = ValueOf(field);
            if (!value)
              return texts::TableFileBadValue(texts::TableNumber(n) + std::u16string(columns[c]),
                                              Trimmed(field));
            *targets[c] = *value;
          }
        }
        return std::nullopt;
      });
  if (refused) return RefusedAll(refused->line, refused->problem);
  TAllTablesFileRead read;
  read.Tables = std::move(tables);
  return read;
}

TAllTablesFileRead ReadAllTablesCsv(std::u16string_view path) {
  const std::optional<std::string> bytes = TableFileBytes(path);
  if (!bytes) return RefusedAll(0, std::u16string(texts::kTableFileUnreadable));
  return ReadAllTablesCsvBytes(*bytes);
}
