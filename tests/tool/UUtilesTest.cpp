/*
 * Tests the INI helpers: the settings-file name made from a path, IniFileWriter gathering keys and
 * writing them in one go as CRLF lines, IniFileReader answering every key from a single reading,
 * the number rules used when a read is not textual, Windows-1252 text, and the messages recorded
 * when a file cannot be written or read. Each test works in its own temporary folder. Its messages
 * are compared, in order, through recorded_.messages. A read of a missing file throws
 * ProgramEnded.
 */
#include "UUtiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "RecordedMessages.h"

namespace {

using namespace quorvan;

class UUtilesTest : public ::testing::Test {
protected:
    // Every helper works under folder_, so a folder that could not be made stops the test here.
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    QString Path(const QString& name) const { return QDir(folder_.path()).filePath(name); }
    // An unopenable file gives an empty array, so the comparison fails instead of the test
    // crashing.
    QByteArray Content(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Raw bytes, with no CRLF conversion, so a test can feed LF-only lines the writer never makes.
    void Put(const QString& path, const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir folder_;
    RecordedMessages recorded_;
};

// Only the last dot of the file name counts: "a.b.c" gives "a.b.ini", and the dot in
// "herr.amientas" is left alone because it is in a folder name.
TEST_F(UUtilesTest, NombreFicheroIniReplacesOnlyTheFileNamesExtension) {
    EXPECT_EQ(NombreFicheroIni("/opt/herramientas/Config.exe"), "/opt/herramientas/Config.ini");
    EXPECT_EQ(NombreFicheroIni("/opt/herramientas/quorvan"), "/opt/herramientas/quorvan.ini");
    EXPECT_EQ(NombreFicheroIni("/opt/herr.amientas/quorvan"), "/opt/herr.amientas/quorvan.ini");
    EXPECT_EQ(NombreFicheroIni("a.b.c"), "a.b.ini");
}

TEST_F(UUtilesTest, AWriterSavesAllItsKeysAndAReaderAnswersThemFromOneReading) {
    const QString settings = Path("quorvan.ini");
    IniFileWriter writer(settings);
    writer.Set("POS", "Pos_X", "-5");
    writer.Set("CONFIG", "Puerto", " 3 ");
    ASSERT_TRUE(writer.Write());
    // Sections come out in the order Set was first called, not sorted, and the value " 3 " is
    // written with its blanks.
    EXPECT_EQ(Content(settings), "[POS]\r\nPos_X=-5\r\n[CONFIG]\r\nPuerto= 3 \r\n");

    const IniFileReader reader(settings);
    // Removing the file before any Read proves the constructor already holds the whole content.
    ASSERT_TRUE(QFile::remove(settings));  // every key is answered from the one reading
    // Section and key names match regardless of case.
    EXPECT_EQ(reader.Read("pos", "POS_X", false), "-5");
    EXPECT_EQ(reader.Read("POS", "Pos_X", true), "-5");
    EXPECT_EQ(reader.Read("CONFIG", "Puerto", true), "3") << "blanks are not kept";
    // With true a missing key reads as empty text; with false it reads as "0", as does a missing
    // section.
    EXPECT_EQ(reader.Read("CONFIG", "Falta", true), "");
    EXPECT_EQ(reader.Read("CONFIG", "Falta", false), "0");
    EXPECT_EQ(reader.Read("Otra", "Puerto", false), "0");
    EXPECT_TRUE(recorded_.messages.isEmpty());
}

TEST_F(UUtilesTest, IntegerReadsFollowTheIniNumberRules) {
    const QString file = Path("datos.int");
    // LF-only lines, which the reader accepts as well.
    Put(file, "[A]\nDec=12\nHex=0x1F\nDollar=$10\nCero=0\nTexto=abc\nVacio=\nX=x1F\n");
    const IniFileReader reader(file);
    EXPECT_EQ(reader.Read("A", "Dec", false), "12");
    // "0x1F" is read as 31, "$10" as 16 and "x1F" as 31; "abc" and an empty value give "0".
    EXPECT_EQ(reader.Read("A", "Hex", false), "31");
    EXPECT_EQ(reader.Read("A", "Dollar", false), "16");
    EXPECT_EQ(reader.Read("A", "Cero", true), "0");
    EXPECT_EQ(reader.Read("A", "Texto", false), "0");
    EXPECT_EQ(reader.Read("A", "Vacio", false), "0");
    EXPECT_EQ(reader.Read("A", "X", false), "31");
}

TEST_F(UUtilesTest, TextsCrossTheFileAsWindows1252) {
    const QString file = Path("nombres.int");
    ASSERT_TRUE(EscribeCadenaIni(file, "Instrucciones", "7_1", QStringLiteral("Señal €")));
    // ñ is byte F1 and € is byte 80; the literal is split so the 'a' after F1 is not taken into
    // the hex escape.
    EXPECT_EQ(Content(file), QByteArray("[Instrucciones]\r\n7_1=Se\xF1"
                                        "al \x80\r\n"));
    EXPECT_EQ(IniFileReader(file).Read("Instrucciones", "7_1", true), QStringLiteral("Señal €"));
}

TEST_F(UUtilesTest, EveryKeyASaveCannotWriteIsReported) {
    IniFileWriter settings(Path("no-existe/quorvan.ini"));
    settings.Set("POS", "Alto", "1");
    settings.Set("POS", "Ancho", "2");
    // Each key of the failed writer is reported, so the same path appears twice.
    EXPECT_FALSE(settings.Write());
    EXPECT_FALSE(EscribeCadenaIni(Path("no-existe/a.int"), "CONFIG", "Puerto", "1"));
    const QString tooLong = Path(QString(300, 'a') + ".int");  // as typed in the save dialog
    EXPECT_FALSE(EscribeCadenaIni(tooLong, "CONFIG", "Puerto", "1"));
    IniFileWriter partly(Path("b.int"));  // a key that would break its line, beside a good one
    partly.Set("A", "B=C", "1");
    partly.Set("A", "B", "2");
    EXPECT_FALSE(partly.Write());
    // The good key is still written while the whole Write reports failure.
    EXPECT_EQ(Content(Path("b.int")), "[A]\r\nB=2\r\n");
    EXPECT_EQ(recorded_.messages,
              QStringList({"Error en Fichero: " + Path("no-existe/quorvan.ini"),
                           "Error en Fichero: " + Path("no-existe/quorvan.ini"),
                           "Error en Fichero: " + Path("no-existe/a.int"),
                           "Error en Fichero: " + tooLong, "Error en Fichero: " + Path("b.int")}));
}

TEST_F(UUtilesTest, ReadingAMissingFileReportsItAndEndsTheProgram) {
    // A missing file and a folder both throw, each with its own message.
    EXPECT_THROW(IniFileReader(Path("quorvan.ini")), ProgramEnded);
    EXPECT_THROW(IniFileReader(folder_.path()), ProgramEnded);
    EXPECT_EQ(recorded_.messages,
              QStringList({"No se ha encontrado el fichero " + Path("quorvan.ini"),
                           "No se ha encontrado el fichero " + folder_.path()}));
}

}  // namespace
