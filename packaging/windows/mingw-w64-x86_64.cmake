# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix threads flavour, for
# std::thread and std::mutex). scripts/windows.sh passes this file to cmake.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GLEN_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GLEN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GLEN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${GLEN_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${GLEN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The build runs its own programs (the course tool drawing the courses, the tests) under Wine.
find_program(GLEN_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(GLEN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GLEN_WINE})
endif()
