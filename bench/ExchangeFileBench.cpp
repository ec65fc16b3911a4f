// An exchange file at the size limit (8 MiB, a key a line: the 30-row table among some
// 300,000 other keys), opened and saved over through Quorvan's main window ("Abrir
// configuración", "Guardar configuración"), each beside a baseline that reads the file's
// bytes and splits its lines.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "About.h"
#include "IniFile.h"
#include "Messages.h"
#include "StringGrid.h"
#include "UGlobal_mod.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds per iteration of each benchmark's last run, for the ratios printed at the end.
std::map<std::string, double>& Results() {
    static std::map<std::string, double> results;
    return results;
}

double SecondsPerIteration(Clock::duration total, const benchmark::State& state) {
    return std::chrono::duration<double>(total).count() / static_cast<double>(state.iterations());
}

int& MessagesShown() {
    static int shown = 0;
    return shown;
}

// The file, in a folder that also stands for the executable's (the settings file's) folder.
// Other keys come before the table, after it in its own section and in a section after it.
class LargeExchangeFile {
public:
    LargeExchangeFile() {
        constexpr auto limit = static_cast<qsizetype>(baslink::ini::kMaxFileSize);
        QByteArray text = "[Historial]\r\n";
        int n = 100000;  // six digits in every key
        const auto fill = [&](const char* prefix, qsizetype upTo) {
            for (; text.size() < upTo; ++n) {
                const QByteArray number = QByteArray::number(n);
                text += prefix + number + "=valor " + number + "\r\n";
            }
        };
        fill("Entrada_", limit / 2);
        text += "[CONFIG]\r\nNumInstrucciones=31\r\nPuerto=4\r\n[Instrucciones]\r\n";
        for (int row = 1; row <= 30; ++row) {
            const QByteArray r = QByteArray::number(row);
            for (const char* field : {"0_", "1_", "2_", "3_", "4_", "5_", "6_"}) {
                text += field + r + "=" + QByteArray::number(row % 7 + 1) + "\r\n";
            }
            text += "7_" + r + "=ORIGEN_" + r + "\r\n8_" + r + "=DESTINO_" + r + "\r\n";
        }
        fill("Nota_", 3 * limit / 4);
        text += "[Otros]\r\n";
        fill("Valor_", limit - 64);
        keys_ = n - 100000 + 272;
        QFile file(Path());
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            qFatal("cannot write %s", qPrintable(Path()));
        }
    }
    QString Path() const { return QDir(folder_.path()).filePath(QStringLiteral("grande.int")); }
    QString Folder() const { return folder_.path(); }
    int Keys() const { return keys_; }

private:
    QTemporaryDir folder_;
    int keys_ = 0;
};

LargeExchangeFile& TheFile() {
    static LargeExchangeFile file;
    return file;
}

// The main window, its exchange file dialogs answering the large file.
class Window {
public:
    Window() : window_(about_, TheFile().Folder()) {
        const auto answer = [](QWidget*) { return TheFile().Path(); };
        window_.SetExchangeFileDialogs({answer, answer});
    }
    quorvan::TFGlobal* operator->() { return &window_; }
    // The table holds the file's rows (the last one is checked).
    bool HoldsTheFile() {
        const auto& grid = *window_.findChild<quorvan::StringGrid*>(QStringLiteral("Comandos"));
        return grid.Cell(1, 30) == QLatin1String("3") && grid.Cell(9, 30) == "DESTINO_30";
    }

private:
    quorvan::TAboutBoxForm about_;
    quorvan::TFGlobal window_;
};

void Check(benchmark::State& state, bool holds) {
    if (!holds || MessagesShown() != 0) {
        state.SkipWithError("the table is not the file's, or a message was shown");
    }
    state.counters["keys"] = TheFile().Keys();
    state.counters["MiB"] = static_cast<double>(QFileInfo(TheFile().Path()).size()) / (1 << 20);
}

void OpenAtTheSizeLimit(benchmark::State& state) {
    Window window;
    Clock::duration total{};
    for (auto _ : state) {
        const auto start = Clock::now();
        window->Abrir1Click();
        total += Clock::now() - start;
    }
    Check(state, window.HoldsTheFile());
    Results()["open"] = SecondsPerIteration(total, state);
}

void SaveOverAtTheSizeLimit(benchmark::State& state) {
    Window window;
    window->Abrir1Click();
    Clock::duration total{};
    for (auto _ : state) {
        const auto start = Clock::now();
        window->Guardar1Click();
        total += Clock::now() - start;
    }
    window->BorraTodoClick();
    window->Abrir1Click();
    Check(state, window.HoldsTheFile());
    Results()["save over"] = SecondsPerIteration(total, state);
}

// The baseline: the file's bytes read whole and its lines split.
void ReadBytesAndSplitLines(benchmark::State& state) {
    const std::string path = QFile::encodeName(TheFile().Path()).toStdString();
    Clock::duration total{};
    std::size_t lineCount = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::ifstream file(path, std::ios::binary);
        std::string text(std::filesystem::file_size(path), '\0');
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        std::vector<std::string_view> lines;
        for (std::size_t begin = 0; begin < text.size();) {
            std::size_t end = text.find('\n', begin);
            end = end == std::string::npos ? text.size() : end;
            lines.emplace_back(text.data() + begin, end - begin);
            begin = end + 1;
        }
        benchmark::DoNotOptimize(lines.data());
        lineCount = lines.size();
        total += Clock::now() - start;
    }
    state.counters["lines"] = static_cast<double>(lineCount);
    Results()["read and split"] = SecondsPerIteration(total, state);
}

BENCHMARK(OpenAtTheSizeLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveOverAtTheSizeLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBytesAndSplitLines)->Unit(benchmark::kMillisecond);

void PrintRatio(const char* what, const std::string& subject) {
    const auto& results = Results();
    const std::string baseline = "read and split";
    if (results.contains(subject) && results.contains(baseline)) {
        std::printf(
            "%s against reading the bytes and splitting the lines: %.3f ms against %.3f "
            "ms, ratio %.2f\n",
            what, results.at(subject) * 1e3, results.at(baseline) * 1e3,
            results.at(subject) / results.at(baseline));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Buffers of a few megabytes come from the heap and go back to it, rather than being
    // mapped afresh each time: both sides then measure their own work, not the page faults
    // of new mappings, which vary widely from run to run.
    if (mallopt(M_MMAP_THRESHOLD, 32 << 20) == 0 || mallopt(M_TRIM_THRESHOLD, 64 << 20) == 0) {
        std::fprintf(stderr, "the heap keeps its default thresholds: times vary more\n");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    quorvan::SetMessageHandler([](const QString& text) {
        ++MessagesShown();
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatio("open", "open");
    PrintRatio("save over", "save over");
    return 0;
}
