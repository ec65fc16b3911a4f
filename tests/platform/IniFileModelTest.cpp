// INI writes and reads checked against a plain model of the file, over random files: the
// model keeps the file as a list of lines and says, for every write, what the file's bytes
// become and what every key then reads.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "IniFile.h"
#include "IniTestFolder.h"

namespace {

using baslink::ini::Document;

// The file as its lines, each its text and the bytes that end it: "\r\n" or "\n", and for
// the last line "\r" or nothing as well.
class IniModel {
public:
    explicit IniModel(const std::string& text) {
        std::size_t begin = 0;
        while (begin < text.size()) {
            const std::size_t newline = text.find('\n', begin);
            std::string line = text.substr(
                begin, newline == std::string::npos ? std::string::npos : newline - begin);
            std::string end;
            if (newline != std::string::npos) {
                end = "\n";
                begin = newline + 1;
            } else {
                begin = text.size();
            }
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
                end.insert(0, "\r");
            }
            lines_.push_back({line, end});
        }
    }

    std::string Text() const {
        std::string text;
        for (const Line& line : lines_) {
            text += line.text + line.end;
        }
        return text;
    }

    // The first key of the first section of that name; its value trimmed and cut.
    std::optional<std::string> Read(const std::string& section, const std::string& key) const {
        const auto header = FindSection(section);
        if (!header) {
            return std::nullopt;
        }
        for (std::size_t i = *header + 1; i < lines_.size() && !IsHeader(i); ++i) {
            if (const auto equals = KeyEquals(i, key)) {
                return Trim(lines_[i].text.substr(*equals + 1)).substr(0, 2047);
            }
        }
        return std::nullopt;
    }

    // Replaces the value of the key where it stands, or adds the key after the last line of
    // its section that holds anything, or adds the section at the end of the file.
    void Write(const std::string& section, const std::string& key, const std::string& value) {
        const std::string eol = LineEnd();
        const auto header = FindSection(section);
        if (!header) {
            EndLastLine(lines_.size(), eol);
            lines_.push_back({"[" + section + "]", eol});
            lines_.push_back({key + "=" + value, eol});
            return;
        }
        std::size_t last = *header;
        for (std::size_t i = *header + 1; i < lines_.size() && !IsHeader(i); ++i) {
            if (Trim(lines_[i].text).empty()) {
                continue;
            }
            last = i;
            if (const auto equals = KeyEquals(i, key)) {
                lines_[i].text = lines_[i].text.substr(0, *equals + 1) + value;
                return;
            }
        }
        EndLastLine(last + 1, eol);
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                      {key + "=" + value, eol});
    }

private:
    struct Line {
        std::string text;
        std::string end;
    };

    static std::string Trim(const std::string& text) {
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos) {
            return {};
        }
        return text.substr(first, text.find_last_not_of(" \t") - first + 1);
    }

    static bool SameName(const std::string& a, const std::string& b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
            if (lower(a[i]) != lower(b[i])) {
                return false;
            }
        }
        return true;
    }

    bool IsHeader(std::size_t i) const {
        const std::string line = Trim(lines_[i].text);
        return !line.empty() && line[0] == '[';
    }

    // Only a section's first header leads to it.
    std::optional<std::size_t> FindSection(const std::string& section) const {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (IsHeader(i)) {
                const std::string line = Trim(lines_[i].text);
                if (SameName(Trim(line.substr(1, line.find(']') - 1)), section)) {
                    return i;
                }
            }
        }
        return std::nullopt;
    }

    // Where the "=" of line i stands, when the line sets `key`.
    std::optional<std::size_t> KeyEquals(std::size_t i, const std::string& key) const {
        const std::string& text = lines_[i].text;
        const std::string line = Trim(text);
        const std::size_t equals = text.find('=');
        if (line.empty() || line[0] == ';' || equals == std::string::npos ||
            !SameName(Trim(text.substr(0, equals)), Trim(key))) {
            return std::nullopt;
        }
        return equals;
    }

    // The end of the file's first line that has a LF; CR LF when none has.
    std::string LineEnd() const {
        for (const Line& line : lines_) {
            if (line.end.ends_with('\n')) {
                return line.end;
            }
        }
        return "\r\n";
    }

    // Ends the line before `next` when it is the last and has no whole line end.
    void EndLastLine(std::size_t next, const std::string& eol) {
        if (next == 0) {
            return;
        }
        std::string& end = lines_[next - 1].end;
        if (end.empty()) {
            end = eol;
        } else if (end == "\r") {
            end = "\r\n";
        }
    }

    std::vector<Line> lines_;
};

// Names with other cases of one another, and high bytes (matched as they are).
const std::vector<std::string> kSections = {"A", "Config", "Secci\xF3n", "Z"};
const std::vector<std::string> kKeys = {"B", "Clave", "Pos_X", "\xE1rbol", "\xC1rbol", "Nueva"};

class RandomIni {
public:
    explicit RandomIni(unsigned seed) : random_(seed) {}

    bool OneIn(int n) { return Below(n) == 0; }
    std::size_t Below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }
    template <typename T>
    const T& Pick(const std::vector<T>& from) {
        return from[Below(from.size())];
    }

    std::string OtherCase(std::string name) {
        for (char& c : name) {
            if (OneIn(2) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
                c = static_cast<char>(c ^ 0x20);
            }
        }
        return name;
    }

    std::string Blanks() { return Pick(std::vector<std::string>{"", "", "", " ", "\t", "  "}); }

    std::string Value() {
        switch (Below(9)) {
            case 0:
            case 1:
                return "";
            case 2:
                return Blanks();
            case 3:
                return std::string(2047 + Below(3) * 500, 'v');
            case 4:
                return "Tama\xF1o \x80\xFF";
            case 5:
                return " =;[x] ";
            default:
                return std::to_string(Below(1000));
        }
    }

    std::string Key() { return Blanks() + OtherCase(Pick(kKeys)) + Blanks(); }

    // A file of a few lines: keys before any section, sections repeated in other cases,
    // comments, lines without "=", blank lines; CR LF or LF, now and then mixed; a last
    // line ended, unended or ended by a lone CR.
    std::string File() {
        const std::string eol = OneIn(2) ? "\r\n" : "\n";
        std::string text;
        const std::size_t lines = Below(12);
        for (std::size_t n = 0; n < lines; ++n) {
            switch (Below(10)) {
                case 0:
                case 1:
                    text += Blanks() + "[" + Blanks() + OtherCase(Pick(kSections)) + Blanks() +
                            "]" + (OneIn(4) ? " ; nota" : "");
                    break;
                case 2:
                    text += ";" + Key() + "=comentario";
                    break;
                case 3:
                    text += Blanks();
                    break;
                case 4:
                    text += "sin igual";
                    break;
                default:
                    text += Key() + "=" + Value();
                    break;
            }
            text += OneIn(8) ? (eol == "\n" ? "\r\n" : "\n") : eol;
        }
        switch (Below(4)) {
            case 0:
                if (!text.empty()) {
                    text.resize(text.size() - (text.ends_with("\r\n") ? 2 : 1));
                }
                break;
            case 1:
                text += Key() + "=" + Value() + (OneIn(2) ? "\r" : "");
                break;
            default:
                break;
        }
        return text;
    }

private:
    std::mt19937 random_;
};

struct Write {
    std::string section;
    std::string key;
    std::string value;
};

class IniFileModelTest : public IniTestFolder {
protected:
    // Every key of every section reads as the model says, from the document given.
    static void ExpectKeysAsModelled(const Document& document, const IniModel& model) {
        for (const std::string& section : kSections) {
            for (const std::string& key : kKeys) {
                ASSERT_EQ(document.Value(section, key), model.Read(section, key))
                    << "[" << section << "] " << key;
            }
        }
    }
};

// The text with its line ends spelled out, a line of the file a line of the message.
std::string Shown(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        shown += c == '\r' ? "\\r" : c == '\n' ? "\\n\n" : std::string(1, c);
    }
    return shown;
}

TEST_F(IniFileModelTest, WritesAndReadsAgreeWithAPlainModelOfTheLines) {
    const std::string byKey = (folder_ / "by-key.ini").string();
    const std::string byDocument = (folder_ / "by-document.ini").string();
    constexpr unsigned kCases = 3000;
    for (unsigned seed = 0; seed < kCases; ++seed) {
        RandomIni random(seed);
        const std::string before = random.File();
        std::vector<Write> writes(1 + random.Below(8));
        for (Write& write : writes) {
            write = {random.OtherCase(random.Pick(kSections)), random.Key(), random.Value()};
        }
        SCOPED_TRACE("case " + std::to_string(seed) + ", the file before:\n" + Shown(before));

        Put(byKey, before);
        Put(byDocument, before);
        auto document = Document::Read(byDocument);
        ASSERT_TRUE(document);
        IniModel model(before);
        for (const Write& write : writes) {
            SCOPED_TRACE("write [" + write.section + "] '" + write.key + "' = '" +
                         write.value.substr(0, 20) + "'");
            model.Write(write.section, write.key, write.value);

            ASSERT_TRUE(baslink::ini::WriteString(byKey, write.section, write.key, write.value));
            ASSERT_EQ(Shown(Content(byKey)), Shown(model.Text()));
            ASSERT_EQ(baslink::ini::ReadString(byKey, write.section, write.key),
                      model.Read(write.section, write.key));
            const auto reread = Document::Read(byKey);
            ASSERT_TRUE(reread);
            ASSERT_NO_FATAL_FAILURE(ExpectKeysAsModelled(*reread, model));

            ASSERT_TRUE(document->Set(write.section, write.key, write.value));
            ASSERT_NO_FATAL_FAILURE(ExpectKeysAsModelled(*document, model));
        }
        ASSERT_TRUE(document->Save(byDocument));
        ASSERT_EQ(Shown(Content(byDocument)), Shown(model.Text())) << "one document saved once";
    }
}

}  // namespace
