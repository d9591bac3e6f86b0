# install() rules and a package config, so that find_package(velkor) works.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS velkor EXPORT velkorTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES velkor.h ${PROJECT_BINARY_DIR}/generated/velkor_version.h DESTINATION include/velkor)
# The umbrella header includes "text/settings.h" and so on from include/velkor.
foreach(folder platform ${velkor_folders})
    install(DIRECTORY ${folder}/ DESTINATION include/velkor/${folder}
        FILES_MATCHING PATTERN "*.h"
        PATTERN "win32" EXCLUDE PATTERN "posix" EXCLUDE PATTERN "term" EXCLUDE)
endforeach()
install(EXPORT velkorTargets NAMESPACE velkor:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/velkor)
configure_package_config_file(cmake/velkorConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/velkorConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/velkor)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/velkorConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/velkorConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/velkorConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/velkor)
