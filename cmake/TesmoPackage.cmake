# `cpack` (or the `package` target) makes a Debian package of what `cmake --install` puts in
# place, under /usr, with the shared libraries' packages as its dependencies (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tesmo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tesmo")
set(CPACK_PACKAGE_CONTACT "Tesmo maintainers <maintainers@tesmo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive modeller and viewer of 3D polyhedral objects")
set(CPACK_PACKAGE_DESCRIPTION "Tesmo builds and shows polyhedral objects (numbered vertices, \
planar faces with holes, groups) in wire frame, with hidden lines removed, shaded, and in a grid \
box, and writes them as 3D data files, HP-GL plots and DXF files. It runs as a Qt desktop \
program and headless from the command line; four console programs (twocyl, hemisph, screw, \
curve) generate objects.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Text in pictures is drawn with DejaVu Sans, found through fontconfig.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
