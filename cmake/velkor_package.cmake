# Packages of the install rules (cmake/velkor_install.cmake), made by CPack
# (scripts/package):
#   native:  two Debian packages, velkor (the programs, their manual pages)
#            and libvelkor-dev (the static library, its public headers and
#            its CMake package); their dependencies come from what the
#            programs link (dpkg-shlibdeps);
#   Windows: one ZIP of everything, the MinGW runtime linked into each
#            program.
set(CPACK_PACKAGE_NAME velkor)
set(CPACK_PACKAGE_VENDOR "Velkor Szoftver Kft.")
set(CPACK_PACKAGE_CONTACT "Velkor Szoftver Kft. <fejlesztes@velkor.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
# The packages go to build/<preset>/packages.
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME velkor-${PROJECT_VERSION}-win32)
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "XML outline viewer and Hungarian business application library")
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL programs development)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    # Each package's summary is the first line of its description.
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME velkor)
    set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
        "XML outline viewer, archiver and dBase III tools with a Hungarian interface
The terminal form of the Velkor viewer (velkor), which shows an XML document
as an outline, and the command-line tools over the Velkor library:
velkor-outline prints that outline, velkor-arc packs files into archives
and unpacks them, and velkor-dbf reads, changes, sorts and exports dBase III
tables with their memo texts.")
    set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libvelkor-dev)
    set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
    set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
        "Hungarian business application library (development files)
The Velkor library as a static library with its public headers and its
CMake package (find_package(velkor)): disk files, folders, registry values,
a settings table, Hungarian text functions and code pages, picture
formatting, the value classes Str, Number, Date and List, a dBase III table
engine and an archiver.")
endif()
include(CPack)
