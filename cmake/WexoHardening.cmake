# Every program and library is built with the hardening a Debian package gets from
# dpkg-buildflags ("hardening=+all"), in local builds as in the package: the programs read HTTP,
# IMAP, iCalendar and MIME from the network. Stack protector and clash protection, control-flow
# protection, fortified libc calls, read-only relocations bound at start, position-independent
# programs.
option(WEXO_HARDEN "Build with the hardening of a Debian package" ON)
if(WEXO_HARDEN)
  include(CheckCXXCompilerFlag)
  include(CheckPIESupported)
  foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "WEXO_HAS${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known})
      add_compile_options(${flag})
    endif()
  endforeach()
  # The fortified calls need optimisation (a Debug build has none), and under the fuzz build's
  # address sanitizer its own checks take their place.
  if(NOT WEXO_FUZZ)
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  check_pie_supported()
endif()
