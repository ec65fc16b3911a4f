#include "IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <new>
#include <utility>
#include <vector>

namespace baslink::ini {
namespace {

// Calls `visit` with each line of `text`: [begin, end) is its text, `next` the start of the
// line after it (end plus the length of its terminator).
template <typename Visit>
void ForEachLine(const std::string& text, Visit visit) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t newline = text.find('\n', begin);
        if (newline == std::string::npos) {
            // A CR that ends the file ends its last line, as it would before a LF.
            const std::size_t end = text.back() == '\r' ? text.size() - 1 : text.size();
            visit(begin, std::max(begin, end), text.size());
            return;
        }
        std::size_t end = newline;
        if (end > begin && text[end - 1] == '\r') {
            --end;
        }
        visit(begin, end, newline + 1);
        begin = newline + 1;
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string LowerAsciiCopy(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), LowerAscii);
    return lower;
}

// The section a header line names, or nothing when the line is no header. The line comes
// trimmed of blanks.
std::optional<std::string_view> SectionName(std::string_view line) {
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    return Trim(line.substr(0, line.find(']')));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }
    int Get() const { return fd_; }
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// The whole text of a Readable file, read with room for one byte more than it measured,
// so that a file that grew past the limit after it was measured is refused all the same.
// Running out of memory for the text is a failed read like any other: the caller treats
// the file as unreadable.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    if (!Readable(path)) {
        return std::nullopt;
    }
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat measured {};
    if (file.Get() < 0 || ::fstat(file.Get(), &measured) != 0) {
        return std::nullopt;
    }
    try {
        std::string text(std::min<std::size_t>(measured.st_size, kMaxFileSize) + 1, '\0');
        std::size_t used = 0;
        while (true) {
            if (used == text.size()) {
                if (used > kMaxFileSize) {
                    return std::nullopt;
                }
                text.resize(std::min<std::size_t>(2 * used, kMaxFileSize + 1));
            }
            const ssize_t n = ::read(file.Get(), text.data() + used, text.size() - used);
            if (n == 0) {
                break;
            }
            if (n < 0 && errno != EINTR) {
                return std::nullopt;
            }
            used += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        text.resize(used);
        return text;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// New lines follow the file's own line ends; a new file gets CR LF, the line end of the
// system's files.
std::string_view LineEnd(const std::string& text) {
    const std::size_t newline = text.find('\n');
    if (newline != std::string::npos && (newline == 0 || text[newline - 1] != '\r')) {
        return "\n";
    }
    return "\r\n";
}

// The pieces of a text in the order they are written, each a view of text kept elsewhere,
// so that a save writes the spans of the text read that it leaves as they are without
// copying them into one new text first.
class Pieces {
public:
    void Add(std::string_view piece) {
        if (!piece.empty()) {
            pieces_.push_back(piece);
        }
    }

    // What completes the line end of the last line so far: nothing after a LF, a LF after
    // a lone CR (kept as the line's end), else a whole line end.
    std::string_view LastLineCompletion(std::string_view eol) const {
        if (pieces_.empty() || pieces_.back().back() == '\n') {
            return {};
        }
        return pieces_.back().back() == '\r' ? "\n" : eol;
    }

    const std::vector<std::string_view>& All() const { return pieces_; }

private:
    std::vector<std::string_view> pieces_;
};

// Names a read would not find again, or that would break the lines around them.
bool BreaksStructure(std::string_view section, std::string_view key, std::string_view value) {
    const auto hasLineBreak = [](std::string_view s) {
        return s.find_first_of("\r\n") != std::string_view::npos;
    };
    const std::string_view trimmedKey = Trim(key);
    return hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) ||
           section.find(']') != std::string_view::npos || Trim(section) != section ||
           key.find('=') != std::string_view::npos || trimmedKey.empty() ||
           trimmedKey.front() == '[' || trimmedKey.front() == ';';
}

bool WriteAll(int fd, std::string_view content) {
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes a temporary file beside `path` and renames it over the old one.
bool ReplaceFile(const std::string& path, const Pieces& content) {
    static std::atomic<unsigned> counter{0};
    struct stat old {};
    const bool existed = ::stat(path.c_str(), &old) == 0;
    if (existed && ::access(path.c_str(), W_OK) != 0) {
        return false;
    }
    const std::string temporary =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.Get() < 0) {
        return false;
    }
    bool ok = std::ranges::all_of(
        content.All(), [&file](std::string_view piece) { return WriteAll(file.Get(), piece); });
    if (ok && existed) {
        ok = ::fchmod(file.Get(), old.st_mode & 07777) == 0;
    }
    ok = file.Close() && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// A link to a settings file is followed, so the file is replaced and the link kept.
std::string ResolvedPath(const std::string& path) {
    std::error_code error;
    const auto resolved = std::filesystem::canonical(path, error);
    return error ? path : resolved.string();
}

}  // namespace

// Only a regular file is read: a folder or a device named in its place cannot be.
bool Readable(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size <= kMaxFileSize && ::access(path.c_str(), R_OK) == 0;
}

Document::Document(std::string text) : text_(std::move(text)) {
    // Lines under a repeated section header belong to no section a lookup can reach.
    std::optional<std::uint32_t> current;
    std::vector<KeyPlace> keys;
    ForEachLine(text_, [&](std::size_t begin, std::size_t end, std::size_t next) {
        const std::string_view line = Trim(std::string_view(text_).substr(begin, end - begin));
        if (line.empty()) {
            return;
        }
        if (const auto name = SectionName(line)) {
            const auto number = static_cast<std::uint32_t>(sections_.size());
            const bool isNew = sectionNumbers_.try_emplace(LowerAsciiCopy(*name), number).second;
            current = isNew ? std::optional(number) : std::nullopt;
            if (isNew) {
                sections_.emplace_back().addAt = next;
            }
            return;
        }
        if (!current) {
            return;
        }
        sections_[*current].addAt = next;
        const std::size_t equals = line.find('=');
        if (line.front() == ';' || equals == std::string_view::npos) {
            return;  // a comment, or a line that sets nothing
        }
        const std::string_view name = Trim(line.substr(0, equals));
        const auto at = [this](std::string_view part) {
            return static_cast<std::uint32_t>(part.data() - text_.data());
        };
        keys.push_back({*current, at(name), static_cast<std::uint32_t>(name.size()),
                        at(line) + static_cast<std::uint32_t>(equals) + 1,
                        static_cast<std::uint32_t>(end)});
    });
    sectionsRead_ = static_cast<std::uint32_t>(sections_.size());
    keys_ = KeyTable(text_, std::move(keys));
}

std::optional<Document> Document::Read(const std::string& path) {
    // A name the system cannot look up (too long, a loop of links) reads as nothing.
    std::error_code lookup;
    const bool exists = std::filesystem::exists(path, lookup);
    if (lookup) {
        return std::nullopt;
    }
    if (!exists) {
        return Document();
    }
    auto text = ReadWholeFile(path);
    if (!text) {
        return std::nullopt;
    }
    try {
        return Document(std::move(*text));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<std::uint32_t> Document::SectionNumber(std::string_view section) const {
    const auto found = sectionNumbers_.find(LowerAsciiCopy(section));
    return found != sectionNumbers_.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<std::string> Document::Value(std::string_view section, std::string_view key) const {
    const auto number = SectionNumber(section);
    if (!number) {
        return std::nullopt;
    }
    const std::string_view name = Trim(key);
    std::string_view stored;
    if (const KeyPlace* place = keys_.Find(text_, *number, name)) {
        const auto replacement = replaced_.find(place->valueBegin);
        stored = replacement != replaced_.end()
                     ? std::string_view(replacement->second.value)
                     : std::string_view(text_).substr(place->valueBegin,
                                                      place->valueEnd - place->valueBegin);
    } else {
        const Section& found = sections_[*number];
        const auto added = found.addedByName.find(LowerAsciiCopy(name));
        if (added == found.addedByName.end()) {
            return std::nullopt;
        }
        stored = found.added[added->second].value;
    }
    return std::string(Trim(stored).substr(0, kMaxValueLength));
}

bool Document::Set(std::string_view section, std::string_view key, std::string_view value) {
    if (BreaksStructure(section, key, value)) {
        return false;
    }
    auto number = SectionNumber(section);
    if (!number) {
        number = static_cast<std::uint32_t>(sections_.size());
        sections_.emplace_back().name = section;
        sectionNumbers_.emplace(LowerAsciiCopy(section), *number);
    }
    const std::string_view name = Trim(key);
    if (const KeyPlace* place = keys_.Find(text_, *number, name)) {
        replaced_.insert_or_assign(place->valueBegin,
                                   Replacement{place->valueEnd, std::string(value)});
        return true;
    }
    Section& target = sections_[*number];
    const auto [added, isNew] =
        target.addedByName.try_emplace(LowerAsciiCopy(name), target.added.size());
    if (isNew) {
        target.added.push_back({std::string(key), std::string(value)});
    } else {
        target.added[added->second].value = value;
    }
    return true;
}

std::string Document::AddedLines(const Section& section, std::string_view eol) const {
    std::string lines;
    for (const AddedKey& key : section.added) {
        lines.append(key.name).append("=").append(key.value).append(eol);
    }
    return lines;
}

bool Document::Save(const std::string& path) const {
    try {
        const std::string_view eol = LineEnd(text_);
        // The texts made for the save; a deque keeps each where it is as it grows, so the
        // pieces' views of them stay good.
        std::deque<std::string> made;
        // The edits inside the text read, in the order they stand: values replaced over
        // [at, end), and keys added at the end of their section. What an edit is comes with
        // it: an empty value replaced is an empty span too, yet goes on its key's line.
        struct Splice {
            std::size_t at;
            std::size_t end;
            bool addsLines;
            std::string_view text;
        };
        std::vector<Splice> splices;
        for (const auto& [at, replacement] : replaced_) {
            splices.push_back({at, replacement.end, false, replacement.value});
        }
        for (std::uint32_t number = 0; number < sectionsRead_; ++number) {
            const Section& section = sections_[number];
            if (!section.added.empty()) {
                splices.push_back({section.addAt, section.addAt, true,
                                   made.emplace_back(AddedLines(section, eol))});
            }
        }
        // A value that ends the file without a line end stands where its section's added
        // keys go: the value first, then the lines after it.
        std::ranges::sort(splices, {}, [](const Splice& splice) {
            return std::pair(splice.at, splice.addsLines);
        });

        Pieces pieces;
        const std::string_view text(text_);
        std::size_t kept = 0;
        for (const Splice& splice : splices) {
            pieces.Add(text.substr(kept, splice.at - kept));
            if (splice.addsLines) {
                pieces.Add(pieces.LastLineCompletion(eol));  // the section ends the file
            }
            pieces.Add(splice.text);
            kept = splice.end;
        }
        pieces.Add(text.substr(kept));
        for (std::size_t number = sectionsRead_; number < sections_.size(); ++number) {
            pieces.Add(pieces.LastLineCompletion(eol));
            const Section& section = sections_[number];
            pieces.Add(made.emplace_back("[" + section.name + "]" + std::string(eol) +
                                         AddedLines(section, eol)));
        }
        return ReplaceFile(ResolvedPath(path), pieces);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::optional<std::string> ReadString(const std::string& path, std::string_view section,
                                      std::string_view key) {
    const auto document = Document::Read(path);
    return document ? document->Value(section, key) : std::nullopt;
}

bool WriteString(const std::string& path, std::string_view section, std::string_view key,
                 std::string_view value) {
    const std::string target = ResolvedPath(path);
    auto document = Document::Read(target);
    return document && document->Set(section, key, value) && document->Save(target);
}

}  // namespace baslink::ini
