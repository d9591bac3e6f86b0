# Writes OUTPUT, the definition of velkor::tools::build_commit: the commit
# of the checkout at SOURCE_DIR, with "-modified" when tracked files have
# changed, or "" outside a checkout. The file is rewritten only when its text
# changes, so an unchanged commit rebuilds nothing.
set(commit "")
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
        RESULT_VARIABLE failed OUTPUT_VARIABLE head ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT failed)
        set(commit ${head})
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
            OUTPUT_VARIABLE changes ERROR_QUIET)
        if(NOT changes STREQUAL "")
            string(APPEND commit "-modified")
        endif()
    endif()
endif()
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT
    "// Written by the build (cmake/velkor_commit.cmake).\n#include \"tools/common/build_commit.h\"\n\nnamespace velkor::tools {\n\nextern const char build_commit[] = \"${commit}\";\n\n}  // namespace velkor::tools\n")
