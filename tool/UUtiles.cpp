/*
 * Reads and writes INI files through baslink::ini, with paths converted by FileSystemPath and
 * sections, keys and values by ToAnsi. A reader loads its document once in the constructor and
 * answers each Read from memory. A writer only queues keys in Set, and Write re-reads the file,
 * applies them all and saves once.
 */
#include "UUtiles.h"

#include <QFile>
#include <QFileInfo>

#include "AnsiText.h"
#include "IntegerText.h"
#include "Messages.h"

namespace quorvan {
namespace {

std::string FileSystemPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

QString NombreFicheroIni(const QString& Ruta) {
    const qsizetype nameStart = Ruta.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = Ruta.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash is ignored: "a.b/c" has dot 1 and nameStart 4, so it gives
    // "a.b/c.ini", while "d/x.exe" gives "d/x.ini".
    const QString base = dot >= nameStart ? Ruta.left(dot) : Ruta;
    return base + QStringLiteral(".ini");
}

bool IniFileReadable(const QString& Fichero) {
    return baslink::ini::Readable(FileSystemPath(Fichero));
}

IniFileReader::IniFileReader(const QString& Fichero) {
    if (!QFileInfo(Fichero).isFile()) {
        ShowMessage(QStringLiteral("No se ha encontrado el fichero ") + Fichero);
        EndProgram();
        return;
    }
    document_ =
        baslink::ini::Document::Read(FileSystemPath(Fichero)).value_or(baslink::ini::Document());
}

QString IniFileReader::Read(const QString& Seccion, const QString& Clave, bool ComoTexto) const {
    const std::string stored = document_.Value(ToAnsi(Seccion), ToAnsi(Clave)).value_or("");
    return ComoTexto ? FromAnsi(stored) : QString::number(IniTextToInteger(stored));
}

IniFileWriter::IniFileWriter(const QString& Fichero) : fichero_(Fichero) {}

void IniFileWriter::Set(const QString& Seccion, const QString& Clave, const QString& Valor) {
    keys_.push_back({ToAnsi(Seccion), ToAnsi(Clave), ToAnsi(Valor)});
}

bool IniFileWriter::Write() {
    if (!QFileInfo::exists(fichero_)) {
        // A failure here shows up as the failed save below.
        static_cast<void>(QFile(fichero_).open(QIODevice::WriteOnly));
    }
    const std::string path = FileSystemPath(fichero_);
    auto document = baslink::ini::Document::Read(path);
    std::size_t unwritten = 0;
    std::size_t set = 0;
    for (const auto& [section, key, value] : keys_) {
        // When the read failed, every key counts as unwritten.
        if (document && document->Set(section, key, value)) {
            ++set;
        } else {
            ++unwritten;
        }
    }
    // A failed save loses every key accepted by Set, so they join the unwritten count. Because set
    // is above zero only when the read succeeded, document is never dereferenced empty.
    if (set > 0 && !document->Save(path)) {
        unwritten += set;
    }
    for (std::size_t i = 0; i < unwritten; ++i) {
        ShowMessage(QStringLiteral("Error en Fichero: ") + fichero_);
    }
    return unwritten == 0;
}

bool EscribeCadenaIni(const QString& Fichero, const QString& Seccion, const QString& Clave,
                      const QString& Valor) {
    IniFileWriter writer(Fichero);
    writer.Set(Seccion, Clave, Valor);
    return writer.Write();
}

}  // namespace quorvan
