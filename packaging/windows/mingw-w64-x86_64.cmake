# Cross-building for 64-bit Windows with Debian's mingw-w64, posix threads
# variant (std::thread needs winpthread).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELVARAN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KELVARAN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELVARAN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KELVARAN_MINGW_TRIPLE}-windres)

# Libraries from the target's root only; the header-only ones (CLI11,
# nlohmann-json) are found in the host's include folders.
set(CMAKE_FIND_ROOT_PATH /usr/${KELVARAN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# One .exe that runs alone: no libstdc++, libgcc or winpthread DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
