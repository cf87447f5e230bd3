# Cross build for 64-bit Windows with Debian's MinGW-w64, whose tests ctest runs under Wine;
# `make test-windows` builds the logic and its tests with it. The -posix compilers, linked
# -static, give executables that need no DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# A prefix built for Windows, such as the Qt and Hunspell of scripts/build-qt-windows, is given by
# CMAKE_PREFIX_PATH; it is a root of its own, or searching only under MinGW's would never find it.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config looks in those prefixes and MinGW's, never in the Linux host's own .pc files, whose
# libraries would not link.
set(velmora_pkg_config_dirs /usr/${mingw_triple}/lib/pkgconfig)
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
    list(APPEND velmora_pkg_config_dirs ${prefix}/lib/pkgconfig)
endforeach()
string(REPLACE ";" ":" velmora_pkg_config_dirs "${velmora_pkg_config_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${velmora_pkg_config_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Each test runs under Wine, in a prefix of the build's own, with no display, without
# the Mono and Gecko installers that a new prefix would otherwise offer; and without address
# randomisation, since Debian's Wine has no preloader to keep Windows' fixed addresses free:
# with randomisation, now and then a library lands on the shared user data's page and the test dies
# before main ("failed to map the shared user data").
find_program(VELMORA_WINE wine)
find_program(VELMORA_WINESERVER wineserver)
if(VELMORA_WINE AND VELMORA_WINESERVER)
    set(VELMORA_WINE_ENV --unset=DISPLAY --unset=WAYLAND_DISPLAY WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
        WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${VELMORA_WINE_ENV} setarch -R ${VELMORA_WINE})
endif()
