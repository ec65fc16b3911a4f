#pragma once
// The tool's INI helpers, on the settings file next to the executable or on a file named by
// the caller. A load reads its file once and answers every key from that reading; a save
// gathers its keys and replaces the file once with all of them. Nothing is kept from one
// load or save to the next, so each sees what other programs wrote to the file before it.

#include <QString>
#include <array>
#include <string>
#include <vector>

#include "IniFile.h"

namespace quorvan {

// The path with the extension of its file name replaced by ".ini" (appended when the name
// has none).
QString NombreFicheroIni(const QString& Ruta);

// True when Fichero is a file the reads take (a regular file, open to reading, not too
// large to read whole).
bool IniFileReadable(const QString& Fichero);

// One reading of an INI file, for a load that takes many keys from it.
class IniFileReader {
public:
    // A missing file shows "No se ha encontrado el fichero " and the path and ends the
    // program; a file the reads do not take reads as one without keys.
    explicit IniFileReader(const QString& Fichero);

    // A key as text (empty when missing) or, with ComoTexto false, as the decimal text of
    // its integer value ("0" when missing or not a number).
    QString Read(const QString& Seccion, const QString& Clave, bool ComoTexto) const;

private:
    baslink::ini::Document document_;
};

// The keys one save writes into an INI file, written together.
class IniFileWriter {
public:
    explicit IniFileWriter(const QString& Fichero);

    // Valor is written as it is.
    void Set(const QString& Seccion, const QString& Clave, const QString& Valor);

    // Reads the file once, creating it empty when missing, and replaces it once with every
    // key set. Each key it could not write shows "Error en Fichero: " and the file's path,
    // so a save the file refuses shows one message per key. True when all were written.
    bool Write();

private:
    QString fichero_;
    std::vector<std::array<std::string, 3>> keys_;  // section, key and value, as stored
};

// Writes one key, as a writer of that key alone does.
bool EscribeCadenaIni(const QString& Fichero, const QString& Seccion, const QString& Clave,
                      const QString& Valor);

}  // namespace quorvan
