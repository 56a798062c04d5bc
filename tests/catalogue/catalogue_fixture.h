#pragma once
// A scratch drive C: for the catalogue's tests, with helpers that make host files of a given
// size and modification time, and the catalogue read back as text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_names.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "services/shell_state.h"
#include "shell/program_state.h"
#include "support/run_program.h"

namespace virda::test {

class CatalogueDrive : public ::testing::Test {
  protected:
    ScratchDir root{"virda-catalogue"};
    std::string c = root.make_dir("c");

    void SetUp() override {
        dos::DriveSetup setup;
        setup.drives = {{'C', c}};
        setup.home = root.make_dir("home");
        setup.data_dir = root.make_dir("data");
        ASSERT_TRUE(dos::init(setup));
        bios::reset();
        con::reset();
        reset_program_state();
        shell.current_drive = 3;
        std::snprintf(shell.current_path, sizeof shell.current_path, "\\");
    }
    void TearDown() override { reset_catalogue(); }

    // A file under C: (path with "/"), size bytes, modified at the given local time.
    void file(const std::string& path, size_t size = 1, int year = 1990, int month = 1, int day = 5,
              int hour = 0, int minute = 7) const {
        const std::string host = c + "/" + path;
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        std::ofstream(host, std::ios::binary) << std::string(size, 'x');
        std::tm tm{};
        tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day;
        tm.tm_hour = hour, tm.tm_min = minute, tm.tm_isdst = -1;
        const time_t t = std::mktime(&tm);
        utimbuf times{t, t};
        utime(host.c_str(), &times);
    }
    void dir(const std::string& path) const { std::filesystem::create_directories(c + "/" + path); }

    // The whole drive catalogued as the main loop does it.
    void scan_drive(uint8_t filter = 2) const {
        reset_catalogue();
        catalogue.file_filter = filter;
        create_root();
        scan_directory("C:", false);
        draw_tree_connectors();
    }

    // Every label, its trailing blanks cut, the connectors as ASCII (| + ` -).
    static std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (const DirEntry* d = catalogue.dir_list; d; d = d->next) {
            std::string s;
            for (int i = 0; i < DIR_LABEL_WIDTH; ++i) {
                const uint8_t ch = static_cast<uint8_t>(d->label[i]);
                s += ch == CONNECTOR_VERTICAL     ? '|'
                     : ch == CONNECTOR_BRANCH     ? '+'
                     : ch == CONNECTOR_LAST       ? '`'
                     : ch == CONNECTOR_HORIZONTAL ? '-'
                                                  : static_cast<char>(ch);
            }
            out.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
        }
        return out;
    }
    static DirEntry* dir_at(int index) {
        DirEntry* d = catalogue.dir_list;
        while (d && index-- > 0) d = d->next;
        return d;
    }
};

}  // namespace virda::test
