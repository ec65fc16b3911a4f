#pragma once
// INI text files: the settings, exchange and project files of the system keep this layout.
// Sections and keys match without regard to (ASCII) case; a write touches only the lines it
// sets, so every other byte of the file stays as it was. Lines end in CR LF or LF; a CR that
// ends the file ends its last line. Texts are 8-bit bytes and pass through unchanged.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "IniKeyTable.h"

namespace baslink::ini {

// The longest value a read hands back.
inline constexpr std::size_t kMaxValueLength = 2047;

// The largest file a read takes. The system's files hold some tens of kilobytes; a larger
// one is refused as unreadable rather than read whole into memory.
inline constexpr std::uintmax_t kMaxFileSize = 8 * 1024 * 1024;

// True when `path` names a file that reads take: a regular file, open to reading, of at
// most kMaxFileSize bytes.
bool Readable(const std::string& path);

// The text of an INI file read once, and the keys set in it since. A load that takes many
// keys answers them all from one reading, and a save that sets many writes the file once,
// so the cost of either grows with the file's size, not with its size times the keys.
class Document {
public:
    // The document of an empty or missing file.
    Document() = default;

    // What `path` holds: an empty document when there is no such file; nothing when it
    // cannot be read (not Readable, a failed read, no memory left for its text) or its
    // name cannot be looked up.
    static std::optional<Document> Read(const std::string& path);

    // The value of `key` in `section`, trimmed of blanks and cut to kMaxValueLength bytes,
    // keys set since reading included: what a read of the saved file would give. Only the
    // first of repeated sections and keys counts. Nothing when there is no such key.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    // Sets `key` in `section` to `value`: an existing key is replaced in place, a new key
    // goes at the end of its section, a new section at the end of the file. False, with
    // nothing set, when a name or the value would break the file's line structure or could
    // not be found again by a read (a line break anywhere, a key with "=" or starting with
    // "[" or ";", a section with "]" or with blanks at either end).
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    // Replaces the file at `path` (the file a link leads to) with the text read and every
    // key set since, in one rename, so a failed write leaves the old file whole; a missing
    // file is created. False when the file cannot be replaced.
    bool Save(const std::string& path) const;

private:
    // A text of at most kMaxFileSize bytes.
    explicit Document(std::string text);

    struct AddedKey {
        std::string name;
        std::string value;
    };
    struct Section {
        // Where keys added to a section of the text read go: after its last line that
        // holds anything. Sections added since reading go at the end of the file.
        std::size_t addAt = 0;
        std::string name;  // as set, for a section added since reading
        std::vector<AddedKey> added;
        // Places in `added` by lower-case name.
        std::unordered_map<std::string, std::size_t> addedByName;
    };
    struct Replacement {
        std::size_t end;
        std::string value;
    };

    std::optional<std::uint32_t> SectionNumber(std::string_view section) const;
    std::string AddedLines(const Section& section, std::string_view eol) const;

    std::string text_;
    KeyTable keys_;                  // the keys of the text read
    std::vector<Section> sections_;  // the sections read, in order, then those added
    std::uint32_t sectionsRead_ = 0;
    std::unordered_map<std::string, std::uint32_t> sectionNumbers_;  // by lower-case name
    std::map<std::size_t, Replacement> replaced_;  // values of keys read, by where they begin
};

// The value of `key` in `section` of the file at `path`, as Document::Value gives it.
// Nothing when the file cannot be read or holds no such section or key.
std::optional<std::string> ReadString(const std::string& path, std::string_view section,
                                      std::string_view key);

// Sets one key in the file at `path` as Document::Set does, and saves it. False when the
// file cannot be read or replaced, or the key is refused.
bool WriteString(const std::string& path, std::string_view section, std::string_view key,
                 std::string_view value);

}  // namespace baslink::ini
