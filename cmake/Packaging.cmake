# The Debian package (`cpack -G DEB` in the build folder, or the "package" target): the program
# and its helper, stripped, with the desktop entry, the icon, the manual page and the documents
# every Debian package carries; the libraries the binaries link as dependencies, and a postinst
# that gives the helper its capabilities. It is made from a build configured for /usr
# (scripts/run and scripts/package do that), since the program knows the folder it is
# installed in.

set(BRELO_PACKAGE_VERSION "${PROJECT_VERSION}-${BRELO_BUILD_NUMBER}")
set(BRELO_MAINTAINER "Korvale <${BRELO_CONTACT_ADDRESS}>")
set(BRELO_HOMEPAGE "https://${BRELO_UPDATE_HOST}")
set(BRELO_HELPER_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}/brelo-nvme-helper")
set(brelo_debian ${CMAKE_BINARY_DIR}/debian)
set(brelo_docdir ${CMAKE_INSTALL_DATADIR}/doc/brelo)

# The changelog's date is the last commit's (SOURCE_DATE_EPOCH, when set, wins), so the same
# sources give the same package and scripts/run finds nothing to reinstall.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE brelo_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE brelo_git_status ERROR_QUIET)
  if(brelo_git_status EQUAL 0 AND brelo_commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${brelo_commit_time})
    string(TIMESTAMP BRELO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
    unset(ENV{SOURCE_DATE_EPOCH})
  endif()
endif()
if(NOT BRELO_CHANGELOG_DATE)
  string(TIMESTAMP BRELO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()

configure_file(${CMAKE_SOURCE_DIR}/resources/debian/changelog.in ${brelo_debian}/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/debian/copyright.in ${brelo_debian}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/debian/postinst.in ${brelo_debian}/postinst @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                   WORLD_READ WORLD_EXECUTE)
execute_process(COMMAND gzip -9nc ${brelo_debian}/changelog
  OUTPUT_FILE ${brelo_debian}/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)

install(FILES ${brelo_debian}/copyright ${brelo_debian}/changelog.Debian.gz
  DESTINATION ${brelo_docdir})
install(FILES ${CMAKE_SOURCE_DIR}/resources/symbols/LICENSE DESTINATION ${brelo_docdir}/symbols)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brelo)
set(CPACK_PACKAGE_VENDOR Korvale)
set(CPACK_PACKAGE_CONTACT "${BRELO_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "NVMe drive temperature and health in the system tray")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Brelo reads the SMART / Health log of every NVMe drive, shows the hottest"
  "drive's temperature in the system tray, lists the drives with their health"
  "in a panel that opens from the tray icon, and alerts when a drive stays hot,"
  "cools down or reports a fault."
  ""
  "A small helper, brelo-nvme-helper, holds the two file capabilities that"
  "reading the log needs and does nothing but that read.")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${BRELO_BUILD_NUMBER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${BRELO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcap2-bin")
# Loaded at run time, and only for the one-time removal of an old stored password.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsecret-1-0")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${brelo_debian}/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/PackagingCheck.cmake)
include(CPack)
