# The real program in a real window, measured from outside through the X server's DAMAGE and
# XTEST extensions (run by hand; see the program's head).
find_package(X11 QUIET)
if(X11_FOUND AND X11_Xdamage_FOUND AND X11_XTest_FOUND)
  wexo_add_bench(bench_real_window
                 SOURCES real_window/bench_real_window.cpp real_window/x_probe.cpp home_profile.h
                 DEPS wexo_app X11::X11 X11::Xdamage X11::Xtst)
  target_include_directories(bench_real_window PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                                                       ${CMAKE_CURRENT_SOURCE_DIR}/real_window)
  # Xlib's macros (None, Bool, KeyPress) must not reach Qt's headers in a shared unit.
  set_source_files_properties(real_window/x_probe.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  add_dependencies(bench_real_window wexo)
endif()
