# Debian's hardening flags, as dpkg-buildflags gives them with every
# hardening feature on: fortified libc calls, the stack protector, format
# checks, and relocations made read-only and bound at start (BIND_NOW). The
# Debian package is packed from this build (make deb), so the build itself
# carries them; optimisation and debug information stay the build type's.
# Left out under the sanitizers (they bring their own checks) and in
# unoptimised builds (fortification needs -O).
option(ORBILO_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
find_program(ORBILO_DPKG_BUILDFLAGS dpkg-buildflags)

# The flags of `kind` (CPPFLAGS, CXXFLAGS, LDFLAGS) without -g, -O and the
# prefix map, which would name this source directory's path in every build.
function(orbilo_debian_buildflags var kind)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${ORBILO_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-ffile-prefix-map=.*)$")
  set(${var} ${flags} PARENT_SCOPE)
endfunction()

if(ORBILO_HARDENING AND NOT ORBILO_SANITIZE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  if(ORBILO_DPKG_BUILDFLAGS)
    orbilo_debian_buildflags(hardening_cppflags CPPFLAGS)
    orbilo_debian_buildflags(hardening_cxxflags CXXFLAGS)
    orbilo_debian_buildflags(hardening_ldflags LDFLAGS)
    add_compile_options(${hardening_cppflags} ${hardening_cxxflags})
    add_link_options(${hardening_ldflags})
    message(STATUS "Hardening: ${hardening_cppflags} ${hardening_cxxflags} ${hardening_ldflags}")
  else()
    message(STATUS "dpkg-buildflags not found: built without Debian's hardening flags (install dpkg-dev)")
  endif()
endif()
