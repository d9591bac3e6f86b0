cmake_policy(VERSION 3.25)
# velkor-arc end to end: exit codes, usage, every command, messages on
# standard error (never a message box, which would hold the Windows build
# here until the test timed out), the listing, what is left out, links, and
# two commands on one archive at once (by one name, and by two hard links).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/out")

set(failures 0)

# run_tool(RC expected [DIR folder] [INPUT text] [STDOUT var] [STDERR var] ARGS ...)
function(run_tool)
    cmake_parse_arguments(T "" "RC;DIR;INPUT;STDOUT;STDERR" "ARGS" ${ARGN})
    if(NOT T_DIR)
        set(T_DIR "${WORK}")
    endif()
    set(input_option)
    if(DEFINED T_INPUT)
        file(WRITE "${WORK}/input.txt" "${T_INPUT}")
        set(input_option INPUT_FILE "${WORK}/input.txt")
    else()
        set(input_option INPUT_FILE "${WORK}/empty-input")
        file(WRITE "${WORK}/empty-input" "")
    endif()
    execute_process(COMMAND ${EMULATOR} "${TOOL}" ${T_ARGS}
        WORKING_DIRECTORY "${T_DIR}" ${input_option}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc STREQUAL T_RC)
        message(SEND_ERROR "velkor-arc ${T_ARGS}: exit ${rc}, expected ${T_RC}\n${err}")
    endif()
    if(T_STDOUT)
        set(${T_STDOUT} "${out}" PARENT_SCOPE)
    endif()
    if(T_STDERR)
        set(${T_STDERR} "${err}" PARENT_SCOPE)
    endif()
endfunction()

function(expect_match text regex what)
    if(NOT text MATCHES "${regex}")
        message(SEND_ERROR "${what}: '${text}' does not match '${regex}'")
    endif()
endfunction()

function(expect_same_file a b)
    file(SHA256 "${a}" ha)
    file(SHA256 "${b}" hb)
    if(NOT ha STREQUAL hb)
        message(SEND_ERROR "${a} and ${b} differ")
    endif()
endfunction()

# Inputs: text, bytes of every value, a run.
string(REPEAT "the archive keeps many files in one file\n" 200 text)
file(WRITE "${WORK}/one.txt" "${text}")
string(REPEAT "0123456789abcdef" 300 hexdigits)
file(WRITE "${WORK}/two.bin" "${hexdigits}")
file(WRITE "${WORK}/three.txt" "three")

run_tool(RC 2 STDERR usage ARGS)
expect_match("${usage}" "usage: velkor-arc .*COMMAND ARCHIVE NAME" "usage text")
foreach(help -h --help)
    run_tool(RC 0 STDOUT usage STDERR err ARGS ${help})
    expect_match("${usage}" "^usage: velkor-arc .*COMMAND ARCHIVE NAME" "${help} on standard output")
    if(NOT err STREQUAL "")
        message(SEND_ERROR "${help} wrote to standard error: ${err}")
    endif()
endforeach()
# Wrong arguments: what was wrong, then the usage, exit 2, nothing done.
foreach(bad "a;t.arc" "x;t.arc" "z" "z;t.arc;one.txt" "xx;t.arc;one.txt" "-j;0;a;t.arc;one.txt" "-j")
    run_tool(RC 2 STDERR err ARGS ${bad})
    expect_match("${err}" "^velkor-arc: [^\n]+\nusage: velkor-arc " "usage error for '${bad}'")
endforeach()
# The thread count is a whole number from 1 on.
foreach(bad "" -3 x 2x 1025)
    run_tool(RC 2 ARGS -j "${bad}" a t.arc one.txt)
endforeach()
run_tool(RC 2 ARGS -jx a t.arc one.txt)
if(EXISTS "${WORK}/t.arc")
    message(SEND_ERROR "a wrong command line made an archive")
endif()

run_tool(RC 0 ARGS -j 2 a t.arc one.txt two.bin three.txt)
run_tool(RC 0 ARGS -j3 a t3.arc one.txt two.bin three.txt)
run_tool(RC 0 STDOUT listing ARGS v t.arc)
expect_match("${listing}" "one.txt +lzss +[0-9]+ +8200 " "listing of one.txt")
expect_match("${listing}" "three.txt +stored +5 +5 +100.0%" "listing of three.txt")
expect_match("${listing}" "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]  [0-9A-F][0-9A-F][0-9A-F][0-9A-F]" "date, time and CRC")

run_tool(RC 0 STDOUT listing ARGS v t.arc T*)
if(listing MATCHES "one.txt" OR NOT listing MATCHES "two.bin" OR NOT listing MATCHES "three.txt")
    message(SEND_ERROR "listing of t*:\n${listing}")
endif()

run_tool(RC 0 STDOUT printed ARGS p t.arc three.txt)
if(NOT printed STREQUAL "three")
    message(SEND_ERROR "p printed '${printed}'")
endif()
# l walks the members as x would: the names, one a line; none matched is 1.
run_tool(RC 0 STDOUT walked ARGS l t.arc *)
if(NOT walked STREQUAL "one.txt\ntwo.bin\nthree.txt\n")
    message(SEND_ERROR "l printed '${walked}'")
endif()
run_tool(RC 0 STDOUT walked ARGS l t.arc two.bin)
if(NOT walked STREQUAL "two.bin\n")
    message(SEND_ERROR "l two.bin printed '${walked}'")
endif()
run_tool(RC 1 STDOUT walked STDERR err ARGS l t.arc none.txt)
expect_match("${err}" "^none.txt: nincs ilyen tag.\n$" "l of no member")

# Not at a terminal, no progress at all: standard error stays empty.
run_tool(RC 0 DIR "${WORK}/out" STDERR progress ARGS x ../t.arc *)
if(NOT progress STREQUAL "")
    message(SEND_ERROR "progress written into a pipe: '${progress}'")
endif()
foreach(f one.txt two.bin three.txt)
    expect_same_file("${WORK}/${f}" "${WORK}/out/${f}")
endforeach()

# The levels: -1 and -9 (the last given holds) on two threads write the
# same format, which x reads back; an option past them is a usage error.
foreach(level 1 9)
    file(REMOVE "${WORK}/l.arc")
    run_tool(RC 0 ARGS -j 2 -5 -${level} a l.arc one.txt two.bin)
    file(REMOVE_RECURSE "${WORK}/lout")
    file(MAKE_DIRECTORY "${WORK}/lout")
    run_tool(RC 0 DIR "${WORK}/lout" ARGS x ../l.arc *)
    foreach(f one.txt two.bin)
        expect_same_file("${WORK}/${f}" "${WORK}/lout/${f}")
    endforeach()
endforeach()
run_tool(RC 2 STDERR err ARGS -0 a l.arc one.txt)
run_tool(RC 2 STDERR err ARGS -10 a l.arc one.txt)

# A member that cannot be created: with no terminal to ask at, it is skipped
# with a word, whatever standard input holds.
file(REMOVE "${WORK}/out/three.txt")
file(MAKE_DIRECTORY "${WORK}/out/three.txt")
run_tool(RC 1 DIR "${WORK}/out" INPUT "other.txt\n" STDERR err ARGS x ../t.arc three.txt one.txt)
expect_match("${err}" "three.txt: mappa áll a helyén, kihagyom." "a member skipped")
if(EXISTS "${WORK}/out/other.txt")
    message(SEND_ERROR "a name was read from a file")
endif()
expect_same_file("${WORK}/one.txt" "${WORK}/out/one.txt")

# Names that match no member, files that cannot be added: said, exit 1.
run_tool(RC 1 STDERR err ARGS x t.arc nothing.txt)
expect_match("${err}" "nothing.txt: nincs ilyen tag." "x of no member")
file(SHA256 "${WORK}/t.arc" before)
run_tool(RC 1 STDERR err ARGS d t.arc nothing.txt)
expect_match("${err}" "nothing.txt: nincs ilyen tag." "d of no member")
run_tool(RC 1 STDERR err ARGS a t.arc missing.txt out)
expect_match("${err}" "missing.txt: nem tudom megnyitni, kihagyom.\nout: mappa, kihagyom." "a of nothing to add")
file(SHA256 "${WORK}/t.arc" after)
if(NOT before STREQUAL after)
    message(SEND_ERROR "the archive changed")
endif()
# The archive itself among the files, a file r cannot find, a name r finds
# no member for: each left out and said, exit 1.
run_tool(RC 1 STDERR err ARGS a t.arc t.arc three.txt)
expect_match("${err}" "t.arc: ez maga az archívum, kihagyom." "the archive left out")
run_tool(RC 1 STDERR err ARGS r t.arc missing.txt)
expect_match("${err}" "^missing.txt: nincs ilyen tag.\n$" "r of no member")
file(RENAME "${WORK}/three.txt" "${WORK}/three.away")
run_tool(RC 1 STDERR err ARGS r t.arc three.txt)
expect_match("${err}" "^three.txt: nem tudom megnyitni, a régi tag marad.\n$" "r of a missing file")
file(RENAME "${WORK}/three.away" "${WORK}/three.txt")



# An argument that Windows-1250 cannot hold would become '?', a wildcard.
file(SHA256 "${WORK}/t.arc" before)
run_tool(RC 2 STDERR err ARGS d t.arc "中.txt")
expect_match("${err}" "cannot hold" "an argument outside Windows-1250")
file(SHA256 "${WORK}/t.arc" after)
if(NOT before STREQUAL after)
    message(SEND_ERROR "a refused argument changed the archive")
endif()

# Through a symbolic link the archive is replaced where it lies, and the
# link stays (Wine follows links of the file system below as Windows would).
file(MAKE_DIRECTORY "${WORK}/real")
file(COPY_FILE "${WORK}/t.arc" "${WORK}/real/linked.arc")
file(CREATE_LINK "real/linked.arc" "${WORK}/link.arc" SYMBOLIC)
run_tool(RC 0 ARGS d link.arc three.txt)
if(NOT IS_SYMLINK "${WORK}/link.arc")
    message(SEND_ERROR "link.arc is no longer a link")
endif()
run_tool(RC 0 STDOUT listing ARGS v real/linked.arc)
if(listing MATCHES "three.txt")
    message(SEND_ERROR "the archive behind the link did not change:\n${listing}")
endif()
file(GLOB left "${WORK}/real/*.tmp" "${WORK}/real/*.lck")
if(left)
    message(SEND_ERROR "temporary files left: ${left}")
endif()

# Two commands on one archive at once: the second waits for the first and
# adds to its result, whether both name it alike or each by a hard link of
# its own.
# A member of some size, so that the two commands overlap.
string(REPEAT "${text}" 250 start)
file(WRITE "${WORK}/start.txt" "${start}")
foreach(names "both.arc;both.arc" "h1.arc;h2.arc")
    list(GET names 0 first)
    list(GET names 1 second)
    foreach(round 1 2 3)
        file(REMOVE "${WORK}/both.arc" "${WORK}/h1.arc" "${WORK}/h2.arc")
        run_tool(RC 0 ARGS a ${first} start.txt)
        if(NOT first STREQUAL second)
            file(CREATE_LINK "${WORK}/${first}" "${WORK}/${second}")
        endif()
        execute_process(COMMAND ${EMULATOR} "${TOOL}" a ${first} one.txt
                        COMMAND ${EMULATOR} "${TOOL}" a ${second} two.bin
                        WORKING_DIRECTORY "${WORK}" RESULTS_VARIABLE both_rc ERROR_VARIABLE err)
        if(NOT both_rc STREQUAL "0;0")
            message(SEND_ERROR "two commands at once on ${names}: exit ${both_rc}\n${err}")
        endif()
        run_tool(RC 0 STDOUT listing ARGS v ${second})
        if(NOT listing MATCHES "one.txt" OR NOT listing MATCHES "two.bin" OR NOT listing MATCHES "start.txt")
            message(SEND_ERROR "${names}, round ${round}: a member was lost:\n${listing}")
        endif()
        expect_same_file("${WORK}/${first}" "${WORK}/${second}")
    endforeach()
endforeach()

run_tool(RC 0 ARGS d t.arc one.txt)
run_tool(RC 0 STDOUT listing ARGS v t.arc)
if(listing MATCHES "one.txt")
    message(SEND_ERROR "one.txt was not deleted:\n${listing}")
endif()
file(WRITE "${WORK}/two.bin" "replaced")
run_tool(RC 0 ARGS r t.arc two.bin)
run_tool(RC 0 STDOUT printed ARGS p t.arc two.bin)
if(NOT printed STREQUAL "replaced")
    message(SEND_ERROR "r left '${printed}'")
endif()

# Errors: the caption, a colon and the message on standard error.
# Errors: the caption, a colon, the file it is about and the message on
# standard error.
run_tool(RC 1 STDERR err ARGS x missing.arc *)
expect_match("${err}" "hiba!: missing.arc: Nem tudom megnyitni a f.+jlt 2" "missing archive")
run_tool(RC 1 STDERR err ARGS v missing.arc)
expect_match("${err}" "hiba!: missing.arc: Nem tudom megnyitni a f.+jlt 2" "missing archive listed")
run_tool(RC 1 STDERR err ARGS a t.arc "*.txt")
expect_match("${err}" "hiba!: A 'joker' karakter nem megengedett 'a'" "wildcard")
file(WRITE "${WORK}/bad.arc" "Z")  # not even a header size
run_tool(RC 1 STDERR err ARGS v bad.arc)
expect_match("${err}" "hiba!: bad.arc: Hib.+s fejl.+c!" "bad header in the listing")

# Names and messages in UTF-8 at the terminal, on both builds; the listing's
# columns counted in characters.
file(WRITE "${WORK}/árvíztűrő.txt" "tükörfúrógép")
run_tool(RC 0 ARGS a u.arc árvíztűrő.txt three.txt)
run_tool(RC 0 STDOUT listing ARGS v u.arc)
expect_match("${listing}" "\nárvíztűrő.txt            stored +17 " "UTF-8 name, padded by characters")
expect_match("${listing}" "\nthree.txt                stored " "ASCII name")
run_tool(RC 1 STDERR err ARGS d missing.arc x)
expect_match("${err}" "^Tömörítő hiba!: missing.arc: Nem tudom megnyitni a fájlt 2\n$" "UTF-8 message")
run_tool(RC 1 STDOUT listing ARGS v out)
if(NOT listing STREQUAL "")
    message(SEND_ERROR "a folder listed as an archive: ${listing}")
endif()

if(NOT WINDOWS)
    # Output that cannot be written, the last few bytes too.
    run_tool(RC 0 ARGS a full.arc one.txt three.txt)
    foreach(member one.txt three.txt)
        execute_process(COMMAND "${TOOL}" p full.arc ${member} WORKING_DIRECTORY "${WORK}"
            OUTPUT_FILE /dev/full ERROR_VARIABLE err RESULT_VARIABLE rc)
        if(NOT rc EQUAL 1 OR NOT err MATCHES "hiba!: szabványos kimenet: Írás hiba!")
            message(SEND_ERROR "printing ${member} to a full disk: exit ${rc}, '${err}'")
        endif()
    endforeach()
    execute_process(COMMAND "${TOOL}" v full.arc WORKING_DIRECTORY "${WORK}"
        OUTPUT_FILE /dev/full ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 1)
        message(SEND_ERROR "listing to a full disk: exit ${rc}, '${err}'")
    endif()

    # Control characters in names reach the terminal escaped (Windows has no
    # such names).
    string(ASCII 27 esc)
    string(ASCII 7 bel)
    file(WRITE "${WORK}/e${esc}[2J${bel}.txt" "x")
    run_tool(RC 0 ARGS a c.arc "e${esc}[2J${bel}.txt")
    run_tool(RC 0 STDOUT listing ARGS v c.arc)
    expect_match("${listing}" "\ne\\\\x1B\\[2j\\\\x07.txt +stored" "escaped name")
    if(listing MATCHES "${esc}" OR listing MATCHES "${bel}")
        message(SEND_ERROR "control characters reached the terminal")
    endif()
endif()

file(GLOB left "${WORK}/*.tmp" "${WORK}/*.lck")
if(left)
    message(SEND_ERROR "temporary files left: ${left}")
endif()
