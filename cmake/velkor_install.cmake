# install() rules, in two components: `programs` (the tools, the terminal
# viewer or Velkor.exe, their manual pages and documents) and `development`
# (the library, its headers and its CMake package, so that
# find_package(velkor) works). cmake/velkor_package.cmake makes packages of
# them.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The programs: in bin/ on Linux, beside the README at the top of the
# Windows ZIP.
if(WIN32)
    set(velkor_program_dir .)
    set(velkor_doc_dir .)
else()
    set(velkor_program_dir ${CMAKE_INSTALL_BINDIR})
    set(velkor_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/velkor)
endif()
foreach(program velkor-outline velkor-arc velkor-dbf velkor_term_viewer Velkor)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${velkor_program_dir} COMPONENT programs)
    endif()
endforeach()

if(WIN32)
    install(FILES README.md LICENSE DESTINATION . COMPONENT programs)
    install(FILES examples/catalog.xml DESTINATION examples COMPONENT programs)
else()
    # Manual pages and Debian's documents, compressed as Debian keeps them
    # (gzip -n: the same bytes at every build).
    set(compressed)
    foreach(page velkor velkor-outline velkor-arc velkor-dbf)
        configure_file(docs/man/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
        list(APPEND compressed "man/${page}.1")
    endforeach()
    configure_file(packaging/changelog ${PROJECT_BINARY_DIR}/doc/changelog COPYONLY)
    list(APPEND compressed doc/changelog)
    set(gzipped)
    foreach(file ${compressed})
        add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${file}.gz
            COMMAND sh -c "gzip -9n <'${PROJECT_BINARY_DIR}/${file}' >'${PROJECT_BINARY_DIR}/${file}.gz'"
            DEPENDS ${PROJECT_BINARY_DIR}/${file} VERBATIM)
        list(APPEND gzipped ${PROJECT_BINARY_DIR}/${file}.gz)
    endforeach()
    add_custom_target(velkor_installed_documents ALL DEPENDS ${gzipped})
    foreach(page velkor velkor-outline velkor-arc velkor-dbf)
        install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT programs)
    endforeach()
    install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION ${velkor_doc_dir}
        COMPONENT programs)
    install(FILES README.md DESTINATION ${velkor_doc_dir} COMPONENT programs)
    install(FILES examples/catalog.xml DESTINATION ${velkor_doc_dir}/examples COMPONENT programs)
    install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libvelkor-dev COMPONENT development)
endif()

# The library.
install(TARGETS velkor EXPORT velkorTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
# A stripped install (packages) keeps the library's symbols but not its
# debugging sections, which are most of its size, nor the compiler's notes.
if(CMAKE_STRIP AND NOT WIN32)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:velkor>\")
    endif()" COMPONENT development)
endif()
install(FILES velkor.h ${PROJECT_BINARY_DIR}/generated/velkor_version.h DESTINATION include/velkor
    COMPONENT development)
# The public headers that the layers name (CMakeLists.txt), no others: the
# umbrella header includes "text/settings.h" and so on from include/velkor.
get_property(public_headers GLOBAL PROPERTY velkor_public_headers)
foreach(header ${public_headers})
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${header} DESTINATION include/velkor/${folder} COMPONENT development)
endforeach()
install(EXPORT velkorTargets NAMESPACE velkor:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/velkor
    COMPONENT development)
configure_package_config_file(cmake/velkorConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/velkorConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/velkor)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/velkorConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/velkorConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/velkorConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/velkor COMPONENT development)
