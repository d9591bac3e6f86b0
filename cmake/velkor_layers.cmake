# The library in layers. Each layer is a folder of the tree and an internal
# object library, velkor_<folder>, linked to the layer directly below it.
#
# Sources include headers from the repository root ("text/settings.h"), but
# the root itself is on no layer's include path: each layer gets a view in
# the build folder, layers/<folder>/public/<folder>/<name>, of symbolic links
# to its own headers and sources (those of the folder, not of its
# subfolders), and sees the views of its own layer and of the layers below
# through its link. The sources are compiled there, through their links, so
# that a relative include ("../dbase/dbf.h") is looked for inside the view
# too. So a header of a higher layer cannot be found, however it is spelt,
# and an upward include fails to compile. The views follow the folders: a
# file added or removed re-runs the configuration (CONFIGURE_DEPENDS).
#
# A function of a higher layer declared by hand still compiles; the link
# check of each layer (velkor_<folder>_link_check, built by default) links
# the layer's objects with those of the layers below alone into a program,
# which fails on any name that only a higher layer defines.
#
# Each layer names its public headers (PUBLIC): those are installed, the
# rest of its headers are its own business.
#
# The objects of all layers make the one library `velkor` (see the top
# CMakeLists.txt); programs, tests, benchmarks and fuzzers sit above every
# layer and use that.

set(velkor_layer_targets)  # lowest first
set(velkor_layer_top "")   # the last layer made: the next one links it

# velkor_layer_view(VIEW FOLDER): links VIEW/FOLDER/NAME to each header and
# source FOLDER/NAME of the tree; the headers it links go to the variable
# velkor_view_headers (FOLDER/NAME.h each), the links of the sources to
# velkor_view_sources.
function(velkor_layer_view view folder)
    file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    file(MAKE_DIRECTORY ${view}/${folder})
    set(headers)
    set(sources)
    foreach(file ${files})
        get_filename_component(name ${file} NAME)
        file(CREATE_LINK ${file} ${view}/${folder}/${name} SYMBOLIC)
        if(name MATCHES "[.]h$")
            list(APPEND headers ${folder}/${name})
        else()
            list(APPEND sources ${view}/${folder}/${name})
        endif()
    endforeach()
    set(velkor_view_headers ${headers} PARENT_SCOPE)
    set(velkor_view_sources ${sources} PARENT_SCOPE)
endfunction()

# velkor_layer(FOLDER [PRIVATE_FOLDER SUB] [PUBLIC HEADER...]): the layer of
# FOLDER's sources and headers, above the layers made before it. SUB (a
# folder of the tree) adds its sources and headers for the layer's own use
# only (the operating system's half of the platform). The PUBLIC headers
# (names in FOLDER) are the layer's part of the library's interface; they go
# to the global property velkor_public_headers as FOLDER/NAME. A folder that
# does not exist yet, or holds nothing, makes no layer: its target appears
# when its files land.
function(velkor_layer folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PRIVATE_FOLDER" "PUBLIC")
    set(target velkor_${folder})
    set(view ${CMAKE_BINARY_DIR}/layers/${folder})
    file(REMOVE_RECURSE ${view})
    velkor_layer_view(${view}/public ${folder})
    set(headers ${velkor_view_headers})
    set(sources ${velkor_view_sources})
    if(NOT sources AND NOT headers)
        return()
    endif()
    foreach(name ${arg_PUBLIC})
        if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${folder}/${name})
            message(FATAL_ERROR "${folder}/${name} is named public, but there is no such header")
        endif()
        set_property(GLOBAL APPEND PROPERTY velkor_public_headers ${folder}/${name})
    endforeach()

    if(sources)
        add_library(${target} OBJECT ${sources})
        set(scope PUBLIC)
        velkor_warnings(${target})
    else()
        add_library(${target} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${view}/public>)
    if(arg_PRIVATE_FOLDER)
        velkor_layer_view(${view}/private ${arg_PRIVATE_FOLDER})
        target_sources(${target} PRIVATE ${velkor_view_sources})
        target_include_directories(${target} PRIVATE ${view}/private)
    endif()
    if(velkor_layer_top)
        target_link_libraries(${target} ${scope} ${velkor_layer_top})
    endif()
    if(sources)
        velkor_layer_link_check(${target} ${velkor_layer_targets})
    endif()

    # Every layer below this one must not reach these headers: a build check
    # that fails when the include paths ever let a higher header through.
    foreach(lower ${velkor_layer_targets})
        velkor_layer_unreachable(${lower} "${headers}")
    endforeach()

    list(APPEND velkor_layer_targets ${target})
    set(velkor_layer_targets ${velkor_layer_targets} PARENT_SCOPE)
    set(velkor_layer_top ${target} PARENT_SCOPE)
endfunction()

# velkor_layer_objects(VAR LAYER...): the objects of the layers that have
# sources (a layer of headers alone has none).
function(velkor_layer_objects var)
    set(objects)
    foreach(layer ${ARGN})
        get_target_property(kind ${layer} TYPE)
        if(kind STREQUAL "OBJECT_LIBRARY")
            list(APPEND objects $<TARGET_OBJECTS:${layer}>)
        endif()
    endforeach()
    set(${var} ${objects} PARENT_SCOPE)
endfunction()

# velkor_layer_link_check(LAYER LOWER...): a program of LAYER's objects and
# those of the layers below it alone, with an empty main: it fails to link
# when the layer uses a name that only a higher layer (or nothing) defines.
# velkor_layer_system_libraries (set before the layers are made) names what
# the layers may use of the system.
function(velkor_layer_link_check layer)
    velkor_layer_objects(objects ${layer} ${ARGN})
    set(main ${CMAKE_BINARY_DIR}/layers/checks/link_main.cpp)
    if(NOT EXISTS ${main})
        file(WRITE ${main} "// The link check's program does nothing: what counts is that it links.\nint main() { return 0; }\n")
    endif()
    add_executable(${layer}_link_check ${main} ${objects})
    target_link_libraries(${layer}_link_check PRIVATE ${velkor_layer_system_libraries})
endfunction()

# velkor_layer_unreachable(LAYER HEADERS): appends to the check of LAYER one
# test per header, compiled with the layer's own include paths, that fails
# the build when the layer can include the header.
function(velkor_layer_unreachable layer headers)
    set(check ${CMAKE_BINARY_DIR}/layers/checks/${layer}.cpp)
    get_property(started GLOBAL PROPERTY velkor_check_${layer})
    if(NOT started)
        set_property(GLOBAL PROPERTY velkor_check_${layer} TRUE)
        file(WRITE ${check}.new "// Headers of the layers above ${layer}: none may be reachable from it.\n")
        add_library(${layer}_check OBJECT ${check})
        target_link_libraries(${layer}_check PRIVATE ${layer})
        set_property(GLOBAL APPEND PROPERTY velkor_layer_checks ${check})
    endif()
    foreach(header ${headers})
        file(APPEND ${check}.new
            "#if __has_include(\"${header}\")\n"
            "#error \"${header} belongs to a higher layer, yet ${layer} can include it\"\n"
            "#endif\n")
    endforeach()
endfunction()

# velkor_layer_checks_written(): puts the checks in place, touching only
# those that changed (so that an unchanged check is not compiled again), and
# removes those of layers that are gone.
function(velkor_layer_checks_written)
    get_property(checks GLOBAL PROPERTY velkor_layer_checks)
    foreach(check ${checks})
        file(COPY_FILE ${check}.new ${check} ONLY_IF_DIFFERENT)
        file(REMOVE ${check}.new)
    endforeach()
    file(GLOB written ${CMAKE_BINARY_DIR}/layers/checks/*.cpp)
    foreach(check ${written})
        if(NOT check IN_LIST checks AND NOT check MATCHES "/link_main[.]cpp$")
            file(REMOVE ${check})
        endif()
    endforeach()
endfunction()
