# Read by cpack, after CPackConfig.cmake. Each Debian package's description
# begins with its own summary line; the project's one would come before both.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
