# Read by cpack before it packs: the Debian package installs under /usr, and the program must
# have been built knowing that (the folder it is installed in is compiled in).
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "The Debian package is made from a build configured with "
    "-DCMAKE_INSTALL_PREFIX=/usr; this one installs under ${CPACK_PACKAGING_INSTALL_PREFIX}. "
    "scripts/package makes that build.")
endif()
