# Fails when a C++ source of the tree does not follow .clang-format (as clang-format 14 of
# Debian 12 lays it out; `clang-format -i FILE` puts a file right).
#   cmake -DSOURCE_DIR=<checkout> -DCLANG_FORMAT=<clang-format> -P tests/structure/check_format.cmake
file(GLOB_RECURSE sources "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h"
     "${SOURCE_DIR}/apps/*.cpp" "${SOURCE_DIR}/apps/*.h" "${SOURCE_DIR}/tools/*.cpp"
     "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tests/*.cpp" "${SOURCE_DIR}/tests/*.h"
     "${SOURCE_DIR}/bench/*.cpp" "${SOURCE_DIR}/bench/*.h" "${SOURCE_DIR}/fuzz/*.cpp"
     "${SOURCE_DIR}/fuzz/*.h")
set(faults 0)
foreach(f ${sources})
  execute_process(COMMAND "${CLANG_FORMAT}" --dry-run -Werror "${f}"
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    file(RELATIVE_PATH shown "${SOURCE_DIR}" "${f}")
    message("${shown}: not formatted")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} file(s) not formatted: run clang-format -i on them")
endif()
