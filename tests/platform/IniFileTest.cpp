/*
 * Exercises the INI reader and writer against real files in a fresh folder for each test. It
 * covers lookups that ignore case and trim values, which entry wins when sections or keys repeat,
 * the value length and file size limits, and what happens when memory runs short. It also covers
 * writes that replace a value in place, append keys and sections, keep every other byte, refuse
 * names and values a later read could not find, and leave no temporary file behind. Each test
 * builds its file with Put, acts through ReadString, WriteString or a Document, and checks the
 * resulting bytes with Content.
 */
#include "IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "FailingAllocations.h"
#include "IniTestFolder.h"

namespace {

namespace fs = std::filesystem;
using baslink::ini::Document;
using baslink::ini::kMaxFileSize;
using baslink::ini::ReadString;
using baslink::ini::WriteString;

// The fixture names one file, file.ini, inside the base class's fresh folder, and binds the base's
// path-taking Put and Content to it.
class IniFileTest : public IniTestFolder {
protected:
    void SetUp() override {
        // The base SetUp must run first because it creates folder_, which path_ is built from.
        IniTestFolder::SetUp();
        path_ = (folder_ / "file.ini").string();
    }

    void Put(const std::string& content) const { IniTestFolder::Put(path_, content); }
    std::string Content() const { return IniTestFolder::Content(path_); }

    std::string path_;
};

TEST_F(IniFileTest, ReadsMatchWithoutRegardToCaseAndTrimValues) {
    // Line ends are mixed on purpose: [Config] uses CRLF and [POS] uses bare LF. The Puerto value
    // is padded with spaces and a tab, which the read must trim to 7.
    Put("[Config]\r\nPuerto =  7 \t\r\nNumInstrucciones=31\r\n[POS]\nPos_X=12\n");
    EXPECT_EQ(ReadString(path_, "CONFIG", "puerto"), "7");
    EXPECT_EQ(ReadString(path_, "config", "NUMINSTRUCCIONES"), "31");
    EXPECT_EQ(ReadString(path_, "pos", "POS_X"), "12");
    EXPECT_EQ(ReadString(path_, "CONFIG", "Pos_X"), std::nullopt) << "keys belong to a section";
    EXPECT_EQ(ReadString(path_, "Otra", "Puerto"), std::nullopt);
    // A file that does not exist reads as a missing key, not as an error.
    EXPECT_EQ(ReadString((folder_ / "missing.ini").string(), "CONFIG", "Puerto"), std::nullopt);
}

TEST_F(IniFileTest, ReadsSkipCommentsAndTakeTheFirstOfRepeatedEntries) {
    // The commented line comes before the first real Clave, so skipping it is what makes uno the
    // answer. [a] differs from [A] only in case, so it counts as a repeat of the same section.
    Put("[A]\n;Clave=comentario\nClave=uno\nClave=dos\nVacia=\n[a]\nClave=tres\nOtra=4\n");
    EXPECT_EQ(ReadString(path_, "A", "Clave"), "uno");
    EXPECT_EQ(ReadString(path_, "A", "Vacia"), "") << "an empty value is present, not missing";
    EXPECT_EQ(ReadString(path_, "A", "Otra"), std::nullopt) << "only the first [A] counts";
}

TEST_F(IniFileTest, ReadCutsLongValues) {
    // 3000 characters is more than the value limit, so the read returns the value cut to
    // kMaxValueLength rather than nothing.
    Put("[A]\nLargo=" + std::string(3000, 'x') + "\n");
    EXPECT_EQ(ReadString(path_, "A", "Largo")->size(), baslink::ini::kMaxValueLength);
}

TEST_F(IniFileTest, AFolderInPlaceOfTheFileIsNeitherReadNorWritten) {
    // The fixture's folder itself is passed as the file path, and each entry point must turn it
    // down.
    EXPECT_EQ(ReadString(folder_.string(), "A", "Clave"), std::nullopt);
    EXPECT_FALSE(Document::Read(folder_.string()));
    EXPECT_FALSE(WriteString(folder_.string(), "A", "Clave", "1"));
}

TEST_F(IniFileTest, AFileOverTheSizeLimitIsNeitherReadNorWritten) {
    Put("[A]\nClave=1\n");
    fs::resize_file(path_, kMaxFileSize);  // a sparse file: zeros after the key
    EXPECT_EQ(ReadString(path_, "A", "Clave"), "1") << "a file of the limit is still read";
    // One byte over the limit makes every entry point refuse the file, the write included.
    fs::resize_file(path_, kMaxFileSize + 1);
    EXPECT_FALSE(baslink::ini::Readable(path_));
    EXPECT_EQ(ReadString(path_, "A", "Clave"), std::nullopt);
    EXPECT_FALSE(Document::Read(path_));
    EXPECT_FALSE(WriteString(path_, "A", "Clave", "2"));
    EXPECT_EQ(fs::file_size(path_), kMaxFileSize + 1) << "a refused write leaves the file";
}

TEST_F(IniFileTest, AReadThatFindsNoMemoryForTheTextReadsNothing) {
    // The 100,000-character comment line makes the text far larger than the 32 * 1024 passed to
    // FailingAllocations, so inside the block below the read and the write both fail.
    const std::string content = "[A]\nClave=1\n;" + std::string(100'000, '-') + "\n";
    Put(content);
    {
        const FailingAllocations noMemory(32 * 1024);
        EXPECT_EQ(ReadString(path_, "A", "Clave"), std::nullopt);
        EXPECT_FALSE(WriteString(path_, "A", "Clave", "2"));
    }
    // With the block closed, the file is unchanged byte for byte and reads normally again, so the
    // failed write left nothing half done.
    EXPECT_EQ(Content(), content);
    EXPECT_EQ(ReadString(path_, "A", "Clave"), "1");
}

TEST_F(IniFileTest, ADocumentAnswersEveryKeyFromItsOneReading) {
    Put("[A]\nClave=uno\nOtra=1\n");
    // The document is read once here. The file is then rewritten and removed, yet the document
    // keeps answering from this one reading.
    const auto document = Document::Read(path_);
    ASSERT_TRUE(document);
    Put("[A]\nClave=dos\n");
    EXPECT_EQ(ReadString(path_, "A", "Clave"), "dos");
    fs::remove(path_);
    // The lookup ignores case and trims the key passed in, so " CLAVE " matches Clave.
    EXPECT_EQ(document->Value("a", " CLAVE "), "uno");
    EXPECT_EQ(document->Value("A", "Otra"), "1");
    EXPECT_EQ(ReadString(path_, "A", "Clave"), std::nullopt);
}

// A key whose value is empty is replaced on its own line like any other, wherever it stands
// and however its writes are made: one file write each, or one document saved once.
TEST_F(IniFileTest, AnEmptyValueIsReplacedWhereItStands) {
    struct Write {
        const char* key;
        const char* value;
    };
    // Each row lists its writes in order, whether they go straight to the file one by one or into
    // a single document saved once at the end, and gives the exact bytes expected afterwards.
    const struct {
        const char* name;
        std::string before;
        std::vector<Write> writes;
        bool oneDocument;
        std::string after;
    } rows[] = {
        {"amid the file", "[s]\r\na=\r\nb=1\r\n", {{"a", "X"}}, false, "[s]\r\na=X\r\nb=1\r\n"},
        {"ending a file without a line end", "[s]\r\na=", {{"a", "X"}}, false, "[s]\r\na=X"},
        {"empty over empty, twice",
         "[s]\r\na=\r\n",
         {{"a", ""}, {"a", ""}},
         false,
         "[s]\r\na=\r\n"},
        {"empty over empty, twice, without a line end",
         "[s]\nk=",
         {{"k", ""}, {"k", ""}},
         false,
         "[s]\nk="},
        {"an empty file, written empty and then with a value",
         "",
         {{"k", ""}, {"k", "v"}},
         false,
         "[S]\r\nk=v\r\n"},
        {"in one document, amid the file",
         "[s]\r\na=\r\nb=1\r\n",
         {{"a", "X"}, {"b", ""}},
         true,
         "[s]\r\na=X\r\nb=\r\n"},
        // The value and the key added to its section both stand at the end of the file.
        {"in one document, before a key added after it",
         "[s]\r\na=",
         {{"a", "X"}, {"c", "2"}},
         true,
         "[s]\r\na=X\r\nc=2\r\n"},
        {"in one document, after a key added before it",
         "[s]\na=",
         {{"c", "2"}, {"a", "X"}},
         true,
         "[s]\na=X\nc=2\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Put(row.before);
        // The document is read even for rows that write straight to the file, where it goes
        // unused. ASSERT stops the row if that read fails.
        auto document = Document::Read(path_);
        ASSERT_TRUE(document);
        for (const Write& write : row.writes) {
            // Section S is written while the file holds [s], so every write also checks that
            // sections match without regard to case. Only the empty file gets a new [S] header.
            ASSERT_TRUE(row.oneDocument ? document->Set("S", write.key, write.value)
                                        : WriteString(path_, "S", write.key, write.value));
        }
        if (row.oneDocument) {
            ASSERT_TRUE(document->Save(path_));
        }
        EXPECT_EQ(Content(), row.after);
        // The last write of each row is read back through the lowercase section name.
        EXPECT_EQ(ReadString(path_, "s", row.writes.back().key), row.writes.back().value);
    }
}

TEST_F(IniFileTest, WriteCreatesAMissingFileWithOneSectionAndKey) {
    // With no file present, the write creates one with CRLF line ends holding just the section
    // header and the key.
    ASSERT_TRUE(WriteString(path_, "CONFIG", "Puerto", "3"));
    EXPECT_EQ(Content(), "[CONFIG]\r\nPuerto=3\r\n");
}

TEST_F(IniFileTest, WriteReplacesInPlaceAndKeepsEverythingElseByteForByte) {
    const std::string before =
        "; cabecera\n[POS]\nPos_X = 10\n  Pos_Y=20   \n\n[Otra]\nX=\xE1\xF1\n";
    Put(before);
    // Only the text after '=' changes. The space before '=', the indented key with trailing
    // blanks, the blank line, the comment and the other section's eight-bit bytes all stay as they
    // were.
    ASSERT_TRUE(WriteString(path_, "pos", "POS_X", "-5"));
    EXPECT_EQ(Content(), "; cabecera\n[POS]\nPos_X =-5\n  Pos_Y=20   \n\n[Otra]\nX=\xE1\xF1\n");
    EXPECT_EQ(ReadString(path_, "POS", "Pos_X"), "-5");
}

TEST_F(IniFileTest, WriteAppendsNewKeysToTheirSectionAndNewSectionsToTheEnd) {
    // The file ends with A=2 and no line end. Adding B to [COLS] must first end that line, and
    // every line added uses CRLF like the file's own lines.
    Put("[POS]\r\nPos_X=1\r\n\r\n[COLS]\r\nA=2");
    // Ancho lands right after Pos_X, ahead of the blank line before [COLS], so a new key joins its
    // section's last key rather than following the blank line.
    ASSERT_TRUE(WriteString(path_, "POS", "Ancho", "800"));
    ASSERT_TRUE(WriteString(path_, "COLS", "B", "3"));
    ASSERT_TRUE(WriteString(path_, "CONFIG", "Puerto", "1"));
    EXPECT_EQ(Content(),
              "[POS]\r\nPos_X=1\r\nAncho=800\r\n\r\n[COLS]\r\nA=2\r\nB=3\r\n"
              "[CONFIG]\r\nPuerto=1\r\n");
}

TEST_F(IniFileTest, ACarriageReturnThatEndsTheFileEndsItsLastLine) {
    // A lone CR at the end of the file counts as a line end, so B reads as 1. The write completes
    // that CR with an LF before adding C.
    Put("[A]\r\nB=1\r");
    EXPECT_EQ(ReadString(path_, "A", "B"), "1");
    ASSERT_TRUE(WriteString(path_, "A", "C", "2"));
    EXPECT_EQ(Content(), "[A]\r\nB=1\r\nC=2\r\n");

    // Here the first line ends in LF alone, and the lines added for [Z] use LF too. The final CR
    // is still completed with an LF before them, as in the case above.
    Put("[A]\nB=1\r");
    ASSERT_TRUE(WriteString(path_, "A", "B", "5"));
    ASSERT_TRUE(WriteString(path_, "Z", "C", "2"));
    EXPECT_EQ(Content(), "[A]\nB=5\r\n[Z]\nC=2\n");
    EXPECT_EQ(ReadString(path_, "A", "B"), "5");
}

TEST_F(IniFileTest, WritePassesEightBitTextThroughAndReadsItBack) {
    // The value holds bytes above 0x7F, which must be written and read back unchanged.
    ASSERT_TRUE(WriteString(path_, "Instrucciones", "7_1", "Tama\xF1o \x80"));
    EXPECT_EQ(ReadString(path_, "Instrucciones", "7_1"), "Tama\xF1o \x80");
}

TEST_F(IniFileTest, RefusedWritesLeaveNoTrace) {
    // The folder this path names does not exist, so the write fails and must create nothing.
    const std::string nowhere = (folder_ / "no-such-folder" / "f.ini").string();
    EXPECT_FALSE(WriteString(nowhere, "A", "B", "C"));
    EXPECT_FALSE(fs::exists(nowhere));

    Put("[A]\nB=1\n");
    // Each refused call below leaves the file as it was. The cases are a value carrying a line end
    // and a section header, a key containing '=', a section containing ']', and a key made only of
    // blanks.
    EXPECT_FALSE(WriteString(path_, "A", "B", "2\r\n[Inyectada]"));
    EXPECT_FALSE(WriteString(path_, "A", "B=C", "2"));
    EXPECT_FALSE(WriteString(path_, "A]", "B", "2"));
    EXPECT_FALSE(WriteString(path_, "A", "  ", "2"));
    // Names a read would not find again.
    EXPECT_FALSE(WriteString(path_, "A", "[B", "2"));
    EXPECT_FALSE(WriteString(path_, "A", " ;B", "2"));
    // Blanks around a section name would be lost to the trim on reading, so such names are refused
    // as well.
    EXPECT_FALSE(WriteString(path_, " A", "B", "2"));
    EXPECT_FALSE(WriteString(path_, "A\t", "B", "2"));
    EXPECT_EQ(Content(), "[A]\nB=1\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST_F(IniFileTest, NamesTheSystemCannotLookUpAreRefusedWrites) {
    const fs::path loop = folder_ / "loop.ini";
    // A link that points at itself cannot be resolved. The write must fail and leave the link in
    // place rather than replace it with a file.
    fs::create_symlink(loop, loop);
    EXPECT_FALSE(WriteString(loop.string(), "A", "B", "C"));
    EXPECT_TRUE(fs::is_symlink(loop));

    // A 300-character name exceeds the usual 255-byte limit for one path component, so both the
    // write and the read fail.
    const std::string tooLong = (folder_ / (std::string(300, 'a') + ".ini")).string();
    EXPECT_FALSE(WriteString(tooLong, "A", "B", "C"));
    EXPECT_EQ(ReadString(tooLong, "A", "B"), std::nullopt);
}

TEST_F(IniFileTest, WriteKeepsTheFileModeAndFollowsALink) {
    Put("[A]\nB=1\n");
    // An uncommon mode is set so the check at the end can tell whether the rewritten file kept it.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = folder_ / "link.ini";
    fs::create_symlink(path_, link);
    // The write goes through the link: the link stays a link, and the file it points at takes the
    // new value while keeping its mode.
    ASSERT_TRUE(WriteString(link.string(), "A", "B", "2"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Content(), "[A]\nB=2\n");
    EXPECT_EQ(fs::status(path_).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
