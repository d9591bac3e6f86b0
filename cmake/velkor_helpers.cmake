# Warnings and the Windows build's common definitions for every target.
function(velkor_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    if(WIN32)
        # The printf family must render long double (80-bit) as such.
        target_compile_definitions(${target} PUBLIC __USE_MINGW_ANSI_STDIO=1)
        # <windows.h> without its rarely used parts, and without the min and
        # max macros that break std::min and std::max.
        target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
    endif()
endfunction()

# A program of the project: warnings, the library, static runtime on Windows.
function(velkor_program target)
    target_link_libraries(${target} PRIVATE velkor::velkor)
    velkor_warnings(${target})
endfunction()
