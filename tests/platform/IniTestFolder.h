#pragma once
// A fresh folder for the INI tests' files, removed afterwards, with the files' bytes put and
// taken whole. It is made in memory where the machine offers it: each write renames a file
// over another, which a disk file system follows with a flush.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class IniTestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        for (const fs::path& scratch : {fs::path("/dev/shm"), fs::temp_directory_path()}) {
            std::string pattern = (scratch / "ini-test-XXXXXX").string();
            if (::mkdtemp(pattern.data()) != nullptr) {
                folder_ = pattern;
                return;
            }
        }
        FAIL() << "no temporary folder";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    static void Put(const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string Content(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder_;
};
