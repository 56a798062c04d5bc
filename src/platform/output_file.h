#pragma once
// Files the user names on the host (pictures, drawings, snapshots), written so that an
// existing file is replaced only by a complete new one.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace virda::platform {

// write_output_file's answer when the writer itself gave up (it has said why).
constexpr int OUTPUT_WRITER_FAILED = -1;

// Writes the host file `path` through `write`, which gets an open stream and returns whether
// it wrote everything. A regular file or a new name is written beside the target under a
// temporary name and put in its place only once complete and closed: a failure leaves the
// old file as it was and nothing else behind. Anything else (a device, a FIFO, a link) is
// written directly, as it stands. A new file's permissions are those of any new file.
// 0 on success, else the errno of the failing call or OUTPUT_WRITER_FAILED.
int write_output_file(const std::string& path, const std::function<bool(std::FILE*)>& write);
int write_output_file(const std::string& path, std::string_view bytes);

}  // namespace virda::platform
