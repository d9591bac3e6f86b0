# The library in layers. Each layer is a folder of the tree and an internal
# object library, velkor_<folder>, linked to the layer directly below it.
#
# Sources include headers from the repository root ("text/settings.h"), but
# the root itself is on no layer's include path: each layer gets a view in
# the build folder, layers/<folder>/<folder>/<name>.h, of symbolic links to
# its own headers (those of the folder, not of its subfolders), and sees the
# views of its own layer and of the layers below through its link. So a
# header of a higher layer cannot be found, and an upward include fails to
# compile. The views follow the folders: a header added or removed re-runs
# the configuration (CONFIGURE_DEPENDS).
#
# The objects of all layers make the one library `velkor` (see the top
# CMakeLists.txt); programs, tests, benchmarks and fuzzers sit above every
# layer and use that.

set(velkor_layer_targets)  # lowest first
set(velkor_layer_top "")   # the last layer made: the next one links it

# velkor_layer_view(VIEW FOLDER): links VIEW/FOLDER/NAME.h to each header
# FOLDER/NAME.h of the tree; the headers it links go to the variable
# velkor_view_headers (FOLDER/NAME.h each).
function(velkor_layer_view view folder)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    file(MAKE_DIRECTORY ${view}/${folder})
    set(names)
    foreach(header ${headers})
        get_filename_component(name ${header} NAME)
        file(CREATE_LINK ${header} ${view}/${folder}/${name} SYMBOLIC)
        list(APPEND names ${folder}/${name})
    endforeach()
    set(velkor_view_headers ${names} PARENT_SCOPE)
endfunction()

# velkor_layer(FOLDER [PRIVATE_FOLDER SUB]): the layer of FOLDER's sources
# and headers, above the layers made before it. SUB (a folder of the tree)
# adds its sources and headers for the layer's own use only (the operating
# system's half of the platform). A folder that does not exist yet, or holds
# nothing, makes no layer: its target appears when its files land.
function(velkor_layer folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PRIVATE_FOLDER" "")
    set(target velkor_${folder})
    set(view ${CMAKE_BINARY_DIR}/layers/${folder})
    file(REMOVE_RECURSE ${view})
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    velkor_layer_view(${view}/public ${folder})
    set(headers ${velkor_view_headers})
    if(NOT sources AND NOT headers)
        return()
    endif()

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
        file(GLOB private_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${arg_PRIVATE_FOLDER}/*.cpp)
        target_sources(${target} PRIVATE ${private_sources})
        velkor_layer_view(${view}/private ${arg_PRIVATE_FOLDER})
        target_include_directories(${target} PRIVATE ${view}/private)
    endif()
    if(velkor_layer_top)
        target_link_libraries(${target} ${scope} ${velkor_layer_top})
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
        if(NOT check IN_LIST checks)
            file(REMOVE ${check})
        endif()
    endforeach()
endfunction()
