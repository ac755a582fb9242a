/*
 * Reads, queries and edits INI text as a list of lines that keep their raw form, so comments,
 * blank lines and order survive a rewrite. Parse builds the list and an index from lower-case
 * section name to header position; lookups go through that index and then scan to the next header.
 * Edits that move lines must shift the index as well, or later lookups would land on the wrong
 * line. The free functions at the end load the file afresh on each call, and those that change
 * something save all of it again.
 */
#include "platform/ini_file.h"

#include "platform/file_io.h"

#include <cstring>

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string LowerName(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Value as the Windows call returns it: one pair of matching quotes removed.
std::string_view Unquote(std::string_view v)
{
    // The size test keeps a lone quote character as it is, since one character cannot be both the
    // opening and the closing quote.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace

// Sorts one line into section, key or neither. Blank lines, comments and text without a usable key
// keep the default kind, so lookups pass over them while Serialize still writes their raw text.
IniFile::Line IniFile::ParseLine(std::string raw)
{
    Line line;
    line.raw = std::move(raw);
    std::string_view t = Trim(line.raw);
    if (t.empty() || t.front() == ';') return line;
    if (t.front() == '[') {
        t.remove_prefix(1);
        size_t close = t.find(']');
        line.kind = Kind::Section;
        // Without a closing bracket the rest of the line is the name: "[video" opens section
        // "video". Text after the bracket is ignored here but stays in raw.
        line.name = std::string(Trim(t.substr(0, close)));
        return line;
    }
    // The first equals sign splits the line, so "a=b=c" is key "a" with value "b=c".
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return line;
    std::string_view key = Trim(t.substr(0, eq));
    if (key.empty()) return line;
    line.kind = Kind::Key;
    line.name = std::string(key);
    line.value = std::string(Trim(t.substr(eq + 1)));
    return line;
}

void IniFile::Parse(std::string_view text)
{
    lines_.clear();
    bom_ = text.substr(0, kBom.size()) == kBom;
    if (bom_) text.remove_prefix(kBom.size());
    // Keep the file's own line ending for lines we add; new files get CRLF,
    // as the Windows call writes them.
    size_t firstLf = text.find('\n');
    eol_ = (firstLf == std::string_view::npos || (firstLf > 0 && text[firstLf - 1] == '\r')) ? "\r\n" : "\n";
    // A line ending at the very end of the text adds no extra empty line, so repeated saves do not
    // make the file grow.
    while (!text.empty()) {
        size_t lf = text.find('\n');
        std::string_view l = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        // Every carriage return before the line end goes, whatever the first
        // line used: a value must read the same after each save.
        while (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines_.push_back(ParseLine(std::string(l)));
    }
    IndexSections();
}

void IniFile::IndexSections()
{
    sectionIndex_.clear();
    // emplace keeps the first entry for a name, so when a section header is repeated only the
    // first block is searched or edited.
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section) sectionIndex_.emplace(LowerName(lines_[i].name), i);
}

bool IniFile::Load(const std::filesystem::path& path)
{
    std::string text;
    bool ok = ReadWholeFile(path, text);
    Parse(text);
    return ok;
}

long IniFile::FindSection(std::string_view section) const
{
    const auto found = sectionIndex_.find(LowerName(Trim(section)));
    return found == sectionIndex_.end() ? -1 : long(found->second);
}

// Gives the index one past the section's last line: the next header of whatever name, or the end
// of the list.
size_t IniFile::SectionEnd(size_t header) const
{
    size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
    return i;
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const
{
    long s = FindSection(section);
    if (s < 0) return std::nullopt;
    key = Trim(key);
    // The first matching key wins. Quotes come off only here; the stored value keeps them.
    for (size_t i = size_t(s) + 1, end = SectionEnd(size_t(s)); i < end; ++i)
        if (lines_[i].kind == Kind::Key && SameName(lines_[i].name, key))
            return std::string(Unquote(lines_[i].value));
    return std::nullopt;
}

std::vector<std::string> IniFile::SectionNames() const
{
    std::vector<std::string> names;
    for (const Line& l : lines_) {
        if (l.kind != Kind::Section) continue;
        bool seen = false;
        for (const std::string& n : names) seen = seen || SameName(n, l.name);
        // Names differing only in case count as one, and the first spelling is returned.
        if (!seen) names.push_back(l.name);
    }
    return names;
}

std::vector<std::string> IniFile::KeyNames(std::string_view section) const
{
    std::vector<std::string> names;
    long s = FindSection(section);
    if (s < 0) return names;
    for (size_t i = size_t(s) + 1, end = SectionEnd(size_t(s)); i < end; ++i) {
        if (lines_[i].kind != Kind::Key) continue;
        bool seen = false;
        for (const std::string& n : names) seen = seen || SameName(n, lines_[i].name);
        if (!seen) names.push_back(lines_[i].name);
    }
    return names;
}

std::vector<std::string> IniFile::SectionValues(std::string_view section) const
{
    std::vector<std::string> values;
    long s = FindSection(section);
    if (s < 0) return values;
    // Values come in file order, with repeated keys included and quotes left on, unlike in Find.
    for (size_t i = size_t(s) + 1, end = SectionEnd(size_t(s)); i < end; ++i)
        if (lines_[i].kind == Kind::Key) values.push_back(lines_[i].value);
    return values;
}

// Replaces the first matching key, or adds the key, and the section if needed. It changes only the
// lines in memory; false means the arguments were refused and nothing was altered.
bool IniFile::Set(std::string_view section, std::string_view key, std::string_view value)
{
    section = Trim(section);
    key = Trim(key);
    // A line break or a stray delimiter in a name or value would let the
    // caller's text create other sections or keys when the file is read back.
    if (section.empty() || key.empty()) return false;
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    if (section.find(']') != std::string_view::npos) return false;
    // key.front() relies on the empty-key test above. A key starting with ';' or '[' would read
    // back as a comment or a header.
    if (key.find('=') != std::string_view::npos || key.front() == ';' || key.front() == '[') return false;

    std::string keyLine = std::string(key) + "=" + std::string(value);
    long s = FindSection(section);
    if (s < 0) {
        if (!lines_.empty() && !Trim(lines_.back().raw).empty()) lines_.push_back(ParseLine(""));
        sectionIndex_.emplace(LowerName(section), lines_.size());
        lines_.push_back(ParseLine("[" + std::string(section) + "]"));
        lines_.push_back(ParseLine(keyLine));
        return true;
    }
    size_t end = SectionEnd(size_t(s));
    size_t insertAt = size_t(s) + 1;
    for (size_t i = size_t(s) + 1; i < end; ++i) {
        if (lines_[i].kind != Kind::Key) continue;
        if (SameName(lines_[i].name, key)) {
            // Keep the key's spelling as it stands in the file.
            lines_[i] = ParseLine(lines_[i].name + "=" + std::string(value));
            return true;
        }
        // A new key goes right after the section's last key, ahead of trailing blanks and
        // comments. With the header at 0, keys at 1 and 2, a blank at 3 and the next header at 4,
        // it lands at 3 and that header's index entry becomes 5.
        insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + long(insertAt), ParseLine(keyLine));
    for (auto& entry : sectionIndex_)
        if (entry.second >= insertAt) ++entry.second;
    return true;
}

bool IniFile::Remove(std::string_view section, std::string_view key)
{
    long s = FindSection(section);
    if (s < 0) return false;
    key = Trim(key);
    bool removed = false;
    size_t end = SectionEnd(size_t(s));
    // Removes every key of that name in the section, not just the first. After an erase the next
    // line slides into position i, so i stays put while end and the later headers move down by
    // one.
    for (size_t i = size_t(s) + 1; i < end;) {
        if (lines_[i].kind == Kind::Key && SameName(lines_[i].name, key)) {
            lines_.erase(lines_.begin() + long(i));
            for (auto& entry : sectionIndex_)
                if (entry.second > i) --entry.second;
            --end;
            removed = true;
        } else {
            ++i;
        }
    }
    return removed;
}

std::string IniFile::Serialize() const
{
    std::string out;
    if (bom_) out += kBom;
    for (const Line& l : lines_) {
        out += l.raw;
        // Every line gets the same ending, so mixed endings come out uniform and an unterminated
        // last line gains one.
        out += eol_;
    }
    return out;
}

bool IniFile::Save(const std::filesystem::path& path) const
{
    return WriteFileAtomic(path, Serialize());
}

uint32_t IniGetString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                      std::string_view defaultValue, char* buffer, uint32_t size)
{
    if (buffer == nullptr || size == 0) return 0;
    IniFile ini;
    ini.Load(path);
    std::optional<std::string> value = ini.Find(section, key);
    std::string_view text = value ? std::string_view(*value) : defaultValue;
    // Only the default needs its trailing blanks cut: a found value was trimmed when parsed, and
    // blanks inside its quotes are meant to stay.
    if (!value)
        while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    // One byte is kept for the terminator: with size 4, "hello" is cut to "hel" and 3 is returned.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    if (n > 0) std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return uint32_t(n);
}

std::string IniGetString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                         std::string_view defaultValue, uint32_t size)
{
    if (size == 0) return {};
    std::string out(size, '\0');
    // Shrinks to the returned count, which drops the terminator and unused bytes.
    out.resize(IniGetString(path, section, key, defaultValue, out.data(), size));
    return out;
}

// Reads an optional sign and then digits up to the first other character: "-12px" gives -12 and
// "abc" gives 0. Large values wrap modulo 2^32, so "4294967295" gives -1.
int32_t IniParseInt(std::string_view value)
{
    value = Trim(value);
    bool negative = false;
    if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    uint32_t n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') break;
        n = n * 10u + uint32_t(c - '0');  // unsigned: wraps instead of overflowing
    }
    if (negative) n = 0u - n;
    return int32_t(n);
}

int32_t IniGetInt(const std::filesystem::path& path, std::string_view section, std::string_view key,
                  int32_t defaultValue)
{
    IniFile ini;
    ini.Load(path);
    std::optional<std::string> value = ini.Find(section, key);
    // The default covers a missing or empty value only; text without leading digits gives 0.
    if (!value || value->empty()) return defaultValue;
    return IniParseInt(*value);
}

std::vector<std::string> IniSectionNames(const std::filesystem::path& path)
{
    IniFile ini;
    ini.Load(path);
    return ini.SectionNames();
}

std::vector<std::string> IniKeyNames(const std::filesystem::path& path, std::string_view section)
{
    IniFile ini;
    ini.Load(path);
    return ini.KeyNames(section);
}

bool IniWriteString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                    std::string_view value)
{
    IniFile ini;
    // A missing file loads as an empty one, so the first write creates it.
    ini.Load(path);
    return ini.Set(section, key, value) && ini.Save(path);
}

bool IniDeleteKey(const std::filesystem::path& path, std::string_view section, std::string_view key)
{
    IniFile ini;
    if (!ini.Load(path)) return true;
    // With nothing to delete the call succeeds and leaves the file unwritten.
    if (!ini.Remove(section, key)) return true;
    return ini.Save(path);
}

}  // namespace platform
