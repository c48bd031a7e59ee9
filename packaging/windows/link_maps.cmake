# Included after project() in the Windows download's build
# (CMAKE_PROJECT_INCLUDE): each program leaves its link map, NAME.map, in the
# build folder, from which the download's check learns which libraries were
# linked in, and so which notices THIRD-PARTY.txt must carry.
add_link_options("LINKER:-Map=$<TARGET_PROPERTY:NAME>.map")
