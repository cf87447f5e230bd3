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

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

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
