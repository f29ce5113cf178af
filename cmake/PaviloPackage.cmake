# The Debian package of the installed layout: "cpack -G DEB" in the build
# folder writes pavilo_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME pavilo)
set(CPACK_PACKAGE_VENDOR ${PAVILO_COMPANY_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PAVILO_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL ${PAVILO_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "authoring tool for interactive HTML presentations")
set(CPACK_PACKAGE_DESCRIPTION
    "Pavilo builds presentations out of HTML pages, links to web addresses and
launchers of other programs, arranged as a tree that is edited, reordered
and played full screen. Reusable pages and elements come from toolboxes.
.
This package holds the editor (pavedit), the full-screen viewer (pvview),
the command-line tool for documents (pavilo-doc) and the help book.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX ${PAVILO_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the programs link come from dpkg-shlibdeps; these are what
# they load or run without linking them: the browser engine's helper, the
# help book's database driver, SVG icons, and the desktop's tools that open
# addresses and register file types.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6webenginecore6-bin, libqt6sql6-sqlite, libqt6svg6, xdg-utils, shared-mime-info, desktop-file-utils")
# The fallback icon theme, the sound and video of pages' media, and Qt's own
# texts (its dialogs' buttons) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "breeze-icon-theme, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-libav, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gstreamer1.0-plugins-bad")

include(CPack)
