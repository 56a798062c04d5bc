#pragma once
// A temporary machine for the DOS service tests: drives C: and D: and the home Z: in a
// fresh directory, with a folder beside them that no drive may reach.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace dos = virda::dos;
namespace fs = std::filesystem;

class DosTest : public testing::Test {
  protected:
    std::string top, c, d, z, outside;
    dos::DriveSetup setup;

    void SetUp() override {
        char pattern[] = "/tmp/virda-dos-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top = pattern;
        c = top + "/c";
        d = top + "/d";
        z = top + "/home";
        outside = top + "/outside";
        for (const std::string& dir : {c, d, outside}) fs::create_directory(dir);
        setup.drives['C'] = c;
        setup.drives['D'] = d;
        setup.home = z;
        ASSERT_TRUE(dos::init(setup));
    }

    void TearDown() override {
        dos::init(dos::DriveSetup{});  // closes every handle and stream
        std::error_code ec;
        fs::remove_all(top, ec);
    }

    static void write_host(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read_host(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // Names a search returns, in order; the error that ended it in *end.
    static std::vector<std::string> find_all(const char* pattern, uint8_t mask,
                                             int* end = nullptr) {
        std::vector<std::string> names;
        dos::FindData data;
        int err = dos::findfirst(pattern, mask, &data);
        while (err == dos::OK) {
            names.push_back(data.name);
            err = dos::findnext(&data);
        }
        if (end) *end = err;
        return names;
    }
    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
};
