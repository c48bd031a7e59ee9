# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix threads,
# which GoogleTest needs for std::mutex), running what is built through Wine.
#   cmake --preset windows
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TCOLLECTION_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TCOLLECTION_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TCOLLECTION_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TCOLLECTION_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TCOLLECTION_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that needs no DLL beyond Windows' own: the compiler's runtime,
# the C++ library and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and test discovery run the .exe files through Wine, in a prefix of
# the build's own so that no user's ~/.wine is touched or needed. No Mono or
# Gecko: nothing here uses them, and asking for them would pop up a dialog.
find_program(TCOLLECTION_WINE NAMES wine wine64)
if(TCOLLECTION_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all
                                    WINEDLLOVERRIDES=mscoree,mshtml= ${TCOLLECTION_WINE})
endif()
