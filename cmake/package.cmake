# `make package`: a Debian package of what `cmake --install` installs, built by CPack.
if(NOT (UNIX AND NOT APPLE))
    return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora-sms)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_CONTACT "Velmora <sms@velmora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prepare short text messages and count their characters")
# One line each for the control file's extended description, which dpkg shows as it is.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Velmora SMS is a small desktop program for preparing up to four short text"
    "messages (SMS) before they are pasted into the SMS form of a web page. Beside"
    "each message a box counts its characters while you type, coloured against a"
    "maximum that you choose, and two buttons turn line breaks into blanks and"
    "reduce runs of blanks to one. The interface is in Italian; the program saves"
    "nothing and uses no network.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories in the package get the usual 0755 whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The architecture is the one `dpkg --print-architecture` names, CPack's default.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${VELMORA_WEB_ADDRESS}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialog buttons (Yes/No in the close question) read in Italian only with the
# translations; with qt6-wayland the window is a Wayland client where the desktop is one, and
# its logout asks there as on X11; hunspell-it is the Italian dictionary that the spelling
# check reads (without it, no check).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland, hunspell-it")

include(CPack)
