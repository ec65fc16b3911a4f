// Saving the exchange table to an exchange file and opening it again.

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "ExchangeFileDialogs.h"
#include "IniFile.h"
#include "WindowFixture.h"

namespace {

// The dialogs answer with a fixed name (empty for cancel) and count their runs.
struct Dialogs {
    QString answer;
    int runs = 0;
};

void AnswerDialogs(WindowFixture& f, Dialogs& dialogs) {
    // One lambda serves both the save and the open dialog, so a test changes both answers at once
    // by changing dialogs.answer. The lambda holds a reference, so dialogs must outlive the
    // window's use of it.
    const auto answer = [&dialogs](QWidget*) {
        ++dialogs.runs;
        return dialogs.answer;
    };
    f.window->SetExchangeFileDialogs({answer, answer});
}

// Nine column values for a row, two of them carrying the row number so rows and generations stay
// distinguishable.
QStringList Sample(int row) {
    return {
        QString::number(row), "3", "40", "TEMP " + QString::number(row), "2", "7", "1", "8", "AUX"};
}

// The keys of a row in the saved order, for a row given as columns 1 to 9.
QByteArray SavedRow(int n, const QStringList& c) {
    const QByteArray row = QByteArray::number(n);
    QByteArray text;
    // Keys follow the column order, except that column 4's text is saved under 7_ and columns 5 to
    // 8 under 3_ to 6_. For example, row 2 yields 0_2, 1_2, 2_2, 7_2, 3_2 and so on, each line
    // ending in CRLF.
    const std::pair<const char*, QString> keys[] = {{"0_", c[0]}, {"1_", c[1]}, {"2_", c[2]},
                                                    {"7_", c[3]}, {"3_", c[4]}, {"4_", c[5]},
                                                    {"5_", c[6]}, {"6_", c[7]}, {"8_", c[8]}};
    for (const auto& [key, value] : keys) {
        // toLatin1 makes each value one byte per character.
        text += key + row + "=" + value.toLatin1() + "\r\n";
    }
    return text;
}

// A minimal file with LF line ends: NumInstrucciones and port 6 in [CONFIG], then only the 0_ key
// for rows 1 up to rows, each equal to its row number.
QByteArray FileWithRows(int numInstrucciones, int rows) {
    QByteArray text = "[CONFIG]\nNumInstrucciones=" + QByteArray::number(numInstrucciones) +
                      "\nPuerto=6\n[Instrucciones]\n";
    for (int n = 1; n <= rows; ++n) {
        text += "0_" + QByteArray::number(n) + "=" + QByteArray::number(n) + "\n";
    }
    return text;
}

// Row n of a table told apart from those of other generations.
QStringList Table(int generation, int n) {
    // Generation 1 gives rows numbered 101 to 130 and generation 2 gives 201 to 230, so a table
    // from one generation never equals the other's.
    return Sample(100 * generation + n);
}

constexpr auto kSizeLimit = static_cast<qint64>(baslink::ini::kMaxFileSize);

// An exchange file just under the size limit, a key a line: the table of a generation
// among some 280,000 other keys, before it, beside it in its section and after it.
QByteArray FileAtTheSizeLimit(int generation) {
    // Three fills put about a third of the limit before [CONFIG]. They then grow [Instrucciones]
    // to two thirds with extra keys after the table, and fill [Otra] to within 100 bytes of the
    // limit.
    QByteArray text = "; notas de la obra\r\n[Notas]\r\n";
    const auto fill = [&text](const QByteArray& prefix, qsizetype upTo) {
        // The loop stops at the first line that reaches upTo, so each fill may run past it by one
        // line.
        for (int n = 0; text.size() < upTo; ++n) {
            text += prefix + QByteArray::number(n) + "=relleno " + QByteArray::number(n) + "\r\n";
        }
    };
    fill("Nota_", kSizeLimit / 3);
    // The port equals the generation, so the files for generations 1 and 2 differ only in the port
    // and the table values. Version is a key the save leaves alone.
    text += "[CONFIG]\r\nNumInstrucciones=31\r\nPuerto=" + QByteArray::number(generation) +
            "\r\nVersion=2\r\n[Instrucciones]\r\n";
    for (int n = 1; n <= 30; ++n) {
        text += SavedRow(n, Table(generation, n));
    }
    fill("Comentario_", 2 * kSizeLimit / 3);
    text += "[Otra]\r\n";
    fill("Clave_", kSizeLimit - 100);
    return text;
}

}  // namespace

class ExchangeFileTest : public QObject {
    Q_OBJECT

private slots:
    void savingWritesEveryKeyInItsOrder() {
        WindowFixture f;
        f.Create();
        Dialogs dialogs{f.Path("tabla.int")};
        AnswerDialogs(f, dialogs);
        f.SetRow(5, {"12", "3", "40", "TEMP", "2", "7", "1", "8", "AUX"});
        f.SetRow(6, {"1", "1", "0", "Señal", "4", "2", "1", "0", ""});
        f.Edit("EditPuerto").setText("3");
        f.window->Guardar1Click();

        // A save writes NumInstrucciones as 31 and all 30 rows, even the empty ones, with CRLF
        // line ends.
        QByteArray expected = "[CONFIG]\r\nNumInstrucciones=31\r\nPuerto=3\r\n[Instrucciones]\r\n";
        for (int n = 1; n <= 30; ++n) {
            if (n == 5) {
                expected +=
                    "0_5=12\r\n1_5=3\r\n2_5=40\r\n7_5=TEMP\r\n3_5=2\r\n4_5=7\r\n5_5=1\r\n6_5=8\r\n"
                    "8_5=AUX\r\n";
            } else if (n == 6) {
                // Row 6's text is expected in the file as single bytes, and its empty last column
                // as an empty value.
                expected +=
                    "0_6=1\r\n1_6=1\r\n2_6=0\r\n7_6=Se\xF1"
                    "al\r\n3_6=4\r\n4_6=2\r\n5_6=1\r\n6_6=0\r\n"
                    "8_6=\r\n";
            } else {
                // Every other row is saved with the empty row's values, so each row's nine keys
                // are present.
                expected += SavedRow(n, WindowFixture::EmptyRow());
            }
        }
        QCOMPARE(f.Content(f.Path("tabla.int")), expected);
        QVERIFY(f.messages.isEmpty());
    }

    void savingOverAFileKeepsItsOtherContentAndCancelWritesNothing() {
        WindowFixture f;
        f.Create();
        Dialogs dialogs{f.Path("tabla.int")};
        AnswerDialogs(f, dialogs);
        // The file already holds a [Notas] section and a port. The save must keep Notas, update
        // Puerto in place and add NumInstrucciones after it with LF line ends.
        f.Put(dialogs.answer, "[Notas]\nAutor=Ana\n[CONFIG]\nPuerto=9\n");
        f.window->Guardar1Click();
        const QByteArray saved = f.Content(dialogs.answer);
        QVERIFY(saved.startsWith("[Notas]\nAutor=Ana\n[CONFIG]\nPuerto=1\nNumInstrucciones=31\n"));

        dialogs.answer.clear();
        f.window->Guardar1Click();
        // A cancelled dialog still counts a run but writes nothing, and no file appears besides
        // the settings file and the table.
        QCOMPARE(dialogs.runs, 2);
        QCOMPARE(f.Content(f.Path("tabla.int")), saved);
        QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files).size(), 2);  // settings and table
    }

    void openingRestoresEveryCellAndThePort() {
        WindowFixture f;
        f.Create();
        Dialogs dialogs{f.Path("tabla.int")};
        AnswerDialogs(f, dialogs);
        for (int row = 1; row <= 30; row += 3) {
            f.SetRow(row, Sample(row));
        }
        f.Edit("EditPuerto").setText("12");
        f.window->Guardar1Click();

        // After clearing, row 2 and the port are changed and the current row is moved to 8. The
        // open must overwrite all of them and set the current row to 1.
        f.window->BorraTodoClick();
        f.SetRow(2, Sample(99));
        f.Edit("EditPuerto").setText("1");
        f.Grid().SetRow(8);
        f.window->Abrir1Click();

        for (int row = 1; row <= 30; ++row) {
            QCOMPARE(f.Row(row), row % 3 == 1 ? Sample(row) : WindowFixture::EmptyRow());
            // The grid's first column shows each row's number after opening.
            QCOMPARE(f.Grid().Cell(0, row), QString::number(row));
        }
        QCOMPARE(f.Edit("EditPuerto").text(), QString("12"));
        // Opening also stores the port in the settings file.
        QCOMPARE(baslink::ini::ReadString(f.SettingsPath().toStdString(), "CONFIG", "Puerto"),
                 "12");
        QCOMPARE(f.window->FilaActual, 1);
        QVERIFY(f.messages.isEmpty());
    }

    // Rows left empty at the first save hold keys saved empty, which the second save
    // fills in place.
    void aTableSavedOverItsOwnFileOpensWithEveryRowOfTheLastSave() {
        WindowFixture f;
        f.Create();
        Dialogs dialogs{f.Path("tabla.int")};
        AnswerDialogs(f, dialogs);
        f.SetRow(1, Sample(1));
        f.window->Guardar1Click();
        f.SetRow(2, Sample(2));
        f.SetRow(30, Sample(30));
        f.window->Guardar1Click();

        // The window is destroyed and made anew so the open starts from a fresh table, and the
        // dialogs must be wired again to the new window.
        f.window.reset();
        f.Create();
        AnswerDialogs(f, dialogs);
        f.window->Abrir1Click();
        for (int row = 1; row <= 30; ++row) {
            const bool filled = row == 1 || row == 2 || row == 30;
            QCOMPARE(f.Row(row), filled ? Sample(row) : WindowFixture::EmptyRow());
        }
        QVERIFY(f.messages.isEmpty());

        // Every key line must be unique, and there must be two [CONFIG] keys plus nine for each of
        // 30 rows. That shows the second save changed values in place instead of appending
        // repeats.
        QSet<QByteArray> keys;
        for (const QByteArray& line : f.Content(dialogs.answer).split('\n')) {
            const QByteArray text = line.trimmed();
            if (text.isEmpty() || text.startsWith('[')) {
                continue;
            }
            QVERIFY2(text.contains('='), ("a line without a key: " + text).constData());
            const QByteArray key = text.left(text.indexOf('='));
            QVERIFY2(!keys.contains(key), ("a key saved twice: " + key).constData());
            keys.insert(key);
        }
        QCOMPARE(keys.size(), 2 + 30 * 9);
    }

    void aFileAtTheSizeLimitRoundTripsItsTableAndKeepsTheRestByteForByte() {
        WindowFixture f;
        f.Create();
        Dialogs dialogs{f.Path("grande.int")};
        AnswerDialogs(f, dialogs);
        // The file sits just under the limit, and both reading it and saving over it must succeed.
        f.Put(dialogs.answer, FileAtTheSizeLimit(1));
        QVERIFY(QFileInfo(dialogs.answer).size() > kSizeLimit - 200);
        f.window->Abrir1Click();
        for (int row = 1; row <= 30; ++row) {
            QCOMPARE(f.Row(row), Table(1, row));
            f.SetRow(row, Table(2, row));
        }
        QCOMPARE(f.Edit("EditPuerto").text(), QString("1"));
        f.Edit("EditPuerto").setText("2");
        f.window->Guardar1Click();
        // After saving generation 2 the file must equal the one built for generation 2 exactly, so
        // every filler key, comment and line end survives.
        QVERIFY(f.Content(dialogs.answer) == FileAtTheSizeLimit(2));
        QVERIFY(f.messages.isEmpty());
    }

    void aSaveTheFileRefusesReportsEveryKeyAndLeavesTheFileWhole() {
        WindowFixture f;
        f.Create();
        Dialogs dialogs{f.Path("tabla.int")};
        AnswerDialogs(f, dialogs);
        f.Put(dialogs.answer, "[CONFIG]\nPuerto=9\n");
        QVERIFY(QFile::resize(dialogs.answer, kSizeLimit + 1));  // unreadable
        f.window->Guardar1Click();
        // 272 is the two [CONFIG] keys plus nine for each of the 30 rows, so every refused key
        // write is reported once.
        QCOMPARE(f.messages, QStringList(272, "Error en Fichero: " + dialogs.answer));
        QCOMPARE(QFileInfo(dialogs.answer).size(), kSizeLimit + 1);
        // The file keeps its size, and its original text is still at the front.
        QVERIFY(f.Content(dialogs.answer).startsWith("[CONFIG]\nPuerto=9\n\0"));
    }

    void everyNumberTheTableAcceptsOpensAsTheSameNumber() {
        WindowFixture f;
        f.Create();
        Dialogs dialogs{f.Path("tabla.int")};
        AnswerDialogs(f, dialogs);
        // The value 31 in each accepted notation: $ and x prefixes in either case, 0x, decimal,
        // and a leading plus.
        const QStringList forms = {"$1F", "x1F", "X1F", "0x1F", "31", "+31", "+x1F"};
        for (const QString& form : forms) {
            for (const char* field :
                 {"ROCodigo", "ROBloque", "ROOffset", "RDCodigo", "RDBloque", "RDOffset"}) {
                f.Edit(field).setText(form);
            }
            // Each AsignarClick fills the next row, so row n holds the n-th form.
            f.window->AsignarClick();
        }
        QCOMPARE(f.messages, QStringList());
        f.window->Guardar1Click();
        f.window->Abrir1Click();
        for (int row = 1; row <= forms.size(); ++row) {
            QVERIFY2(f.Row(row) == QStringList({"31", "31", "31", "", "1", "31", "31", "31", ""}),
                     qPrintable(forms[row - 1] + " reads back as " + f.Row(row).join(',')));
        }
    }

    // Each case gives a file and how many rows opening fills: NumInstrucciones minus one, capped
    // at 30, and none when the key is 0, 1 or missing.
    void openingTakesNumInstruccionesMinusOneRowsAtMostThirty_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("filledRows");
        QTest::newRow("5") << FileWithRows(5, 30) << 4;
        QTest::newRow("40") << FileWithRows(40, 39) << 30;
        QTest::newRow("0") << FileWithRows(0, 30) << 0;
        QTest::newRow("1") << FileWithRows(1, 30) << 0;
        QTest::newRow("missing") << QByteArray("[CONFIG]\nPuerto=6\n[Instrucciones]\n0_1=5\n") << 0;
    }
    void openingTakesNumInstruccionesMinusOneRowsAtMostThirty() {
        QFETCH(QByteArray, file);
        QFETCH(int, filledRows);
        WindowFixture f;
        f.Create();
        Dialogs dialogs{f.Path("tabla.int")};
        AnswerDialogs(f, dialogs);
        f.Put(dialogs.answer, file);
        // Row 30 is filled first, so each case also shows that opening clears rows it does not
        // fill.
        f.SetRow(30, Sample(30));
        f.window->Abrir1Click();
        for (int row = 1; row <= 30; ++row) {
            // Filled rows hold the row number from 0_, zeros for the missing numbers and empty
            // text for the missing names.
            const QStringList expected =
                row <= filledRows
                    ? QStringList{QString::number(row), "0", "0", "", "0", "0", "0", "0", ""}
                    : WindowFixture::EmptyRow();
            QCOMPARE(f.Row(row), expected);
        }
        QCOMPARE(f.Edit("EditPuerto").text(), QString("6"));
    }

    void openingReadsNumbersAsIntegersAndNamesAsText() {
        WindowFixture f;
        f.Create();
        Dialogs dialogs{f.Path("tabla.chk")};
        AnswerDialogs(f, dialogs);
        // 0x0A opens as 10 and 007 as 7, abc opens as 0, and $4 and the padded 9 open as plain
        // numbers. The padded name is trimmed, and 8_ is text, so 0x10 stays as written.
        f.Put(dialogs.answer,
              "[config]\r\nnuminstrucciones=2\r\n[INSTRUCCIONES]\r\n0_1=0x0A\r\n1_1=007\r\n"
              "2_1=abc\r\n3_1=$4\r\n4_1= 9 \r\n7_1=  Tama\xF1o \r\n8_1=0x10\r\n");
        f.window->Abrir1Click();
        QCOMPARE(f.Row(1), QStringList({"10", "7", "0", "Tamaño", "4", "9", "0", "0", "0x10"}));
        // a missing port reads as 0
        QCOMPARE(f.Edit("EditPuerto").text(), QString("0"));
        // The port read as 0 is also stored in the settings file.
        QCOMPARE(baslink::ini::ReadString(f.SettingsPath().toStdString(), "CONFIG", "Puerto"), "0");
    }

    void openingWhatIsNoReadableFileKeepsTheTableAndThePort() {
        WindowFixture f;
        f.Create();
        Dialogs dialogs{f.Path("no-existe.int")};
        AnswerDialogs(f, dialogs);
        f.SetRow(3, Sample(3));
        f.Edit("EditPuerto").setText("4");
        // A current row of 9 lets the test see that a failed open leaves it alone.
        f.window->FilaActual = 9;

        f.window->Abrir1Click();  // must neither end the program nor clear the table
        QCOMPARE(f.messages, QStringList{"No se ha encontrado el fichero " + dialogs.answer});
        QCOMPARE(f.Row(3), Sample(3));
        QCOMPARE(f.Edit("EditPuerto").text(), QString("4"));
        QCOMPARE(f.window->FilaActual, 9);
        // Opening a missing file must not create it.
        QVERIFY(!QFile::exists(dialogs.answer));

        dialogs.answer = f.folder.path();  // a folder is no exchange file either
        f.window->Abrir1Click();
        // Each failed open adds exactly one message.
        QCOMPARE(f.messages.size(), 2);
        QCOMPARE(f.Row(3), Sample(3));

        dialogs.answer = f.Path("enorme.int");  // nor is a file too large to read
        f.Put(dialogs.answer, FileWithRows(31, 30));
        QVERIFY(QFile::resize(dialogs.answer, baslink::ini::kMaxFileSize + 1));
        f.window->Abrir1Click();
        QCOMPARE(f.messages.size(), 3);
        QCOMPARE(f.Row(3), Sample(3));
        QCOMPARE(f.Edit("EditPuerto").text(), QString("4"));
    }

    void theDialogsFilterExchangeFilesAndGiveTypedNamesTheExtensionChk() {
        WindowFixture f;
        f.Put(f.Path("notas"), "");  // "Todo" must show a name without a dot as well
        const quorvan::ExchangeFileDialogs dialogs = quorvan::PlatformExchangeFileDialogs();
        QStringList filters;
        QStringList allFiles;
        // Runs inside each dialog. It records the dialog's filters and shows the test folder under
        // the second filter. It then collects the enabled file names the model lists, types tabla
        // and accepts.
        const auto typeName = [&](QFileDialog& dialog) {
            filters = dialog.nameFilters();
            dialog.setDirectory(f.folder.path());
            dialog.selectNameFilter(filters.value(1));
            auto* model = dialog.findChild<QFileSystemModel*>();
            QVERIFY(model != nullptr);
            const QModelIndex folder = model->index(f.folder.path());
            // The file model fills in asynchronously, so the listing is polled until it has rows.
            QTRY_VERIFY(model->rowCount(folder) > 0);
            for (int row = 0; row < model->rowCount(folder); ++row) {
                const QModelIndex index = model->index(row, 0, folder);
                // A dialog can list files its filter rejects as disabled entries, so only enabled
                // ones count as shown.
                if (!model->isDir(index) && index.flags().testFlag(Qt::ItemIsEnabled)) {
                    allFiles << model->fileName(index);
                }
            }
            TypeAndAccept(dialog, QStringLiteral("tabla"));
        };

        AnswerFileDialog(typeName);
        // A typed name with no extension gets .chk, even though the first filter offered is *.int.
        QCOMPARE(dialogs.SaveDialogProyecto(nullptr), f.Path("tabla.chk"));
        QCOMPARE(filters, QStringList({"Archivo de intercambio (*.int)", "Todo (*)"}));
        QVERIFY2(allFiles.contains("notas"), qPrintable(allFiles.join(',')));

        allFiles.clear();
        AnswerFileDialog(typeName);
        QCOMPARE(dialogs.OpenDialogProyecto(nullptr), f.Path("tabla.chk"));
        // (the blank that ends the open dialog's first text is dropped by the dialog itself)
        QCOMPARE(filters, QStringList({"Archivo de intercambio (*.int)", "Todo (*)"}));
        QVERIFY(allFiles.contains("notas"));

        // The zero timer fires once the dialog's event loop runs and closes the dialog, which
        // counts as cancelling, so the open returns an empty name.
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        QCOMPARE(dialogs.OpenDialogProyecto(nullptr), QString());
    }

    void openingCancelledOrMalformedChangesNothingHarmful() {
        WindowFixture f;
        f.Create();
        Dialogs dialogs;
        AnswerDialogs(f, dialogs);
        f.SetRow(3, Sample(3));
        // Dialogs starts with an empty answer, so this open is cancelled and must leave row 3 as
        // it was.
        f.window->Abrir1Click();
        QCOMPARE(dialogs.runs, 1);
        QCOMPARE(f.Row(3), Sample(3));

        dialogs.answer = f.Path("basura.int");
        // The explicit length keeps the bytes after the leading NUL, and the 5000 '[' that follow
        // make one long unterminated line.
        QByteArray garbage("\0\xFF[\n=\r\r[CONFIG\nNumInstrucciones==\n0_1\n[]\n=5\n", 42);
        garbage += QByteArray(5000, '[');
        f.Put(dialogs.answer, garbage);
        f.window->Abrir1Click();
        // The malformed file still counts as opened: the table is cleared and no message is shown.
        QCOMPARE(f.Row(3), WindowFixture::EmptyRow());
        QVERIFY(f.messages.isEmpty());
    }
};

QTEST_MAIN(ExchangeFileTest)
#include "ExchangeFileTest.moc"
